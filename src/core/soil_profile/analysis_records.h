// The two shared markers of the analysis: the zero p-y curve for a node
// without soil and the zero-stiffness EI function.
#pragma once

#include <memory>

#include "core/base/value.h"
#include "core/pycurves/py_records.h"

namespace kelvara::core::soil_profile {

// The zero p-y curve: p = 0 for every y, es_initial and pu 0.0, info
// {"_vec": {"model": "zero"}}. Made once and never changed.
const pycurves::PyCurve& ZERO_CURVE();

// An EI function: flexural stiffness as a function of curvature.
class EiFunction {
public:
    virtual ~EiFunction() = default;
    virtual double operator()(double phi) const = 0;
    // Only the zero-stiffness marker answers yes.
    virtual bool zero_ei() const { return false; }
};
using EiFunctionPtr = std::shared_ptr<const EiFunction>;

// The zero-stiffness marker: 0.0 at every curvature, marked zero_ei.
const EiFunctionPtr& zero_ei();

}  // namespace kelvara::core::soil_profile
