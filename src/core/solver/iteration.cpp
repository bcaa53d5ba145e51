#include "core/solver/iteration.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/base/errors.h"
#include "core/solver/band.h"
#include "core/solver/diagnostics.h"
#include "core/solver/edge_response.h"
#include "core/solver/finite.h"
#include "core/solver/side_resistance.h"
#include "core/solver/tip_secant.h"

namespace kelvara::core::solver::detail {

using evaluators::EI_HEAD_TWIN;
using evaluators::R_SETTLE;
using evaluators::R_SETTLE_MCAP;

// The largest element and the index of its first occurrence; a NaN wins at
// once, as the largest of an array holding a NaN is NaN. Two running maxima
// over alternate entries halve the chain of comparisons: of equal values
// the lower index is taken, as a single pass would keep the first.
std::pair<double, std::size_t> largest_entry(const double* a, std::size_t n) {
    double v0 = a[0], v1 = n > 1 ? a[1] : a[0];
    std::size_t k0 = 0, k1 = n > 1 ? 1 : 0;
    bool nan = std::isnan(v0) | std::isnan(v1);
    std::size_t i = 2;
    for (; i + 1 < n; i += 2) {
        nan |= std::isnan(a[i]) | std::isnan(a[i + 1]);
        if (a[i] > v0) {
            v0 = a[i];
            k0 = i;
        }
        if (a[i + 1] > v1) {
            v1 = a[i + 1];
            k1 = i + 1;
        }
    }
    if (i < n) {
        nan |= std::isnan(a[i]);
        if (a[i] > v0) {
            v0 = a[i];
            k0 = i;
        }
    }
    if (nan)
        for (std::size_t j = 0; j < n; ++j)
            if (std::isnan(a[j])) return {a[j], j};
    if (v1 > v0 || (v1 == v0 && k1 < k0)) return {v1, k1};
    return {v0, k0};
}

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

double dot(const std::vector<double>& a, const std::vector<double>& b) {
    double s = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) s += a[i] * b[i];
    return s;
}

void stop_singular(IterationState& st, std::int64_t node, double pivot) {
    st.abort_reason = "singular";
    st.singular_node = node;
    st.singular_pivot = pivot;
}

// The zero-pivot test of an assembled system. An error of the test itself
// (a non-finite entry in the reduced matrix of a prescribed-deflection head)
// counts as singular: a solve reports every failure of its system as an
// abort, never as an exception.
bool band_zero_pivot(const std::vector<double>& ab, bool& flag_error) {
    flag_error = false;
    const DenseMatrix A = band_to_dense(ab);
    try {
        return zero_pivot(A);
    } catch (const ValueError&) {
        flag_error = true;
        return true;
    }
}

// The pass's distributed load: the given one, plus the side-resistance load
// of the deflections the pass starts from.
void pass_loads(SolveContext& s) {
    const SolveArgs& a = *s.args;
    std::copy(s.w_dist.begin(), s.w_dist.end(), s.w_eff.begin());
    if (a.side_resist) {
        // The load lags one solution behind: it comes from the deflections
        // this pass starts from.
        detail::SideLoad bs = detail::iteration_side_load(*a.side_resist, a.b, s.y_real, s.N, s.h);
        for (std::size_t m = 0; m < bs.w_eq.size() && m < s.w_eff.size(); ++m) s.w_eff[m] = s.w_dist[m] + bs.w_eq[m];
        s.wdip = std::move(bs.wdip);
    }
}

