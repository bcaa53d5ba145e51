/*
 * Turns concentrated loads into ordered (row, value) pairs for the right-hand side. Each load
 * gives its lateral entry first, then, for a non-zero moment, the entries of two opposite forces
 * Mc / h half an element either side of t. Those forces are shared among nodes by conc_box_weights
 * or by a linear split. Rows may repeat, so the pairs must be added, not assigned.
 */
#include "core/solver/conc_loads.h"

#include <algorithm>
#include <cmath>

#include "core/base/errors.h"
#include "core/solver/switches.h"

namespace kelvara::core::solver {

std::vector<std::pair<std::int64_t, double>> conc_box_weights(double s, std::int64_t N, bool physical) {
    if (!std::isfinite(s)) throw ValueError("a concentrated load needs a finite position along the pile");
    const double lo = s - 0.5, hi = s + 0.5;
    const double Nd = static_cast<double>(N);
    // Bounds clamped in doubles first, so a far-away window cannot overflow
    // the integer conversion.
    const auto j0 = static_cast<std::int64_t>(std::min(std::max(0.0, std::floor(lo)), Nd + 1.0));
    // A window far below the tip gives j0 = N + 1 and j1 = N, so the loop does not run and the
    // result is empty.
    const auto j1 = static_cast<std::int64_t>(std::min(Nd, std::max(0.0, std::ceil(hi))));
    std::vector<std::pair<std::int64_t, double>> weights;
    for (std::int64_t j = j0; j <= j1; ++j) {
        const double a = j == 0 ? 0.0 : static_cast<double>(j) - 0.5;
        const double b = j == N ? Nd : static_cast<double>(j) + 0.5;
        double ov = std::min(hi, b) - std::max(lo, a);
        // With s = 0.2 and N = 10 the window is -0.3 to 0.7: node 0 overlaps 0.5 and gains the
        // folded 0.3, giving 0.8, or 1.6 after division by its half width; node 1 gets 0.2.
        if (j == 0 && lo < 0.0) ov = std::max(ov, 0.0) + (std::min(hi, 0.0) - lo);
        if (ov > 1e-12) weights.emplace_back(j, physical ? ov : ov / (b - a));
    }
    return weights;
}

detail::ConcContributions conc_rhs_ordered(const std::vector<ConcLoad>* conc_loads, std::int64_t N, double h) {
    detail::ConcContributions k;
    if (!conc_loads || conc_loads->empty()) return k;
    const double h3 = (h * h) * h;
    const bool box = CONC_BOX.get();
    auto add_entry = [&](std::int64_t row, double v) {
        k.ii.push_back(row);
        k.vv.push_back(v);
    };
    for (const ConcLoad& c : *conc_loads) {
        const std::int64_t mi = c.node_index;
        // A force spread over one element is lateral / h per length, and times h^4 that leaves
        // h^3.
        if (0 <= mi && mi <= N) add_entry(mi + 2, c.lateral * h3);
        const double Mc = c.moment;
        if (Mc == 0.0) continue;
        double t = c.t ? *c.t : static_cast<double>(mi);
        const std::pair<double, double> spot[2] = {{t - 0.5, 1.0}, {t + 0.5, -1.0}};
        if (box) {
            for (auto [p, sg] : spot)
                for (auto [j, w] : conc_box_weights(p, N)) add_entry(j + 2, ((sg * w) * (Mc / h)) * h3);
        } else {
            if (!std::isfinite(t)) throw ValueError("a concentrated load needs a finite position along the pile");
            // For N >= 2 the clamp keeps both halves between nodes 0 and N. With t = 3.2, the half
            // at 2.7 puts 0.3 on node 2 and 0.7 on node 3.
            t = std::min(std::max(t, 1.0), static_cast<double>(N) - 1.0);
            const std::pair<double, double> couple_halves[2] = {{t - 0.5, 1.0}, {t + 0.5, -1.0}};
            for (auto [p, sg] : couple_halves) {
                const double fb = std::floor(p);
                const auto b = static_cast<std::int64_t>(fb);
                const double f = p - fb;
                const std::pair<std::int64_t, double> node_weights[2] = {{b, 1.0 - f}, {b + 1, f}};
                for (auto [j, w] : node_weights)
                    if (w > 1e-12 && 0 <= j && j <= N) add_entry(j + 2, ((sg * w) * (Mc / h)) * h3);
            }
        }
    }
    return k;
}

}  // namespace kelvara::core::solver
