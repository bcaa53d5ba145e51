/*
 * Fits P - P1 = x / (b + a x) to a curve, where x is the deflection measured from the first usable
 * point, by laying a least-squares line through Q = x / (P - P1) against x. Usable rows are
 * collected first, then shifted and transformed, and sums over the transformed values give the
 * slope, the intercept and r2. The sums go through compensated_sum to limit rounding loss.
 */
#include "core/special/buckling_fit.h"

#include <cmath>
#include <vector>

#include "core/base/lenient.h"
#include "core/lrfd/compensated_sum.h"

namespace kelvara::core::special {

using lrfd::compensated_sum;

namespace {

std::optional<double> numeric_value(const SpecialResultRow& row, std::size_t i) {
    if (row.size() <= i) return std::nullopt;
    return as_double(row[i]);
}

}  // namespace

std::optional<HyperbolicFitResult> hyperbolic_buckling_fit(std::span<const SpecialResultRow> curve) {
    std::vector<std::pair<double, double>> points;
    for (const SpecialResultRow& row : curve) {
        const auto P = numeric_value(row, 0);
        const auto y = numeric_value(row, 1);
        if (!P || !y || std::isnan(*P) || std::isnan(*y)) continue;
        points.emplace_back(*P, *y);
    }
    if (points.size() < 3) return std::nullopt;
    const auto [P1, y1] = points.front();
    std::vector<double> X, Q;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const auto [P, y] = points[i];
        // A thrust equal to the first would divide by zero in Q, so n counts only the points left
        // after this.
        if (P == P1) continue;
        const double x = y - y1;
        X.push_back(x);
        Q.push_back(x / (P - P1));
    }
    if (X.size() < 2) return std::nullopt;
    const std::size_t n = X.size();
    const double nd = static_cast<double>(n);
    std::vector<double> terms(n);
    const double Sx = compensated_sum(X);
    const double Sq = compensated_sum(Q);
    for (std::size_t i = 0; i < n; ++i) terms[i] = X[i] * X[i];
    const double Sxx = compensated_sum(terms);
    const double den = nd * Sxx - Sx * Sx;
    // Equal x values leave the slope undefined: x = 2, 2 gives 2 * 8 - 4 * 4 = 0.
    if (den == 0.0) return std::nullopt;
    for (std::size_t i = 0; i < n; ++i) terms[i] = X[i] * Q[i];
    const double Sxq = compensated_sum(terms);
    const double a = (nd * Sxq - Sx * Sq) / den;
    const double b = (Sq - a * Sx) / nd;
    const double qbar = Sq / nd;
    for (std::size_t i = 0; i < n; ++i) terms[i] = std::pow(Q[i] - qbar, 2.0);
    const double SStot = compensated_sum(terms);
    for (std::size_t i = 0; i < n; ++i) terms[i] = std::pow(Q[i] - (b + a * X[i]), 2.0);
    const double SSres = compensated_sum(terms);

    HyperbolicFitResult f;
    f.a = a;
    f.b = b;
    f.y1 = y1;
    f.n = static_cast<std::int64_t>(n);
    f.r2 = SStot > 0.0 ? 1.0 - SSres / SStot : 1.0;
    // As x grows, P tends to P1 + 1 / a. Points (0, 0), (100, 1), (150, 3) give x = 1, 3 and Q =
    // 0.01, 0.02, so a = b = 0.005 and the load is 200.
    if (a != 0.0) f.pcr_hyp = P1 + 1.0 / a;
    return f;
}

Map fit_map(const HyperbolicFitResult& f) {
    Map m;
    m.set("a", f.a);
    m.set("b", f.b);
    m.set("y1", f.y1);
    m.set("n", Value(static_cast<long long>(f.n)));
    m.set("r2", f.r2);
    m.set("pcr_hyp", f.pcr_hyp ? Value(*f.pcr_hyp) : Value());
    return m;
}

}  // namespace kelvara::core::special
