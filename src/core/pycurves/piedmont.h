// Piedmont residual soil after Simpson and Brown (2006): the secant modulus
// stays at the initial p-y modulus Esi up to y/b = 0.001, falls with the
// logarithm of y/b up to 0.0375 and the reaction stays on a plateau beyond.
#pragma once

#include <cmath>

#include "core/pycurves/py_records.h"

namespace kelvara::core::pycurves {

// Decay rate of the modulus: 1/(1 + ln 37.5).
inline const double PIEDMONT_LAMBDA = 1.0 / (1.0 + std::log(37.5));
// The plateau reaction is this times Esi*b².
inline constexpr double PIEDMONT_PLATEAU = 0.00811202840151955;

// The curve of a node with initial p-y modulus Esi (force per length³, from
// soil_physics::piedmont_esi_from_params). A non-positive or NaN Esi gives a
// curve of zero reaction.
PyCurve piedmont(const PyGeom& g, double Esi);

}  // namespace kelvara::core::pycurves
