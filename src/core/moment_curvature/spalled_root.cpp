// The neutral axis of a section whose cover spalls: F(c) is a saw-tooth,
// rising inside each tooth and dropping one slice thickness apart.
#include <cmath>
#include <optional>

#include "core/moment_curvature/pyops.h"
#include "core/moment_curvature/roots.h"
#include "core/moment_curvature/switches.h"

namespace kelvara::core::moment_curvature {

bool detail::spalling_active(const FiberSection& sec, const Concrete& conc, double c, double phi) {
    if (phi <= 0.0) return false;
    return phi * c + sec.conc_prestrain > conc.eps_term;
}

namespace {

// Floor division of x by t through the remainder, for x > 0 and t > 0.
long long floor_divide(double x, double t) {
    // Taking the remainder off first makes the quotient nearly whole: x = 0.65 and t = 0.2 leave
    // 0.05 and give 3. If rounding lands just under 3, the floor is 2 and the next test lifts it
    // back.
    const double mod = std::fmod(x, t);
    const double div = (x - mod) / t;
    double q = std::floor(div);
    if (div - q > 0.5) q += 1.0;
    // Not-a-number ends here as 0, and the cap that follows keeps the cast within the integer
    // range.
    if (!(q > 0.0)) return 0;
    if (q > 9e15) return static_cast<long long>(9e15);
    return static_cast<long long>(q);
}

}  // namespace

RootResult detail::spalled_root(const FiberSection& sec, const Concrete& conc, double P, double phi, int nslices,
                 bool neglect_tension, double c0, double tol, int max_iter) {
    check_nslices(nslices);
    auto force_moment = [&](double c) { return section_forces(sec, conc, c, phi, nslices, neglect_tension); };
    bool has_cfcc_bars = false;
    for (const BarEntry& b : sec.bars)
        if (material_of(b).is_cfcc()) has_cfcc_bars = true;
    const bool cfcc_newton = CFCC_SPALL_NEWTON.get() && P >= 0.0 && has_cfcc_bars;
    const double h = sec.h;

    auto spall_newton = [&]() -> std::optional<RootResult> {
        // Newton starts from a fixed fraction of the depth, not from c0, so it may settle on a
        // root in another tooth than the scan would.
        double c_trial = C0_NEWTON * h;
        const double dc = DC_NEWTON * h;
        for (int it = 0; it < max_iter; ++it) {
            const auto [f, m] = force_moment(c_trial);
            if (std::fabs(f - P) <= tol && (!cfcc_newton || c_trial > 0.0)) return RootResult{c_trial, m, true};
            // The slope is a forward difference, so an unfinished step costs two force
            // evaluations.
            const double df = (force_moment(c_trial + dc).first - f) / dc;
            if (df == 0.0) return std::nullopt;
            const double trial = c_trial - (f - P) / df;
            // Written as a negated range so that a not-a-number trial fails as well. For h = 20
            // the trial must stay within -40 to 120.
            if (!(-2 * h <= trial && trial <= 6 * h)) return std::nullopt;
            c_trial = trial;
        }
        return std::nullopt;
    };

    const bool newton_first = (RECT_CONFINED_SLICING.get() && RECT_CONFINED_NEWTON.get() && sec.rect_confined_slicing) ||
                             (ROUND_CONFINED_SLICING.get() && ROUND_CONFINED_NEWTON.get() &&
                              sec.round_confined_slicing.has_value()) ||
                             cfcc_newton ||
                             (PLAIN_SPALL_NEWTON.get() && !sec.confined_conc && sec.prestrain == 0.0);
    // A failed Newton run is not an error; the tooth scan below takes over.
    if (newton_first)
        if (auto r = spall_newton()) return *r;

    // Without a positive curvature the teeth have no place; only the last
    // resorts remain.
    if (phi > 0.0) {
        const double t = h / nslices;
        // A tooth ends where one more slice centre reaches eps_term, and the first centre lies t/2
        // deep. With eps_term 0.004, no prestrain, phi 0.0002 and t = 0.2, e0 is 20.1 and the
        // teeth are 20.1 to 20.3, 20.3 to 20.5 and so on. c0 = 20.75 starts at j0 = 3.
        const double e0 = (conc.eps_term - sec.conc_prestrain) / phi + 0.5 * t;
        // The ends are read slightly inside the tooth, because F drops at the edge itself.
        const double eps_c = 1e-09 * py_max(1.0, std::fabs(e0));
        const long long j0 = c0 > e0 ? floor_divide(c0 - e0, t) : 0;
        std::optional<RootResult> ak;
        for (long long j = j0; j < j0 + SPALL_MAX_TEETH; ++j) {
            double lo = e0 + static_cast<double>(j) * t;
            const double hi = e0 + static_cast<double>(j + 1) * t;
            if (hi <= c0) continue;
            lo = py_max(lo, c0);
            // A tooth that starts at or above P has no rising crossing. Before a root is found it
            // is skipped; afterwards it ends the search.
            if (force_moment(lo + eps_c).first - P >= 0) {
                if (!ak) continue;
                break;
            }
            const auto [F_hi, M_hi] = force_moment(hi - eps_c);
            if (F_hi - P < 0) continue;
            double a = lo;
            double b = hi;
            double c = b;
            double M = M_hi;
            // A crossing whose bisection used up its iterations has not met
            // the tolerance and is reported so.
            bool matched = false;
            for (int it = 0; it < max_iter; ++it) {
                c = 0.5 * (a + b);
                const auto [F, Mc] = force_moment(c);
                M = Mc;
                if (std::fabs(F - P) <= tol) {
                    matched = true;
                    break;
                }
                if (F - P > 0) b = c;
                else a = c;
            }
            // A later tooth overwrites an earlier one, so the deepest crossing reached is
            // returned.
            ak = RootResult{c, M, matched};
        }
        if (ak) return *ak;
    }

    if (sec.prestressed && !has_cfcc_bars)
        if (auto r = spall_newton()) return *r;
    // With no root found, c0 itself goes back, marked converged only if its force happens to meet
    // P.
    const auto [F0, M0] = force_moment(c0);
    return {c0, M0, std::fabs(F0 - P) <= tol};
}

}  // namespace kelvara::core::moment_curvature
