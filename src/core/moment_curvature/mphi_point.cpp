// One moment-curvature point, its printed stress columns and the steel-tube
// yield test.
#include <cmath>
#include <optional>
#include <tuple>
#include <vector>

#include "core/base/errors.h"
#include "core/moment_curvature/kernels.h"
#include "core/moment_curvature/neutral_axis.h"
#include "core/moment_curvature/pyops.h"
#include "core/moment_curvature/roots.h"
#include "core/moment_curvature/steel_candidates.h"
#include "core/moment_curvature/switches.h"

namespace kelvara::core::moment_curvature {

namespace {

bool ada_cfcc(const FiberSection& sec) {
    for (const BarEntry& b : sec.bars)
        if (b.mat && b.mat->is_cfcc()) return true;
    return false;
}

}  // namespace

double toleransi_gaya(double P) { return py_max(0.001, std::fabs(P) * 1e-6) + 1e-6; }

MPhiPoint mphi_point(const FiberSection& sec_in, const Concrete& conc, double P, double phi, int nslices,
                     std::optional<double> tol_in, int max_iter, bool neglect_tension) {
    _cek_batal();
    // A slice count below 1 would divide the depth by zero further down.
    cek_nslices(nslices);

    const bool cfcc = ada_cfcc(sec_in);
    std::optional<FiberSection> salinan;
    if (_CFCC_TARIK_IRIS_CETAK.get() && P < 0.0 && sec_in.strand_shift != 0.0 && cfcc) {
        salinan.emplace(sec_in);
        salinan->_cfcc_iris_pusat_cetak = true;
    }
    const FiberSection& sec = salinan ? *salinan : sec_in;
    const double h = sec.h;
    const double tol = tol_in ? *tol_in : toleransi_gaya(P);

    const bool gugur = conc.spall && _SPALL_AKAR_NAIK.get();
    std::shared_ptr<const Concrete> utuh;
    if (gugur) utuh = _tanpa_gugur(conc);
    const Concrete& conc_k = utuh ? *utuh : conc;

    // The monotone root: the kernel route when it serves the section.
    const double lo0 = P >= 0 ? 0.0 : -2.0 * h;
    const double hi0 = 3.0 * h;
    const std::optional<HasilKurung> k_nb = _nb_akar(sec, conc_k, P, phi, nslices, tol, max_iter, neglect_tension);
    const HasilKurung k =
        k_nb ? *k_nb : _akar_kurung(sec, conc_k, P, phi, nslices, tol, max_iter, neglect_tension, lo0, hi0, h);
    double c = k.c;
    double M = k.M;
    bool converged = k.converged;

    const double cfcc_lo = P < 0.0 ? k.lo : 0.0;
    if (auto r = _akar_cfcc_terbesar(sec, conc_k, P, phi, nslices, neglect_tension, cfcc_lo,
                                     py_max(3.0 * h, k.hi), tol, max_iter)) {
        std::tie(c, M) = *r;
        converged = true;
    }

    const bool cfcc_newton = _CFCC_GUGUR_NEWTON.get() && P >= 0.0 && cfcc;
    const bool awal_newton_gugur =
        (sec.rect_confined_iris.has_value() || cfcc_newton ||
         (_ROUND_CONFINED_IRIS.get() && _ROUND_CONFINED_NEWTON.get() && sec.round_confined_iris.has_value())) &&
        phi * _C0_NEWTON * h + sec.conc_prestrain > conc.eps_term;
    if (gugur && converged && (_gugur_aktif(sec, conc, c, phi) || awal_newton_gugur)) {
        const Akar a = _akar_gugur(sec, conc, P, phi, nslices, neglect_tension, c, tol, max_iter);
        c = a.c;
        M = a.M;
        converged = a.converged;
    }

    if (_AKAR_VORDA_UMUM.get() && phi > 0.0 && (_AKAR_UMUM_PS.get() || !sec.prestressed))
        std::tie(c, M, converged) = _akar_titik_vorda(sec, conc, P, phi, nslices, neglect_tension, c, M, converged);

    if (_LANTAI_IRIS_PERTAMA.get() && converged && phi != 0.0) {
        const double c_iris = (0.5 * h) / nslices;
        if (0.0 < c && c < c_iris) {
            const auto [F1, M1] = _section_forces(sec, conc_k, c_iris, phi, nslices, neglect_tension);
            if (std::fabs(F1 - P) <= tol) {
                c = c_iris;
                M = M1;
            }
        }
    }

    const KolomTegangan kol = _kolom_tegangan(sec, conc, c, phi, nslices, neglect_tension);
    return MPhiPoint{.phi = phi,
                     .M = M,
                     .EI = phi != 0 ? M / phi : 0.0,
                     .c = c,
                     .eps_comp = phi * c,
                     .eps_tens = phi * (c - h),
                     .converged = converged,
                     .eps_steel = _baja_kritis(sec, c, phi, nslices),
                     .sig_conc = kol.sig_conc,
                     .sig_conf = kol.sig_conf,
                     .sig_steel = kol.sig_steel,
                     .cracked = neglect_tension};
}

double _maks_tekan(std::span<const double> nilai) {
    if (nilai.empty()) return 0.0;
    double m = nilai[0];
    for (double v : nilai.subspan(1))
        if (v > m) m = v;
    if (m > 0.0) return m;
    return nilai[0];
}

KolomTegangan _kolom_tegangan(const FiberSection& sec, const Concrete& conc, double c, double phi, int nslices,
                              bool neglect_tension) {
    cek_nslices(nslices);
    constexpr int n = _NSLICE_CETAK;
    const double t = sec.h / n;
    if (const auto k = _kolom_nb(sec, conc, c, phi, n, t, neglect_tension)) return *k;
    std::vector<double> eps(n);
    for (int i = 0; i < n; ++i) eps[static_cast<std::size_t>(i)] = phi * (c - (i + 0.5) * t) + sec.conc_prestrain;
    std::vector<double> teg(n);
    for (int i = 0; i < n; ++i) teg[static_cast<std::size_t>(i)] = conc.stress(eps[static_cast<std::size_t>(i)], neglect_tension);
    const double sig_conc = _maks_tekan(teg);
    double sig_conf = 0.0;
    if (sec.confined_conc) {
        for (int i = 0; i < n; ++i)
            teg[static_cast<std::size_t>(i)] = sec.confined_conc->stress(eps[static_cast<std::size_t>(i)], neglect_tension);
        sig_conf = _maks_tekan(teg);
    }
    std::vector<double> kandidat = _baja_tegangan(sec, c, phi, n);
    if (_KOL_BAJA_TABUNG.get() && !sec.steel_tubes.empty() && sec.bars.empty()) {
        for (const SteelTube& tb : sec.steel_tubes) {
            if (!tb.steel) throw ValueError("A steel tube of the fibre section has no steel.");
            for (int j = 0; j < n; ++j) {
                const double d = (j + 0.5) * t;
                if (tb.width(d) > 0.0) kandidat.push_back(tb.steel->stress(phi * (c - d)));
            }
        }
    }
    return {sig_conc, sig_conf, _ekstrem(kandidat)};
}

bool tabung_leleh(const FiberSection& sec, double c, double phi, int nslices) {
    cek_nslices(nslices);
    for (const SteelTube& tb : sec.steel_tubes) {
        const double fy = tb.steel ? tb.steel->fy : 0.0;
        if (fy <= 0.0) continue;
        const double t = sec.h / nslices;
        for (int j = 0; j < nslices; ++j) {
            const double d = (j + 0.5) * t;
            if (!(tb.width(d) > 0.0)) continue;
            const double sigma = tb.steel->stress(phi * (c - d));
            if (std::fabs(sigma) >= fy - 1e-9) return true;
        }
    }
    return false;
}

}  // namespace kelvara::core::moment_curvature
