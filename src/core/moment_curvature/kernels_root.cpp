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
    const HasilKurung hasil = kurung_bagi_dua(F, P, P >= 0 ? 0.0 : -2.0 * h, 3.0 * h, h, tol, max_iter);
    _catat_evaluasi_gaya(evaluasi);
    return hasil;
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
