// The moment-curvature sweep: its entry and the general path (reinforced,
// confined, cased, composite and plain sections). The prestressed path is
// in prestressed.cpp.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "core/base/errors.h"
#include "core/moment_curvature/pyops.h"
#include "core/moment_curvature/switches.h"
#include "core/moment_curvature/sweep.h"
#include "core/moment_curvature/sweep_paths.h"

namespace kelvara::core::moment_curvature {

namespace {

constexpr double INF = std::numeric_limits<double>::infinity();

MPhiPoint titik_elastis(double phi, double ei0) {
    return MPhiPoint{.phi = phi, .M = ei0 * phi, .EI = ei0, .c = 0.0, .eps_comp = 0.0, .eps_tens = 0.0,
                     .converged = true};
}

// Whole part of x toward minus infinity, as the knee steps count it.
long long lantai_langkah(double x) {
    if (std::isnan(x)) throw ValueError("cannot convert float NaN to integer");
    if (std::isinf(x)) throw OverflowError("cannot convert float infinity to integer");
    const double f = std::floor(x);
    if (f >= 9.2e18) return std::numeric_limits<long long>::max();
    if (f <= -9.2e18) return std::numeric_limits<long long>::min();
    return static_cast<long long>(f);
}

bool ada_konvergen(const std::vector<MPhiPoint>& pts) {
    return std::any_of(pts.begin(), pts.end(), [](const MPhiPoint& p) { return p.converged; });
}

}  // namespace

long long lantai_langkah_knee(double x) { return lantai_langkah(x); }

KurvaMPhi jalur_umum(const FiberSection& sec, const Concrete& conc, const OpsiKurva& o, double eps_term_x,
                     double p_henti, bool has_cfcc) {
    const double h = sec.h;
    const double P = o.P;
    const int ns = o.nslices;
    const bool adjust = o.adjust_softening;
    const bool komposit = !sec.steel_tubes.empty();
    auto titik = [&](double phi, bool neg) { return mphi_point(sec, conc, P, phi, ns, std::nullopt, 100, neg); };

    // Initial stiffness.
    const double phi0 = py_max(1e-06, 0.05 * std::fabs(conc.eps_r) / h);
    double ei0 = titik(phi0, false).EI;
    if (_RC_TARIK_EI0_UTUH.get() && P < 0.0 && !(ei0 > 0.0)) {
        const auto pu = _titik_akar_utuh_tarik_rc(sec, conc, P, py_max(1e-06, 0.05 * std::fabs(conc.eps_r) / h), ns);
        if (pu && pu->EI > 0.0) {
            ei0 = pu->EI;
        } else if (_MPHI_M_NEG_STOP.get()) {
            const MPhiPoint pt1 = titik(_mphi_grid_tabel(conc.units, h), false);
            if (pt1.converged && pt1.M < 0.0) return {{pt1}, pt1.M};
        }
    }

    const double fr = std::fabs(conc.fr);
    const bool fiber_unc = sec.c_tens > 0 && ei0 > 0;
    double phiCr = 0.0;
    double Mcr = 0.0;
    if (fiber_unc) {
        double grid = _mphi_grid(conc.units, h, komposit);
        const double phi_kin = _er_retak(sec, conc) / sec.c_tens;
        long long g;
        if (komposit && _KNEE_KOMPOSIT_NEWTON_TABEL.get()) {
            grid = _mphi_grid_tabel(conc.units, h);
            g = _g_newton(sec, conc, P, grid, ns);
        } else {
            const long long g_kin = lantai_langkah(phi_kin / grid + 1e-09);
            const long long g_nw = _g_newton(sec, conc, P, grid, ns);
            g = g_nw > g_kin ? g_nw : g_kin;
        }
        while (g > 1 && titik(static_cast<double>(g) * grid, false).eps_comp >= o.eps_comp_limit) g -= 1;
        phiCr = static_cast<double>(g > 1 ? g : 1) * grid;
    } else {
        Mcr = sec.c_tens > 0 ? fr * sec.gross_I / sec.c_tens : 0.0;
        phiCr = ei0 > 0 ? Mcr / ei0 : 1e-06;
    }

    const double phi_ult = o.eps_comp_limit / (0.12 * h);
    std::vector<MPhiPoint> pts;
    double nominal_M = 0.0;
    const double g_tab = fiber_unc ? _mphi_grid_tabel(conc.units, h) : 0.0;
    const bool confined_grid = sec.confined_conc != nullptr;

    // Curvatures of the uncracked stage.
    std::vector<double> phis_unc;
    std::optional<MPhiPoint> pt_over_unc;
    if (_TANGGA_RC.get() && fiber_unc && g_tab > 0) {
        phis_unc = _tangga_vorda(g_tab, phiCr, confined_grid);
        bool overshoot_retak = false;
        if (!confined_grid && _RC_PHI_CR_OVERSHOOT_RETAK.get() && !phis_unc.empty() &&
            phis_unc.back() > phiCr + 1e-15) {
            pt_over_unc = titik(phis_unc.back(), false);
            const double eps_t_over = phis_unc.back() * (sec.conc_tens_edge - pt_over_unc->c);
            overshoot_retak = eps_t_over >= _er_retak(sec, conc);
        }
        if (confined_grid || overshoot_retak)
            std::erase_if(phis_unc, [&](double p) { return !(p <= phiCr + 1e-15); });
    } else {
        for (int k = 1; k <= 6; ++k) phis_unc.push_back((phiCr * k) / 6);
    }

    // Points of the uncracked stage.
    const std::size_t nunc = phis_unc.size();
    bool tarik_utuh_ditemukan = false;
    double m_unc_run = -INF;
    for (double phi : phis_unc) {
        if (!fiber_unc) {
            pts.push_back(titik_elastis(phi, ei0));
            continue;
        }
        MPhiPoint pt = (pt_over_unc && phi == pt_over_unc->phi) ? *pt_over_unc : titik(phi, false);
        if (auto pu = _titik_akar_utuh_tarik_rc(sec, conc, P, phi, ns)) {
            pt = *pu;
            tarik_utuh_ditemukan = true;
        }
        if (!pt.converged || pt.M <= 0) pt = titik_elastis(phi, ei0);
        if ((tarik_utuh_ditemukan || _UNC_MAKS_BERJALAN.get()) && adjust) {
            if (pt.M < m_unc_run) {
                pt.M = m_unc_run;
                pt.EI = m_unc_run / phi;
            } else {
                m_unc_run = pt.M;
            }
        }
        pts.push_back(pt);
    }
    if (fiber_unc && nunc > 0) Mcr = pts[nunc - 1].M;

    // Curvatures of the cracked stage.
    const int ncoarse = o.n_points;
    std::vector<double> phis_cr;
    const double skala_term = conc.eps_term > 0 ? py_max(1.0, eps_term_x / conc.eps_term) : 1.0;
    if (_TANGGA_RC.get() && fiber_unc && g_tab > 0) {
        const double phi_maks = phi_ult * (_RC_PANJANG.get() ? _RC_PANJANG_FAKTOR : 1.0) * skala_term;
        const double last_unc_phi =
            (!phis_unc.empty() && _RC_PHI_CR_OVERSHOOT_RETAK.get()) ? phis_unc.back() : phiCr;
        const double batas = py_max(phiCr, last_unc_phi) + 1e-15;
        for (double r : _tangga_vorda(g_tab, phi_maks, confined_grid))
            if (r > batas) phis_cr.push_back(r);
    } else {
        for (int k = 1; k <= ncoarse; ++k)
            phis_cr.push_back(phiCr * 1.02 + (static_cast<double>(k) / ncoarse) * (phi_ult - phiCr * 1.02));
        if (fiber_unc) {
            const double gstep = _mphi_grid(conc.units, h, komposit);
            const std::vector<int> ks = adjust ? std::vector<int>{1, 2, 4, 8} : std::vector<int>{1, 2, 3, 4, 6, 8};
            for (int k : ks) {
                const double v = phiCr + k * gstep;
                if (v < phi_ult) phis_cr.push_back(v);
            }
            std::stable_sort(phis_cr.begin(), phis_cr.end());
        }
    }
    if (_RC_TARIK_RETAK_PENUH.get() && P < 0.0 && !(ei0 > 0.0) && !_MPHI_M_NEG_STOP.get()) {
        phis_cr = _tangga_vorda(_mphi_grid_tabel(conc.units, h), phi_ult * _RC_PANJANG_FAKTOR * skala_term,
                                sec.confined_conc != nullptr);
        pts.clear();
        Mcr = -INF;
    }

    // Point loop of the cracked stage.
    std::vector<std::pair<double, double>> raw_ms;
    double m_run = Mcr;
    const bool tunda = _TANGGA_TUNDA.get();
    const bool ekor_casing = casing_lanjut_ey() != 0.0 && komposit;
    for (std::size_t k = 0; k < phis_cr.size(); ++k) {
        double phi = phis_cr[k];
        if (tunda && k > 0 && !pts.empty() && !pts.back().converged && pts.back().phi == phis_cr[k - 1]) {
            const std::vector<double> baru = _tangga_tunda(phis_cr, k - 1);
            phis_cr.resize(k - 1);
            phis_cr.insert(phis_cr.end(), baru.begin() + static_cast<std::ptrdiff_t>(k - 1), baru.end());
            phi = phis_cr[k];
        }
        if (phi <= 0) continue;
        MPhiPoint pt = titik(phi, true);
        if (_CFCC_STOP_NONCONV_TAIL.get() && has_cfcc && !pt.converged && ada_konvergen(pts)) break;
        raw_ms.emplace_back(phi, pt.M);
        const double M = adjust ? py_max(pt.M, m_run) : pt.M;
        if (adjust) m_run = M;
        pt.M = M;
        pt.EI = M / phi;
        pts.push_back(pt);
        if (nominal_M == 0.0 && pts.size() >= 2) {
            const MPhiPoint& p0 = pts[pts.size() - 2];
            const MPhiPoint& p1 = pts.back();
            if (p0.eps_comp > 0 && p0.eps_comp < o.eps_comp_limit && o.eps_comp_limit <= p1.eps_comp) {
                const double f = (o.eps_comp_limit - p0.eps_comp) / (p1.eps_comp - p0.eps_comp);
                nominal_M = p0.M + f * (p1.M - p0.M);
            }
        }
        if (o.eps_tens_limit && std::fabs(pt.eps_tens) >= *o.eps_tens_limit && pt.eps_comp > 0) {
            if (nominal_M == 0.0) nominal_M = pt.M;
            break;
        }
        if (pt.eps_comp >= eps_term_x && eps_term_x > 0) {
            const bool lanjut =
                ekor_casing &&
                py_max(std::fabs(pt.eps_comp), std::fabs(pt.eps_tens)) < _batas_ekor_casing(sec, p_henti);
            if (!lanjut) break;
        }
        if (pts.size() >= static_cast<std::size_t>(MPHI_MAX_TABLE_POINTS)) break;
    }

    // End-strain closing: the last row is the first table row at or beyond
    // the curvature where the compression face reaches the end strain.
    if (fiber_unc && !pts.empty() && eps_term_x > 0 && pts.back().eps_comp >= eps_term_x) {
        const double tg = _mphi_grid_tabel(conc.units, h);
        double lo_ph = pts.size() >= 2 ? pts[pts.size() - 2].phi : phiCr;
        double hi_ph = pts.back().phi;
        for (int i = 0; i < 8; ++i) {
            const double ph = 0.5 * (lo_ph + hi_ph);
            if (titik(ph, true).eps_comp >= eps_term_x)
                hi_ph = ph;
            else
                lo_ph = ph;
        }
        double phi_end = hi_ph;
        for (double r : _tangga_vorda(tg, hi_ph + tg, confined_grid)) {
            if (r >= hi_ph - 1e-15) {
                phi_end = r;
                break;
            }
        }
        std::erase_if(pts, [&](const MPhiPoint& p) { return !(p.phi < phi_end - 1e-15); });
        MPhiPoint pt = titik(phi_end, true);
        double M = pt.M;
        if (adjust) {
            double m_akhir = Mcr;
            if (!pts.empty()) {
                m_akhir = pts.front().M;
                for (const MPhiPoint& p : pts)
                    if (p.M > m_akhir) m_akhir = p.M;
            }
            M = py_max(pt.M, m_akhir);
        }
        pt.M = M;
        pt.EI = M / phi_end;
        pts.push_back(pt);
    }

    // Plateau corner (off unless asked for).
    if (_SUDUT_PLATEAU.get() && fiber_unc && adjust && Mcr > 0 && !raw_ms.empty()) {
        std::optional<std::size_t> k_up;
        for (std::size_t k = 0; k < raw_ms.size(); ++k)
            if (raw_ms[k].second >= Mcr) {
                k_up = k;
                break;
            }
        if (k_up) {
            double lo_ph = *k_up > 0 ? raw_ms[*k_up - 1].first : phiCr;
            double hi_ph = raw_ms[*k_up].first;
            for (int i = 0; i < 12; ++i) {
                const double ph = 0.5 * (lo_ph + hi_ph);
                if (titik(ph, true).M >= Mcr)
                    hi_ph = ph;
                else
                    lo_ph = ph;
            }
            for (double ph : {hi_ph * 0.999, hi_ph * 1.001}) {
                MPhiPoint pt = titik(ph, true);
                const double M = pt.M >= Mcr ? pt.M : Mcr;
                pt.M = M;
                pt.EI = M / ph;
                pts.push_back(pt);
            }
            std::stable_sort(pts.begin(), pts.end(),
                             [](const MPhiPoint& a, const MPhiPoint& b) { return a.phi < b.phi; });
        }
    }

    if (nominal_M == 0.0 && !pts.empty()) nominal_M = _fallback_nominal(pts);
    return {std::move(pts), nominal_M};
}

KurvaMPhi mphi_curve(const FiberSection& sec, const Concrete& conc, const OpsiKurva& o) {
    cek_nslices(o.nslices);
    // Both paths divide by the depth first (the ultimate curvature, the
    // initial curvature); a depth of zero is that arithmetic error.
    if (sec.h == 0.0) throw ZeroDivisionError("float division by zero");
    const double eps_term_x = _eps_term_eff(sec, conc);
    const double p_henti = o.p_henti ? *o.p_henti : o.P;
    bool has_cfcc = false;
    for (const BarEntry& b : sec.bars)
        if (b.mat && b.mat->is_cfcc()) has_cfcc = true;
    if (sec.prestressed) return jalur_prategang(sec, conc, o, eps_term_x, has_cfcc);
    return jalur_umum(sec, conc, o, eps_term_x, p_henti, has_cfcc);
}

}  // namespace kelvara::core::moment_curvature
