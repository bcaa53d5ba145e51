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

// Point on the straight line of slope ei0. It marks itself converged but carries no neutral axis
// or strains, so tests on eps_comp see zero.
MPhiPoint elastic_point(double phi, double ei0) {
    return MPhiPoint{.phi = phi, .M = ei0 * phi, .EI = ei0, .c = 0.0, .eps_comp = 0.0, .eps_tens = 0.0,
                     .converged = true};
}

// Whole part of x toward minus infinity, as the knee steps count it.
long long step_floor(double x) {
    if (std::isnan(x)) throw ValueError("cannot convert float NaN to integer");
    if (std::isinf(x)) throw OverflowError("cannot convert float infinity to integer");
    const double f = std::floor(x);
    // Clamped before the cast: a double outside the range of long long, about 9.22e18, has no
    // defined conversion.
    if (f >= 9.2e18) return std::numeric_limits<long long>::max();
    if (f <= -9.2e18) return std::numeric_limits<long long>::min();
    return static_cast<long long>(f);
}

bool any_converged(const std::vector<MPhiPoint>& pts) {
    return std::any_of(pts.begin(), pts.end(), [](const MPhiPoint& p) { return p.converged; });
}

// What the stages of the general path share: the section, the options, the
// stiffness and cracking point found first, and the points so far.
struct GeneralSweep {
    // These three references are not copies, so the objects must outlive the sweep.
    const FiberSection& sec;
    const Concrete& conc;
    const CurveOptions& o;
    double eps_term_x;
    double p_stop;
    bool has_cfcc;
    double h;
    double P;
    int ns;
    bool adjust;
    bool is_composite;

    double ei0 = 0.0;
    // True when the uncracked stage is computed from the fibres; false leaves it a straight line
    // of slope ei0.
    bool fiber_unc = false;
    double phiCr = 0.0;
    // Also the starting value of the running maximum in the cracked stage.
    double Mcr = 0.0;
    double phi_ult = 0.0;
    // Table step of the curvature ladders; zero turns them off and leaves the evenly spaced lists.
    double g_tab = 0.0;
    bool confined_grid = false;
    std::vector<MPhiPoint> pts;
    // 0.0 stands for not found yet, which is how the later stages know whether they may still set
    // it.
    double nominal_M = 0.0;
    // The cracked stage's (curvature, moment) before the running maximum.
    std::vector<std::pair<double, double>> raw_ms;

    // neg goes on as the last argument of mphi_point: false for the stiffness and uncracked
    // stages, true from the cracked stage on.
    MPhiPoint point_at(double phi, bool neg) const {
        return mphi_point(sec, conc, P, phi, ns, std::nullopt, 100, neg);
    }
};

// Initial stiffness; a whole curve when a section in tension has none and
// its first table point already has a negative moment.
std::optional<MPhiCurve> initial_stiffness(GeneralSweep& g) {
    const FiberSection& sec = g.sec;
    const Concrete& conc = g.conc;
    const double h = g.h;
    // A small trial curvature, a twentieth of the cracking strain over the depth but at least
    // 1e-06. With eps_r = -0.000115 and h = 20 the first figure is 2.9e-07, so 1e-06 is used.
    const double phi0 = py_max(1e-06, 0.05 * std::fabs(conc.eps_r) / h);
    g.ei0 = g.point_at(phi0, false).EI;
    // Written as a negation so that a NaN stiffness is handled like a missing one. The uncracked
    // tension point is tried first, and only if it brings no positive stiffness may the early stop
    // apply.
    if (RC_TENSION_UNCRACKED_EI0.get() && g.P < 0.0 && !(g.ei0 > 0.0)) {
        const auto pu =
            detail::rc_uncracked_tension_point(sec, conc, g.P, py_max(1e-06, 0.05 * std::fabs(conc.eps_r) / h), g.ns);
        if (pu && pu->EI > 0.0) {
            g.ei0 = pu->EI;
        } else if (MPHI_M_NEG_STOP.get()) {
            const MPhiPoint pt1 = g.point_at(detail::mphi_table_grid(conc.units, h), false);
            // A filled result ends general_path at once: the curve is this one point and its
            // moment is the nominal moment.
            if (pt1.converged && pt1.M < 0.0) return MPhiCurve{{pt1}, pt1.M};
        }
    }
    return std::nullopt;
}

