/*
 * Computes a section's secant bending stiffness, moment over absolute curvature, either from a
 * moment-curvature table or from a bilinear law with a moment cap. Both function objects drop the
 * curvature's sign first, so the two bending directions answer alike.
 */
#include "core/evaluators/ei_functions.h"

#include <cmath>
#include <limits>

#include "core/base/bisect.h"
#include "core/base/errors.h"

namespace kelvara::core::evaluators {

std::size_t table_segment(double a, const double* xs, std::size_t n) {
    std::size_t i = bisect_left(xs, n, a);
    // For curvatures 1, 2, 4: a = 3 gives 2, a = 0.5 is raised from 0 to 1, and a = 9 is lowered
    // from 3 to 2, so i - 1 and i both index points.
    if (i < 1) i = 1;
    if (i > n - 1) i = n - 1;
    return i;
}

double ei_from_table(double a, const double* xs, const double* Ms, std::size_t n, double ei_lo) {
    double ei = std::numeric_limits<double>::quiet_NaN();
    if (n >= 2) {
        const std::size_t i = table_segment(a, xs, n);
        const double x0 = xs[i - 1], x1 = xs[i], M0 = Ms[i - 1], M1 = Ms[i];
        const double f = (a - x0) / (x1 - x0);
        const double M = M0 + f * (M1 - M0);
        ei = M / a;
    }
    if (a >= xs[n - 1]) ei = Ms[n - 1] / a;
    // Tested last so that it wins at a = 0, where the division by a above gives no usable
    // stiffness.
    if (a <= xs[0]) ei = ei_lo;
    return ei;
}

TableEIFunction::TableEIFunction(std::vector<double> xs, std::vector<double> Ms, double ei_lo)
    : xs_(std::move(xs)), Ms_(std::move(Ms)), ei_lo_(ei_lo) {
    if (xs_.empty() || xs_.size() != Ms_.size())
        throw ValueError("a moment-curvature table needs at least one point and one moment per curvature");
}

double TableEIFunction::operator()(double phi) const {
    return ei_from_table(std::fabs(phi), xs_.data(), Ms_.data(), xs_.size(), ei_lo_);
}

double McapEIFunction::operator()(double phi) const {
    const double aphi = std::fabs(phi);
    if (aphi < 1e-12 || eigross_ * aphi <= mcap_) return eigross_;
    return mcap_ / aphi;
}

}  // namespace kelvara::core::evaluators
