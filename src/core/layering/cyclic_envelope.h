// The cyclic curve of a node bounded by its static curve: the pointwise
// minimum of the two, used by the pile model builder only while
// CYCLIC_NOT_ABOVE_STATIC is on (shipped off).
#pragma once

#include "core/pycurves/py_records.h"

namespace kelvara::core::layering {

namespace detail {
// cv: the node's curve for the analysis loading; cv_s: its static curve at
// the static equivalent depth. The result holds both and evaluates on the
// scalar path (no vector tags).
pycurves::PyCurve min_envelope(const pycurves::PyCurve& cv, const pycurves::PyCurve& cv_s);
}  // namespace detail

}  // namespace kelvara::core::layering
