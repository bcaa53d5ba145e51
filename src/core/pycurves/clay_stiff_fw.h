// Stiff clay below free water after Reese, Cox and Koop (1975): an initial
// line k*x*y cut off by a backbone that rises, softens and falls to a
// residual plateau. The coefficient functions are the single source of
// these coefficients; the layering correction calls them too.
#pragma once

#include <optional>

#include "core/pycurves/py_records.h"

namespace kelvara::core::pycurves {

// Static coefficient As at u = depth / width (reads the rule generation).
double stiff_fw_As(double x_over_b);

// Cyclic coefficient Ac at u = depth / width (reads the rule generation).
double stiff_fw_Ac(double x_over_b);

// Residual plateau over pc of the last backbone segment. Static: As alone;
// cyclic: As, Ac and cyclic true (Ac is read only then, and must be given).
double stiff_fw_fres(double As, std::optional<double> Ac = std::nullopt, bool cyclic = false);

// The p-y curve of stiff clay with free water at one node; eps50 and k
// arrive already defaulted by the factory.
PyCurve stiff_clay_free_water(const PyGeom& g, double cu, double eps50, double k);

}  // namespace kelvara::core::pycurves
