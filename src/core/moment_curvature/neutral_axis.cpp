// The bracket and bisection of a point's monotone root, the cracking
// threshold, the reference program's finder and the Newton-from-centre root.
#include "core/moment_curvature/neutral_axis.h"

#include <bit>
#include <cctype>
#include <cstdint>
#include <cmath>
#include <optional>
#include <string>

#include "core/base/errors.h"
#include "core/moment_curvature/pyops.h"
#include "core/moment_curvature/roots.h"
#include "core/moment_curvature/slices.h"
#include "core/moment_curvature/switches.h"

namespace kelvara::core::moment_curvature {

// The tension flag stays fixed for the whole search, unlike in the finder, where it follows the
// trial depth. The force is taken to rise with c, so a force above P pulls the upper end down.
BracketResult detail::bracket_root(const FiberSection& sec, const Concrete& conc_k, double P, double phi, int nslices,
                         double tol, int max_iter, bool neglect_tension, double lo, double hi, double h) {
    check_nslices(nslices);
    auto F = [&](double c) { return section_forces(sec, conc_k, c, phi, nslices, neglect_tension); };
    return bracket_and_bisect(F, P, lo, hi, h, tol, max_iter);
}

// Precompression postpones cracking, and a negative f_pc counts as none: eps_r = -0.0001, f_pc = 3
// and Ec = 30000 give 0.0001 + 0.0001 = 0.0002.
double detail::cracking_strain(const FiberSection& sec, const Concrete& conc) {
    if (conc.Ec <= 0) return std::fabs(conc.eps_r);
    const double f_pc = sec.f_pc != 0.0 ? sec.f_pc : 0.0;
    return std::fabs(conc.eps_r) + py_max(0.0, f_pc / conc.Ec);
}

VordaRootResult detail::vorda_root(const std::function<double(double)>& F, double h, bool si, int maxit) {
    const double delta = si ? 2.54e-9 : 1e-7;
    // Compared with the step in c, not with the residual.
    const double tol = si ? 2.54e-8 : 1e-6;
    double c_cur = h * 0.5;
    double c_prev = c_cur;
    double best_c = c_cur;
    double R_last = F(h * 0.5);
    double R_prev2 = R_last;
    std::optional<double> best_R;
    for (int it = 0; it < maxit; ++it) {
        // From the third pass on, R_k1 is the residual one trial back and R_prev2 two trials back,
        // while Rc belongs to the present depth.
        const double R_k1 = R_last;
        const double c = c_cur;
        const double Rc = F(c);
        R_last = Rc;
        const double Rm = F(c - delta);
        // F(c + delta) has to be the last call of the pass: the returned c_M is that depth, so its
        // moment can come from the kept evaluation.
        const double D = (F(c + delta) - Rm) * 0.5 / delta;
        const double bR = it == 0 ? Rc : *best_R;
        const double bc = it == 0 ? c : best_c;
        best_c = std::fabs(bR) <= std::fabs(Rc) ? bc : c;
        // With a zero slope the step is a mere placeholder, since the depth then moves by halving
        // and the convergence test refuses D == 0.
        const double step = D != 0.0 ? -Rc / D : 1e-8;
        bool bisect = false;
        // Halving replaces a Newton step that would leave the interval of the last two depths
        // after a sign change: c_prev = 100, c = 140 and step = 30 would reach 170, so the next
        // trial is 120.
        if (it > 1 && R_prev2 * R_k1 < 0.0 && c_prev != c) {
            const double lo = py_min(c_prev, c);
            const double hi = py_max(c_prev, c);
            bisect = (c + step > hi) || (c + step < lo);
        }
        double c_new;
        if (D == 0.0 || bisect) {
            c_new = (c_prev + c) * 0.5;
        } else {
            c_new = c + step;
            best_c = (c_prev + c) * 0.5;
        }
        // Returns before the convergence test, so the last permitted pass reports failure even if
        // its step was tiny.
        if (it == maxit - 1) return {c_new, false, c + delta};
        if (!best_R || std::fabs(Rc) < std::fabs(*best_R)) best_R = Rc;
        const double c_current = c;
        c_cur = c_new;
        if (std::fabs(step) <= tol && D != 0.0) {
            c_cur = best_c;
            // Converged only if no earlier residual was smaller; otherwise the search goes on from
            // best_c, which after a Newton step is the midpoint of the last two depths.
            if (std::fabs(Rc) <= std::fabs(*best_R)) return {c_new, true, c + delta};
        }
        R_prev2 = R_k1;
        c_prev = c_current;
    }
    // Reached only when maxit is zero or less; the result is then h/2, not converged.
    return {c_cur, false, c_cur};
}

namespace {

// The last section force evaluation of a finder run, kept so that a depth
// asked twice in a row (the start depth, the moment's depth after the last
// iteration) is integrated once. The integration is a pure function of its
// arguments, so the kept value is the value a new evaluation would give.
struct LastForceEvaluation {
    // Depths are matched by bit pattern, so 0.0 and -0.0 are separate keys and a NaN depth can
    // still match itself.
    std::uint64_t c_bits = 0;
    bool neg = false;
    bool is_present = false;
    ForceMoment force_moment{};

