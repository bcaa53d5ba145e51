// EI of a moment-curvature curve as a function of curvature (the table the
// pile solver's EI updater reads) and as a function of moment.
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "core/evaluators/ei_functions.h"
#include "core/moment_curvature/sweep.h"

namespace kelvara::core::moment_curvature {

namespace {

// The stiffness of a curve without a point of positive curvature.
class ConstantEIFunction final : public soil_profile::EiFunction {
public:
    explicit ConstantEIFunction(double ei) : ei_(ei) {}
    double operator()(double) const override { return ei_; }

private:
    double ei_;
};

}  // namespace

soil_profile::EiFunctionPtr ei_of_curvature(std::span<const MPhiPoint> pts, std::optional<double> ei_uncracked) {
    std::vector<std::pair<double, double>> value_pairs;
    for (const MPhiPoint& p : pts)
        if (p.phi > 0) value_pairs.emplace_back(std::fabs(p.phi), p.M);
    // Stability keeps points of equal curvature in curve order.
    std::stable_sort(value_pairs.begin(), value_pairs.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // A supplied stiffness of zero counts as not supplied.
    const bool has_ei = ei_uncracked && *ei_uncracked != 0.0;
    if (value_pairs.empty()) return std::make_shared<ConstantEIFunction>(has_ei ? *ei_uncracked : 1.0);
    std::vector<double> xs;
    std::vector<double> Ms;
    xs.reserve(value_pairs.size());
    Ms.reserve(value_pairs.size());
    for (const auto& [x, m] : value_pairs) {
        xs.push_back(x);
        Ms.push_back(m);
    }
    // The first secant stiffness has to be read before the vectors are moved from on the next
    // line. The filter on phi keeps the divisor positive.
    const double ei_lo = has_ei ? *ei_uncracked : Ms[0] / xs[0];
    return std::make_shared<evaluators::TableEIFunction>(std::move(xs), std::move(Ms), ei_lo);
}

std::function<double(double)> ei_of_moment(std::span<const MPhiPoint> pts, std::optional<double> gross_ei) {
    std::vector<std::pair<double, double>> value_pairs;
    // Points with zero or negative moment are left out, and the rest are ordered by moment rather
    // than by their place along the curve.
    for (const MPhiPoint& p : pts)
        if (p.M > 0) value_pairs.emplace_back(std::fabs(p.M), p.EI);
    std::stable_sort(value_pairs.begin(), value_pairs.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const bool has_ei = gross_ei && *gross_ei != 0.0;
    if (value_pairs.empty()) {
        const double ei = has_ei ? *gross_ei : 1.0;
        return [ei](double) { return ei; };
    }
    // Shared ownership lets copies of the returned function use one table that outlives this call.
    auto xs = std::make_shared<std::vector<double>>();
    auto ys = std::make_shared<std::vector<double>>();
    for (const auto& [m, ei] : value_pairs) {
        // A moment within 1e-12 of the last kept one is dropped. This keeps the abscissae strictly
        // increasing, so the interpolation below never divides by zero.
        if (xs->empty() || m > xs->back() + 1e-12) {
            xs->push_back(m);
            ys->push_back(ei);
        }
    }
    const double ei_lo = has_ei ? *gross_ei : ys->front();
    return [xs, ys, ei_lo](double M) {
        const double a = std::fabs(M);
        const std::size_t n = xs->size();
        // The sign of M is ignored, and moments up to the first tabulated one get the initial
        // stiffness.
        if (a <= (*xs)[0]) return ei_lo;
        if (a >= (*xs)[n - 1]) return (*ys)[n - 1];
        for (std::size_t i = 1; i < n; ++i) {
            if (a <= (*xs)[i]) {
                // Between (100, 5000) and (200, 3000), a moment of 150 gives f = 0.5 and a
                // stiffness of 4000.
                const double f = (a - (*xs)[i - 1]) / ((*xs)[i] - (*xs)[i - 1]);
                return (*ys)[i - 1] + f * ((*ys)[i] - (*ys)[i - 1]);
            }
        }
        // Only a NaN moment reaches this line, since it fails every comparison above.
        return (*ys)[n - 1];
    };
}

}  // namespace kelvara::core::moment_curvature
