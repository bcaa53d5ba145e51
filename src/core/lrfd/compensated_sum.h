// Neumaier's compensated sum, shared by the LRFD combination sums and the
// least-squares sums of the buckling fit: terms added in the given order.
#pragma once

#include <cmath>
#include <span>

namespace kelvara::core::lrfd {

inline double compensated_sum(std::span<const double> xs) {
    double s = 0.0;
    double c = 0.0;
    for (double x : xs) {
        const double t = s + x;
        if (std::fabs(s) >= std::fabs(x)) {
            c += (s - t) + x;
        } else {
            c += (x - t) + s;
        }
        s = t;
    }
    return (c != 0.0 && std::isfinite(c)) ? s + c : s;
}

}  // namespace kelvara::core::lrfd