// The cracking curvature: on the grid, from the fibres, where the concrete
// carries tension; else from the modulus of rupture and ei0.
void cracking_point(GeneralSweep& g) {
    const FiberSection& sec = g.sec;
    const Concrete& conc = g.conc;
    const double h = g.h;
    const double fr = std::fabs(conc.fr);
    // Needs ei0, so initial_stiffness must have run. Later stages branch on this flag.
    g.fiber_unc = sec.c_tens > 0 && g.ei0 > 0;
    if (g.fiber_unc) {
        double grid = detail::mphi_grid(conc.units, h, g.is_composite);
        // Curvature that brings the tension fibre to the cracking strain when the section turns
        // about its centroid.
        const double phi_kin = detail::cracking_strain(sec, conc) / sec.c_tens;
        long long k;
        if (g.is_composite && COMPOSITE_KNEE_NEWTON_TABLE.get()) {
            grid = detail::mphi_table_grid(conc.units, h);
            k = detail::newton_grid_step(sec, conc, g.P, grid, g.ns);
        } else {
            // The small addition keeps a quotient such as 2.9999999999 from losing a whole step.
            // The larger of this count and the Newton count is used.
            const long long g_kin = step_floor(phi_kin / grid + 1e-09);
            const long long g_nw = detail::newton_grid_step(sec, conc, g.P, grid, g.ns);
            k = g_nw > g_kin ? g_nw : g_kin;
        }
        while (k > 1 && g.point_at(static_cast<double>(k) * grid, false).eps_comp >= g.o.eps_comp_limit) k -= 1;
        // At least one grid step, so phiCr is positive here, and after the loop above its
        // compression strain is below the limit unless k is already down to 1.
        g.phiCr = static_cast<double>(k > 1 ? k : 1) * grid;
    } else {
        // No fibre stage: the cracking moment comes from rupture stress, gross inertia and tension
        // depth, and the curvature from ei0. Without a positive ei0 a tiny curvature stands in for
        // the division.
        g.Mcr = sec.c_tens > 0 ? fr * sec.gross_I / sec.c_tens : 0.0;
        g.phiCr = g.ei0 > 0 ? g.Mcr / g.ei0 : 1e-06;
    }
}

// Curvatures of the uncracked stage; the point at the last one when it was
// computed to see whether the ladder overshoots into cracking.
std::vector<double> uncracked_curvatures(const GeneralSweep& g, std::optional<MPhiPoint>& pt_over_unc) {
    const double phiCr = g.phiCr;
    std::vector<double> phis_unc;
    if (RC_LADDER.get() && g.fiber_unc && g.g_tab > 0) {
        phis_unc = detail::vorda_ladder(g.g_tab, phiCr, g.confined_grid);
        bool overshoot_cracked = false;
        if (!g.confined_grid && RC_PHI_CR_OVERSHOOT_CRACK.get() && !phis_unc.empty() &&
            phis_unc.back() > phiCr + 1e-15) {
            // The ladder may step past phiCr. Its last row is evaluated without neglecting tension
            // and kept only if the tension edge is still below the cracking strain; otherwise the
            // rows beyond phiCr are removed. The point goes back to the caller so that it is not
            // solved twice.
            pt_over_unc = g.point_at(phis_unc.back(), false);
            const double eps_t_over = phis_unc.back() * (g.sec.conc_tens_edge - pt_over_unc->c);
            overshoot_cracked = eps_t_over >= detail::cracking_strain(g.sec, g.conc);
        }
        if (g.confined_grid || overshoot_cracked)
            std::erase_if(phis_unc, [&](double p) { return !(p <= phiCr + 1e-15); });
    } else {
        // Without a ladder, six equal steps that end at phiCr.
        for (int k = 1; k <= 6; ++k) phis_unc.push_back((phiCr * k) / 6);
    }
    return phis_unc;
}