// What the assembly of pass it reads: the state's arrays, the head
// condition and the tip springs' secants at the previous deflections.
AssemblyArgs assembly_args(SolveContext& s) {
    const SolveArgs& a = *s.args;
    const std::int64_t N = s.N;
    const double h = s.h;
    AssemblyArgs r;
    r.N = N;
    r.h = h;
    r.Px = s.Px;
    r.R = s.R.data();
    r.Es = s.Es.data();
    r.trib = s.trib.data();
    r.w_eff = s.w_eff.data();
    r.use_km_sm = s.has_es_start && s.st.it == 1;
    if (r.use_km_sm)
        for (std::int64_t m = 0; m <= N; ++m) s.km_sm[m] = s.Es_curve0[m] * s.trib[m];
    r.km_sm = s.km_sm.data();
    r.sm_force = s.sm_force.data();
    r.kind = a.head_bc.kind;
    r.v1 = a.head_bc.v1;
    r.v2 = a.head_bc.v2;
    r.rn_twin = TIP_SHEAR_RN.get();
    r.V0 = a.V0;
    r.spring_mode = s.spring_mode;
    const std::vector<double>& y = s.y_real;
    if (a.tip_moment_curve && !a.tip_moment_curve->empty()) {
        double th = 0.0;
        if (N >= 2)
            th = ((3.0 * y[N] - 4.0 * y[N - 1]) + y[N - 2]) / (2.0 * h);
        else if (N == 1)
            th = (y[N] - y[N - 1]) / h;
        r.th_tip = th;
        r.k_th = detail::tip_secant_arrays(s.tipm_x.data(), s.tipm_v.data(), s.tipm_x.size(), th);
        r.has_kth = r.k_th != 0.0;
    }
    if (a.tip_shear_spring) {
        r.has_ktip = true;
        r.k_tip = *a.tip_shear_spring;
    }
    if (a.tip_shear_curve) {
        r.has_ktip = true;
        r.k_tip = detail::tip_secant_arrays(s.tipv_x.data(), s.tipv_v.data(), s.tipv_x.size(), y[N]);
    }
    r.u_prev = s.u.data();
    r.conc_i = s.conc.ii.data();
    r.conc_v = s.conc.vv.data();
    r.n_conc = s.conc.ii.size();
    return r;
}

// Assembles and solves pass it; false when the pass ends the iteration.
bool assemble_and_solve(SolveContext& s) {
    IterationState& st = s.st;
    const std::int64_t N = s.N;
    s.R_matrix = s.R;
    s.Es_matrix = s.Es;
    s.matrix_not_from_curves = !s.ev->moduli_from_curves() || (s.has_es_start && st.it == 1);
    if (s.matrix_not_from_curves) s.yrel_matrix = s.yrel;
    pass_loads(s);
    const AssemblyArgs r = assembly_args(s);

    s.ab_finite = false;
    const bool km_all_zero = assemble(r, s.ab.data(), s.rhs.data());

    // No soil spring at all: a zero pivot ends the solve before the solve.
    if (R11_ZERO_SOIL.get() && km_all_zero) {
        bool flag_error = false;
        if (band_zero_pivot(s.ab, flag_error)) {
            if (flag_error) {
                const auto [row, pv] = detail::small_pivot_diagnostic(band_to_dense(s.ab));
                stop_singular(st, row, pv);
            } else {
                stop_singular(st, 4, 0.0);
            }
            return false;
        }
    }
    const int M = static_cast<int>(N + 5);
    const int status = solve_band(M, s.ab.data(), s.rhs.data(), s.work_ab.data(), s.ipiv.data(), s.x.data());
    // A band the solve took holds no NaN or infinity: the solve looks
    // before it factors.
    s.ab_finite = status != BAND_NONFINITE;
    if (status != BAND_OK) {
        const auto [row, pv] = detail::small_pivot_diagnostic(band_to_dense(s.ab));
        stop_singular(st, row, pv);
        return false;
    }
    s.u_prev.swap(s.u);
    s.u.swap(s.x);
    return true;
}

void record_history(IterationState& st, HistoryEntry e) {
    if (!FULL_HISTORY.get() && st.history.size() >= 5) st.history.erase(st.history.begin());
    st.history.push_back(e);
}

// The geometric extrapolation of slowly converging iterates (switched off
// by default).
void extrapolate(SolveContext& s) {
    IterationState& st = s.st;
    const std::size_t n = s.y_real.size();
    if (st.accel_block > 0) {
        st.accel_block -= 1;
        return;
    }
    if (!st.has_dy_prev) return;
    const double n_now = std::sqrt(dot(s.dy_vec, s.dy_vec));
    const double n_prev = std::sqrt(dot(s.dy_prev_vec, s.dy_prev_vec));
    if (!(n_now > 0.0 && n_prev > 0.0)) return;
    const double r_geo = n_now / n_prev;
    const double cos = dot(s.dy_vec, s.dy_prev_vec) / (n_now * n_prev);
    if (!(0.9 <= r_geo && r_geo <= 0.995 && cos > 0.99)) {
        st.accel_streak = 0;
        return;
    }
    st.accel_streak += 1;
    if (st.accel_streak < 3) return;
    const double f = std::min(r_geo / (1.0 - r_geo), 30.0);
    for (std::size_t m = 0; m < n; ++m) {
        s.y_ext[m] = s.y_real[m] + s.dy_vec[m] * f;
        s.R_ext[m] = s.R[m] + s.dR_vec[m] * f;
    }
    for (std::size_t m = 0; m < n; ++m)
        if (!std::isfinite(s.y_ext[m]) || !std::isfinite(s.R_ext[m]) || !(s.R_ext[m] > 0.0)) return;
    s.y_real = s.y_ext;
    s.R = s.R_ext;
    for (std::size_t m = 0; m < n; ++m) s.u[m + 2] = s.y_ext[m];
    if (GHOST_NODE_JUMP.get()) {
        const std::size_t N = n - 1;
        for (std::size_t r : {std::size_t{0}, std::size_t{1}, N + 3, N + 4}) s.u[r] = s.u[r] + (s.u[r] - s.u_prev[r]) * f;
    }
    for (std::size_t m = 0; m < n; ++m) s.yrel[m] = s.y_ext[m] - s.soil_move[m];
    s.ev->es_all(s.yrel, s.Es);
    s.R_matrix = s.R;
    st.accel_n += 1;
    st.accel_last_it = st.it;
    st.accel_streak = 0;
    st.accel_block = 3;
    st.best_dy = INF;
    st.best_it = st.it;
    s.ev->hold_progress();
}

