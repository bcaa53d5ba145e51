// The secant soil-modulus rule of one node: the seed at zero deflection,
// the hold band, the tiny-deflection band, the initial-segment snap and the
// caps. Every evaluation path (scalar, grouped arrays, compiled kernels)
// gives the same bits as secant_es for the same curve and deflection.
#pragma once

#include <span>

#include "core/pycurves/py_records.h"

namespace kelvara::core::evaluators {

namespace detail {
// The seed modulus of a curve (may be zero or negative; callers clamp).
// y_ref is the deflection of the plain secant fallback; callers pass 0.0001.
double init_es(const pycurves::PyCurve& curve, double y_ref);
}  // namespace detail

// The secant modulus of one node at the signed relative deflection y.
double secant_es(const pycurves::PyCurve& curve, double y);

namespace detail {
// The per-node values the rule reads from a curve's info, with their
// fallbacks resolved (a value is usable when it is a positive number).
struct NodeKeys {
    double es_max;          // usable es_max, else +inf
    double es_max_up;       // usable es_max_up, else es_max
    double es_hold;         // usable es_hold_y, else 0
    double es_hold_val;     // es_hold_val when truthy, else usable es_max; kept when positive, else 0
    double es_hold_val_up;  // usable es_hold_val_up, else es_hold_val
};
NodeKeys node_keys(const pycurves::PyCurve& curve);

// The entries of a curve's solver view that init_es and node_keys read,
// found in one pass over the view (null where absent), and the two rules on
// them: the evaluator reads every node's seed and keys this way.
struct SeedEntries {
    const Value *loess = nullptr, *p03_cap = nullptr, *Sur = nullptr, *es_seed = nullptr, *pu = nullptr,
                *y50 = nullptr, *es_lantai = nullptr, *es_max = nullptr, *es_max_up = nullptr, *es_hold_y = nullptr,
                *es_hold_val = nullptr, *es_hold_val_up = nullptr;
};
SeedEntries seed_entries(const pycurves::PyCurve& curve);
double init_es(const pycurves::PyCurve& curve, const SeedEntries& e, double y_ref);
NodeKeys node_keys(const SeedEntries& e);

// The clamps of the grouped forms for one node whose reaction p at ay = |y|
// came from a kernel. `two_branch` is true for a two-branch node, whose y < 0
// entries (es_max_up, es_tiny_up) then apply.
struct NodeRow {
    double es_small, es_max, es_max_up, es_line, es_line_scaled, es_tiny, es_tiny_up;
};
inline double es_from_p(double y, double ay, double p, bool two_branch, const NodeRow& row, double seed_y,
                        double tiny_y) {
    const bool small = (ay <= 0.0) || (ay < seed_y);
    p = p > 0.0 ? p : 0.0;  // a NaN reaction counts as 0
    double es = small ? 0.0 : p / ay;
    es = es > 0.0 ? es : 0.0;
    if (row.es_line_scaled > 0.0 && es >= row.es_line_scaled * 0.999999999) es = row.es_line;
    const bool upward = two_branch && y < 0.0;
    if (ay > 0.0 && ay < tiny_y) {
        const double et = upward ? row.es_tiny_up : row.es_tiny;
        es = et > 0.0 ? et : 0.0;
    }
    const double cap = upward ? row.es_max_up : row.es_max;
    if (es > cap) es = cap;
    if (small) es = row.es_small > 0.0 ? row.es_small : 0.0;
    return es;
}
}  // namespace detail

}  // namespace kelvara::core::evaluators
