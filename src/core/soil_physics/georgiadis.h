// The Reese coefficient A of the Georgiadis (1983) equivalent-depth integral
// in layered soil. It follows its own law, not the sand curve's chart: a
// table per loading between 0 and an upper threshold, 0.88 at and above it,
// and the chart below 0.
#pragma once

#include <string_view>

#include "core/soil_physics/reese_chart.h"

namespace kelvara::core::soil_physics {

// clang-format off
inline constexpr ChartRow REESE_AS_F1[] = {
    {0.0, 2.8635},    {0.0672, 2.80601}, {0.1562, 2.7298},  {0.254, 2.64811},  {0.353, 2.56662},
    {0.4524, 2.4863}, {0.552, 2.4073},   {0.6518, 2.33018}, {0.7516, 2.25442}, {0.8514, 2.18039},
    {0.9513, 2.10818}, {1.0512, 2.03754}, {1.1511, 1.96881}, {1.251, 1.90178}, {1.351, 1.83666},
    {1.4509, 1.77337}, {1.5509, 1.71197}, {1.6508, 1.65249}, {1.7508, 1.59495}, {1.8507, 1.53939},
    {1.9507, 1.48586}, {2.14, 1.3891},   {2.24, 1.3415},    {2.34, 1.2961},    {2.44, 1.2528},
    {2.54, 1.2117},   {2.64, 1.1727},    {2.74, 1.136},     {2.84, 1.1015},    {2.94, 1.0694},
    {3.04, 1.0395},   {3.14, 1.012},     {3.24, 0.9868},    {3.34, 0.964},     {3.44, 0.9437},
    {3.54, 0.9257},   {3.64, 0.9103},    {3.74, 0.8974},    {3.84, 0.887},     {3.94, 0.8791},
    {4.04, 0.8738},   {4.14, 0.8712},    {4.24, 0.8711},    {4.34, 0.8738},    {4.44, 0.8791},
    {4.54, 0.88},     {4.64, 0.88},      {4.74, 0.88},      {4.84, 0.88},      {4.94, 0.88},
    {5.04, 0.88},     {5.14, 0.88},      {5.24, 0.88},      {5.34, 0.88},      {5.44, 0.88},
};

inline constexpr ChartRow REESE_AC_F1[] = {
    {0.0, 0.69641},    {0.1011, 0.75399}, {0.1764, 0.79683}, {0.2261, 0.82299}, {0.3439, 0.87751},
    {0.4615, 0.92239}, {0.5033, 0.93667}, {0.5833, 0.96226}, {0.7533, 1.00402}, {0.8333, 1.01839},
    {1.0033, 1.04281}, {1.0833, 1.04995}, {1.2833, 1.05959}, {1.4133, 1.06028}, {1.5033, 1.05862},
    {1.5833, 1.05587}, {1.8333, 1.04106}, {2.0033, 1.02703}, {2.0833, 1.01972}, {2.4133, 0.98712},
    {2.5833, 0.97018}, {2.9133, 0.93993}, {3.0833, 0.92658}, {3.4133, 0.90617}, {3.5833, 0.89865},
    {3.9133, 0.88928}, {4.0833, 0.88657}, {4.4133, 0.88307}, {4.5833, 0.88007}, {4.9133, 0.88007},
    {5.0833, 0.88007}, {5.4133, 0.88005},
};
// clang-format on

// The pieces of the law for one loading, so that a vectorised caller applies
// exactly the same branches: below `lower` the chart, from `lower` up to
// `upper` (excluded) the F1 table, from `upper` on 0.88. The tables are the
// shared constants themselves.
struct GeoBranch {
    double lower;
    double upper;
    ChartTable chart;
    ChartTable f1;
};

// The cyclic pieces when loading is CYCLIC, the static ones for any other value.
GeoBranch geo_a_branch(std::string_view loading = STATIC);

double reese_A_georgiadis(double x_over_b, std::string_view loading = STATIC);

}  // namespace kelvara::core::soil_physics
