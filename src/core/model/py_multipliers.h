// The p-y modification table: which rows are in effect, the multipliers at a
// depth, the scaling p'(y) = pm·p(y/ym) of one curve, and the node curves of
// a load case with soil movement.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "core/project/records.h"
#include "core/pycurves/py_records.h"

namespace kelvara::core::model {

using OptionalCurve = std::optional<pycurves::PyCurve>;
using CurveList = std::vector<OptionalCurve>;

namespace detail {
// The rows in effect, in stored order; empty while use_py_modifiers is off.
// A p-multiplier below zero or a y-multiplier not above zero (or either not
// finite) is a ValueError naming the row.
std::vector<PyModifier> active_pymods(const Project& proj);

struct PyMultipliers {
    double pm = 1.0;
    double ym = 1.0;
    bool operator==(const PyMultipliers&) const = default;
};

// The multipliers at depth: interpolated between rows sorted by depth,
// (1, 1) above the first row (beyond 1e-12) and below the last.
PyMultipliers py_mult_at(const std::vector<PyModifier>& mods, double depth);

// The rows in the order py_mult_at reads them (a stable sort by depth), and
// py_mult_at on rows already in that order, for a caller that reads the
// same rows at many depths.
std::vector<PyModifier> by_depth(std::vector<PyModifier> mods);
PyMultipliers py_mult_at_sorted(const std::vector<PyModifier>& rows_by_depth, double depth);

// The curve scaled to pm·p(y/ym); none when no scaling is needed (both
// multipliers within 1e-12 of 1), meaning the curve itself applies. The
// wrapped branches carry no vector tag and the info map loses "_vec" and
// "_vec_up"; its deflections and moduli are rescaled.
std::optional<pycurves::PyCurve> apply_py_mult(const pycurves::PyCurve& curve, double pm, double ym);

// The curve itself or its scaled copy.
pycurves::PyCurve scaled_or_same(const pycurves::PyCurve& curve, double pm, double ym);
}  // namespace detail

// The node curves of a load case: without soil movement (smove null) the
// given list; with it, every curve holding a basis record becomes
// (pm/ym)·f(y) of its unscaled curve f.
CurveList soil_movement_curves(const CurveList& curves, const std::vector<double>* smove);
// The same on a list the caller gives up: the curves that change are
// replaced in it and the rest stay where they are, uncopied.
CurveList soil_movement_curves(CurveList&& curves, const std::vector<double>* smove);

}  // namespace kelvara::core::model
