/*
 * Turns a p-y curve into points, choosing the deflection range from the curve's own shape, the
 * pile width and the solved response. A printed grid in the curve's info is used as it stands or
 * stretched; where neither fits, control falls back to the dense equal steps.
 */
#include "core/runs/py_sampling.h"

#include <algorithm>
#include <cmath>

#include "core/base/errors.h"
#include "core/base/lenient.h"

namespace kelvara::core::runs {

namespace {

std::optional<double> info_number(const pycurves::PyCurve& c, std::string_view key) {
    const Value* v = c.info.get(key);
    if (!v || v->is_none()) return std::nullopt;
    return as_double(*v);
}

}  // namespace

PyPoints detail::sample_curve(const pycurves::PyCurve& curve, double width, double response, std::int64_t n) {
    const double w = width, R = response;
    double ymax = std::max(2.0 * R, 0.002 * w);
    const double cap = 0.25 * w;
    const double pu = curve.pu;
    if (std::isfinite(pu) && pu > 0.0) {
        // Searches upward in steps of 35 %. Fifty steps multiply the start by about 3.3 million,
        // from 1e-7 to 0.33 of the width, so the search can reach the cap before the count runs
        // out.
        double probe = std::max(1e-07 * w, 1e-10);
        const double target = 0.99 * pu;
        for (int k = 0; k < 50 && probe < cap && curve.p(probe) < target; ++k) probe *= 1.35;
        ymax = std::max(ymax, std::min(1.1 * probe, cap));
    } else {
        ymax = std::max(ymax, 0.03 * w);
    }
    if (const auto ys = info_number(curve, "y_akhir_lunak"); ys && std::isfinite(*ys) && *ys > 0.0)
        ymax = std::max(ymax, std::min(1.25 * *ys, cap));
    // Cuts the response term too: with width 1 and response 0.2, twice the response is 0.4 and the
    // range ends at 0.25.
    ymax = std::min(ymax, cap);
    // Thrown by hand because a floating-point 0 / 0 would give a NaN point instead of an error.
    if (n == 0) throw ZeroDivisionError("float division by zero");
    PyPoints out;
    for (std::int64_t i = 0; i <= n; ++i) {
        const double y = (ymax * static_cast<double>(i)) / static_cast<double>(n);
        out.emplace_back(y, curve.p(y));
    }
    return out;
}

double detail::node_response(const std::vector<LoadCaseResult>* results, std::size_t i) {
    double r = 0.0;
    bool any_response = false;
    if (!results) return 0.0;
    for (const auto& lc : *results) {
        if (i >= lc.solve.y.size()) continue;
        const double v = std::fabs(lc.solve.y[i]);
        if (std::isnan(v)) continue;
        r = any_response ? std::max(r, v) : v;
        any_response = true;
    }
    return r;
}

PyPoints sample_py_curve(const model::PileModel& model, std::size_t index,
                        const std::vector<LoadCaseResult>* results, std::int64_t n) {
    if (index >= model.curves.size() || !model.curves[index]) return {};
    const double width = std::max(std::fabs(model.b.at(index)), 1e-9);
    return detail::sample_curve(*model.curves[index], width, detail::node_response(results, index), n);
}

PyPoints sample_printed_curve(const pycurves::PyCurve& curve, double width, double response, std::int64_t n) {
    const Value* gv = curve.info.get("grid_cetak");
    if (!gv || !gv->is_list() || gv->as_list().empty()) return detail::sample_curve(curve, width, response, n);
    std::vector<double> g;
    for (const Value& x : gv->as_list()) g.push_back(py_float(x));
    const std::size_t L = g.size();
    if (response <= g[L - 1] * 1.000000001) {
        PyPoints out;
        for (double y : g) out.emplace_back(y, curve.p(y));
        return out;
    }
    if (curve.info.contains("sss_alpha")) {
        // Every step grows by the same ratio: grid 0, 1, 2, 4 with response 8 has ratio 2 and
        // becomes 0, 2, 4, 8. The last point is set to the response itself, free of summed
        // rounding.
        const double ratio = response / g[L - 1];
        std::vector<double> e(L);
        e[0] = g[0] * ratio;
        for (std::size_t k = 1; k + 1 < L; ++k) e[k] = e[k - 1] + ratio * (g[k] - g[k - 1]);
        e[L - 1] = response;
        // A grid of several points ending at 0 makes the ratio infinite; it fails here and gets
        // the dense points.
        if (std::all_of(e.begin(), e.end(), [](double v) { return std::isfinite(v); })) {
            PyPoints out;
            for (double y : e) out.emplace_back(y, curve.p(y));
            return out;
        }
    }
    return detail::sample_curve(curve, width, response, n);
}

}  // namespace kelvara::core::runs
