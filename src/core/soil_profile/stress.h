// Effective unit weight and vertical effective stress below the ground
// surface. Depths and the water table in the base length unit; gamma_w is
// 9.81 (kN/m³) for SI projects and 0.0361 (lb/in³) otherwise.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "core/soil_profile/layer_table.h"

namespace kelvara::core::soil_profile {

// γ′ of a material at depth z: 0.0 without a material, gamma_sat − gamma_w
// on or below the water table, gamma_unsat above it. Never clamped.
double gamma_eff_at(const SoilMaterial* mat, double z, std::optional<double> wt, double gamma_w);
inline double gamma_eff_at(const MatRef& mat, double z, std::optional<double> wt, double gamma_w) {
    return gamma_eff_at(mat.get(), z, wt, gamma_w);
}

// σ′v at depth z: γ′ integrated row by row from the surface, split at the
// water table; constant below the last row. The sum of the rows wholly
// above z is the one kept with the table (StressColumn), so that a call
// costs what the rows around z do, with the very same sum.
double sigma_v_eff_at(const SoilLayers& layers, double z, std::optional<double> wt, double gamma_w);

// The running sums of sigma_v_eff_at down one table, for one water table
// and unit weight of water: after k rows, the sum of their whole shares in
// the order sigma_v_eff_at adds them, and the deepest bottom among them. A
// depth at or below that bottom has those k rows wholly above it, so its
// sum starts from theirs and adds only the rows from k on, as the plain sum
// would: the result is the plain sum's, bit for bit. Rows whose tops do not
// rise in order, and depths that are not numbers, take the plain sum.
class StressColumn {
public:
    StressColumn(const SoilLayers& layers, std::optional<double> wt, double gamma_w);
    // sigma_v_eff_at(layers, z, wt, gamma_w) of the table it was made of.
    double at(const SoilLayers& layers, double z) const;

private:
    std::optional<double> wt_;
    double gamma_w_;
    bool in_order_ = false;
    std::vector<double> whole_sum_;       // n + 1 entries
    std::vector<double> deepest_bottom_;  // n entries: after rows 0..k
};

namespace detail {
// One row's share of the sum, added to s as the plain sum adds it; b is the
// row's bottom or the depth reached, whichever is the shallower.
double add_row_share(double s, const LayerRow& r, double b, std::optional<double> wt, double gamma_w);

// The plain row-by-row sum, for every table.
double sigma_v_eff_plain(const SoilLayers& layers, double z, std::optional<double> wt, double gamma_w);
}  // namespace detail

}  // namespace kelvara::core::soil_profile
