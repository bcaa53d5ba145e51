// Effective unit weight and vertical effective stress below the ground
// surface. Depths and the water table in the base length unit; gamma_w is
// 9.81 (kN/m³) for SI projects and 0.0361 (lb/in³) otherwise.
#pragma once

#include <optional>

#include "core/soil_profile/layer_table.h"

namespace kelvara::core::soil_profile {

// γ′ of a material at depth z: 0.0 without a material, gamma_sat − gamma_w
// on or below the water table, gamma_unsat above it. Never clamped.
double gamma_eff_at(const SoilMaterial* mat, double z, std::optional<double> wt, double gamma_w);
inline double gamma_eff_at(const MatRef& mat, double z, std::optional<double> wt, double gamma_w) {
    return gamma_eff_at(mat.get(), z, wt, gamma_w);
}

// σ′v at depth z: γ′ integrated row by row from the surface, split at the
// water table; constant below the last row.
double sigma_v_eff_at(const SoilLayers& layers, double z, std::optional<double> wt, double gamma_w);

}  // namespace kelvara::core::soil_profile
