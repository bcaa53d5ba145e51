// The section lengths of the shear-demand analysis and the soil-movement
// table cut at one of them. Pure; the model check counts with the same list.
#pragma once

#include <utility>
#include <vector>

#include "core/project/records.h"

namespace kelvara::core::special {

using MovementPoint = std::pair<double, double>;  // depth below the head, movement

// The section lengths in analysis order (method 0 equal spacing, 1 by
// increment, 2 the manual list; other methods act as 0). L is the pile's
// total length. An unreadable manual length raises.
std::vector<double> shear_demand_lengths(const SpecialAnalyses& sp, double L);

namespace detail {
// The table (sorted by depth) cut at Ls: the points above Ls as they are and
// one point at Ls interpolated between its neighbours; empty when Ls is at
// or above the first point.
std::vector<MovementPoint> sd_movement_profile(const std::vector<MovementPoint>& movements, double Ls);
}  // namespace detail

}  // namespace kelvara::core::special
