// Checked arithmetic for the sand builders: a zero divisor, a zero raised to
// a negative power, an overflowing power and a trigonometric function of an
// infinity fail as errors of the computation instead of yielding inf or NaN
// that would travel silently into a curve.
#pragma once

#include <cmath>
#include <string>

#include "core/base/errors.h"

namespace kelvara::core::pycurves::sand_num {

inline double divide(double a, double b) {
    if (b == 0.0) throw ZeroDivisionError("float division by zero");
    return a / b;
}

inline double power(double x, double e) {
    if (e == 0.0) return 1.0;
    if (x == 0.0 && e < 0.0) throw ZeroDivisionError("0.0 cannot be raised to a negative power");
    const double r = std::pow(x, e);
    if (std::isinf(r) && std::isfinite(x) && std::isfinite(e))
        throw OverflowError("(34, 'Numerical result out of range')");
    return r;
}

inline double check_angle(double x) {
    if (std::isinf(x))
        throw ValueError(std::string("an angle that is not finite (") + (x > 0 ? "inf" : "-inf") +
                         ") has no sine, cosine or tangent");
    return x;
}
inline double tan_(double x) { return std::tan(check_angle(x)); }
inline double sin_(double x) { return std::sin(check_angle(x)); }
inline double cos_(double x) { return std::cos(check_angle(x)); }

// tan(beta - phi) with its magnitude floored at 1e-09 (as +1e-09), so the
// wedge terms stay finite when an enhanced angle makes beta equal phi.
inline double tan_bmp(double beta, double phir) {
    double t = tan_(beta - phir);
    if (std::fabs(t) < 1e-09) t = 1e-09;
    return t;
}

// Python's min/max of two: the first unless the second is strictly
// smaller/greater.
inline double min2(double a, double b) { return b < a ? b : a; }
inline double max2(double a, double b) { return b > a ? b : a; }

}  // namespace kelvara::core::pycurves::sand_num
