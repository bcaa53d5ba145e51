/*
 * Works out, from project records alone, which load list a scope choice stands for, how choices
 * follow their load cases, and what the plots and the notice show. A choice is an index: 0 for the
 * shared list, n for load case n, which sits at position n - 1 of pile_head_loads. The list
 * functions return references into the project, so writing through them changes it, while the
 * profile functions build new series and leave their input alone.
 */
#include "ui/panels/loading/loading_data.h"

#include <algorithm>

#include "core/units/units.h"
#include "drawing/common/palette.h"

namespace kelvara::ui::panels::loading {

// An entry's position equals its scope index, so a combo box index can be used as a choice
// directly. The list has load_cases + 1 entries, a count that the panel relies on to tell whether
// a box is up to date.
QStringList scope_entries(std::size_t load_cases) {
    QStringList entries{QStringLiteral("All load cases")};
    for (std::size_t i = 1; i <= load_cases; ++i) entries << QStringLiteral("Load case %1").arg(i);
    return entries;
}

// With an insertion at row 1, choice 2 becomes 3, while choice 1 and the shared choice 0 stay as
// they are.
void Scopes::case_inserted(std::size_t row) {
    for (int& s : index)
        if (s >= 1 && static_cast<std::size_t>(s - 1) >= row) ++s;
}

// With row 1 deleted, choice 2 falls back to 0, choice 3 becomes 2 and choice 1 stays.
void Scopes::case_erased(std::size_t row) {
    for (int& s : index) {
        if (s < 1) continue;
        const auto chosen = static_cast<std::size_t>(s - 1);
        if (chosen == row) {
            s = 0;
        } else if (chosen > row) {
            --s;
        }
    }
}

// With three load cases, choice 3 is kept and choice 4 goes back to 0.
void Scopes::clamp(std::size_t load_cases) {
    for (int& s : index)
        if (s < 0 || static_cast<std::size_t>(s) > load_cases) s = 0;
}

namespace {

// The member pointer own says which of a load case's lists is meant, so one range check serves all
// three families. The reference must not be held while load cases are inserted or deleted, since
// that can move the records.
template <class Record>
std::vector<Record>& pick(core::Project& p, int index, std::vector<Record>& shared,
                          std::vector<Record> core::PileHeadLoad::*own) {
    if (index <= 0 || static_cast<std::size_t>(index) > p.pile_head_loads.size()) return shared;
    return p.pile_head_loads[static_cast<std::size_t>(index - 1)].*own;
}

}  // namespace

std::vector<core::DistLoadSegment>& dist_list(core::Project& p, int index) {
    return pick(p, index, p.distributed_loads, &core::PileHeadLoad::dist_segments);
}
std::vector<core::SoilMovementPoint>& move_list(core::Project& p, int index) {
    return pick(p, index, p.soil_movements, &core::PileHeadLoad::soil_move_points);
}
std::vector<core::ConcentratedLoad>& conc_list(core::Project& p, int index) {
    return pick(p, index, p.concentrated_loads, &core::PileHeadLoad::conc_loads);
}

// Each segment gives two points, its top and its bottom, so a jump in load between adjoining
// segments is drawn as a step. The depth factor turns stored into shown units: stored inches shown
// in feet put 120 at 10.
std::vector<drawing::plots::Series> dist_profile(const std::vector<core::DistLoadSegment>& segments, std::string_view units) {
    const double fz = core::units::unit_display_factor(units, "depth");
    drawing::plots::Series s{QStringLiteral("w(x)"), {}, {}};
    for (const core::DistLoadSegment& seg : segments) {
        s.data.emplace_back(seg.w_top, seg.x_top * fz);
        s.data.emplace_back(seg.w_bottom, seg.x_bottom * fz);
    }
    // No points means no series at all, rather than a named series without data.
    if (s.data.empty()) return {};
    return {s};
}

std::vector<drawing::plots::Series> move_profile(const std::vector<core::SoilMovementPoint>& points, std::string_view units) {
    const double fz = core::units::unit_display_factor(units, "depth");
    drawing::plots::Series s{QStringLiteral("Soil movement"), {}, {}};
    for (const core::SoilMovementPoint& p : points) s.data.emplace_back(p.movement, p.depth * fz);
    // The points are joined by depth, whatever order the rows were typed in. The sort is stable,
    // so two rows at the same depth, which make a step, keep their table order.
    std::stable_sort(s.data.begin(), s.data.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    if (s.data.empty()) return {};
    return {s};
}

// Each nonzero value becomes a pair of points at its depth, from 0 to the value: a lateral load of
// 5 gives (0, d) and (5, d). A load with both parts adds a pair to each series; a zero part adds
// none.
std::vector<drawing::plots::Series> conc_profile(const std::vector<core::ConcentratedLoad>& loads, std::string_view units) {
    const double fz = core::units::unit_display_factor(units, "depth");
    drawing::plots::Series shear{QStringLiteral("Shear"), {}, {}};
    // The colour is set outright, so the moment series has it even when no shear series comes
    // before it.
    drawing::plots::Series moment{QStringLiteral("Moment"), QString::fromUtf8(drawing::common::SERIES_COLORS[1].data(), static_cast<qsizetype>(drawing::common::SERIES_COLORS[1].size())), {}};
    for (const core::ConcentratedLoad& c : loads) {
        const double d = c.depth * fz;
        if (c.lateral != 0.0) {
            shear.data.emplace_back(0.0, d);
            shear.data.emplace_back(c.lateral, d);
        }
        if (c.moment != 0.0) {
            moment.data.emplace_back(0.0, d);
            moment.data.emplace_back(c.moment, d);
        }
    }
    std::vector<drawing::plots::Series> out;
    if (!shear.data.empty()) out.push_back(std::move(shear));
    if (!moment.data.empty()) out.push_back(std::move(moment));
    return out;
}

// The row counts from 0 and the text from 1, so row 1 is named load case 2. The second mention of
// the number matches the entry made by scope_entries().
QString own_profile_notice(const core::PileHeadLoad& load, int row) {
    QStringList families;
    if (!load.dist_segments.empty()) families << QStringLiteral("distributed-load");
    if (!load.soil_move_points.empty()) families << QStringLiteral("soil-movement");
    if (!load.conc_loads.empty()) families << QStringLiteral("concentrated-load");
    if (families.isEmpty()) return {};
    const QString n = QString::number(row + 1);
    return QStringLiteral("Load case ") + n + QStringLiteral(" has its own ") + families.join(QStringLiteral(", ")) +
           QStringLiteral(" profile. That family is now in separate mode: its shared table is kept as a draft but is "
                          "not combined, and every load case needs its own profile. Open this one with \u201CApplies "
                          "to \u2192 Load case ") +
           n + QStringLiteral("\u201D.");
}

// With three cases, row 1 gives 1, and both -1 (no current row) and 5 give 0; with no cases the
// result is -1, which callers must test before indexing.
int described_row(int current_row, std::size_t load_cases) {
    if (current_row >= 0 && static_cast<std::size_t>(current_row) < load_cases) return current_row;
    return load_cases > 0 ? 0 : -1;
}

}  // namespace kelvara::ui::panels::loading
