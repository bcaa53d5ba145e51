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

MPhiPoint elastic_point(double phi, double ei0) {
    return MPhiPoint{.phi = phi, .M = ei0 * phi, .EI = ei0, .c = 0.0, .eps_comp = 0.0, .eps_tens = 0.0,
                     .converged = true};
}

// Whole part of x toward minus infinity, as the knee steps count it.
long long step_floor(double x) {
    if (std::isnan(x)) throw ValueError("cannot convert float NaN to integer");
    if (std::isinf(x)) throw OverflowError("cannot convert float infinity to integer");
    const double f = std::floor(x);
    if (f >= 9.2e18) return std::numeric_limits<long long>::max();
    if (f <= -9.2e18) return std::numeric_limits<long long>::min();
    return static_cast<long long>(f);
}

bool any_converged(const std::vector<MPhiPoint>& pts) {
    return std::any_of(pts.begin(), pts.end(), [](const MPhiPoint& p) { return p.converged; });
}

}  // namespace

long long knee_step_floor(double x) { return step_floor(x); }

MPhiCurve general_path(const FiberSection& sec, const Concrete& conc, const CurveOptions& o, double eps_term_x,
                     double p_stop, bool has_cfcc) {
    const double h = sec.h;
    const double P = o.P;
    const int ns = o.nslices;
    const bool adjust = o.adjust_softening;
    const bool is_composite = !sec.steel_tubes.empty();
    auto data_point = [&](double phi, bool neg) { return mphi_point(sec, conc, P, phi, ns, std::nullopt, 100, neg); };

    // Initial stiffness.
    const double phi0 = py_max(1e-06, 0.05 * std::fabs(conc.eps_r) / h);
    double ei0 = data_point(phi0, false).EI;
    if (RC_TENSION_UNCRACKED_EI0.get() && P < 0.0 && !(ei0 > 0.0)) {
        const auto pu = rc_uncracked_tension_point(sec, conc, P, py_max(1e-06, 0.05 * std::fabs(conc.eps_r) / h), ns);
        if (pu && pu->EI > 0.0) {
            ei0 = pu->EI;
        } else if (MPHI_M_NEG_STOP.get()) {
            const MPhiPoint pt1 = data_point(mphi_table_grid(conc.units, h), false);
            if (pt1.converged && pt1.M < 0.0) return {{pt1}, pt1.M};
        }
    }

    const double fr = std::fabs(conc.fr);
    const bool fiber_unc = sec.c_tens > 0 && ei0 > 0;
    double phiCr = 0.0;
    double Mcr = 0.0;
    if (fiber_unc) {
        double grid = mphi_grid(conc.units, h, is_composite);
        const double phi_kin = cracking_strain(sec, conc) / sec.c_tens;
        long long g;
        if (is_composite && COMPOSITE_KNEE_NEWTON_TABLE.get()) {
            grid = mphi_table_grid(conc.units, h);
            g = newton_grid_step(sec, conc, P, grid, ns);
        } else {
            const long long g_kin = step_floor(phi_kin / grid + 1e-09);
            const long long g_nw = newton_grid_step(sec, conc, P, grid, ns);
            g = g_nw > g_kin ? g_nw : g_kin;
        }
        while (g > 1 && data_point(static_cast<double>(g) * grid, false).eps_comp >= o.eps_comp_limit) g -= 1;
        phiCr = static_cast<double>(g > 1 ? g : 1) * grid;
    } else {
        Mcr = sec.c_tens > 0 ? fr * sec.gross_I / sec.c_tens : 0.0;
        phiCr = ei0 > 0 ? Mcr / ei0 : 1e-06;
    }

    const double phi_ult = o.eps_comp_limit / (0.12 * h);
    std::vector<MPhiPoint> pts;
    double nominal_M = 0.0;
    const double g_tab = fiber_unc ? mphi_table_grid(conc.units, h) : 0.0;
    const bool confined_grid = sec.confined_conc != nullptr;

    // Curvatures of the uncracked stage.
    std::vector<double> phis_unc;
    std::optional<MPhiPoint> pt_over_unc;
    if (RC_LADDER.get() && fiber_unc && g_tab > 0) {
        phis_unc = vorda_ladder(g_tab, phiCr, confined_grid);
        bool overshoot_cracked = false;
        if (!confined_grid && RC_PHI_CR_OVERSHOOT_CRACK.get() && !phis_unc.empty() &&
            phis_unc.back() > phiCr + 1e-15) {
            pt_over_unc = data_point(phis_unc.back(), false);
            const double eps_t_over = phis_unc.back() * (sec.conc_tens_edge - pt_over_unc->c);
            overshoot_cracked = eps_t_over >= cracking_strain(sec, conc);
        }
        if (confined_grid || overshoot_cracked)
            std::erase_if(phis_unc, [&](double p) { return !(p <= phiCr + 1e-15); });
    } else {
        for (int k = 1; k <= 6; ++k) phis_unc.push_back((phiCr * k) / 6);
    }

    // Points of the uncracked stage.
    const std::size_t nunc = phis_unc.size();
    bool uncracked_tension_found = false;
    double m_unc_run = -INF;
    for (double phi : phis_unc) {
        if (!fiber_unc) {
            pts.push_back(elastic_point(phi, ei0));
            continue;
        }
        MPhiPoint pt = (pt_over_unc && phi == pt_over_unc->phi) ? *pt_over_unc : data_point(phi, false);
        if (auto pu = rc_uncracked_tension_point(sec, conc, P, phi, ns)) {
            pt = *pu;
            uncracked_tension_found = true;
        }
        if (!pt.converged || pt.M <= 0) pt = elastic_point(phi, ei0);
        if ((uncracked_tension_found || UNC_RUNNING_MAX.get()) && adjust) {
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
    const double term_scale = conc.eps_term > 0 ? py_max(1.0, eps_term_x / conc.eps_term) : 1.0;
    if (RC_LADDER.get() && fiber_unc && g_tab > 0) {
        const double phi_max = phi_ult * (RC_LONG_SWEEP.get() ? RC_LONG_SWEEP_FACTOR : 1.0) * term_scale;
        const double last_unc_phi =
            (!phis_unc.empty() && RC_PHI_CR_OVERSHOOT_CRACK.get()) ? phis_unc.back() : phiCr;
        const double bound = py_max(phiCr, last_unc_phi) + 1e-15;
        for (double r : vorda_ladder(g_tab, phi_max, confined_grid))
            if (r > bound) phis_cr.push_back(r);
    } else {
        for (int k = 1; k <= ncoarse; ++k)
            phis_cr.push_back(phiCr * 1.02 + (static_cast<double>(k) / ncoarse) * (phi_ult - phiCr * 1.02));
        if (fiber_unc) {
            const double gstep = mphi_grid(conc.units, h, is_composite);
            const std::vector<int> ks = adjust ? std::vector<int>{1, 2, 4, 8} : std::vector<int>{1, 2, 3, 4, 6, 8};
            for (int k : ks) {
                const double v = phiCr + k * gstep;
                if (v < phi_ult) phis_cr.push_back(v);
            }
            std::stable_sort(phis_cr.begin(), phis_cr.end());
        }
    }
    if (RC_TENSION_FULLY_CRACKED.get() && P < 0.0 && !(ei0 > 0.0) && !MPHI_M_NEG_STOP.get()) {
        phis_cr = vorda_ladder(mphi_table_grid(conc.units, h), phi_ult * RC_LONG_SWEEP_FACTOR * term_scale,
                                sec.confined_conc != nullptr);
        pts.clear();
        Mcr = -INF;
    }

    // Point loop of the cracked stage.
    std::vector<std::pair<double, double>> raw_ms;
    double m_run = Mcr;
    const bool delay_steps = DELAYED_LADDER.get();
    const bool casing_tail = casing_continue_ey() != 0.0 && is_composite;
    for (std::size_t k = 0; k < phis_cr.size(); ++k) {
        double phi = phis_cr[k];
        if (delay_steps && k > 0 && !pts.empty() && !pts.back().converged && pts.back().phi == phis_cr[k - 1]) {
            const std::vector<double> newer = delayed_ladder(phis_cr, k - 1);
            phis_cr.resize(k - 1);
            phis_cr.insert(phis_cr.end(), newer.begin() + static_cast<std::ptrdiff_t>(k - 1), newer.end());
            phi = phis_cr[k];
        }
        if (phi <= 0) continue;
        MPhiPoint pt = data_point(phi, true);
        if (CFCC_STOP_NONCONV_TAIL.get() && has_cfcc && !pt.converged && any_converged(pts)) break;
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
            const bool continues =
                casing_tail &&
                py_max(std::fabs(pt.eps_comp), std::fabs(pt.eps_tens)) < casing_tail_limit(sec, p_stop);
            if (!continues) break;
        }
        if (pts.size() >= static_cast<std::size_t>(MPHI_MAX_TABLE_POINTS)) break;
    }

    // End-strain closing: the last row is the first table row at or beyond
    // the curvature where the compression face reaches the end strain.
    if (fiber_unc && !pts.empty() && eps_term_x > 0 && pts.back().eps_comp >= eps_term_x) {
        const double tg = mphi_table_grid(conc.units, h);
        double lo_ph = pts.size() >= 2 ? pts[pts.size() - 2].phi : phiCr;
        double hi_ph = pts.back().phi;
        for (int i = 0; i < 8; ++i) {
            const double ph = 0.5 * (lo_ph + hi_ph);
            if (data_point(ph, true).eps_comp >= eps_term_x)
                hi_ph = ph;
            else
                lo_ph = ph;
        }
        double phi_end = hi_ph;
        for (double r : vorda_ladder(tg, hi_ph + tg, confined_grid)) {
            if (r >= hi_ph - 1e-15) {
                phi_end = r;
                break;
            }
        }
        std::erase_if(pts, [&](const MPhiPoint& p) { return !(p.phi < phi_end - 1e-15); });
        MPhiPoint pt = data_point(phi_end, true);
        double M = pt.M;
        if (adjust) {
            double max_m_before_end = Mcr;
            if (!pts.empty()) {
                max_m_before_end = pts.front().M;
                for (const MPhiPoint& p : pts)
                    if (p.M > max_m_before_end) max_m_before_end = p.M;
            }
            M = py_max(pt.M, max_m_before_end);
        }
        pt.M = M;
        pt.EI = M / phi_end;
        pts.push_back(pt);
    }

    // Plateau corner (off unless asked for).
    if (PLATEAU_CORNER.get() && fiber_unc && adjust && Mcr > 0 && !raw_ms.empty()) {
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
                if (data_point(ph, true).M >= Mcr)
                    hi_ph = ph;
                else
                    lo_ph = ph;
            }
            for (double ph : {hi_ph * 0.999, hi_ph * 1.001}) {
                MPhiPoint pt = data_point(ph, true);
                const double M = pt.M >= Mcr ? pt.M : Mcr;
                pt.M = M;
                pt.EI = M / ph;
                pts.push_back(pt);
            }
            std::stable_sort(pts.begin(), pts.end(),
                             [](const MPhiPoint& a, const MPhiPoint& b) { return a.phi < b.phi; });
        }
    }

    if (nominal_M == 0.0 && !pts.empty()) nominal_M = fallback_nominal_moment(pts);
    return {std::move(pts), nominal_M};
}

MPhiCurve mphi_curve(const FiberSection& sec, const Concrete& conc, const CurveOptions& o) {
    check_nslices(o.nslices);
    // Both paths divide by the depth first (the ultimate curvature, the
    // initial curvature); a depth of zero is that arithmetic error.
    if (sec.h == 0.0) throw ZeroDivisionError("float division by zero");
    const double eps_term_x = effective_eps_term(sec, conc);
    const double p_stop = o.p_stop ? *o.p_stop : o.P;
    bool has_cfcc = false;
    for (const BarEntry& b : sec.bars)
        if (b.mat && b.mat->is_cfcc()) has_cfcc = true;
    if (sec.prestressed) return prestressed_path(sec, conc, o, eps_term_x, has_cfcc);
    return general_path(sec, conc, o, eps_term_x, p_stop, has_cfcc);
}

}  // namespace kelvara::core::moment_curvature