// The deflection limit of the solve and the rule that applies it.
struct DeflectionLimit {
    bool has_limit = false;
    double bound = 0.0;
    bool grace_rule = false;
};

// The sweep of take_solution (iteration.h). Out of line and on pointers
// that alias nothing, so that the running values stay in registers
// (inlined, the running maximum was kept on the stack, a store and a load
// per node); four running maxima over every fourth node keep the chain of
// comparisons short.
[[gnu::noinline]] SolutionSweep sweep_impl(const double* __restrict u, const double* __restrict y_real,
                                           double* __restrict y_new, double* __restrict dy_abs, std::size_t n) {
    std::uint64_t carries = 0;
    double top[4] = {0.0, 0.0, 0.0, 0.0};
    std::size_t m = 0;
    for (; m + 4 <= n; m += 4)
        for (std::size_t k = 0; k < 4; ++k) {
            const double y = u[m + k];
            y_new[m + k] = y;
            carries |= finite_carry(y);
            const double a = std::fabs(y);
            top[k] = top[k] < a ? a : top[k];
            dy_abs[m + k] = std::fabs(y - y_real[m + k]);
        }
    for (; m < n; ++m) {
        const double y = u[m];
        y_new[m] = y;
        carries |= finite_carry(y);
        const double a = std::fabs(y);
        top[0] = top[0] < a ? a : top[0];
        dy_abs[m] = std::fabs(y - y_real[m]);
    }
    const double top01 = top[0] < top[1] ? top[1] : top[0], top23 = top[2] < top[3] ? top[3] : top[2];
    return {(carries & FINITE_SIGN) == 0, top01 < top23 ? top23 : top01};
}

// Takes the pass's deflections into y_new, with their largest magnitude
// (the largest |y| from 0.0) and each node's change from y_real into
// dy_abs, in one sweep over the nodes; false, with the solve stopped as
// singular at the first node that is not finite, when one is not. Equal
// magnitudes have equal bits, so the running maximum of the sweep is the
// largest magnitude whatever order it meets them in.
bool take_solution(SolveContext& s, double& ymax_abs) {
    const std::size_t n = s.y_real.size();
    const SolutionSweep w = sweep_solution(s.u.data() + 2, s.y_real.data(), s.y_new.data(), s.dy_abs.data(), n);
    ymax_abs = w.top;
    if (w.finite) return true;
    for (std::size_t m = 0; m < n; ++m)
        if (!std::isfinite(s.y_new[m])) {
            stop_singular(s.st, static_cast<std::int64_t>(m) + 2, NaN);
            s.y_real = s.y_new;
            return false;
        }
    return true;
}

// Whether the pass breaks the deflection limit: at once past the first
// passes, or under the grace rule only after three passes in a row.
bool limit_broken(IterationState& st, const DeflectionLimit& lim, std::int64_t it, double y0, double ymax_abs) {
    bool r9 = false;
    if (!lim.grace_rule) {
        r9 = lim.has_limit && it > R9_MIN_ITERATIONS.get() && detail::r9_value(y0, ymax_abs) > lim.bound;
    } else if (lim.has_limit && ymax_abs > lim.bound) {
        st.over_limit += 1;
        r9 = it > OVERLOAD_GRACE.get() && st.over_limit >= 3;
    } else {
        st.over_limit = 0;
    }
    return r9;
}

// The largest change of the pass and the row of its node.
struct PassChange {
    double dmax;
    std::int64_t row;
};