// Points of the uncracked stage; the cracking moment is the last one's.
void uncracked_points(GeneralSweep& g, const std::vector<double>& phis_unc,
                      const std::optional<MPhiPoint>& pt_over_unc) {
    const std::size_t nunc = phis_unc.size();
    bool uncracked_tension_found = false;
    double m_unc_run = -INF;
    for (double phi : phis_unc) {
        if (!g.fiber_unc) {
            g.pts.push_back(elastic_point(phi, g.ei0));
            continue;
        }
        // Exact comparison is enough here, because both values come from the same list entry.
        MPhiPoint pt = (pt_over_unc && phi == pt_over_unc->phi) ? *pt_over_unc : g.point_at(phi, false);
        if (auto pu = detail::rc_uncracked_tension_point(g.sec, g.conc, g.P, phi, g.ns)) {
            pt = *pu;
            uncracked_tension_found = true;
        }
        // A failed solve or a moment not above zero is replaced by the elastic line, so one bad
        // point does not break the stage.
        if (!pt.converged || pt.M <= 0) pt = elastic_point(phi, g.ei0);
        // Once one uncracked tension point was found, the maximum applies to the rest of the stage
        // whatever the switch says. Moments of 100 and then 96 become 100 and 100, with EI taken
        // again from the raised moment.
        if ((uncracked_tension_found || UNC_RUNNING_MAX.get()) && g.adjust) {
            if (pt.M < m_unc_run) {
                pt.M = m_unc_run;
                pt.EI = m_unc_run / phi;
            } else {
                m_unc_run = pt.M;
            }
        }
        g.pts.push_back(pt);
    }
    // Each curvature adds exactly one point and the stage starts with none, so nunc - 1 is its
    // last point. Its moment replaces the Mcr of 0 left by cracking_point.
    if (g.fiber_unc && nunc > 0) g.Mcr = g.pts[nunc - 1].M;
}

// Curvatures of the cracked stage. A section in tension without stiffness
// starts over on the long ladder, dropping the uncracked points.
std::vector<double> cracked_curvatures(GeneralSweep& g, const std::vector<double>& phis_unc) {
    const Concrete& conc = g.conc;
    const double h = g.h, phiCr = g.phiCr, phi_ult = g.phi_ult;
    const int ncoarse = g.o.n_points;
    std::vector<double> phis_cr;
    // Lengthens the sweep when the section's end strain is larger than the concrete's own; it
    // never shortens it.
    const double term_scale = conc.eps_term > 0 ? py_max(1.0, g.eps_term_x / conc.eps_term) : 1.0;
    if (RC_LADDER.get() && g.fiber_unc && g.g_tab > 0) {
        const double phi_max = phi_ult * (RC_LONG_SWEEP.get() ? RC_LONG_SWEEP_FACTOR : 1.0) * term_scale;
        const double last_unc_phi =
            (!phis_unc.empty() && RC_PHI_CR_OVERSHOOT_CRACK.get()) ? phis_unc.back() : phiCr;
        // Starts beyond the last uncracked row as well as beyond phiCr, so no curvature appears in
        // both stages.
        const double bound = py_max(phiCr, last_unc_phi) + 1e-15;
        for (double r : detail::vorda_ladder(g.g_tab, phi_max, g.confined_grid))
            if (r > bound) phis_cr.push_back(r);
    } else {
        // Even steps from just above 1.02 phiCr to phi_ult: with 10 points, k = 10 lands on
        // phi_ult.
        for (int k = 1; k <= ncoarse; ++k)
            phis_cr.push_back(phiCr * 1.02 + (static_cast<double>(k) / ncoarse) * (phi_ult - phiCr * 1.02));
        if (g.fiber_unc) {
            // Extra rows just past cracking, where the even steps may be too coarse to show the
            // change. They are appended out of order, hence the sort.
            const double gstep = detail::mphi_grid(conc.units, h, g.is_composite);
            const std::vector<int> ks = g.adjust ? std::vector<int>{1, 2, 4, 8} : std::vector<int>{1, 2, 3, 4, 6, 8};
            for (int k : ks) {
                const double v = phiCr + k * gstep;
                if (v < phi_ult) phis_cr.push_back(v);
            }
            std::stable_sort(phis_cr.begin(), phis_cr.end());
        }
    }
    // Tested after the normal list is built, because it replaces that list. The points are
    // dropped, and Mcr becomes minus infinity so that the running maximum has no floor from a
    // stage that no longer counts.
    if (RC_TENSION_FULLY_CRACKED.get() && g.P < 0.0 && !(g.ei0 > 0.0) && !MPHI_M_NEG_STOP.get()) {
        phis_cr = detail::vorda_ladder(detail::mphi_table_grid(conc.units, h), phi_ult * RC_LONG_SWEEP_FACTOR * term_scale,
                                g.sec.confined_conc != nullptr);
        g.pts.clear();
        g.Mcr = -INF;
    }
    return phis_cr;
}