    template <class Computation>
    ForceMoment fetch(double c, bool neg_, Computation&& compute) {
        const auto bits = std::bit_cast<std::uint64_t>(c);
        if (is_present && bits == c_bits && neg_ == neg) return force_moment;
        // The key is stored after compute returns, so an evaluation that throws leaves the former
        // entry intact.
        force_moment = compute();
        c_bits = bits;
        neg = neg_;
        is_present = true;
        return force_moment;
    }
};

bool is_si_units(const Concrete& conc) {
    std::string u = conc.units;
    for (char& ch : u) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return u == "SI";
}

}  // namespace

std::tuple<double, double, bool> detail::vorda_point_root(const FiberSection& sec, const Concrete& conc, double P,
                                                   double phi, int nslices, bool neglect_tension, double c,
                                                   double M, bool conv) {
    check_nslices(nslices);
    const double er = detail::cracking_strain(sec, conc);
    const double edge = sec.conc_tens_edge;
    // In pure mode the edge strain alone decides whether concrete tension is dropped; otherwise
    // the caller's neglect_tension can force it too.
    const bool pure_mode = general_root_mode() == "murni" || (RC_EDGE_ROOT.get() && !sec.prestressed);
    auto flag_at = [&](double cc) {
        // With phi = 0.00001, edge = 400 and er = 0.0002, a trial at 150 gives 0.0025 and passes
        // the limit, while one at 390 gives 0.0001 and does not.
        const bool edge_limit = phi * (edge - cc) >= er;
        return pure_mode ? edge_limit : (neglect_tension || edge_limit);
    };
    LastForceEvaluation last_forces;
    auto force_moment = [&](double cc) {
        const bool neg = flag_at(cc);
        return last_forces.fetch(cc, neg, [&] { return section_forces(sec, conc, cc, phi, nslices, neg); });
    };
    auto F = [&](double cc) { return force_moment(cc).first - P; };
    VordaRootResult r{};
    try {
        r = detail::vorda_root(F, sec.h, is_si_units(conc));
    } catch (const ValueError&) {
        return {c, M, conv};
    } catch (const ArithmeticError&) {
        return {c, M, conv};
    }
    if (!r.converged && DISCARD_FAILED_ROOT.get()) return {c, M, false};
    // A root within 1e-9 * h of an already converged c changes nothing, so M is not disturbed by
    // the small offset between c and c_M.
    if (!r.converged || std::isnan(r.c) || (conv && std::fabs(r.c - c) <= 1e-9 * sec.h)) return {c, M, conv};
    const double M_l = force_moment(r.c_M).second;
    // A moment that is zero, negative or NaN rejects the finder's root.
    if (M_l > 0.0) return {r.c, M_l, true};
    return {c, M, conv};
}

// Solves on the unspalled law and lets the edge strain alone set the tension flag. Without
// must_converge, a run that fails still returns its last depths, with nothing to mark them as
// unconverged.
std::pair<double, double> detail::newton_root(const FiberSection& sec, const Concrete& conc, double P, double phi,
                                       int nslices, bool must_converge) {
    check_nslices(nslices);
    const double er = detail::cracking_strain(sec, conc);
    const double edge = sec.conc_tens_edge;
    std::shared_ptr<const Concrete> intact;
    if (conc.spall) intact = detail::unspalled(conc);
    const Concrete& k = intact ? *intact : conc;
    LastForceEvaluation last_forces;
    auto F = [&](double c) {
        const bool neg = phi * (edge - c) >= er;
        return last_forces.fetch(c, neg, [&] { return section_forces(sec, k, c, phi, nslices, neg); }).first - P;
    };
    const VordaRootResult r = detail::vorda_root(F, sec.h, is_si_units(conc));
    if (must_converge && !r.converged) throw ArithmeticError("akar sumbu netral tak konvergen");
    return {r.c, r.c_M};
}

int detail::cracked_slice_count(const FiberSection& sec, const Concrete& conc, double c, double phi, int nslices) {
    check_nslices(nslices);
    const double t = sec.h / nslices;
    const auto section_areas = slice_areas(sec, nslices);
    int n = 0;
    for (int j = 0; j < nslices; ++j) {
        if (!(section_areas->concrete_part[static_cast<std::size_t>(j)] > 0.0)) continue;
        // Compares with the signed eps_r itself, without the precompression part that
        // cracking_strain adds.
        if (phi * (c - (j + 0.5) * t) + sec.conc_prestrain < conc.eps_r) ++n;
    }
    return n;
}

// Replaces pt only if the finder converges, its cracked-slice count differs from pt's, the tension
// edge stays below the cracking strain and the moment is positive; otherwise pt comes back
// unchanged.
MPhiPoint detail::newton_root_point(const FiberSection& sec, const Concrete& conc, double P, double phi, int nslices,
                             const MPhiPoint& pt) {
    // Checked before the guarded search, which would take it for a failed root.
    check_nslices(nslices);
    double c_n = 0.0;
    double c_M = 0.0;
    try {
        std::tie(c_n, c_M) = detail::newton_root(sec, conc, P, phi, nslices, true);
    } catch (const ValueError&) {
        return pt;
    } catch (const ArithmeticError&) {
        return pt;
    }
    if (phi <= 0) return pt;
    if (detail::cracked_slice_count(sec, conc, c_n, phi, nslices) == detail::cracked_slice_count(sec, conc, pt.c, phi, nslices)) return pt;
    if (phi * (sec.conc_tens_edge - c_n) >= detail::cracking_strain(sec, conc)) return pt;
    std::shared_ptr<const Concrete> intact;
    if (conc.spall) intact = detail::unspalled(conc);
    // Concrete tension is kept because the edge was just found uncracked at c_n. The moment is
    // taken at c_M, while the reported depth is c_n.
    const auto [N, M] = section_forces(sec, intact ? *intact : conc, c_M, phi, nslices, false);
    (void)N;
    if (!(M > 0.0)) return pt;
    const StressColumns k = detail::stress_columns(sec, conc, c_n, phi, nslices, false);
    MPhiPoint newer = pt;
    newer.c = c_n;
    newer.M = M;
    newer.EI = M / phi;
    newer.eps_comp = phi * c_n;
    newer.eps_tens = phi * (c_n - sec.h);
    newer.sig_conc = k.sig_conc;
    newer.sig_conf = k.sig_conf;
    newer.sig_steel = k.sig_steel;
    return newer;
}

}  // namespace kelvara::core::moment_curvature
