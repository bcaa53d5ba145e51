// p-y curves as tables of (y, p) points for dialogs, the report and the
// command language: densely on a range that follows the curve and the
// solved response, or on the soil model's printed grid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/pycurves/py_records.h"
#include "core/model/pile_model.h"
#include "core/runs/load_case_result.h"

namespace kelvara::core::runs {

using PyPoints = std::vector<std::pair<double, double>>;

namespace detail {
// n + 1 points at equal steps from y = 0 to a range that reaches 1.1 times
// the deflection where p first reaches 99 % of pu (0.03·width without a
// usable pu), at least 0.002·width and twice the response, widened for a
// softening curve's residual branch, and never beyond 0.25·width. n = 0
// fails (ZeroDivisionError); a negative n gives no points.
PyPoints sample_curve(const pycurves::PyCurve& curve, double width, double response, std::int64_t n = 80);

// The largest |y| of node i over the results; values that are not numbers
// (cases that were not run) are left out; 0.0 when nothing is left.
double node_response(const std::vector<LoadCaseResult>* results, std::size_t i);
}  // namespace detail

// The same sampling for a curve built outside a pile model (the soil
// material dialog's preview), so that it shows the range the reports use.
inline PyPoints sample_curve(const pycurves::PyCurve& curve, double width, double response, std::int64_t n = 80) {
    return detail::sample_curve(curve, width, response, n);
}

// The dense points of node index's curve with the node's width and
// response; empty when the node has no curve.
PyPoints sample_py_curve(const model::PileModel& model, std::size_t index,
                        const std::vector<LoadCaseResult>* results = nullptr, std::int64_t n = 80);

// The points on the curve's printed grid ("grid_cetak") while the response
// does not pass its end (by more than 1e-9 relatively); a small-strain sand
// grid stretched to a larger response; otherwise the dense points.
PyPoints sample_printed_curve(const pycurves::PyCurve& curve, double width, double response, std::int64_t n = 80);

}  // namespace kelvara::core::runs
