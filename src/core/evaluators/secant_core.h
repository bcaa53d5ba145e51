// The inner steps of the secant rule, shared by the scalar rule, the
// grouped array path and the compiled kernels so that they are one
// definition of the arithmetic. Internal to the evaluators.
#pragma once

#include <cmath>

#include "core/evaluators/secant_rules.h"
#include "core/evaluators/switches.h"
#include "core/pycurves/py_records.h"

namespace kelvara::core::evaluators {

namespace detail {
// The scalar rule with the node's keys resolved; `seed()` gives the
// node's seed and is only called for a node at zero deflection, es(y) the
// curve's secant (PyCurve::es) and is only called outside the seed and
// hold bands.
template <class Seed, class Secant>
double secant_core_with(double y, bool negative_allowed, const NodeKeys& k, Seed&& seed, Secant&& es_of) {
    const double a = std::fabs(y);
    const bool small = (a <= 0.0) || (a < ES_SEED_Y);
    if (k.es_hold > 0.0 && !small && a <= k.es_hold) {
        const double v = y < 0.0 ? k.es_hold_val_up : k.es_hold_val;
        if (v > 0.0) return v;
    }
    if (small) {
        const double e = seed();
        return e > 0.0 ? e : 0.0;
    }
    const double es = es_of(y);
    // A NaN secant counts as no stiffness, as in the grouped paths.
    if (!(es > 0.0)) return (es < 0.0 && negative_allowed) ? es : 0.0;
    const double c = y < 0.0 ? k.es_max_up : k.es_max;
    if (es > c) return c;
    return es;
}

// The scalar rule on the curve's own branch functions.
template <class Seed>
double secant_core(const pycurves::PyCurve& curve, double y, const NodeKeys& k, Seed&& seed) {
    return secant_core_with(y, curve.negative_allowed, k, seed, [&](double yy) { return curve.es(yy); });
}
}  // namespace detail

}  // namespace kelvara::core::evaluators
