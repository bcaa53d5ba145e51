// The initial-line rule of a node's curve, applied to every curve the
// factory builds.
#pragma once

#include <optional>

#include "core/pycurves/py_records.h"

namespace kelvara::core::pycurves::detail {

// The initial-line rule: a curve marked info["es_line_takskala"] with a
// positive initial modulus and a finite positive ultimate gets its initial
// modulus freed of the multipliers pm and ym (ym zero or absent counts as
// 1), the scaled one kept in es_line_scaled. Any other curve, and one that
// has been through the rule, comes back unchanged.
PyCurve tag_initial_line(PyCurve cv, double pm, std::optional<double> ym);

}  // namespace kelvara::core::pycurves::detail
