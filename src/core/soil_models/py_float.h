// Internal: the plain number conversion the parameter checks apply to a
// stored value, and its failure kinds: a text that reads as no number is a
// ValueError, a value of another kind (list, map, None) a TypeError, an
// integer beyond the double range an OverflowError.
#pragma once

#include "core/base/value.h"

namespace kelvara::core::soil_models::detail {

double py_float(const Value& v);

}  // namespace kelvara::core::soil_models::detail
