// The print grid: the 17 deflections at which a curve's printed p-y table
// is sampled.
#pragma once

#include <initializer_list>
#include <optional>
#include <vector>

#include "core/base/value.h"

namespace kelvara::core::pycurves {

inline constexpr int PRINT_GRID_N = 17;

namespace detail {
// The pieces concatenated, when they make exactly 17 deflections, none
// negative or NaN and the last one positive; nullopt otherwise.
std::optional<std::vector<double>> grid17(std::initializer_list<std::vector<double>> pieces);

// The info value of a grid: a list of 17 reals, or None for no grid.
Value grid_value(const std::optional<std::vector<double>>& grid);
}  // namespace detail

// Scales info["grid_cetak"] by the y-multiplier ym in place (nothing for ym
// 0, 1 or absent, or when there is no grid).
void scale_grid(Map* info, std::optional<double> ym);

}  // namespace kelvara::core::pycurves
