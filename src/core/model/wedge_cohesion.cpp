/*
 * Computes the cohesion that stands in for the local "cu" of a point, where 0.0 passes the
 * decision on to the next rule. cu_wedge_of tries the boundary rule first, then the two free-water
 * rules, which exclude each other by where the unsplit layer starts. The rule for a layer below
 * the surface also looks up the previous point through cu_at_depth. No state is kept between
 * calls.
 */
#include "core/model/wedge_cohesion.h"

#include <algorithm>

#include "core/base/errors.h"
#include "core/soil_models/traits.h"
#include "core/soil_profile/boundary_rules.h"
#include "core/soil_profile/material.h"
#include "core/soil_profile/material_at.h"
#include "core/soil_profile/strength.h"
#include "core/soil_profile/sublayers.h"

namespace kelvara::core::model {

using soil_profile::MatRef;
using soil_profile::SoilLayers;

namespace {

double cohesion(const SoilMaterial& m) { return soil_profile::param_number(m.params, "cu"); }

// Top of the file layer (before splitting) that holds row li.
double file_layer_top(const SoilLayers& layers, std::ptrdiff_t li) {
    const auto n = static_cast<std::ptrdiff_t>(layers.size());
    // The table must not be empty, since n = 0 would clamp to -1; both callers test this first.
    std::ptrdiff_t k = std::min(std::max(li, std::ptrdiff_t{0}), n - 1);
    while (k > 0 && soil_profile::continues_layer(layers[k].material)) --k;
    return layers[k].z_top;
}

}  // namespace

double detail::cu_wedge_boundary(const SoilLayers& layers, std::optional<double> zp, std::ptrdiff_t li) {
    if (li <= 0 || !zp || *zp < 0) return 0.0;
    if (li >= static_cast<std::ptrdiff_t>(layers.size())) return 0.0;
    // Exact equality: a previous point even slightly off the boundary gets no boundary value.
    if (!(layers[li].z_top == *zp)) return 0.0;
    const MatRef& lower = layers[li].material;
    const MatRef& upper = layers[li - 1].material;
    if (!lower || !upper) return 0.0;
    // A split continuation is the same file layer as the row above, so this row top is no change
    // of soil.
    if (lower->is_split_continuation()) return 0.0;
    const double c_dn = cohesion(*lower);
    const double c_up = cohesion(*upper);
    if (c_dn <= 0.0 || c_up <= 0.0) return 0.0;
    // The lower layer dominates: c_dn = 40 and c_up = 80 give 30 + 20 = 50.
    return (0.75 * c_dn) + (0.25 * c_up);
}

double detail::cu_wedge_fw_surface(const SoilLayers& layers, std::ptrdiff_t li, double z, const MatRef& mat) {
    if (!soil_models::traits(soil_profile::model_of(mat)).takes_wedge_cohesion || layers.empty()) return 0.0;
    if (file_layer_top(layers, li) > 1e-9) return 0.0;
    return soil_profile::cu_avg_at(layers, z);
}

double detail::cu_wedge_fw_below(const SoilLayers& layers, std::ptrdiff_t li, double z, std::optional<double> zp,
                                 const MatRef& mat) {
    if (!soil_models::traits(soil_profile::model_of(mat)).takes_wedge_cohesion || layers.empty() || !zp) return 0.0;
    const double g0 = file_layer_top(layers, li);
    // The previous point may lie on the layer top, but the point itself must be strictly below it.
    if (g0 <= 1e-9 || !(*zp >= g0) || z <= g0) return 0.0;
    double c_n = 0.0;
    try {
        c_n = cohesion(*mat);
    } catch (const ValueError&) {
        return 0.0;
    } catch (const TypeError&) {
        return 0.0;
    }
    const double c_p = detail::cu_at_depth(layers, *zp);
    // For example, 30 at the previous point and 50 here give 40; if either is not positive, the
    // rule does not apply.
    if (c_p > 0.0 && c_n > 0.0) return 0.5 * (c_p + c_n);
    return 0.0;
}

double detail::cu_wedge_of(const SoilLayers& layers, std::optional<double> zp, std::ptrdiff_t li, double z,
                           const MatRef& mat) {
    double w = detail::cu_wedge_boundary(layers, zp, li);
    if (w == 0.0) w = detail::cu_wedge_fw_surface(layers, li, z, mat);
    if (w == 0.0) w = detail::cu_wedge_fw_below(layers, li, z, zp, mat);
    return w;
}

double detail::cu_at_depth(const SoilLayers& layers, double z) {
    MatRef mat = soil_profile::material_at(layers, z).material;
    MatRef mb = soil_profile::boundary_ulp_mat(layers, z);
    if (!mb) mb = soil_profile::boundary_avg_mat(layers, z);
    if (mb) {
        mat = mb;
    } else if (!layers.empty()) {
        // Starts at the last row, which therefore serves depths that no row contains; a depth on a
        // shared boundary belongs to the lower row.
        std::ptrdiff_t row = static_cast<std::ptrdiff_t>(layers.size()) - 1;
        for (std::size_t i = 0; i < layers.size(); ++i)
            if (layers[i].z_top <= z && z < layers[i].z_bot) {
                row = static_cast<std::ptrdiff_t>(i);
                break;
            }
        if (MatRef mi = soil_profile::continuous_material(layers, row, z)) mat = mi;
    }
    if (!mat) return 0.0;
    try {
        return cohesion(*mat);
    } catch (const ValueError&) {
        return 0.0;
    } catch (const TypeError&) {
        return 0.0;
    }
}

}  // namespace kelvara::core::model
