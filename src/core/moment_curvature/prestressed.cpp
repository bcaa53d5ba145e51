// The prestressed path of the moment-curvature sweep: the cracking knee, the
// deep-tension branch, the plateau extension of the curvature list, then the
// point loop with its stop rules and the nominal moment.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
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

    // Deep tension: a copy with the strand basis, tension neglected throughout.
    std::optional<FiberSection> duplicate;
    if (const auto basis = detail::deep_tension_strand_basis(sec_in, conc, P, grid_ps, ns)) {
        FiberSectionFields f = sec_in.fields();
        f.prestrain = *basis;
        duplicate.emplace(std::move(f));
        knee = Knee{0.0, 0.0};
    }
    const FiberSection& sec = duplicate ? *duplicate : sec_in;
    auto point_at = [&](double phi, bool neg) { return mphi_point(sec, conc, P, phi, ns, std::nullopt, 100, neg); };

    // Plateau end: the list reaches two grid steps past the step at which the
    // cracked section regains the knee moment.
    if (knee.phiCr < PRESTRESSED_INF && grid_ps > 0 && knee.Mcr > 0) {
        const long long g0 = nearest_even_int(knee.phiCr / grid_ps);
        auto upward = [&](long long g) { return point_at(static_cast<double>(g) * grid_ps, true).M >= knee.Mcr; };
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
            phis = join_items(phis, uniform_phis);
        } else {
            phis = join_items(phis, detail::vorda_ladder(grid_ps, static_cast<double>(hi + 2) * grid_ps));
        }
    }

    // Point loop.
    std::vector<MPhiPoint> pts;
    double nominal_M = 0.0;
    double m_max = -PRESTRESSED_INF;
    const double eps_pc = conc.Ec == 0 ? 0.0 : py_max(0.0, sec.f_pc / conc.Ec);
    const double eps_pc_term = PS_TERM_EPSPC.get() ? eps_pc : 0.0;
    const double eps_pc_nom = PS_MN_EPSPC.get() ? eps_pc : 0.0;
    const double step_ext = phis.size() >= 2 ? phis[phis.size() - 1] - phis[phis.size() - 2]
                                             : phi_ult / std::max(o.n_points, 1);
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
        MPhiPoint pt = point_at(phi, neg_t);
        if (newton && !neg_t) pt = detail::newton_root_point(sec, conc, P, phi, ns, pt);
        if (o.adjust_softening) {
            if (pt.M < m_max) {
                pt.M = m_max;
                if (phi > 0) pt.EI = pt.M / phi;
            } else {
                m_max = pt.M;
            }
        }
        if (!pt.converged && (has_cfcc || detail::spalling_active(sec, conc, pt.c, phi)) &&
            std::any_of(pts.begin(), pts.end(), [](const MPhiPoint& p) { return p.converged; }))
            break;
        pts.push_back(pt);
        if (MPHI_M_NEG_STOP.get() && pt.M < 0.0) break;
        if (nominal_M == 0.0 && pts.size() >= 2) {
            const MPhiPoint& p0 = pts[pts.size() - 2];
            const MPhiPoint& p1 = pts.back();
            if (p0.eps_comp > 0 && p0.eps_comp + eps_pc_nom < o.eps_comp_limit &&
                o.eps_comp_limit <= p1.eps_comp + eps_pc_nom) {
                const double f = (o.eps_comp_limit - eps_pc_nom - p0.eps_comp) / (p1.eps_comp - p0.eps_comp);
                nominal_M = p0.M + f * (p1.M - p0.M);
            }
        }
        // A shallow neutral axis ends the curve only without net tension:
        // under tension the axis starts outside the section or close to the
        // compression face at the first curvature already and moves in as
        // the section bends, so the rule would cut the curve at its start.
        if ((pt.eps_comp + eps_pc_term >= eps_term_x && eps_term_x > 0) ||
            (P >= 0.0 && pt.converged && pt.c < PS_C_MIN_PER_H * sec.h))
            break;
        if (pts.size() >= static_cast<std::size_t>(MPHI_MAX_TABLE_POINTS)) break;
    }

    if (nominal_M == 0.0 && !pts.empty()) {
        std::span<const MPhiPoint> candidates(pts);
        if (pts.size() > 1) candidates = candidates.first(pts.size() - 1);
        if (std::none_of(candidates.begin(), candidates.end(), [](const MPhiPoint& p) { return p.converged; }))
            candidates = std::span<const MPhiPoint>(pts);
        nominal_M = detail::fallback_nominal_moment(candidates);
    }
    return {std::move(pts), nominal_M};
}

}  // namespace kelvara::core::moment_curvature
