/*
 * Turns rows stored in a project into plain vectors of chart coordinates, without touching a
 * widget or changing the project. The functions share no state and can be called in any order.
 * Each one filters its rows first, so the points it returns are finite before a caller's display
 * factor comes in. Only the user-curve path counts what it drops, and its counts feed the note
 * shown to the user.
 */
#include "ui/dialogs/input_data/profile_series.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/base/lenient.h"

namespace kelvara::ui::dialogs::input_data {

namespace {

bool finite(double v) { return std::isfinite(v); }

// The entry as a pair of finite numbers (numbers or numeric texts), or none.
std::optional<std::pair<double, double>> point_of(const core::Value& entry) {
    if (!entry.is_list()) return std::nullopt;
    const core::List& pair = entry.as_list();
    if (pair.size() != 2) return std::nullopt;
    const std::optional<double> y = core::number_of(pair[0], core::TooLarge::unreadable);
    const std::optional<double> p = core::number_of(pair[1], core::TooLarge::unreadable);
    if (!y || !p || !finite(*y) || !finite(*p)) return std::nullopt;
    return std::pair{*y, *p};
}

// Sorted by the first value, then the second.
void sort_pairs(std::vector<std::pair<double, double>>& pairs) { std::sort(pairs.begin(), pairs.end()); }

}  // namespace

// All segments of one source go into one point list, so the end of a segment is followed directly
// by the start of the next. With fz 1, segments 0 to 2 (load 10 to 4) and 2 to 5 (load 4 to 0)
// give xs 10, 4, 4, 0 and ys 0, 2, 2, 5.
std::vector<ProfileLine> dist_profile(const core::Project& project, double fz) {
    // Holds pointers into the project's own vectors, which stay valid because the project is not
    // changed during the call.
    std::vector<std::pair<std::string, const std::vector<core::DistLoadSegment>*>> sources;
    sources.emplace_back("w(x)", &project.distributed_loads);
    for (std::size_t i = 0; i < project.pile_head_loads.size(); ++i)
        sources.emplace_back("Load case " + std::to_string(i + 1), &project.pile_head_loads[i].dist_segments);

    std::vector<ProfileLine> out;
    for (const auto& [name, segments] : sources) {
        ProfileLine line{.name = name};
        for (const core::DistLoadSegment& s : *segments) {
            const double xt = s.x_top, wt = s.w_top, xb = s.x_bottom, wb = s.w_bottom;
            // One unusable number drops both ends of the segment, as a single end would be joined
            // to a neighbouring segment.
            if (!finite(xt) || !finite(wt) || !finite(xb) || !finite(wb)) continue;
            line.xs.push_back(wt);
            line.ys.push_back(xt * fz);
            line.xs.push_back(wb);
            line.ys.push_back(xb * fz);
        }
        if (!line.xs.empty()) out.push_back(std::move(line));
    }
    return out;
}

// Only "y_mult" selects the y-multiplier; any other attr reads p_mult. Without usable rows the
// line comes back with no points.
ProfileLine mod_profile(const core::Project& project, std::string_view attr, double fz) {
    std::vector<std::pair<double, double>> rows;  // (depth, value)
    for (const core::PyModifier& m : project.py_modifiers) {
        const double depth = m.depth;
        const double value = attr == "y_mult" ? static_cast<double>(m.y_mult) : static_cast<double>(m.p_mult);
        // Must come before the sort: a NaN compares false with everything and would break the
        // ordering std::sort relies on.
        if (!finite(depth) || !finite(value)) continue;
        rows.emplace_back(depth, value);
    }
    sort_pairs(rows);
    ProfileLine line;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        line.xs.push_back(rows[k].second);
        line.ys.push_back(rows[k].first * fz);
        // Depths 0 and 5 with values 1 and 0.5 give, at fz 1, the points (1, 0), (1, 5), (0.5, 5).
        // The old value is carried to the next depth before the new one starts there, which makes
        // the step.
        if (k + 1 < rows.size()) {
            line.xs.push_back(rows[k].second);
            line.ys.push_back(rows[k + 1].first * fz);
        }
    }
    return line;
}

std::vector<std::pair<double, double>> movement_points(const core::Project& project) {
    std::vector<std::pair<double, double>> out;
    for (const core::SoilMovementPoint& m : project.soil_movements) {
        const double depth = m.depth, movement = m.movement;
        if (finite(depth) && finite(movement)) out.emplace_back(depth, movement);
    }
    sort_pairs(out);
    return out;
}

std::vector<UserCurve> user_curves(const core::Project& project) {
    std::vector<UserCurve> out;
    for (std::size_t i = 0; i < project.soils.size(); ++i) {
        const core::SoilMaterial& soil = project.soils[i];
        if (soil.model_key != "user_py") continue;
        const core::Value* stored = soil.params.get("points");
        // A blank entry means nothing was typed, so the material gets no curve and no mention in
        // the note.
        if (core::is_blank(stored)) continue;
        UserCurve curve{.material = i,
                        .name = soil.name.empty() ? "Soil " + std::to_string(i + 1) : soil.name};
        if (!stored->is_list()) {
            // A stored value that is no list at all counts as one left-out entry, so the material
            // still appears in the note.
            curve.left_out = 1;
        } else {
            for (const core::Value& entry : stored->as_list()) {
                if (const auto point = point_of(entry)) {
                    curve.ys.push_back(point->first);
                    curve.ps.push_back(point->second);
                } else {
                    ++curve.left_out;
                }
            }
        }
        out.push_back(std::move(curve));
    }
    return out;
}

// Two dropped entries in "Clay" and one in "Soil 3" are listed as "Clay (2), Soil 3 (1)".
std::string left_out_note(const std::vector<UserCurve>& curves) {
    std::string listed;
    for (const UserCurve& c : curves) {
        if (c.left_out == 0) continue;
        if (!listed.empty()) listed += ", ";
        listed += c.name + " (" + std::to_string(c.left_out) + ")";
    }
    if (listed.empty()) return {};
    return "Stored points that are not pairs of numbers are left out of the chart: " + listed + ".";
}

}  // namespace kelvara::ui::dialogs::input_data
