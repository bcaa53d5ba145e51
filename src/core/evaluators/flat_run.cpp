#include "core/evaluators/flat_run.h"

#include <cmath>

namespace kelvara::core::evaluators {

namespace {

// Where the law rises from M0 at x0 to M1 at x1 (M0 < T <= M1), the
// curvature at which it reaches T.
double on_segment(double T, double x0, double x1, double M0, double M1) {
    return x0 + ((T - M0) / (M1 - M0)) * (x1 - x0);
}

// The segment the table rule reads at the absolute curvature a (the one
// ending at the first point at or beyond a), when that segment is flat and
// a lies within the table; else 0.
std::size_t flat_segment(double a, const double* xs, const double* Ms, std::size_t n) {
    if (n < 2 || !(a > xs[0]) || !(a < xs[n - 1])) return 0;
    const std::size_t i = table_segment(a, xs, n);
    return Ms[i] == Ms[i - 1] ? i : 0;
}

}  // namespace

double curvature_reaching(double T, std::size_t i, const double* xs, const double* Ms, std::size_t n, double ei_lo) {
    const double flat = Ms[i];
    if (!std::isfinite(T) || !(T > 0.0) || T == flat) return 0.0;
    if (T > flat) {
        for (std::size_t j = i + 1; j < n; ++j) {
            if (Ms[j] < Ms[j - 1]) return 0.0;  // the law turns down before it gets there
            if (Ms[j] >= T) return on_segment(T, xs[j - 1], xs[j], Ms[j - 1], Ms[j]);
        }
        return 0.0;  // past the end of the law: no curvature carries T
    }
    for (std::size_t j = i - 1; j >= 1; --j) {
        if (Ms[j - 1] > Ms[j]) return 0.0;
        if (Ms[j - 1] <= T) return on_segment(T, xs[j - 1], xs[j], Ms[j - 1], Ms[j]);
    }
    // Below the first point the law is ei_lo times the curvature; a moment
    // between ei_lo xs[0] and Ms[0] stands at the first point itself.
    if (T >= ei_lo * xs[0]) return xs[0];
    return ei_lo > 0.0 ? T / ei_lo : 0.0;
}

FlatRunSettling::FlatRunSettling(const SecantEiUpdater& upd) : upd_(&upd) {
    sent_.assign(static_cast<std::size_t>(upd.N) + 1, NOT_SENT);
}

double FlatRunSettling::apply(std::span<const double> u, std::span<const double> y_real,
                              std::span<const double> R_before, std::span<double> R, double h2, double ei_relax,
                              double max_dR) {
    if (!active_) return max_dR;
    for (const SecantEiUpdater::FiberGroup& g : upd_->fiber_groups) {
        if (g.all_negative) continue;
        const double* xs = g.xs.data();
        const double* Ms = g.Ms.data();
        const std::size_t n = g.xs.size();
        for (const std::int64_t node : g.idx) {
            const auto m = static_cast<std::size_t>(node);
            if (sent_[m] == AT_RUN) continue;
            const double a = std::fabs(node_curvature(u, y_real, m, h2));
            const std::size_t i = flat_segment(a, xs, Ms, n);
            const double Rb = R_before[m];
            if (i == 0 || !(Rb > 0.0)) continue;
            const double T = Rb * a;
            const double k = curvature_reaching(T, i, xs, Ms, n, g.ei_lo);
            if (!(k > 0.0)) continue;
            const auto way = static_cast<std::int8_t>(T > Ms[i] ? SENT_UP : SENT_DOWN);
            // Sent across once and now back: its moment is the run's own.
            if (sent_[m] == -way) {
                sent_[m] = AT_RUN;
                continue;
            }
            const double ei = T / k;
            if (!std::isfinite(ei) || !(ei > 0.0)) continue;
            sent_[m] = way;
            const double dR = std::fabs(ei - Rb) / (1e-30 > Rb ? 1e-30 : Rb);
            if (dR > max_dR) max_dR = dR;
            R[m] = (1.0 - ei_relax) * Rb + ei_relax * ei;
        }
    }
    return max_dR;
}

}  // namespace kelvara::core::evaluators
