/*
 * Compares a solved pile's curvatures and moments with what the EI function at each node can
 * supply, and reports the node with the highest ratio. The curvature check reads the end of a
 * moment-curvature table, while the two moment checks share one capacity lookup. Results and
 * functions are paired by node index over the shorter of the two lists, and nodes without a usable
 * limit are passed over. An empty optional means there is nothing to report; the solution itself
 * is not changed.
 */
#include "core/runs/curvature_limit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/evaluators/ei_functions.h"

namespace kelvara::core::runs {

namespace {

// None gives an empty array, a list is converted element by element, and anything else throws
// TypeError.
std::vector<double> as_array(const Value& v) {
    std::vector<double> out;
    if (v.is_none()) return out;
    if (!v.is_list()) throw TypeError("expected an array of numbers");
    for (const Value& x : v.as_list()) out.push_back(py_float(x));
    return out;
}

}  // namespace

std::optional<solver::CurvatureLimitWarning> curvature_limit_warning(const solver::SolveResult& res,
                                                                    const EIPerNode& ei_of_M) {
    if (!ei_of_M || ei_of_M->empty()) return std::nullopt;
    std::vector<double> curvatures;
    // Curvatures recorded by the solve are preferred; otherwise they are derived from moment and
    // stiffness.
    if (!res.curvature.is_none()) {
        curvatures = as_array(res.curvature);
    } else {
        const std::vector<double>& r = res.diagnostics.R_matrix;
        const std::vector<double>& m = res.moment;
        // Without one stiffness per moment the two cannot be paired, so no warning is given.
        if (r.empty() || r.size() != m.size()) return std::nullopt;
        curvatures.resize(m.size());
        // A moment of 300 over a stiffness of 60000 gives 0.005. A zero, negative or NaN stiffness
        // gives 0.0, which can never become the worst ratio.
        for (std::size_t k = 0; k < m.size(); ++k) curvatures[k] = r[k] > 0.0 ? m[k] / r[k] : 0.0;
    }
    double worst = 0.0;
    std::int64_t node_text = -1;
    const std::size_t n = std::min(curvatures.size(), ei_of_M->size());
    for (std::size_t k = 0; k < n; ++k) {
        // The cast gives null both for a null entry and for another kind of EI function, so either
        // is skipped.
        const auto* table_ei = dynamic_cast<const evaluators::TableEIFunction*>((*ei_of_M)[k].get());
        if (!table_ei || table_ei->fiber_xs().empty()) continue;
        // The last entry of fiber_xs is the limit. A curvature of -0.012 against a last entry of
        // 0.010 gives a ratio of 1.2.
        const double bound = std::fabs(table_ei->fiber_xs().back());
        if (!(bound > 0.0)) continue;
        const double ratio = std::fabs(curvatures[k]) / bound;
        // The strict comparison keeps the first of several equal nodes, and an infinite or NaN
        // ratio is ignored.
        if (std::isfinite(ratio) && ratio > worst) {
            worst = ratio;
            node_text = static_cast<std::int64_t>(k);
        }
    }
    // The ratio must exceed the threshold; one equal to it gives no warning.
    if (!(worst > CURVATURE_RATIO_THRESHOLD) || node_text < 0) return std::nullopt;
    solver::CurvatureLimitWarning w;
    w.ratio = worst;
    w.node = node_text;
    // When the result has no depth for this node, w.depth keeps its initial value.
    if (static_cast<std::size_t>(node_text) < res.depth.size()) w.depth = res.depth[static_cast<std::size_t>(node_text)];
    return w;
}

std::optional<Value> curvature_limit_info(const solver::SolveResult& res, const EIPerNode& ei_of_M) {
    if (const auto w = curvature_limit_warning(res, ei_of_M)) return Value(w->to_map());
    return std::nullopt;
}

namespace {

// The moment capacity of one node's EI function; none for a function
// without one.
std::optional<double> capacity_of(const soil_profile::EiFunction* f) {
    if (const auto* table = dynamic_cast<const evaluators::TableEIFunction*>(f)) {
        double largest = 0.0;
        // The peak need not be the last entry, since a curve may drop after it, so the whole table
        // is searched by magnitude. A table holding only zeros has no capacity, which also keeps
        // the callers from dividing by zero.
        for (const double m : table->fiber_Ms()) largest = std::max(largest, std::fabs(m));
        if (largest > 0.0) return largest;
        return std::nullopt;
    }
    if (const auto* capped = dynamic_cast<const evaluators::McapEIFunction*>(f))
        if (capped->mcap_moment() > 0.0) return capped->mcap_moment();
    return std::nullopt;
}

}  // namespace

// Reports the most heavily used node whatever the level of use, and for converged and failed
// solutions alike.
std::optional<solver::MomentOverCapacity> peak_moment(const solver::SolveResult& res, const EIPerNode& ei_of_M) {
    if (res.abort_reason == "not_run" || !ei_of_M || ei_of_M->empty()) return std::nullopt;
    const std::size_t n = std::min(res.moment.size(), ei_of_M->size());
    std::optional<solver::MomentOverCapacity> top;
    double top_ratio = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        const std::optional<double> cap = capacity_of((*ei_of_M)[k].get());
        if (!cap) continue;
        const double ratio = std::fabs(res.moment[k]) / *cap;
        // The test of top lets the first finite ratio in even when it is 0.0, so an unloaded pile
        // still gets an answer. Ratios 0.4, 0.7, 0.7 select node 1.
        if (!std::isfinite(ratio) || (top && !(ratio > top_ratio))) continue;
        top_ratio = ratio;
        // The moment keeps its sign although the ratio was taken by magnitude; a missing depth is
        // given as 0.0.
        top = solver::MomentOverCapacity{static_cast<std::int64_t>(k), k < res.depth.size() ? res.depth[k] : 0.0,
                                         res.moment[k], *cap};
    }
    return top;
}

std::optional<solver::MomentOverCapacity> moment_over_capacity(const solver::SolveResult& res,
                                                              const EIPerNode& ei_of_M) {
    // Only a solve that ran and failed is examined; a converged flag together with an abort reason
    // still counts as failed.
    if ((res.converged && res.abort_reason.empty()) || res.abort_reason == "not_run") return std::nullopt;
    if (!ei_of_M || ei_of_M->empty()) return std::nullopt;
    const std::size_t n = std::min(res.moment.size(), ei_of_M->size());
    std::optional<solver::MomentOverCapacity> worst;
    // A section's curve comes to its largest moment slowly, and a secant
    // iteration through a hinge moves about that plateau without passing
    // its top: a moment within 5 % of the capacity has reached it.
    double worst_ratio = MOMENT_REACHES_CAPACITY;
    for (std::size_t k = 0; k < n; ++k) {
        const std::optional<double> cap = capacity_of((*ei_of_M)[k].get());
        if (!cap) continue;
        const double ratio = std::fabs(res.moment[k]) / *cap;
        // worst_ratio starts at the threshold, so a ratio equal to it is accepted while worst is
        // empty; after that a tie keeps the earlier node. Ratios 0.97, 1.02, 1.02 select node 1.
        if (!std::isfinite(ratio) || ratio < worst_ratio || (worst && ratio == worst_ratio)) continue;
        worst_ratio = ratio;
        worst = solver::MomentOverCapacity{static_cast<std::int64_t>(k), k < res.depth.size() ? res.depth[k] : 0.0,
                                           res.moment[k], *cap};
    }
    return worst;
}

}  // namespace kelvara::core::runs
