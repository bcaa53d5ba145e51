// Stiff clay without free water: a quarter-power backbone up to 16*y50,
// stretched over a span growing with log10 of the cycle count under cyclic
// loading; the modified variant cuts it with an initial line k*x*y.
#pragma once

#include "core/pycurves/families.h"
#include "core/pycurves/py_records.h"

namespace kelvara::core::pycurves {

// Reference deflection per unit width for the secant cap es_max.
inline constexpr double NFW_YREF_PER_B = 2e-05;

// A modified static curve jumps to its full plateau beyond
// (16*y50)*1.000000001 of scaled deflection. The grouped and vectorised
// evaluators read the same switch.
inline constexpr bool NFWK_FULL_PLATEAU = true;
// The switch as the mode of family::nfw.
inline constexpr family::NfwMode NFWK_MODE = NFWK_FULL_PLATEAU ? family::NfwMode::on : family::NfwMode::off;

// The p-y curve of stiff clay without free water at one node; eps50 and,
// for the modified model, k arrive already defaulted by the factory.
PyCurve stiff_clay_no_free_water(const PyGeom& g, double cu, double eps50, double k = 0.0,
                                 bool modified = false);

}  // namespace kelvara::core::pycurves