PassChange measure_change(const SolveContext& s) {
    const std::size_t n = s.y_real.size();
    const auto [dmax, kmax] = largest_entry(s.dy_abs.data(), n);
    return {dmax, static_cast<std::int64_t>(kmax) + 2};
}

// Reports and keeps the pass's change; gives the change the convergence
// test reads.
double record_change(SolveContext& s, const PassChange& c) {
    const SolveArgs& a = *s.args;
    IterationState& st = s.st;
    const std::size_t n = s.y_real.size();
    const std::int64_t it = st.it;
    st.max_dy = c.dmax;
    const double conv_dy =
        (CONV_SKIP_HEAD.get() && n >= 2) ? largest_entry(s.dy_abs.data() + 1, n - 1).first : st.max_dy;
    if (a.iter_cb) a.iter_cb(it, s.y_new[0], st.max_dy, c.row, s.dy_abs);
    record_history(st, {it, s.y_new[0], st.max_dy, c.row,
                       std::isfinite(st.prev_dy) ? std::fabs(st.max_dy - st.prev_dy) : st.max_dy});
    if (st.max_dy < st.dy_min_all) st.dy_min_all = st.max_dy;

    // Adaptive EI damping.
    if (EI_ADAPTIVE_DAMPING.get() && a.mphi_adaptive && it > 5 && st.max_dy > st.prev_dy && st.ei_relax > 0.06)
        st.ei_relax = st.ei_relax * 0.7;

    st.previous_max_dy = std::isfinite(st.prev_dy) ? std::optional<double>(st.prev_dy) : std::nullopt;
    st.prev_dy = st.max_dy;
    return conv_dy;
}

// Moves to the new deflections, under-relaxed when asked; the soil moduli
// there are evaluated by evaluate_moduli.
void take_step(SolveContext& s) {
    const SolveArgs& a = *s.args;
    const std::size_t n = s.y_real.size();
    if (a.relax != 1.0)
        for (std::size_t m = 0; m < n; ++m) s.y_new[m] = s.y_real[m] + a.relax * (s.y_new[m] - s.y_real[m]);
    for (std::size_t m = 0; m < n; ++m) s.dy_vec[m] = s.y_new[m] - s.y_real[m];
    s.y_real.swap(s.y_new);
    for (std::size_t m = 0; m < n; ++m) s.yrel[m] = s.y_real[m] - s.soil_move[m];
}

void evaluate_moduli(SolveContext& s) { s.ev->es_all(s.yrel, s.Es); }

// Whether the EI update may extrapolate, which evaluates the moduli at the
// extrapolated deflections itself.
bool may_extrapolate(const SolveContext& s) {
    return s.ev->has_ei() && !s.args->mphi_adaptive && ACCEL_ACTIVE.get();
}

// The EI update from the new curvatures, the head twin and the
// extrapolation; gives the largest relative change of EI.
double update_stiffness(SolveContext& s) {
    const SolveArgs& a = *s.args;
    IterationState& st = s.st;
    const std::size_t n = s.y_real.size();
    double max_dR = 0.0;
    if (!s.ev->has_ei()) return max_dR;
    s.R_prev = s.R;
    max_dR = s.ev->update_ei(s.u, s.y_real, s.R, s.h2, st.ei_relax);
    if (EI_HEAD_TWIN && n > 1) {
        s.R[1] = s.R[0];
        const double dd = std::fabs(s.R[1] - s.R_prev[1]) / std::max(std::fabs(s.R_prev[1]), 1e-30);
        if (dd > max_dR) max_dR = dd;
    }
    for (std::size_t m = 0; m < n; ++m) s.dR_vec[m] = s.R[m] - s.R_prev[m];
    if (!a.mphi_adaptive && ACCEL_ACTIVE.get()) extrapolate(s);
    s.dy_prev_vec = s.dy_vec;
    st.has_dy_prev = true;
    return max_dR;
}

