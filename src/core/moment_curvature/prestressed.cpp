// The prestressed path of the moment-curvature sweep: the cracking knee, the
// deep-tension branch, the plateau extension of the curvature list, then the
// point loop with its stop rules and the nominal moment.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "core/base/errors.h"
#include "core/moment_curvature/pyops.h"
#include "core/moment_curvature/roots.h"
#include "core/moment_curvature/switches.h"
#include "core/moment_curvature/sweep.h"
#include "core/moment_curvature/sweep_paths.h"
#include "core/moment_curvature/util.h"

namespace kelvara::core::moment_curvature {

namespace {

constexpr double PRESTRESSED_INF = std::numeric_limits<double>::infinity();

struct Knee {
    double phiCr = PRESTRESSED_INF;
    double Mcr = 0.0;
};

// The knee curvature and moment; invalid values and arithmetic failures
// mean no knee.
Knee find_knee(const FiberSection& sec, const Concrete& conc, double P, double grid_ps, int ns) {
    Knee k;
    try {
        const double er = detail::cracking_strain(sec, conc);
        const double ct = sec.c_tens > 0 ? sec.c_tens : sec.h / 2.0;
        const long long g_kin = knee_step_floor(er / ct / grid_ps + 1e-09);
        const long long g_nw = detail::newton_grid_step(sec, conc, P, grid_ps, ns, ps_g_newton_max());
        const long long g_ps = g_nw > g_kin ? g_nw : g_kin;
        k.phiCr = static_cast<double>(g_ps > 1 ? g_ps : 1) * grid_ps;
        MPhiPoint pt_cr = mphi_point(sec, conc, P, k.phiCr, ns, std::nullopt, 100, false);
        if (PS_PLATEAU_NEWTON.get()) pt_cr = detail::newton_root_point(sec, conc, P, k.phiCr, ns, pt_cr);
        if (pt_cr.converged && pt_cr.M > 0)
            k.Mcr = pt_cr.M;
        else
            k.phiCr = PRESTRESSED_INF;
    } catch (const ValueError&) {
        return Knee{};
    } catch (const ArithmeticError&) {
        return Knee{};
    }
    return k;
}

std::vector<double> join_items(const std::vector<double>& a, const std::vector<double>& b) {
    std::set<double> s(a.begin(), a.end());
    s.insert(b.begin(), b.end());
    return {s.begin(), s.end()};
}

// The section the points are taken on, at the sweep's thrust and slices.
struct Sweep {
    const FiberSection& sec;
    const Concrete& conc;
    double P;
    int ns;
    MPhiPoint at(double phi, bool neg) const { return mphi_point(sec, conc, P, phi, ns, std::nullopt, 100, neg); }
};

// Deep tension: a copy with the strand basis, tension neglected throughout,
// which has no knee.
std::optional<FiberSection> deep_tension_copy(const FiberSection& sec, const Concrete& conc, double P, double grid_ps,
                                              int ns, Knee& knee) {
    const auto basis = detail::deep_tension_strand_basis(sec, conc, P, grid_ps, ns);
    if (!basis) return std::nullopt;
    FiberSectionFields f = sec.fields();
    f.prestrain = *basis;
    knee = Knee{0.0, 0.0};
    return FiberSection(std::move(f));
}

// Plateau end: the list reaches two grid steps past the step at which the
// cracked section regains the knee moment.
std::vector<double> reach_past_plateau(std::vector<double> phis, const Sweep& s, const Knee& knee, double grid_ps) {
    if (!(knee.phiCr < PRESTRESSED_INF && grid_ps > 0 && knee.Mcr > 0)) return phis;
    const long long g0 = nearest_even_int(knee.phiCr / grid_ps);
    auto upward = [&](long long g) { return s.at(static_cast<double>(g) * grid_ps, true).M >= knee.Mcr; };
    long long lo = g0;
    long long hi = std::min(4 * g0 + 8, 400LL);
    if (upward(hi)) {
        while (hi - lo > 1) {
            const long long mid = (lo + hi) / 2;
            if (upward(mid))
                hi = mid;
            else
                lo = mid;
        }
    }
    if (PS_UNIFORM_FILL.get()) {
        std::vector<double> uniform_phis;
        for (long long g = 1; g <= hi + 2; ++g) uniform_phis.push_back(static_cast<double>(g) * grid_ps);
        return join_items(phis, uniform_phis);
    }
    return join_items(phis, detail::vorda_ladder(grid_ps, static_cast<double>(hi + 2) * grid_ps));
}

// The stop rules and the nominal moment's strains of the point loop.
struct PointRules {
    double eps_comp_limit;
    double eps_term_x;
    double eps_pc_term;  // the precompression added to the terminal strain
    double eps_pc_nom;   // and to the nominal moment's
    bool has_cfcc;
    bool adjust_softening;
};

// Softening held off: a moment below the largest so far takes that one.
void hold_softening(MPhiPoint& pt, double& m_max, double phi) {
    if (pt.M < m_max) {
        pt.M = m_max;
        if (phi > 0) pt.EI = pt.M / phi;
    } else {
        m_max = pt.M;
    }
}

// The moment where the compression strain crosses its limit between the
// last two points, or 0 where it does not.
double nominal_between(const MPhiPoint& p0, const MPhiPoint& p1, const PointRules& r) {
    if (p0.eps_comp > 0 && p0.eps_comp + r.eps_pc_nom < r.eps_comp_limit &&
        r.eps_comp_limit <= p1.eps_comp + r.eps_pc_nom) {
        const double f = (r.eps_comp_limit - r.eps_pc_nom - p0.eps_comp) / (p1.eps_comp - p0.eps_comp);
        return p0.M + f * (p1.M - p0.M);
    }
    return 0.0;
}

// A shallow neutral axis ends the curve only without net tension: under
// tension the axis starts outside the section or close to the compression
// face at the first curvature already and moves in as the section bends, so
// the rule would cut the curve at its start.
bool ends_curve(const MPhiPoint& pt, const Sweep& s, const PointRules& r) {
    return (pt.eps_comp + r.eps_pc_term >= r.eps_term_x && r.eps_term_x > 0) ||
           (s.P >= 0.0 && pt.converged && pt.c < PS_C_MIN_PER_H * s.sec.h);
}

// The points along the list and 40 steps past it, each on the cracked
// section past the knee, until a stop rule ends the curve.
MPhiCurve sweep_points(std::vector<double> phis, const Sweep& s, const Knee& knee, const PointRules& r,
                       double step_ext) {
    MPhiCurve out;
    std::vector<MPhiPoint>& pts = out.pts;
    double m_max = -PRESTRESSED_INF;
    const bool delay_steps = DELAYED_LADDER.get();
    const bool newton = PS_PLATEAU_NEWTON.get();
    double phi = 0.0;
    const std::size_t N = phis.size();
    for (std::size_t k = 0; k < N + 40; ++k) {
        phi = k < phis.size() ? phis[k] : phi + step_ext;
        if (delay_steps && k >= 1 && k - 1 < phis.size() && !pts.empty() && !pts.back().converged) {
            const std::vector<double> newer = detail::delayed_ladder(phis, k - 1);
            phis.resize(k - 1);
            phis.insert(phis.end(), newer.begin() + static_cast<std::ptrdiff_t>(k - 1), newer.end());
            if (k < phis.size()) phi = phis[k];
        }
        const bool neg_t = phi > knee.phiCr;
        MPhiPoint pt = s.at(phi, neg_t);
        if (newton && !neg_t) pt = detail::newton_root_point(s.sec, s.conc, s.P, phi, s.ns, pt);
        if (r.adjust_softening) hold_softening(pt, m_max, phi);
        if (!pt.converged && (r.has_cfcc || detail::spalling_active(s.sec, s.conc, pt.c, phi)) &&
            std::any_of(pts.begin(), pts.end(), [](const MPhiPoint& p) { return p.converged; }))
            break;
        pts.push_back(pt);
        if (MPHI_M_NEG_STOP.get() && pt.M < 0.0) break;
        if (out.nominal_M == 0.0 && pts.size() >= 2) out.nominal_M = nominal_between(pts[pts.size() - 2], pts.back(), r);
        if (ends_curve(pt, s, r)) break;
        if (pts.size() >= static_cast<std::size_t>(MPHI_MAX_TABLE_POINTS)) break;
    }
    return out;
}

// Where the limit strain was never crossed: the fallback nominal moment of
// the points but the last, or of all where none of those converged.
double fallback_nominal(const std::vector<MPhiPoint>& pts) {
    std::span<const MPhiPoint> candidates(pts);
    if (pts.size() > 1) candidates = candidates.first(pts.size() - 1);
    if (std::none_of(candidates.begin(), candidates.end(), [](const MPhiPoint& p) { return p.converged; }))
        candidates = std::span<const MPhiPoint>(pts);
    return detail::fallback_nominal_moment(candidates);
}

}  // namespace

MPhiCurve prestressed_path(const FiberSection& sec_in, const Concrete& conc, const CurveOptions& o, double eps_term_x,
                          bool has_cfcc) {
    const double P = o.P;
    const int ns = o.nslices;
    const double h = sec_in.h;

    // Curvature list and knee.
    const double phi_ult = o.eps_comp_limit / (0.12 * h);
    const double grid_ps = detail::mphi_grid(conc.units, h, !sec_in.steel_tubes.empty());
    std::vector<double> phis = detail::vorda_ladder(grid_ps, phi_ult);
    Knee knee = find_knee(sec_in, conc, P, grid_ps, ns);

    const std::optional<FiberSection> duplicate = deep_tension_copy(sec_in, conc, P, grid_ps, ns, knee);
    const Sweep sweep{duplicate ? *duplicate : sec_in, conc, P, ns};
    phis = reach_past_plateau(std::move(phis), sweep, knee, grid_ps);

    const double eps_pc = conc.Ec == 0 ? 0.0 : py_max(0.0, sweep.sec.f_pc / conc.Ec);
    const PointRules rules{o.eps_comp_limit,
                           eps_term_x,
                           PS_TERM_EPSPC.get() ? eps_pc : 0.0,
                           PS_MN_EPSPC.get() ? eps_pc : 0.0,
                           has_cfcc,
                           o.adjust_softening};
    const double step_ext = phis.size() >= 2 ? phis[phis.size() - 1] - phis[phis.size() - 2]
                                             : phi_ult / std::max(o.n_points, 1);
    MPhiCurve curve = sweep_points(std::move(phis), sweep, knee, rules, step_ext);
    if (curve.nominal_M == 0.0 && !curve.pts.empty()) curve.nominal_M = fallback_nominal(curve.pts);
    return curve;
}

}  // namespace kelvara::core::moment_curvature
