// Curvature grids, step ladders, end strains and the nominal-moment fallback.
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "core/base/errors.h"
#include "core/moment_curvature/pyops.h"
#include "core/moment_curvature/switches.h"
#include "core/moment_curvature/sweep.h"
#include "core/moment_curvature/util.h"

namespace kelvara::core::moment_curvature {

namespace {

constexpr double US_STEP = 1.25e-06;
constexpr double STEP_SI = 4.9212598425196856e-05;  // 1.25e-06 / 0.0254

template <std::size_t N>
std::vector<double> step_ladder(const std::array<std::pair<int, int>, N>& value_pairs, int tail, double grid,
                           double phi_max) {
    // Each curvature is an integer multiple of grid, so rounding does not build up. With pairs (1,
    // 2) and (4, 3), grid 1 and phi_max 9, the result is 1, 2, 6, 10: the last point may pass
    // phi_max.
    std::vector<double> phis;
    long long k = 0;
    for (const auto& [multiply, count_with_noun] : value_pairs) {
        for (int i = 0; i < count_with_noun; ++i) {
            k += multiply;
            phis.push_back(static_cast<double>(k) * grid);
            if (phis.back() >= phi_max) return phis;
        }
    }
    // Reading the last element needs at least one step from the pairs above.
    while (phis.back() < phi_max) {
        k += tail;
        phis.push_back(static_cast<double>(k) * grid);
    }
    return phis;
}

}  // namespace

double detail::mphi_grid(std::string_view units, double h, bool composite) {
    const bool us = units == "US";
    const double steps = us ? US_STEP : STEP_SI;
    if (composite) return steps;
    const double h_in = us ? h : h / 0.0254;
    // Rounds the depth to the nearest whole number of 24 inch units; the small term carries halves
    // upward. A 60 inch section gives 3.0000001, so n = 3 and a third of the step.
    const double q = h_in / 24.0 + 0.5 + 1e-07;
    // Non-finite and huge quotients are caught first because casting them to an integer would be
    // undefined.
    long long n = !std::isfinite(q) ? 1 : q >= 1e18 ? 1000000000000000000LL : static_cast<long long>(q);
    if (n < 1) n = 1;
    return steps / static_cast<double>(n);
}

double detail::mphi_table_grid(std::string_view units, double h) { return detail::mphi_grid(units, h, false); }

std::vector<double> detail::vorda_ladder(double grid, double phi_max, bool confined) {
    if (confined) return step_ladder(CONFINED_LADDER_STEPS, CONFINED_LADDER_TAIL_STEP, grid, phi_max);
    return step_ladder(LADDER_STEPS, LADDER_TAIL_STEP, grid, phi_max);
}

// Repeats the increment that led to point j once more, then replays the remaining ones, so the
// ladder gains a point. For 1, 2, 4, 8 and j = 2 it becomes 1, 2, 4, 6, 10. A j at either end
// leaves it unchanged.
std::vector<double> detail::delayed_ladder(const std::vector<double>& phis, std::size_t j) {
    if (!(0 < j && j + 1 < phis.size())) return phis;
    std::vector<double> steps;
    steps.push_back(phis[j] - phis[j - 1]);
    for (std::size_t d = j; d + 1 < phis.size(); ++d) steps.push_back(phis[d + 1] - phis[d]);
    std::vector<double> newer(phis.begin(), phis.begin() + static_cast<std::ptrdiff_t>(j) + 1);
    for (double s : steps) newer.push_back(newer.back() + s);
    return newer;
}

double effective_eps_term(const FiberSection& sec, const Concrete& conc) {
    const double confined_eps_cu = sec.confined_conc ? sec.confined_conc->eps_cu : 0.0;
    return py_max(conc.eps_term, confined_eps_cu);
}

double detail::casing_tail_limit(const FiberSection& sec, double P) {
    if (sec.steel_tubes.empty()) throw IndexError("The fibre section has no steel tube to end the casing's curve at.");
    const SteelTube& ring = sec.steel_tubes.front();
    std::vector<double> terms;
    // Weights carry a sign, so a circle with a negative weight takes area away.
    for (const WeightedCircle& l : ring.width.circles) terms.push_back(l.weight * std::numbers::pi * l.circle_radius * l.circle_radius);
    const double A = neumaier_sum(terms);
    // Without net steel area there is no axial strain to divide out, and the limit becomes minus
    // infinity.
    if (A <= 0.0) return -std::numeric_limits<double>::infinity();
    if (!ring.steel) throw ValueError("A steel tube of the fibre section has no steel.");
    // Compression lowers the limit by the casing's axial strain: P = 290, A = 10 and Es = 29000
    // take off 0.001.
    return casing_continue_ey() * ring.steel->eps_y - P / (A * ring.steel->Es);
}

double detail::fallback_nominal_moment(std::span<const MPhiPoint> pts) {
    bool is_present = false;
    double largest = 0.0;
    for (const MPhiPoint& p : pts) {
        if (!p.converged || !std::isfinite(p.M) || !(std::fabs(p.M) < 1e30)) continue;
        // The first usable point sets the maximum whatever its sign, so a curve with only negative
        // moments does not return 0.
        if (!is_present || p.M > largest) largest = p.M;
        is_present = true;
    }
    if (!is_present)
        throw ValueError(
            "M-phi failed: axial equilibrium did not converge at any curvature (axial thrust likely beyond the "
            "section's structural capacity).");
    return largest;
}

}  // namespace kelvara::core::moment_curvature
