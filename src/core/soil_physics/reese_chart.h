// The Reese chart coefficients A and B of sand against the normalised depth
// x/b, static and cyclic, and the table interpolation they are read with.
// The sand curve, the cemented-silt curve, the ultimate-resistance
// correction and the Georgiadis law all read these same tables.
#pragma once

#include <span>
#include <string_view>
#include <utility>

#include "core/soil_physics/loading.h"

namespace kelvara::core::soil_physics {

// One row of a chart: x strictly increasing down a table.
struct ChartRow {
    double x;
    double v;
};
using ChartTable = std::span<const ChartRow>;

// clang-format off
inline constexpr ChartRow REESE_AS[] = {{0.0, 2.83}, {0.5, 2.48}, {1.0, 2.11}, {1.5, 1.76}, {2.0, 1.48},
                                         {2.5, 1.23}, {3.0, 1.06}, {4.0, 0.9},  {5.0, 0.88}};
inline constexpr ChartRow REESE_BS[] = {{0.0, 2.14}, {0.5, 1.83}, {1.0, 1.54}, {1.5, 1.27}, {2.0, 1.05},
                                         {2.5, 0.86}, {3.0, 0.71}, {4.0, 0.53}, {5.0, 0.5}};
inline constexpr ChartRow REESE_AC[] = {{0.0, 0.75}, {0.5, 0.93}, {1.0, 1.07}, {1.5, 1.11}, {2.0, 1.03},
                                         {2.5, 0.98}, {3.0, 0.94}, {4.0, 0.9},  {5.0, 0.88}};
inline constexpr ChartRow REESE_BC[] = {{0.0, 0.53}, {0.5, 0.72}, {1.0, 0.83}, {1.5, 0.86}, {2.0, 0.82},
                                         {2.5, 0.77}, {3.0, 0.7},  {4.0, 0.55}, {5.0, 0.55}};
// clang-format on

// Linear interpolation in a table, the end values at and beyond its ends;
// an x that compares with nothing (NaN) gives the last value.
double interp_chart(ChartTable table, double x);

// (A, B) at x/b: the cyclic charts when loading is CYCLIC, else the static.
std::pair<double, double> reese_AB(double x_over_b, std::string_view loading);

}  // namespace kelvara::core::soil_physics
