/*
 * Runs one load case repeatedly, each time with the soil movement cut at another section length,
 * and collects a row of pile responses per length. The head load comes from the shear-demand
 * settings, with the distributed load borrowed from the load cases where that applies. A copy of
 * the project carries the changing movement table, while the pile model is built once and reused.
 * The result also keeps the uncut movement table and the head load, and a last function turns it
 * into a plain map.
 */
#include "core/special/shear_demand.h"

#include <algorithm>
#include <cmath>

#include "core/base/lenient.h"
#include "core/runs/runs.h"
#include "core/special/shared_inputs.h"

namespace kelvara::core::special {

namespace {

// The value of f at depth Ls, linear between the two nodes around it; the
// end nodes' values beyond the ends.
double value_at(const std::vector<double>& depth, const std::vector<double>& f, double Ls) {
    const std::size_t n = depth.size();
    // Both vectors need at least one node, since the ends are read without a check.
    if (Ls <= depth.front()) return f.front();
    if (Ls >= depth.back()) return f.back();
    for (std::size_t j = 0; j + 1 < n; ++j) {
        // The half-open interval has a positive width whenever it matches, so repeated depths
        // cannot cause a division by zero. Depths 2 and 4 with values 10 and 20 give 15 at Ls = 3.
        if (depth[j] <= Ls && Ls < depth[j + 1]) {
            const double s = (f[j + 1] - f[j]) / (depth[j + 1] - depth[j]);
            return s * (Ls - depth[j]) + f[j];
        }
    }
    return f.back();
}

std::vector<MovementPoint> movement_table(const SpecialAnalyses& sp, double L, double z0) {
    std::vector<MovementPoint> movements;
    if (sp.sd_move_mode == 1) {
        for (const Value& entry : sp.sd_movements) {
            List contents = entry.is_list() ? entry.as_list() : List{entry};
            // Two zeros of padding let short entries be read as pairs: [5] becomes (5, 0), and an
            // empty list (0, 0).
            contents.emplace_back(0.0);
            contents.emplace_back(0.0);
            movements.emplace_back(py_float(contents[0]), py_float(contents[1]));
        }
        // Pairs compare by depth first, giving the depth order that sd_movement_profile relies on.
        std::stable_sort(movements.begin(), movements.end());
    } else if (L > z0) {
        movements = {{z0, static_cast<double>(sp.sd_move_ground)}, {L, static_cast<double>(sp.sd_move_tip)}};
    }
    return movements;
}

}  // namespace

ShearDemandResult shear_demand(const Project& proj) {
    const SpecialAnalyses& sp = proj.special;
    const double L = proj.pile_total_length;
    const double z0 = proj.pile_head_above_ground;

    PileHeadLoad applied_load;
    applied_load.load_type = sp.sd_load_type == 0 ? 1 : static_cast<std::int64_t>(sp.sd_load_type);
    applied_load.v1 = sp.sd_v1;
    applied_load.v2 = sp.sd_v2;
    applied_load.axial = sp.sd_axial;
    if (const auto dist_carrier = special_dist_load(proj)) applied_load.dist_segments = dist_carrier->dist_segments;

    Project duplicate = proj;
    duplicate.pile_head_loads = {applied_load};
    duplicate.options.use_soil_move_single = true;
    duplicate.options.use_soil_move_separate = false;

    // Built before the loop, because the lengths change only the soil movements and not the pile.
    model::PileModel model = runs::pile_model(duplicate);

    ShearDemandResult h;
    h.movement = movement_table(sp, L, z0);
    h.load_type = applied_load.load_type;
    h.v1 = applied_load.v1;
    h.v2 = applied_load.v2;
    h.axial = applied_load.axial;

    for (const double Ls : shear_demand_lengths(sp, L)) {
        // Lengths that end at or above z0 are skipped without a row, so there can be fewer rows
        // than lengths.
        if (L <= z0 || Ls <= z0 + 1e-12) continue;
        // Without clearing, the points of the previous length would stay in the table.
        duplicate.soil_movements.clear();
        for (const auto& [z, m] : detail::sd_movement_profile(h.movement, Ls)) duplicate.soil_movements.push_back({z, m});
        const runs::LoadCaseResult res = runs::run_load_case(duplicate, model, applied_load);
        const solver::SolveResult& s = res.solve;
        std::size_t im = 0;
        for (std::size_t i = 1; i < s.moment.size(); ++i) {
            // The strict comparison keeps the first node when several share the largest absolute
            // moment; im then supplies both the "z_mmax" depth and the last column.
            if (std::fabs(s.moment[i]) > std::fabs(s.moment[im])) im = i;
        }
        Extras extras;
        extras.emplace_back("converged", Value(s.converged));
        extras.emplace_back("z_mmax", Value(s.depth.at(im)));
        extras.emplace_back("abort_reason", Value(s.abort_reason));
        // Consumers read these columns by position, so their order must hold. An unconverged solve
        // still gets its row, marked only by the "converged" extra.
        h.rows.emplace_back(List{Ls, s.y.at(0), s.slope.at(0), s.shear.at(0), s.moment.at(0),
                                 value_at(s.depth, s.moment, Ls), value_at(s.depth, s.shear, Ls),
                                 std::fabs(s.moment.at(im))},
                            std::move(extras));
    }
    return h;
}

Map shear_demand_map(const ShearDemandResult& h) {
    List rows;
    // Only the positional values are passed on; the extras, including "converged" and
    // "abort_reason", do not reach the map.
    for (const SpecialResultRow& r : h.rows) rows.emplace_back(r.values());
    List movement_list;
    for (const auto& [z, m] : h.movement) movement_list.emplace_back(List{z, m});
    Map out;
    out.set("rows", std::move(rows));
    out.set("movement", std::move(movement_list));
    out.set("load", List{Value(static_cast<long long>(h.load_type)), h.v1, h.v2, h.axial});
    return out;
}

}  // namespace kelvara::core::special