// The nominal moment where the compression strain first passes its limit
// between the last two points, once.
void nominal_crossing(GeneralSweep& g) {
    const std::vector<MPhiPoint>& pts = g.pts;
    const double limit = g.o.eps_comp_limit;
    if (g.nominal_M == 0.0 && pts.size() >= 2) {
        const MPhiPoint& p0 = pts[pts.size() - 2];
        const MPhiPoint& p1 = pts.back();
        // Strictly below the limit on one side and at or above it on the other, so the divisor is
        // positive. With limit 0.003, strains 0.0025 and 0.0035 and moments 100 and 110, f = 0.5
        // and the nominal moment is 105.
        if (p0.eps_comp > 0 && p0.eps_comp < limit && limit <= p1.eps_comp) {
            const double f = (limit - p0.eps_comp) / (p1.eps_comp - p0.eps_comp);
            g.nominal_M = p0.M + f * (p1.M - p0.M);
        }
    }
}

// Point loop of the cracked stage, until a strain limit, the end strain or
// the table's size stops it.
void cracked_points(GeneralSweep& g, std::vector<double>& phis_cr) {
    const CurveOptions& o = g.o;
    std::vector<MPhiPoint>& pts = g.pts;
    // Starting at Mcr means that, with adjust on, no cracked point reports less than the cracking
    // moment.
    double m_run = g.Mcr;
    const bool delay_steps = DELAYED_LADDER.get();
    const bool casing_tail = casing_continue_ey() != 0.0 && g.is_composite;
    // Runs by index and reads the size each time, because the list can be rebuilt inside the loop.
    for (std::size_t k = 0; k < phis_cr.size(); ++k) {
        double phi = phis_cr[k];
        // When the last solved row did not converge, the curvatures from that row on are replaced
        // by the delayed ladder. The failed point stays in pts and the index goes on at k, so the
        // new list must still have an entry there.
        if (delay_steps && k > 0 && !pts.empty() && !pts.back().converged && pts.back().phi == phis_cr[k - 1]) {
            const std::vector<double> newer = detail::delayed_ladder(phis_cr, k - 1);
            phis_cr.resize(k - 1);
            phis_cr.insert(phis_cr.end(), newer.begin() + static_cast<std::ptrdiff_t>(k - 1), newer.end());
            phi = phis_cr[k];
        }
        if (phi <= 0) continue;
        MPhiPoint pt = g.point_at(phi, true);
        // Leaves before the point is stored, so the failed row does not become part of the curve;
        // it needs an earlier converged point.
        if (CFCC_STOP_NONCONV_TAIL.get() && g.has_cfcc && !pt.converged && any_converged(pts)) break;
        // Kept before the running maximum changes the moment, as plateau_corner needs the drop
        // after cracking.
        g.raw_ms.emplace_back(phi, pt.M);
        const double M = g.adjust ? py_max(pt.M, m_run) : pt.M;
        if (g.adjust) m_run = M;
        pt.M = M;
        pt.EI = M / phi;
        pts.push_back(pt);
        // Must follow the push: it compares the last two stored points, with their adjusted
        // moments.
        nominal_crossing(g);
        // The tension limit counts only while some part is in compression. If the compression
        // limit has not been passed by then, this point's moment is the nominal one.
        if (o.eps_tens_limit && std::fabs(pt.eps_tens) >= *o.eps_tens_limit && pt.eps_comp > 0) {
            if (g.nominal_M == 0.0) g.nominal_M = pt.M;
            break;
        }
        // End strain of the concrete. A composite section may go on past it while the larger of
        // its two face strains is below the casing limit.
        if (pt.eps_comp >= g.eps_term_x && g.eps_term_x > 0) {
            const bool continues =
                casing_tail &&
                py_max(std::fabs(pt.eps_comp), std::fabs(pt.eps_tens)) < detail::casing_tail_limit(g.sec, g.p_stop);
            if (!continues) break;
        }
        if (pts.size() >= static_cast<std::size_t>(MPHI_MAX_TABLE_POINTS)) break;
    }
}

