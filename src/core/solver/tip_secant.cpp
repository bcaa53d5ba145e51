#include "core/solver/tip_secant.h"

#include <cmath>

namespace kelvara::core::solver {

namespace {

// The curve seen through two accessors, so that the pair form and the array
// form share one body and so one order of operations.
template <class FX, class FV>
double secant(std::size_t n, FX xs, FV vs, double y) {
    if (n == 0) return 0.0;
    const double ay = std::fabs(y);
    if (ay < 1e-12) {
        for (std::size_t j = 0; j < n; ++j)
            if (xs(j) > 1e-12) return vs(j) / xs(j);
        return 0.0;
    }
    if (ay <= xs(0)) return xs(0) > 1e-12 ? vs(0) / xs(0) : 0.0;
    if (ay >= xs(n - 1)) return vs(n - 1) / ay;
    for (std::size_t j = 1; j < n; ++j) {
        if (ay <= xs(j)) {
            const double t = xs(j) > xs(j - 1) ? (ay - xs(j - 1)) / (xs(j) - xs(j - 1)) : 0.0;
            const double V = vs(j - 1) + t * (vs(j) - vs(j - 1));
            return V / ay;
        }
    }
    // Only a NaN in y or in an abscissa gets here.
    return vs(n - 1) / ay;
}

}  // namespace

double tip_secant(const TipCurve& pts, double y) {
    return secant(
        pts.size(), [&](std::size_t j) { return pts[j].first; }, [&](std::size_t j) { return pts[j].second; }, y);
}

double detail::tip_secant_arrays(const double* xs, const double* vs, std::size_t n, double y) {
    return secant(n, [&](std::size_t j) { return xs[j]; }, [&](std::size_t j) { return vs[j]; }, y);
}

}  // namespace kelvara::core::solver
