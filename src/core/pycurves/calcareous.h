// Calcareous soils: a bilinear curve of calcareous sand from the cone tip
// resistance, and the Abbs hybrid curve of weak carbonate rock (the static
// stiff-clay-with-free-water curve of the rock's cohesion up to a peak, a
// straight drop, then the cyclic Reese sand curve with the residual friction
// angle). Both apply the node's multipliers inside the curve:
// p'(y) = p_mult·p(|y|/y_mult).
#pragma once

#include <string_view>

#include "core/pycurves/py_records.h"

namespace kelvara::core::pycurves {

// At the ground surface (k·x = 0) the first zone of the rock curve is zero
// and the curve jumps at ya; off, the root alone would serve there.
inline constexpr bool CALC_ROCK_ZERO_AT_X0 = true;

// qc: cone tip resistance; sf: factor of the initial modulus (0 means 12).
PyCurve calcareous_sand(const PyGeom& g, double qc, double sf);

namespace detail {
// The default subgrade modulus of the rock's initial curve for the cohesion
// cu: "US" pci from psi, any other system kN/m³ from kPa.
double k_calcareous_rock(double cu, units::System units);
}  // namespace detail

// phi_res: residual friction angle (0: no residual resistance); qu:
// unconfined strength; f_drop: drop length over the peak deflection (not
// above 0 means 0.1).
PyCurve calcareous_rock(const PyGeom& g, double phi_res, double qu, double f_drop);

}  // namespace kelvara::core::pycurves
