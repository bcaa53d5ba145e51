/*
 * Turns unit side friction, widths and deflections into lateral loads on separate pairs of
 * adjacent nodes: (1, 2), (3, 4) and so on. iteration_side_load trims the arrays to the grid and
 * passes them through side_dipole_load, which checks its switch, to the pairwise summation.
 * Nothing is kept between calls, so the load follows the deflections of each pass.
 */
#include "core/solver/side_resistance.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/base/errors.h"
#include "core/solver/switches.h"

namespace kelvara::core::solver {

settings::Switch<bool> SIDE_FOUR_NODE{"_SISI_EMPAT_NODE", true};
settings::Switch<bool> SIDE_SKIP_TIP{"_SISI_UJUNG_LEWATI", true};

namespace {
std::array<double, 8> make_side_seg() {
    std::array<double, 8> s{};
    // The angles run from pi/32 to 29 pi/32 in steps of pi/8, so every factor is positive; pi8
    // below is that same step.
    for (int m = 0; m < 8; ++m) s[m] = std::sin((static_cast<double>(4 * m + 1) * std::numbers::pi) / 32.0);
    return s;
}
}  // namespace

const std::array<double, 8> SIDE_SEG = make_side_seg();

namespace {

std::vector<double> side_dipole_four_node(const std::vector<double>& f_side, const std::vector<double>& b, double h,
                                           const std::vector<double>& y) {
    const std::int64_t N = static_cast<std::int64_t>(f_side.size()) - 1;
    std::vector<double> w(static_cast<std::size_t>(std::max<std::int64_t>(N + 1, 0)), 0.0);
    // Empty friction gives N = -1 and an empty load.
    if (N < 0) return w;
    // Zero stands in for deflections outside the grid, which the central differences at the end
    // nodes ask for.
    auto yy = [&](std::int64_t i) { return (0 <= i && i <= N) ? y[static_cast<std::size_t>(i)] : 0.0; };
    const double pi8 = 2.0 * (std::numbers::pi / 16.0);
    const bool skip_tip = SIDE_SKIP_TIP.get();
    for (std::int64_t k = 1; k <= N / 2; ++k) {
        const std::int64_t a = 2 * k - 1, c = 2 * k;
        // With N = 4 the pair (3, 4) is dropped, as node 5 does not exist; with N = 5 it stays.
        if (skip_tip && c + 1 > N) continue;
        const std::int64_t node_text[4] = {a - 1, a, c, c + 1};
        double th[4], A[4], m[4] = {0.0, 0.0, 0.0, 0.0};
        for (int j = 0; j < 4; ++j) {
            const std::int64_t i = node_text[j];
            th[j] = (yy(i + 1) - yy(i - 1)) / (2.0 * h);
            A[j] = (-50.0) * th[j];
        }
        for (double s : SIDE_SEG) {
            const bool saturated = std::fabs(A[0]) * s >= 1.0;
            for (int j = 0; j < 4; ++j) {
                const double g = saturated ? 1.0 : std::min(1.0, A[j] * s);
                m[j] = m[j] + g * s;
            }
        }
        double Q = 0.0;
        for (int j = 0; j < 4; ++j) {
            const std::int64_t i = a + j;
            const double F = i <= N ? f_side[static_cast<std::size_t>(i)] *
                                          (b[static_cast<std::size_t>(i)] * b[static_cast<std::size_t>(i)])
                                    : 0.0;
            Q = Q + (SIDE_W4[j] * F) * m[j];
        }
        double q = (pi8 * Q) / h;
        if (th[2] >= 0.0) q = -q;
        // The two loads cancel, so a pair adds moment but no net lateral force. No node belongs to
        // two pairs, and node 0 stays at zero.
        w[static_cast<std::size_t>(a)] -= q;
        w[static_cast<std::size_t>(c)] += q;
    }
    return w;
}
}  // namespace

std::vector<double> detail::side_dipole_load(const std::vector<double>& f_side, const std::vector<double>& b, double h,
                                             const std::vector<double>& y) {
    if (!SIDE_FOUR_NODE.get())
        throw NotImplementedError("_SISI_EMPAT_NODE: only the four-node law of side resistance is available");
    return side_dipole_four_node(f_side, b, h, y);
}

// The load is as long as the trimmed friction: with N = 4 and three friction values, w_eq has
// three entries. Both b and y_real must hold at least as many values as that.
detail::SideLoad detail::iteration_side_load(const std::vector<double>& side_resist, const std::vector<double>& b,
                                             const std::vector<double>& y_real, std::int64_t N, double h) {
    if (!SIDE_DIPOLE.get())
        throw NotImplementedError("_SISI_DIPOL: only the dipole form of side resistance is available");
    const std::size_t n = static_cast<std::size_t>(N + 1);
    const std::vector<double> f(side_resist.begin(), side_resist.begin() + std::min(n, side_resist.size()));
    const std::vector<double> bb(b.begin(), b.begin() + std::min(n, b.size()));
    const std::vector<double> yy(y_real.begin(), y_real.begin() + std::min(n, y_real.size()));
    detail::SideLoad r;
    r.w_eq = detail::side_dipole_load(f, bb, h, yy);
    r.wdip = r.w_eq;
    return r;
}

}  // namespace kelvara::core::solver