// Whether the pass ends the iteration by converging: converged, or stopped
// when its deflection is beyond the limit and the rules refuse it.
bool finished_converged(SolveContext& s, double conv_dy, double max_dR, bool beyond_limit) {
    const SolveArgs& a = *s.args;
    IterationState& st = s.st;
    const double r_settle = (s.ev->has_ei() && s.ev->has_mcap()) ? R_SETTLE_MCAP : R_SETTLE;
    const bool settled = !a.require_r_settle || !s.ev->has_ei() || max_dR < r_settle;
    if (!(conv_dy < a.tol && settled && st.it >= 6)) return false;
    // A node settling at the edge of its band has converged only once it
    // stands there; the moduli at the new deflections tell.
    if (!s.ev->moduli_from_curves() && !s.ev->hold_settled()) return false;
    if (beyond_limit) {
        if (!detail::r9_accept_converged()) {
            st.abort_reason = "excessive_deflection";
            return true;
        }
        bool flag_error = false;
        if (band_zero_pivot(s.ab, flag_error)) {
            if (flag_error) {
                const auto [r, pv] = detail::small_pivot_diagnostic(band_to_dense(s.ab));
                stop_singular(st, r, pv);
            } else {
                stop_singular(st, 4, 0.0);
            }
            return true;
        }
    }
    st.converged = true;
    return true;
}

// Whether the stagnation brake ends the iteration; marks progress, or pins
// the nodes cycling across their hold band after a stretch without it.
bool stagnated(SolveContext& s) {
    const SolveArgs& a = *s.args;
    IterationState& st = s.st;
    const std::int64_t it = st.it;
    const std::int64_t window = st.best_dy < a.tol * STAGNATION_TOL_RATIO.get() ? STAGNATION_WINDOW_NEAR.get()
                                                                              : STAGNATION_WINDOW.get();
    if (st.max_dy < st.best_dy * 0.98) {
        st.best_dy = st.max_dy;
        st.best_it = it;
        s.ev->hold_progress();
    } else if (a.stagnation_brake && it - st.best_it >= window) {
        return true;
    } else if (it - st.best_it >= HOLD_PIN_WINDOW) {
        // Nodes flipping across the edge of their hold band, or crawling
        // along a flat run of their moment-curvature law, keep such a solve
        // from settling.
        s.ev->hold_pin(s.yrel, s.Es);
        s.ev->cross_flat_runs();
    }
    return false;
}

}  // namespace

SolutionSweep sweep_solution(const double* u, const double* y_real, double* y_new, double* dy_abs, std::size_t n) {
    return sweep_impl(u, y_real, y_new, dy_abs, n);
}

void iterate(SolveContext& s) {
    const SolveArgs& a = *s.args;
    IterationState& st = s.st;
    DeflectionLimit lim;
    lim.has_limit = a.max_deflection && *a.max_deflection != 0.0;
    lim.bound = lim.has_limit ? *a.max_deflection : 0.0;
    lim.grace_rule = R9_RULE.get().is("grace20_maks3");
    // Nodes settling at their bands' edges read how each pass's band
    // answers their moduli.
    BandEdgeResponse response(s);
    s.ev->hold_response(&response);
    struct Unhook {
        Evaluation* ev;
        ~Unhook() { ev->hold_response(nullptr); }
    } unhook{s.ev};

    for (std::int64_t it = 1; it <= a.max_iter; ++it) {
        st.it = it;
        if (!assemble_and_solve(s)) return;
        double ymax_abs = 0.0;
        if (!take_solution(s, ymax_abs)) return;
        const bool r9 = limit_broken(st, lim, it, s.y_new[0], ymax_abs);
        const PassChange change = measure_change(s);
        // A runaway deflection is excessive whatever the limit: after the
        // first pass, whose change is the whole step from the starting guess,
        // an iteration that settles never moves a node by more than the
        // pile's own length. One that does is growing without bound, and
        // would otherwise end at the stagnation stop, or once the soil
        // springs vanish against the pile's stiffness in rounding, as
        // converged.
        const bool running_away = it >= 2 && change.dmax > a.length;
        if (r9 || running_away) {
            st.abort_reason = "excessive_deflection";
            st.max_dy = change.dmax;
            if (a.iter_cb) a.iter_cb(it, s.y_new[0], st.max_dy, change.row, s.dy_abs);
            s.y_real = s.y_new;
            return;
        }
        const double conv_dy = record_change(s, change);
        take_step(s);
        // The moduli at the new deflections serve the next pass: a pass that
        // converges leaves them unread, and nothing before the test reads
        // them but an extrapolation, which comes after them as it always has.
        // So do the moduli of a solve settling nodes at their bands' edges,
        // whose convergence they judge.
        const bool extrapolating = may_extrapolate(s);
        const bool early = extrapolating || !s.ev->moduli_from_curves();
        if (early) evaluate_moduli(s);
        const double max_dR = update_stiffness(s);
        if (finished_converged(s, conv_dy, max_dR, lim.has_limit && ymax_abs > lim.bound)) return;
        if (!early) evaluate_moduli(s);
        if (stagnated(s)) return;
    }
}

}  // namespace kelvara::core::solver::detail
