/*
 * Derives cohesion from material parameters, for one material, as a mean over depth or at a given
 * depth, and climbs the table to find where a run of layers begins. su_global picks the row and,
 * on a boundary, blends what cohesion_at gives for the two rows; elsewhere it uses su_layer. An
 * empty optional means no cohesion to share, while 0.0 is a value that takes part in averages.
 */
#include "core/soil_profile/strength.h"

#include <algorithm>
#include <cmath>

#include "core/base/errors.h"
#include "core/soil_models/traits.h"
#include "core/soil_profile/material.h"
#include "core/soil_profile/sublayers.h"
#include "core/soil_profile/switches.h"

namespace kelvara::core::soil_profile {

std::optional<double> cohesive_strength(const SoilMaterial* mat) {
    if (!mat) return std::nullopt;
    if (soil_models::traits(mat->model_key).is_rock) {
        const double qu = param_number(mat->params, "qu");
        // A qu of 300 gives 150. Zero, negative and NaN fail the test and give none.
        if (qu > 0) return qu / 2.0;
        return std::nullopt;
    }
    const double c = param_number(mat->params, "cu");
    if (c > 0) return c;
    return std::nullopt;
}

double cu_avg_at(const SoilLayers& layers, double z) {
    // Thickness-weighted mean from the surface to z: cu 30 over 0 to 2 and 60 over 2 to 6 give, at
    // z = 4, (60 + 120) / 4 = 45.
    if (z <= 0) return 0.0;
    double acc = 0.0, depth = 0.0;
    for (const LayerRow& r : layers) {
        const double a = std::max(r.z_top, 0.0);
        const double b = std::min(r.z_bot, z);
        if (b <= a || !r.material) continue;
        const double cu = param_number(r.material->params, "cu");
        // Such a row adds no thickness either, so it does not dilute the mean: were the first row
        // without cu, the result would be 60, not 30.
        if (cu <= 0.0) continue;
        acc = acc + cu * (b - a);
        depth = depth + (b - a);
    }
    return depth > 0 ? acc / depth : 0.0;
}

double detail::su_layer(const SoilLayers& layers, std::size_t j, double zz) {
    MatRef m = continuous_material(layers, static_cast<std::ptrdiff_t>(j), zz);
    // Falls back to the row's own material when no continuous one is found.
    if (!m) m = layers.rows.at(j).material;
    if (!m) return 0.0;
    // A cu that cannot be converted counts as 0.0 here, whereas cohesive_strength lets the error
    // through.
    try {
        return param_number(m->params, "cu");
    } catch (const ValueError&) {
        return 0.0;
    } catch (const TypeError&) {
        return 0.0;
    } catch (const OverflowError&) {
        return 0.0;
    }
}

std::optional<double> detail::cohesion_at(const SoilLayers& layers, std::size_t j, double zz) {
    const MatRef& m = layers.rows.at(j).material;
    // The presence of the key decides, not its value: a cu of 0 over one of 80 averages to 40
    // instead of being skipped.
    if (m && m->params.contains("cu")) return detail::su_layer(layers, j, zz);
    if (m && soil_models::traits(m->model_key).boundary_cohesion_from_qu) {
        const double qu = param_number(m->params, "qu");
        if (qu > 0) return qu / 2.0;
        return std::nullopt;
    }
    return cohesive_strength(m);
}

double detail::su_global(const SoilLayers& layers, double zz) {
    // Only the rows around zz can hold it: the first of them that does is
    // the first of the whole table that does.
    const auto [first, last] = layers.rows_around(zz);
    for (std::size_t j = first; j < last; ++j) {
        const LayerRow& r = layers[j];
        if (!r.material) continue;
        if (!(r.z_top <= zz && zz < r.z_bot)) continue;
        // The tolerance grows with depth: 1e-09 down to depth 1, 5e-08 at depth 50.
        if (ISO_ALPHA_BOUNDARY_AVERAGE.get() && j > 0 && std::fabs(zz - r.z_top) <= 1e-09 * std::max(1.0, std::fabs(r.z_top)) &&
            r.z_top > 0) {
            const auto c_lo = detail::cohesion_at(layers, j, zz);
            const auto c_up = detail::cohesion_at(layers, j - 1, zz);
            if (c_lo && c_up) return 0.5 * (*c_lo + *c_up);
            // With cohesion only above, that value is used whole; with cohesion only below,
            // control falls to su_layer.
            if (c_up) return *c_up;
        }
        return detail::su_layer(layers, j, zz);
    }
    // The row test excludes z_bot, so the table's bottom edge and everything deeper take the last
    // row.
    if (!layers.empty() && zz >= layers.back().z_bot) return detail::su_layer(layers, layers.size() - 1, zz);
    return 0.0;
}

double liq_peak(const SoilLayers& layers, std::size_t k, std::string_view mk) {
    // With the switch on, the climb passes only split pieces of one file layer; otherwise it joins
    // all adjoining rows of model mk, even separate file layers.
    if (LIQ_BURIAL_PER_LAYER.get()) {
        while (k > 0 && continues_layer(layers.rows.at(k).material)) --k;
        return layers.rows.at(k).z_top;
    }
    while (k > 0 && layers.rows.at(k - 1).material && layers[k - 1].material->model_key == mk) --k;
    return layers.rows.at(k).z_top;
}

double top_xr(const SoilLayers& layers, std::size_t k0, std::string_view mk, double stack_top) {
    if (!soil_models::traits(mk).xr_from_rock_stack_top) return stack_top;
    // Climbs through rock of whatever model: from row 3, with rows 1 to 3 rock and row 0 soil, the
    // result is the top of row 1. A row without material also ends the climb.
    std::size_t k = k0;
    while (k > 0 && layers.rows.at(k - 1).material &&
           soil_models::traits(layers[k - 1].material->model_key).is_rock)
        --k;
    return layers.rows.at(k).z_top;
}

}  // namespace kelvara::core::soil_profile
