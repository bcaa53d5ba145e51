// The neutral axis of a section whose cover spalls: F(c) is a saw-tooth,
// rising inside each tooth and dropping one slice thickness apart.
#include <cmath>
#include <optional>

#include "core/moment_curvature/pyops.h"
#include "core/moment_curvature/roots.h"
#include "core/moment_curvature/switches.h"

namespace kelvara::core::moment_curvature {

bool _gugur_aktif(const FiberSection& sec, const Concrete& conc, double c, double phi) {
    if (phi <= 0.0) return false;
    return phi * c + sec.conc_prestrain > conc.eps_term;
}

namespace {

// Floor division of x by t through the remainder, for x > 0 and t > 0.
long long bagi_lantai(double x, double t) {
    const double mod = std::fmod(x, t);
    const double div = (x - mod) / t;
    double q = std::floor(div);
    if (div - q > 0.5) q += 1.0;
    if (!(q > 0.0)) return 0;
    if (q > 9e15) return static_cast<long long>(9e15);
    return static_cast<long long>(q);
}

}  // namespace

Akar _akar_gugur(const FiberSection& sec, const Concrete& conc, double P, double phi, int nslices,
                 bool neglect_tension, double c0, double tol, int max_iter) {
    cek_nslices(nslices);
    auto gaya = [&](double c) { return _section_forces(sec, conc, c, phi, nslices, neglect_tension); };
    bool ada_cfcc = false;
    for (const BarEntry& b : sec.bars)
        if (bahan_dari(b).is_cfcc()) ada_cfcc = true;
    const bool cfcc_newton = _CFCC_GUGUR_NEWTON.get() && P >= 0.0 && ada_cfcc;
    const double h = sec.h;

    auto newton_gugur = [&]() -> std::optional<Akar> {
        double c_trial = _C0_NEWTON * h;
        const double dc = _DC_NEWTON * h;
        for (int it = 0; it < max_iter; ++it) {
            const auto [f, m] = gaya(c_trial);
            if (std::fabs(f - P) <= tol && (!cfcc_newton || c_trial > 0.0)) return Akar{c_trial, m, true};
            const double df = (gaya(c_trial + dc).first - f) / dc;
            if (df == 0.0) return std::nullopt;
            const double trial = c_trial - (f - P) / df;
            if (!(-2 * h <= trial && trial <= 6 * h)) return std::nullopt;
            c_trial = trial;
        }
        return std::nullopt;
    };

    const bool newton_dulu = (_RECT_CONFINED_IRIS.get() && _RECT_CONFINED_NEWTON.get() && sec.rect_confined_iris) ||
                             (_ROUND_CONFINED_IRIS.get() && _ROUND_CONFINED_NEWTON.get() &&
                              sec.round_confined_iris.has_value()) ||
                             cfcc_newton ||
                             (_PLAIN_SPALL_NEWTON.get() && !sec.confined_conc && sec.prestrain == 0.0);
    if (newton_dulu)
        if (auto r = newton_gugur()) return *r;

    // Without a positive curvature the teeth have no place; only the last
    // resorts remain.
    if (phi > 0.0) {
        const double t = h / nslices;
        const double e0 = (conc.eps_term - sec.conc_prestrain) / phi + 0.5 * t;
        const double eps_c = 1e-09 * py_max(1.0, std::fabs(e0));
        const long long j0 = c0 > e0 ? bagi_lantai(c0 - e0, t) : 0;
        std::optional<Akar> ak;
        for (long long j = j0; j < j0 + _SPALL_GIGI_MAKS; ++j) {
            double lo = e0 + static_cast<double>(j) * t;
            const double hi = e0 + static_cast<double>(j + 1) * t;
            if (hi <= c0) continue;
            lo = py_max(lo, c0);
            if (gaya(lo + eps_c).first - P >= 0) {
                if (!ak) continue;
                break;
            }
            const auto [F_hi, M_hi] = gaya(hi - eps_c);
            if (F_hi - P < 0) continue;
            double a = lo;
            double b = hi;
            double c = b;
            double M = M_hi;
            // A crossing whose bisection used up its iterations has not met
            // the tolerance and is reported so.
            bool cocok = false;
            for (int it = 0; it < max_iter; ++it) {
                c = 0.5 * (a + b);
                const auto [F, Mc] = gaya(c);
                M = Mc;
                if (std::fabs(F - P) <= tol) {
                    cocok = true;
                    break;
                }
                if (F - P > 0) b = c;
                else a = c;
            }
            ak = Akar{c, M, cocok};
        }
        if (ak) return *ak;
    }

    if (sec.prestressed && !ada_cfcc)
        if (auto r = newton_gugur()) return *r;
    const auto [F0, M0] = gaya(c0);
    return {c0, M0, std::fabs(F0 - P) <= tol};
}

}  // namespace kelvara::core::moment_curvature