// End-strain closing: the last row is the first table row at or beyond
// the curvature where the compression face reaches the end strain.
void close_at_end_strain(GeneralSweep& g) {
    std::vector<MPhiPoint>& pts = g.pts;
    const double eps_term_x = g.eps_term_x;
    // Only a sweep whose last point reached the end strain is closed; one stopped by another limit
    // keeps its points.
    if (!(g.fiber_unc && !pts.empty() && eps_term_x > 0 && pts.back().eps_comp >= eps_term_x)) return;
    const double tg = detail::mphi_table_grid(g.conc.units, g.h);
    double lo_ph = pts.size() >= 2 ? pts[pts.size() - 2].phi : g.phiCr;
    double hi_ph = pts.back().phi;
    // Eight halvings narrow the interval to 1/256 of its width. hi_ph starts at a point that
    // reached the end strain and moves only to others that did.
    for (int i = 0; i < 8; ++i) {
        const double ph = 0.5 * (lo_ph + hi_ph);
        if (g.point_at(ph, true).eps_comp >= eps_term_x)
            hi_ph = ph;
        else
            lo_ph = ph;
    }
    double phi_end = hi_ph;
    // The ladder is asked to run one table step past hi_ph, so that a row at or beyond it can be
    // found. If none is, phi_end stays at hi_ph.
    for (double r : detail::vorda_ladder(tg, hi_ph + tg, g.confined_grid)) {
        if (r >= hi_ph - 1e-15) {
            phi_end = r;
            break;
        }
    }
    // Removes the rows at or past the closing curvature, including one equal to it, before the new
    // last row is added.
    std::erase_if(pts, [&](const MPhiPoint& p) { return !(p.phi < phi_end - 1e-15); });
    MPhiPoint pt = g.point_at(phi_end, true);
    double M = pt.M;
    // The maximum is taken again from the rows that are left, since the ones just removed may have
    // held the larger moments. With no rows left, Mcr is the floor.
    if (g.adjust) {
        double max_m_before_end = g.Mcr;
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

// Plateau corner (off unless asked for): two points either side of the
// curvature where the raw moment first regains the cracking moment.
void plateau_corner(GeneralSweep& g) {
    const double Mcr = g.Mcr;
    const std::vector<std::pair<double, double>>& raw_ms = g.raw_ms;
    if (!(PLATEAU_CORNER.get() && g.fiber_unc && g.adjust && Mcr > 0 && !raw_ms.empty())) return;
    std::optional<std::size_t> k_up;
    // Searches the raw moments: with adjust on, the stored ones are already held at Mcr and would
    // match at the first row.
    for (std::size_t k = 0; k < raw_ms.size(); ++k)
        if (raw_ms[k].second >= Mcr) {
            k_up = k;
            break;
        }
    if (!k_up) return;
    // If the first cracked row is already high enough, the bracket starts at phiCr.
    double lo_ph = *k_up > 0 ? raw_ms[*k_up - 1].first : g.phiCr;
    double hi_ph = raw_ms[*k_up].first;
    for (int i = 0; i < 12; ++i) {
        const double ph = 0.5 * (lo_ph + hi_ph);
        if (g.point_at(ph, true).M >= Mcr)
            hi_ph = ph;
        else
            lo_ph = ph;
    }
    // Two rows 0.1 percent either side of the corner, both held at Mcr or above, mark where the
    // flat part ends.
    for (double ph : {hi_ph * 0.999, hi_ph * 1.001}) {
        MPhiPoint pt = g.point_at(ph, true);
        const double M = pt.M >= Mcr ? pt.M : Mcr;
        pt.M = M;
        pt.EI = M / ph;
        g.pts.push_back(pt);
    }
    // The two rows were appended at the end, so the curve is put back in order of curvature.
    std::stable_sort(g.pts.begin(), g.pts.end(), [](const MPhiPoint& a, const MPhiPoint& b) { return a.phi < b.phi; });
}

}  // namespace

long long knee_step_floor(double x) { return step_floor(x); }

// Runs the stages in a fixed order, since each reads what the ones before left in g: ei0 gives the
// cracking point, the uncracked points give Mcr, and the cracked stage starts from both.
MPhiCurve general_path(const FiberSection& sec, const Concrete& conc, const CurveOptions& o, double eps_term_x,
                     double p_stop, bool has_cfcc) {
    GeneralSweep g{.sec = sec,
                   .conc = conc,
                   .o = o,
                   .eps_term_x = eps_term_x,
                   .p_stop = p_stop,
                   .has_cfcc = has_cfcc,
                   .h = sec.h,
                   .P = o.P,
                   .ns = o.nslices,
                   .adjust = o.adjust_softening,
                   .is_composite = !sec.steel_tubes.empty()};
    if (std::optional<MPhiCurve> stop = initial_stiffness(g)) return std::move(*stop);
    cracking_point(g);
    // Curvature at the strain limit with the neutral axis at 0.12 of the depth: 0.003 with h = 20
    // gives 0.00125.
    g.phi_ult = o.eps_comp_limit / (0.12 * g.h);
    // Must follow cracking_point, which sets fiber_unc.
    g.g_tab = g.fiber_unc ? detail::mphi_table_grid(conc.units, g.h) : 0.0;
    g.confined_grid = sec.confined_conc != nullptr;

    std::optional<MPhiPoint> pt_over_unc;
    const std::vector<double> phis_unc = uncracked_curvatures(g, pt_over_unc);
    uncracked_points(g, phis_unc, pt_over_unc);
    std::vector<double> phis_cr = cracked_curvatures(g, phis_unc);
    cracked_points(g, phis_cr);
    close_at_end_strain(g);
    plateau_corner(g);
    // Reached when no crossing and no tension limit set the moment during the sweep.
    if (g.nominal_M == 0.0 && !g.pts.empty()) g.nominal_M = detail::fallback_nominal_moment(g.pts);
    return {std::move(g.pts), g.nominal_M};
}

// Checks the input, works out the values both paths need, and hands over to the path that
// sec.prestressed selects.
MPhiCurve mphi_curve(const FiberSection& sec, const Concrete& conc, const CurveOptions& o) {
    check_nslices(o.nslices);
    // Both paths divide by the depth first (the ultimate curvature, the
    // initial curvature); a depth of zero is that arithmetic error.
    if (sec.h == 0.0) throw ZeroDivisionError("float division by zero");
    const double eps_term_x = effective_eps_term(sec, conc);
    // The load for the casing limit is the sweep's own P unless one is given; only the general
    // path receives it.
    const double p_stop = o.p_stop ? *o.p_stop : o.P;
    bool has_cfcc = false;
    for (const BarEntry& b : sec.bars)
        if (b.mat && b.mat->is_cfcc()) has_cfcc = true;
    if (sec.prestressed) return prestressed_path(sec, conc, o, eps_term_x, has_cfcc);
    return general_path(sec, conc, o, eps_term_x, p_stop, has_cfcc);
}

}  // namespace kelvara::core::moment_curvature
