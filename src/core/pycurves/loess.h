// Loess: a hyperbola-like p-y law anchored on the ultimate resistance from
// the cone tip resistance and a fixed reference deflection of 0.117 inch.
#pragma once

#include "core/pycurves/py_records.h"

namespace kelvara::core::pycurves {

// The curve of a loess node with cone tip resistance qc (stress). k is taken
// for the material's sake and has no effect. The info map marks the curve
// with "loess" so that the solver starts it from a zero secant modulus.
PyCurve loess(const PyGeom& g, double qc, double k);

}  // namespace kelvara::core::pycurves
