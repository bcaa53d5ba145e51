/*
 * Turns the pushover settings into the values to step through, head deflections in one function
 * and load factors in the other. Both take a user list for distribution 2, a logarithmic series
 * for 0 and an arithmetic one otherwise. The two series helpers would divide zero by zero for n =
 * 1, so their callers return a single value before reaching them.
 */
#include "core/special/pushover_series.h"

#include <algorithm>
#include <cmath>

#include "core/project/special_step_defaults.h"

namespace kelvara::core::special {

namespace {

// lo + ((hi - lo) * ln k) / ln n for k = 1 .. n.
std::vector<double> logarithmic_series(double lo, double hi, std::int64_t n) {
    std::vector<double> v;
    // ln 1 is 0, so the series starts exactly at lo and its steps shrink towards hi: 1 to 3 in 4
    // values gives 1, 2, about 2.585 and 3.
    const double ln_n = std::log(static_cast<double>(n));
    for (std::int64_t k = 1; k <= n; ++k) {
        const double t = (hi - lo) * std::log(static_cast<double>(k));
        v.push_back(lo + t / ln_n);
    }
    return v;
}

// lo + ((hi - lo) * k) / (n - 1) for k = 0 .. n - 1.
std::vector<double> arithmetic_series(double lo, double hi, std::int64_t n) {
    std::vector<double> v;
    const double n1 = static_cast<double>(n - 1);
    for (std::int64_t k = 0; k < n; ++k) {
        const double t = (hi - lo) * static_cast<double>(k);
        v.push_back(lo + t / n1);
    }
    return v;
}

}  // namespace

std::vector<double> detail::gen_pushover_disps(double dmin, double dmax, double n_in, std::int64_t dist, const List* user) {
    const std::int64_t n = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::trunc(n_in)));
    if (dist == 2 && user && !user->empty()) {
        std::vector<double> v;
        for (const auto& x : *user) v.push_back(x.to_double());
        return v;
    }
    if (n == 1) return {dmax};
    if (dist == 0) {
        // A start of zero or less is replaced by dmax / n, such as 2.5 for dmax 10 and n 4.
        const double lo = dmin > 0.0 ? dmin : dmax / static_cast<double>(n);
        return logarithmic_series(lo, dmax, n);
    }
    return arithmetic_series(dmin, dmax, n);
}

std::vector<double> pushover_factors(const SpecialAnalyses& sp) {
    const std::int64_t dist = sp.pushover_distribution;
    if (dist == 2) {
        std::vector<double> v;
        for (const auto& x : sp.pushover_factors) v.push_back(x.to_double());
        return v;
    }
    const std::int64_t n = std::max<std::int64_t>(
        1, sp.pushover_factor_steps == 0 ? DEFAULT_PUSHOVER_FACTOR_STEPS : sp.pushover_factor_steps);
    const double lo = static_cast<double>(sp.pushover_min_factor);
    const double hi = static_cast<double>(sp.pushover_max_factor);
    // One step gives the lowest factor, whereas a single deflection step gives dmax.
    if (n == 1) return {lo};
    if (dist == 0) return logarithmic_series(lo, hi, n);
    return arithmetic_series(lo, hi, n);
}

}  // namespace kelvara::core::special
