/*
 * Turns the depth tables of a project or load case into per-node vectors for side resistance and
 * soil movement, and gathers the pile-tip curves. Tables are sorted by depth and interpolated at
 * each node's depth below the pile head, and nodes beyond a table's range get 0.0. An empty
 * optional means the feature does not apply. The soil-movement force vector is derived from the
 * finished movement vector, so that one must be built first and on the same model.
 */
#include <algorithm>
#include <cmath>

#include "core/runs/loads.h"
#include "core/soil_models/traits.h"
#include "core/soil_profile/material_at.h"
#include "core/units/units.h"

namespace kelvara::core::runs {

// Needs at least two rows and one value of 1e-12 or more in size; the result is also none when the
// table gives 0.0 at every node.
OptionalVector detail::side_resist_vector(const Project& proj, const model::PileModel& model) {
    if (!proj.options.incl_side_resistance) return std::nullopt;
    std::vector<std::pair<double, double>> pts;
    for (const auto& r : proj.side_resistance) pts.emplace_back(static_cast<double>(r.x), static_cast<double>(r.y));
    if (pts.size() < 2) return std::nullopt;
    if (std::all_of(pts.begin(), pts.end(), [](const auto& p) { return std::fabs(p.second) < 1e-12; }))
        return std::nullopt;
    // Pairs sort by depth and then by value. Since the search below takes the last row not deeper
    // than the node, rows (2, 10) and (2, 30) give 30 at depth 2.
    std::sort(pts.begin(), pts.end());
    const std::size_t n = pts.size() - 1;
    std::vector<double> out;
    out.reserve(model.depth_below_head.size());
    bool any_movement = false;
    for (const double d : model.depth_below_head) {
        double v = 0.0;
        if (!(d < pts.front().first || d > pts.back().first)) {
            std::size_t j = 0;
            for (std::size_t k = 0; k <= n; ++k)
                if (pts[k].first <= d) j = k;
            // The last row has no successor to interpolate towards, and an exact depth match
            // returns the stored value unrounded.
            if (j == n || pts[j].first == d) {
                v = pts[j].second;
            } else {
                // Here d lies strictly between the two depths, so the divisor is not zero. Rows
                // (0, 10) and (4, 30) at d = 1 give a slope of 5 and a value of 15.
                const double slope = (pts[j + 1].second - pts[j].second) / (pts[j + 1].first - pts[j].first);
                v = slope * (d - pts[j].first) + pts[j].second;
            }
        }
        any_movement = any_movement || v != 0.0;
        out.push_back(v);
    }
    if (!any_movement) return std::nullopt;
    return out;
}

// Points must be in ascending x. Beyond the ends the end value is held, so callers that want zero
// outside the table must test the range themselves.
double detail::interp_pts(const std::vector<std::pair<double, double>>& pts, double x) {
    if (pts.empty()) return 0.0;
    if (x <= pts.front().first) return pts.front().second;
    if (x >= pts.back().first) return pts.back().second;
    for (std::size_t i = 1; i < pts.size(); ++i) {
        // The first point at or beyond x closes the segment, and the one before it is strictly
        // smaller, so repeated depths cause no division by zero. With (0, 0), (3, 12), (3, 20),
        // (6, 20), x = 3 gives 12 and x just past 3 gives 20.
        if (x <= pts[i].first) {
            const auto& [x0, y0] = pts[i - 1];
            const auto& [x1, y1] = pts[i];
            return y0 + ((y1 - y0) * (x - x0)) / (x1 - x0);
        }
    }
    // With ordered points only a NaN x gets this far.
    return pts.back().second;
}

namespace {

// The layer table the model was built on; null when it has none.
const soil_profile::SoilLayers* layer_table_of(const model::PileModel& model) {
    if (!model.layers || model.layers->empty()) return nullptr;
    return model.layers.get();
}

// The soil law at node i, looked up below the ground surface (clamped at
// 0.0); the depth below the head stands in when the model has no soil depths.
// A node without a material answers as no law.
const soil_models::LawTraits& soil_law_at(const soil_profile::SoilLayers& lay, const model::PileModel& model,
                                          std::size_t i) {
    const double z = i < model.x_soil.size() ? model.x_soil[i] : model.depth_below_head[i];
    const auto m = soil_profile::material_at(lay, std::max(z, 0.0));
    return soil_models::traits(m.material ? std::string_view(m.material->model_key) : std::string_view());
}

}  // namespace

// The separate option takes only the load case's own rows and wins over the single option, which
// takes only the project's. With neither set, the case's rows are used if it has some, else the
// project's. Without a load the case counts as having no rows.
OptionalVector soil_move_vector(const Project& proj, const model::PileModel& model, const PileHeadLoad* load) {
    static const std::vector<SoilMovementPoint> vacant;
    const auto& case_movements = load ? load->soil_move_points : vacant;
    const auto& o = proj.options;
    const std::vector<SoilMovementPoint>* movements;
    if (o.use_soil_move_separate)
        movements = &case_movements;
    else if (o.use_soil_move_single)
        movements = &proj.soil_movements;
    else
        movements = case_movements.empty() ? &proj.soil_movements : &case_movements;
    if (movements->empty()) return std::nullopt;

    std::vector<double> out(static_cast<std::size_t>(model.n_nodes), 0.0);
    const double f = units::movement_conversion_factor(Value(o.units));
    std::vector<std::pair<double, double>> prof;
    for (const auto& r : *movements) prof.emplace_back(static_cast<double>(r.depth), static_cast<double>(r.movement) * f);
    // Rows of equal depth keep their table order.
    std::stable_sort(prof.begin(), prof.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const double d_first = prof.front().first;
    const double d_last = prof.back().first;
    const soil_profile::SoilLayers* lay = layer_table_of(model);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double d = model.depth_below_head[i];
        // The tolerance keeps a node that misses the table's end by rounding, and interp_pts then
        // gives it the end value. With a table from 0 to 5, a node at 5.1 stays at 0.0.
        if (d < d_first - 1e-9 || d > d_last + 1e-9) continue;
        // Without a layer table no law can exempt a node, so all nodes within the range move.
        if (lay && soil_law_at(*lay, model, i).unmoved_by_soil_movement) continue;
        out[i] = detail::interp_pts(prof, d);
    }
    return out;
}

// Gives a vector only where the force must differ from the movement itself. Specified side
// resistance sets it to zero at every node, and this is decided before the model is needed.
OptionalVector soil_move_force_vector(const Project& proj, const OptionalVector& smove, const model::PileModel* model) {
    if (!smove) return std::nullopt;
    if (proj.options.side_resist_specified) return std::vector<double>(smove->size(), 0.0);
    if (!model) return std::nullopt;
    const soil_profile::SoilLayers* lay = layer_table_of(*model);
    if (!lay) return std::nullopt;
    std::vector<double> out(*smove);
    bool any_without_force = false;
    const auto n = static_cast<std::size_t>(model->n_nodes);
    for (std::size_t i = 0; i < n && i < out.size(); ++i) {
        // These laws keep the curve shift but get no equivalent spring force.
        if (soil_law_at(*lay, *model, i).movement_without_force) {
            out[i] = 0.0;
            any_without_force = true;
        }
    }
    // No node was changed, so the copy would equal smove and none is returned instead.
    if (!any_without_force) return std::nullopt;
    return out;
}

LimitFeatures limit_features(const Project& proj, const model::PileModel& model) {
    LimitFeatures f;
    auto as_pairs = [](const std::vector<CurvePoint>& pts) {
        solver::TipCurve k;
        for (const auto& p : pts) k.emplace_back(static_cast<double>(p.x), static_cast<double>(p.y));
        return k;
    };
    // A curve is set only when its option is on and it has rows; the rows keep their table order.
    if (proj.options.incl_tip_shear && !proj.tip_shear_curve.empty()) f.tip_shear_curve = as_pairs(proj.tip_shear_curve);
    if (proj.options.incl_tip_moment && !proj.tip_moment_curve.empty())
        f.tip_moment_curve = as_pairs(proj.tip_moment_curve);
    f.side_resist = detail::side_resist_vector(proj, model);
    return f;
}

}  // namespace kelvara::core::runs
