// Soft clay after Matlock (1970), static and cyclic, on level and sloping
// ground, and the slope factors of the shallow clay wedge that the other
// clay-like models share.
#pragma once

#include <utility>

#include "core/pycurves/py_records.h"

namespace kelvara::core::pycurves {

// Cyclic curves carry the small-deflection hold entries of info.
inline constexpr bool CYCLIC_HOLD_ENTRIES = true;

// Cyclic plateau ratio: 0.5 * 3^(1/3), so the plateau meets the cube-root
// curve at 3*y50.
inline constexpr double SOFT_CLAY_F072 = 0.7211247851537042;

namespace detail {
// (fac_down, fac_up): the factors on the shallow-wedge resistance of clay
// for a ground slope of theta_deg degrees. A side sloping 45 degrees or more
// gets 1e9, so that the deep limit governs there.
std::pair<double, double> clay_slope_factors(double theta_deg);
}  // namespace detail

// The p-y curve of soft clay at one node. cu in stress units, eps50 and J
// dimensionless; eps50 arrives already defaulted by the factory.
PyCurve soft_clay_matlock(const PyGeom& g, double cu, double eps50, double J = 0.5);

}  // namespace kelvara::core::pycurves
