// The point solver's bracket and bisection on the kernel route.
#include <cmath>

#include "core/moment_curvature/kernels.h"

namespace kelvara::core::moment_curvature {

namespace {

// The plain loop's steps, constants and operation order (_akar_kurung),
// with every force from _gaya.
HasilKurung _akar(const SetNb& s, const RowsNb& r, double P, double h, double phi, double tol, int max_iter,
                  bool nt, double dua) {
    unsigned long long evaluasi = 0;
    // As the plain route counts: spread-bar sections evaluate their bar-free
    // copy too.
    const unsigned long long per_evaluasi = s.mode == 1 ? 2 : 1;
    auto F = [&](double c) {
        evaluasi += per_evaluasi;
        return _gaya(s, r, c, phi, nt, dua);
    };
    double lo = P >= 0 ? 0.0 : -2.0 * h;
    double hi = 3.0 * h;
    double f_lo = F(lo).first;
    double f_hi = F(hi).first;
    int langkah = 0;
    while ((f_lo - P) * (f_hi - P) > 0 && langkah < 200 && hi < 1e9 * h) {
        hi = 2.0 * hi + h;
        if (P < 0) lo = 2.0 * lo - h;
        f_lo = F(lo).first;
        f_hi = F(hi).first;
        ++langkah;
    }
    double c = 0.5 * (lo + hi);
    double M = 0.0;
    bool converged = false;
    for (int it = 0; it < max_iter; ++it) {
        c = 0.5 * (lo + hi);
        const auto [f, m] = F(c);
        M = m;
        if (std::fabs(f - P) <= tol) {
            converged = true;
            break;
        }
        if (f - P > 0)
            hi = c;
        else
            lo = c;
    }
    _catat_evaluasi_gaya(evaluasi);
    return {lo, hi, c, M, converged};
}

}  // namespace

std::optional<HasilKurung> _nb_akar(const FiberSection& sec, const Concrete& conc, double P, double phi,
                                    int nslices, double tol, int max_iter, bool neglect_tension) {
    const NbModul* m = _nb();
    if (!m) return std::nullopt;
    const auto s = _nb_set(sec, nslices);
    if (!s) return std::nullopt;
    const auto r = _nb_rows(*s, sec, conc);
    if (!r) return std::nullopt;
    return _akar(*s, *r, P, sec.h, phi, tol, max_iter, neglect_tension, m->X[0]);
}

}  // namespace kelvara::core::moment_curvature
