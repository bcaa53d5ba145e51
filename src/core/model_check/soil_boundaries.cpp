// Layer boundaries on the pile axis, the rock strength of a node lying on a
// massive-rock boundary, and the effective vertical stress at a depth.
#include <cmath>

#include "config/constants.h"
#include "core/base/lenient.h"
#include "core/model_check/soil_check.h"
#include "core/soil_models/traits.h"
#include "core/soil_profile/strength.h"

namespace kelvara::core::model_check {

// Converts a vertical depth below ground into a distance from the pile head by dividing by the
// batter cosine and adding the stickup, either along the axis or vertically.
std::optional<double> detail::boundary_at_pile_axis(const Project& proj, const ProgramOptions& o, double z,
                                                    const HostMarkers& host_markers) {
    // The project record carries no batter switch of its own: the options decide.
    const bool incl = o.incl_batter_slope;
    const double c = cos_batter_of(proj, incl);
    // The cosine is a divisor below, so a pile at or near horizontal must leave here.
    if (c <= 1e-12) return std::nullopt;
    const double free = proj.pile_head_above_ground;
    const bool along_axis =
        host_markers.stickup_along_axis && truthy(*host_markers.stickup_along_axis);
    // The host marker says the stickup is already a length along the pile, so it is not divided by
    // the cosine. For z = 8, a stickup of 1 and a cosine of 0.8 this gives 11; the vertical
    // reading below gives 9 / 0.8 = 11.25.
    if (along_axis) return z / c + free;
    return (z + free) / c;
}

std::optional<double> detail::sci_boundary_node(const Project& proj, const SoilLayers& layer_rows, const MatRef& mat,
                                      const ProgramOptions& o, const HostMarkers& host_markers) {
    const double L_pile = proj.pile_total_length;
    const int n_inc = detail::n_inc_node(o);
    if (!(L_pile > 0)) return std::nullopt;
    const double h_node = L_pile / n_inc;

    const SoilMaterial* top_end = nullptr;
    double zb = 0.0;
    for (std::size_t i = 0; i + 1 < layer_rows.size(); ++i) {
        // Materials are compared by pointer, not by content, so mat must come from the same layer
        // table. The layer above needs a material of its own, and the first match wins.
        if (layer_rows[i].material && layer_rows[i + 1].material == mat) {
            top_end = layer_rows[i].material.get();
            zb = layer_rows[i].z_bot;
            break;
        }
    }
    // A null mat can match a layer without material in the loop, so it is refused here before its
    // parameters are read.
    if (!top_end || !mat) return std::nullopt;

    const auto x = detail::boundary_at_pile_axis(proj, o, zb, host_markers);
    if (!x) return std::nullopt;
    // Finds the nearest node and accepts it only within a millionth of the spacing. With a spacing
    // of 0.2, x = 5.0 hits node 25, while 5.05 is 0.05 away and gives none. Node 0, the pile head,
    // is excluded.
    const double k = std::nearbyint(*x / h_node);  // ties to even
    if (!(0 < k && k <= n_inc) || !(std::fabs(*x - k * h_node) <= 1e-6 * h_node)) return std::nullopt;

    const double sci = float_blank_zero_or(mat->params, "sci", 0.0);
    const soil_models::LawTraits& upper = soil_models::traits(top_end->model_key);
    if (upper.is_rock && !upper.strength_is_hoek_brown) return 0.5 * sci;
    if (upper.strength_is_hoek_brown) return std::nullopt;
    const auto c_up = soil_profile::cohesive_strength(top_end);
    if (!c_up) return std::nullopt;
    // Averages the rock's strength with twice the cohesion above, the unconfined compressive
    // strength of a cohesive soil: sci 1000 over a cohesion of 100 gives 600.
    return 0.5 * (sci + 2.0 * *c_up);
}

// Sums unit weight times thickness from the surface down to z, with buoyant weight below the water
// table. Below the last layer the sum simply stops growing.
double detail::effective_vertical_stress(const Project& proj, const SoilLayers& layer_rows, double z, std::string_view units) {
    // No water table: every stretch lies above it.
    const bool has_water_table = proj.water_table_depth.has_value();
    const double wt = has_water_table ? static_cast<double>(*proj.water_table_depth) : 0.0;
    const double gw = units == "SI" ? config::GAMMA_W_SI : 0.0361;
    double s = 0.0;
    for (const auto& r : layer_rows) {
        const SoilMaterial* m = r.material.get();
        const double za = r.z_top;
        if (!m || z <= za) continue;
        const double end = std::min(z, r.z_bot);
        if (end <= za) continue;
        const double gu = m->gamma_unsat;
        const double gs = m->gamma_sat;
        if (!has_water_table || end <= wt) {
            s += gu * (end - za);
        } else if (za >= wt) {
            s += (gs - gw) * (end - za);
        } else {
            // The water table cuts this stretch in two. For a layer from 0 to 6, z = 5, water at
            // 2, gu 18, gs 20 and gw 10, the sum is 18 * 2 + 10 * 3 = 66.
            s += gu * (wt - za);
            s += (gs - gw) * (end - wt);
        }
        if (end >= z) break;
    }
    return s;
}

}  // namespace kelvara::core::model_check
