// Roots and step searches around cracking: the uncracked root under net
// tension, the last uncracked grid step, the cracked-branch step, the fibre
// cracking moment and the deep-tension strand basis.
#include <cmath>
#include <limits>
#include <vector>

#include "core/base/errors.h"
#include "core/moment_curvature/neutral_axis.h"
#include "core/moment_curvature/pyops.h"
#include "core/moment_curvature/roots.h"
#include "core/moment_curvature/steel_candidates.h"
#include "core/moment_curvature/switches.h"
#include "core/moment_curvature/util.h"

namespace kelvara::core::moment_curvature {

std::optional<MPhiPoint> _titik_akar_utuh_tarik_rc(const FiberSection& sec, const Concrete& conc, double P,
                                                   double phi, int nslices) {
    cek_nslices(nslices);
    if (!_RC_TARIK_AKAR_UTUH.get() || P >= 0.0 || phi <= 0.0) return std::nullopt;
    if (sec.prestressed || (!sec.steel_tubes.empty() && !_RC_TARIK_AKAR_UTUH_TABUNG.get())) return std::nullopt;
    if (sec.confined_conc && !_RC_TARIK_AKAR_UTUH_TERKEKANG.get()) return std::nullopt;
    if (conc.eps_r >= 0.0) return std::nullopt;
    const double edge = sec.conc_tens_edge > 0.0 ? sec.conc_tens_edge : sec.h;
    double lo = edge + (conc.eps_r - sec.conc_prestrain) / phi;
    double hi = sec.centroid;
    if (!(lo < hi)) return std::nullopt;
    const double flo = _section_forces(sec, conc, lo, phi, nslices, false).first;
    const double fhi = _section_forces(sec, conc, hi, phi, nslices, false).first;
    if (!(flo <= P && P <= fhi)) return std::nullopt;
    const double tol = toleransi_gaya(P);
    double c = 0.0;
    double M = 0.0;
    bool ketemu = false;
    for (int it = 0; it < 100; ++it) {
        c = 0.5 * (lo + hi);
        const auto [f, m] = _section_forces(sec, conc, c, phi, nslices, false);
        M = m;
        if (std::fabs(f - P) <= tol) {
            ketemu = true;
            break;
        }
        if (f > P)
            hi = c;
        else
            lo = c;
    }
    if (!ketemu || M <= 0.0) return std::nullopt;
    const KolomTegangan k = _kolom_tegangan(sec, conc, c, phi, nslices, false);
    return MPhiPoint{.phi = phi,
                     .M = M,
                     .EI = M / phi,
                     .c = c,
                     .eps_comp = phi * c,
                     .eps_tens = phi * (c - sec.h),
                     .converged = true,
                     .eps_steel = _baja_kritis(sec, c, phi, nslices),
                     .sig_conc = k.sig_conc,
                     .sig_conf = k.sig_conf,
                     .sig_steel = k.sig_steel,
                     .cracked = false};
}

namespace {

// Bisection over grid steps 1 ... gmax for the step after which `retak`
// holds: 0 when step 1 holds, gmax when step gmax does not.
template <class Pred>
long long langkah_terakhir(long long gmax, Pred retak) {
    if (retak(1)) return 0;
    if (!retak(gmax)) return gmax;
    long long lo = 1;
    long long hi = gmax;
    while (hi - lo > 1) {
        const long long mid = (lo + hi) / 2;
        if (retak(mid))
            hi = mid;
        else
            lo = mid;
    }
    return lo;
}

}  // namespace

long long _g_newton(const FiberSection& sec, const Concrete& conc, double P, double grid, int nslices,
                    long long gmax) {
    cek_nslices(nslices);
    const double er = _er_retak(sec, conc);
    if (er <= 0 || grid <= 0) return 0;
    const double edge = sec.conc_tens_edge;
    return langkah_terakhir(gmax, [&](long long g) {
        const double phi = static_cast<double>(g) * grid;
        const double c = _akar_newton(sec, conc, P, phi, nslices, false).first;
        return phi * (edge - c) >= er;
    });
}

long long _g_cabang(const FiberSection& sec, const Concrete& conc_in, double P, double grid, int nslices,
                    long long gmax) {
    cek_nslices(nslices);
    constexpr double S = 0.876;   // _S_CABANG
    constexpr double Pw = 1.15;   // _PW_CABANG
    constexpr double lantai = 1.0;  // _LANTAI_T
    const double er = _er_retak(sec, conc_in);
    if (er <= 0 || grid <= 0) return 0;
    std::shared_ptr<const Concrete> utuh;
    if (conc_in.spall) utuh = _tanpa_gugur(conc_in);
    const Concrete& conc = utuh ? *utuh : conc_in;
    const double ct = sec.c_tens > 0 ? sec.c_tens : sec.h / 2.0;
    const double phi_kin = er / ct;
    return langkah_terakhir(gmax, [&](long long gg) {
        const double phi = static_cast<double>(gg) * grid;
        const MPhiPoint pt = mphi_point(sec, conc, P, phi, nslices, std::nullopt, 100, true);
        const double X = phi / phi_kin;
        const double thr = py_max(lantai, X - (S / Pw) * (pangkat(X, Pw) - 1.0)) * er;
        return phi * (sec.conc_tens_edge - pt.c) >= thr;
    });
}

std::pair<double, double> _crack_moment_fiber(const FiberSection& sec, const Concrete& conc, double P,
                                              int nslices) {
    cek_nslices(nslices);
    const double edge = sec.conc_tens_edge;
    const double eps_r = conc.eps_r;
    auto tepi_dan_M = [&](double phi) {
        const MPhiPoint pt = mphi_point(sec, conc, P, phi, nslices, std::nullopt, 100, false);
        return std::pair{pt.phi * (pt.c - edge), pt.M};
    };
    double lo = 1e-7;
    double hi = 1e-6;
    for (int i = 0; i < 80; ++i) {
        if (tepi_dan_M(hi).first <= eps_r) break;
        lo = hi;
        hi = hi * 1.6;
    }
    double M = 0.0;
    for (int i = 0; i < 50; ++i) {
        const double mid = 0.5 * (lo + hi);
        const auto [e_mid, m] = tepi_dan_M(mid);
        M = m;
        if (e_mid <= eps_r)
            hi = mid;
        else
            lo = mid;
    }
    return {M, hi};
}

std::optional<double> _basis_tarik_dalam(const FiberSection& sec, const Concrete& conc, double P, double grid,
                                         int nslices) {
    cek_nslices(nslices);
    if (!_PS_TARIK_DALAM.get() || !sec.prestressed || sec.bars.empty() || !(P < 0.0) || !(grid > 0.0))
        return std::nullopt;
    if (!(conc.eps_r < 0.0)) return std::nullopt;
    const bool cfcc_boleh = _PS_TARIK_DALAM_CFCC.get();
    for (const BarEntry& b : sec.bars) {
        const std::string_view m = bahan_dari(b).bahan();
        if (!(m == "strand" || (cfcc_boleh && m == "cfcc"))) return std::nullopt;
    }
    std::vector<double> luas;
    luas.reserve(sec.bars.size());
    for (const BarEntry& b : sec.bars) luas.push_back(b.area);
    const double A_ps = jumlah_neumaier(luas);
    const BarMaterial& m0 = bahan_dari(sec.bars.front());
    const double E0 = m0.jenis() == BarMaterial::Jenis::Strand ? static_cast<const Strand&>(m0).E : 0.0;
    if (!(A_ps > 0.0 && E0 > 0.0)) return std::nullopt;
    MPhiPoint pt = mphi_point(sec, conc, P, grid, nslices, std::nullopt, 100, false);
    if (_PS_PLATEAU_NEWTON.get()) pt = _titik_akar_newton(sec, conc, P, grid, nslices, pt);
    if (!(pt.converged && pt.c < conc.eps_r / grid)) return std::nullopt;
    return -std::fabs(P) / (A_ps * E0);
}

}  // namespace kelvara::core::moment_curvature
