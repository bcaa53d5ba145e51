#include "core/moment_curvature/util.h"

#include <cmath>

#include "core/base/errors.h"
#include "core/base/numtext.h"

namespace kelvara::core::moment_curvature {

double power(double x, double y) {
    const double r = std::pow(x, y);
    if (std::isinf(r) && std::isfinite(x) && std::isfinite(y)) {
        if (x == 0.0) throw ZeroDivisionError("0.0 cannot be raised to a negative power");
        throw OverflowError("(34, 'Numerical result out of range')");
    }
    return r;
}

// Shewchuk's exact partials, then one correctly rounded result with the
// half-way case settled by the sign of the next partial.
double exact_sum(std::span<const double> xs) {
    // The partials do not overlap, so their exponents lie more than 52
    // apart: the double range holds no more than 40 of them.
    double p[64];
    std::size_t n = 0;
    double non_finite_sum = 0.0;
    bool has_non_finite = false;
    for (double x : xs) {
        if (!std::isfinite(x)) {
            // Non-finite terms add up by the plain rules (inf + -inf is nan).
            non_finite_sum = has_non_finite ? non_finite_sum + x : x;
            has_non_finite = true;
            continue;
        }
        std::size_t i = 0;
        for (std::size_t j = 0; j < n; ++j) {
            double y = p[j];
            if (std::fabs(x) < std::fabs(y)) std::swap(x, y);
            const double hi = x + y;
            const double lo = y - (hi - x);
            if (lo != 0.0) p[i++] = lo;
            x = hi;
        }
        if (!std::isfinite(x)) throw OverflowError("intermediate overflow in fsum");
        p[i] = x;
        n = i + 1;
    }
    if (has_non_finite) return non_finite_sum;
    if (n == 0) return 0.0;
    std::size_t k = n - 1;
    double hi = p[k];
    double lo = 0.0;
    while (k > 0) {
        const double x = hi;
        const double y = p[--k];
        hi = x + y;
        const double yr = hi - x;
        lo = y - yr;
        if (lo != 0.0) break;
    }
    if (k > 0 && ((lo < 0.0 && p[k - 1] < 0.0) || (lo > 0.0 && p[k - 1] > 0.0))) {
        const double y = lo * 2.0;
        const double x = hi + y;
        const double yr = x - hi;
        if (y == yr) hi = x;
    }
    return hi;
}

double neumaier_sum(std::span<const double> xs) {
    if (xs.empty()) return 0.0;
    double s = xs[0];
    double e = 0.0;
    for (std::size_t i = 1; i < xs.size(); ++i) {
        const double x = xs[i];
        const double u = s + x;
        if (std::fabs(s) >= std::fabs(x)) e = e + ((s - u) + x);
        else e = e + ((x - u) + s);
        s = u;
    }
    return (e != 0.0 && std::isfinite(e)) ? s + e : s;
}

long long nearest_even_int(double x) { return round_to_int(x); }

}  // namespace kelvara::core::moment_curvature
