// The Loading section's second stretch: soil movement, the loads of each
// load case, the unfactored LRFD loads with their distributed profiles, and
// the LRFD combinations with their factored loads.
#include <cmath>
#include <string>

#include "core/lrfd/lrfd_combinations.h"
#include "reports/content/section_loads_parts.h"

namespace kelvara::reports::loads {

namespace {

using core::project::LRFD_LOAD_TYPES;

std::string case_title(std::size_t index, const char* what) {
    return "Load Case " + std::to_string(index) + " — " + what;
}

// The category code of an LRFD load; an index outside the categories is
// shown as the number it is.
std::string type_label(std::int64_t type_index) {
    const std::int64_t t = type_index == 0 ? 1 : type_index;
    if (t >= 1 && t <= static_cast<std::int64_t>(LRFD_LOAD_TYPES.size()))
        return std::string(LRFD_LOAD_TYPES[static_cast<std::size_t>(t - 1)]);
    return std::to_string(t);
}

// Whether the combinations carry the axial force resolved along the batter.
// Which rule applies depends on the rule generation, so the text is decided
// by the numbers the combinations actually hold: where every combination's
// axial force equals its vertical force, both rules agree or nothing was
// resolved, and the text must not claim a resolution.
bool axial_resolved(const std::vector<core::lrfd::FactoredCombination>& combos) {
    for (const auto& kb : combos)
        if (kb.axial != kb.vertical) return true;
    return false;
}

std::string batter_paragraph(const BuildContext& ctx, double bat, bool resolved) {
    std::string text = "Factored horizontal (H) and vertical (V) forces are resolved along the pile batter of " +
                       cell_text(ctx.units.number(bat)) + "°: transverse shear = H·cos β + V·sin β, ";
    text += resolved ? "axial force = V·cos β." : "axial force = V (not resolved along the batter).";
    return text;
}

}  // namespace

void append_case_and_lrfd_loads(const BuildContext& ctx, std::vector<Block>& blocks) {
    const core::Project& p = ctx.project;
    if (!p.soil_movements.empty())
        blocks.emplace_back(soil_movement_table(ctx, "Soil Movement Profile", p.soil_movements));

    std::size_t index = 0;
    for (const core::project::PileHeadLoad& c : p.pile_head_loads) {
        ++index;
        if (!c.dist_segments.empty())
            blocks.emplace_back(distributed_table(ctx, case_title(index, "Distributed Lateral Load"), c.dist_segments));
        if (!c.soil_move_points.empty())
            blocks.emplace_back(soil_movement_table(ctx, case_title(index, "Soil Movement"), c.soil_move_points));
        if (!c.conc_loads.empty())
            blocks.emplace_back(concentrated_table(ctx, case_title(index, "Concentrated Loads"), c.conc_loads));
    }

    if (p.lrfd_loads.empty()) return;
    Table t{"LRFD Unfactored Loads",
            {"Load", "Type", header(ctx, "Shear", "force"), header(ctx, "Moment", "moment"),
             header(ctx, "Axial", "force"), "Distributed profile"},
            {}};
    for (const core::project::LRFDLoad& ld : p.lrfd_loads)
        t.rows.push_back({ld.name, type_label(ld.type_index), value(ctx, ld.shear), value(ctx, ld.moment),
                          value(ctx, ld.axial), std::string(ld.use_dist_load ? "yes" : "no")});
    blocks.emplace_back(std::move(t));
    for (const core::project::LRFDLoad& ld : p.lrfd_loads)
        if (!ld.dist_segments.empty())
            blocks.emplace_back(
                distributed_table(ctx, "LRFD Load " + ld.name + " — Distributed Profile", ld.dist_segments));
}

void append_lrfd_combinations(const BuildContext& ctx, std::vector<Block>& blocks) {
    const core::Project& p = ctx.project;
    if (p.lrfd_cases.empty()) return;

    Table factors{"LRFD Load Combinations & Resistance Factors", {"Combination"}, {}};
    for (std::string_view code : LRFD_LOAD_TYPES) factors.headers.push_back("γ " + std::string(code));
    factors.headers.push_back("φ Flexure");
    factors.headers.push_back("φ Shear");
    for (const core::project::LRFDCase& c : p.lrfd_cases) {
        Row row{c.name};
        for (std::size_t i = 0; i < LRFD_LOAD_TYPES.size(); ++i)
            row.push_back(i < c.factors.size() ? ctx.units.number(c.factors[i]) : ctx.units.number(0.0));
        row.push_back(value(ctx, c.phi_flexure));
        row.push_back(value(ctx, c.phi_shear));
        factors.rows.push_back(std::move(row));
    }
    blocks.emplace_back(std::move(factors));

    const std::vector<core::lrfd::FactoredCombination> combos = core::lrfd::lrfd_combinations(p);
    const double bat = p.pile_batter_angle;
    const bool battered = std::fabs(bat) > 1e-12 && p.options.incl_batter_slope;
    if (battered) blocks.emplace_back(Paragraph{batter_paragraph(ctx, bat, axial_resolved(combos))});

    Table factored{"LRFD Factored Combination Loads", {"Combination", "Formula"}, {}};
    const std::string force = ctx.uu("force");
    if (battered) {
        factored.headers.insert(factored.headers.end(), {"Horizontal" + force, "Vertical" + force,
                                                         "Transverse shear" + force, "Moment" + ctx.uu("moment"),
                                                         "Axial" + force});
        for (const auto& kb : combos)
            factored.rows.push_back({kb.name, kb.formula, ctx.units.number(kb.horizontal),
                                     ctx.units.number(kb.vertical), ctx.units.number(kb.V), ctx.units.number(kb.M),
                                     ctx.units.number(kb.axial)});
    } else {
        factored.headers.insert(factored.headers.end(),
                                {"Shear" + force, "Moment" + ctx.uu("moment"), "Axial" + force});
        for (const auto& kb : combos)
            factored.rows.push_back({kb.name, kb.formula, ctx.units.number(kb.V), ctx.units.number(kb.M),
                                     ctx.units.number(kb.axial)});
    }
    blocks.emplace_back(std::move(factored));
}

}  // namespace kelvara::reports::loads
