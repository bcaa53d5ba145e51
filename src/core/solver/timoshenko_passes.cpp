// The passes of the Timoshenko element solve: each assembles the beam band
// with the secant soil springs of the previous deflections, solves it, and
// stops on convergence of the two top nodes, an excessive deflection, a
// singular system or stagnation.
#include <algorithm>
#include <cmath>

#include "core/base/errors.h"
#include "core/solver/band.h"
#include "core/solver/diagnostics.h"
#include "core/solver/edge_response.h"
#include "core/solver/side_resistance.h"
#include "core/solver/timoshenko_state.h"
#include "core/solver/tip_secant.h"

namespace kelvara::core::solver::detail {

namespace {

// One pass's system: the beam band with the soil springs on the
// deflections, the tip springs and the head condition, and its loads.
void assemble_pass(const SolveArgs& a, const FemSetup& s, FemState& st, std::int64_t it, DenseMatrix& ab,
                   std::vector<double>& F) {
    const std::size_t n = s.n, N = s.N;
    const double h = s.h;
    const std::vector<double>& trib = s.trib;
    st.Es_matrix = st.Es;
    for (std::size_t k = 0; k < n; ++k) {
        st.ks[k] = (st.Es_matrix[k] * trib[k]) * h;
        ab(3, 2 * k) += st.ks[k];
    }
    const bool use_curve0 = it == 1 && a.es_start.has_value();
    for (std::size_t k = 0; k < n; ++k) {
        const double km = use_curve0 ? (st.Es_curve0[k] * trib[k]) * h : st.ks[k];
        F[2 * k] = s.Xb[k] + km * s.smg[k];
    }
    if (st.side_f) {
        const std::vector<double> w = detail::side_dipole_load(*st.side_f, st.bn, h, st.y);
        for (std::size_t k = 0; k < n; ++k) {
            st.Xs[k] = (w[k] * trib[k]) * h;
            F[2 * k] += st.Xs[k];
        }
    }
    // The tip springs are on the diagonal whatever the tip spring mode:
    // a spring force taken from the previous solution feeds each error
    // back multiplied by the spring times the tip compliance, and
    // diverges once that product exceeds one. Their secants still follow
    // the previous solution.
    if (a.tip_shear_curve) ab(3, 2 * N) += tip_secant(*a.tip_shear_curve, st.y[N]);
    if (a.tip_moment_curve && !a.tip_moment_curve->empty())
        ab(3, 2 * N + 1) += tip_secant(*a.tip_moment_curve, st.u[2 * N + 1]);
    const int kind = a.head_bc.kind;
    const double v1 = a.head_bc.v1, v2 = a.head_bc.v2;
    if (kind == BC_SHEAR_MOMENT) {
        F[0] += v1;
        F[1] -= v2;
    } else if (kind == BC_SHEAR_SLOPE) {
        F[0] += v1;
    } else if (kind == BC_SHEAR_ROTSTIFF) {
        F[0] += v1;
        ab(3, 1) += v2;
    } else if (kind == BC_DEFL_MOMENT) {
        F[1] -= v2;
    }
    if (kind == BC_DEFL_MOMENT || kind == BC_DEFL_SLOPE) detail::fix_band_dof(ab, F, 0, v1);
    if (kind == BC_SHEAR_SLOPE || kind == BC_DEFL_SLOPE) detail::fix_band_dof(ab, F, 1, v2);
}

// Solves the pass into u and its deflections into y_new; false, with the
// abort reason set, for a singular system or a deflection not finite.
bool solve_pass(const DenseMatrix& ab, const std::vector<double>& F, FemState& st) {
    try {
        std::vector<double> sol = detail::solve_fem_band(ab, F);
        st.u.swap(sol);
    } catch (const LinAlgError&) {
        st.abort_reason = "singular";
        return false;
    } catch (const ValueError&) {
        st.abort_reason = "singular";
        return false;
    }
    bool finite_check = true;
    for (std::size_t k = 0; k < st.y_new.size(); ++k) {
        st.y_new[k] = st.u[2 * k];
        if (!std::isfinite(st.y_new[k])) finite_check = false;
    }
    if (!finite_check) {
        st.abort_reason = "singular";
        return false;
    }
    return true;
}

// Takes the pass's deflections as the new ones, after reporting the change
// of the two top nodes and keeping it in the history; gives the largest
// deflection.
double take_step(const SolveArgs& a, FemState& st, std::int64_t it) {
    const std::size_t n = st.y.size();
    for (std::size_t k = 0; k < n; ++k) st.dy_abs[k] = std::fabs(st.y_new[k] - st.y[k]);
    st.max_dy = std::max(st.dy_abs[0], st.dy_abs[1]);
    if (a.iter_cb) a.iter_cb(it, st.y_new[0], st.max_dy, 2, st.dy_abs);
    st.history.push_back(
        {it, st.y_new[0], st.max_dy, std::isfinite(st.prev_dy) ? std::fabs(st.max_dy - st.prev_dy) : st.max_dy});
    if (st.history.size() > 5) st.history.erase(st.history.begin());
    st.dy_min_all = std::min(st.dy_min_all, st.max_dy);
    st.previous_max_dy = std::isfinite(st.prev_dy) ? std::optional<double>(st.prev_dy) : std::nullopt;
    st.prev_dy = st.max_dy;
    st.y = st.y_new;
    double ymax_abs = 0.0;
    for (double v : st.y) ymax_abs = std::max(ymax_abs, std::fabs(v));
    return ymax_abs;
}

// A converged solve beyond the deflection limit stands only if its system
// has no zero pivot.
void finish_converged(bool beyond_limit, const DenseMatrix& ab, FemState& st) {
    bool singular = false;
    if (beyond_limit) {
        try {
            singular = zero_pivot(detail::band_to_full(ab, FEM_KL, FEM_KU));
        } catch (const ValueError&) {
            singular = true;
        }
    }
    if (singular)
        st.abort_reason = "singular";
    else
        st.converged = true;
}

// Whether the stagnation brake ends the passes; marks progress, or pins
// the nodes cycling across their hold band after a stretch without it.
bool stagnated(const SolveArgs& a, FemState& st, Evaluation& ev, std::int64_t it) {
    const std::int64_t window = st.best_dy < a.tol * STAGNATION_TOL_RATIO.get() ? STAGNATION_WINDOW_NEAR.get()
                                                                              : STAGNATION_WINDOW.get();
    if (st.max_dy < st.best_dy * 0.98) {
        st.best_dy = st.max_dy;
        st.best_it = it;
        ev.hold_progress();
    } else if (a.stagnation_brake && it - st.best_it >= window) {
        return true;
    } else if (it - st.best_it >= HOLD_PIN_WINDOW) {
        ev.hold_pin(st.yrel, st.Es);
    }
    return false;
}

}  // namespace

void iterate_passes(const SolveArgs& a, const FemSetup& s, FemState& st, Evaluation& ev) {
    const std::size_t n = s.n;
    const bool has_limit = a.max_deflection && *a.max_deflection != 0.0;
    const double bound = has_limit ? *a.max_deflection : 0.0;
    DenseMatrix ab;
    // Nodes settling at their bands' edges read how each pass's band
    // answers their moduli.
    const FemEdgeResponse response(s, st, ab);
    ev.hold_response(&response);
    struct Unhook {
        Evaluation& ev;
        ~Unhook() { ev.hold_response(nullptr); }
    } unhook{ev};
    for (std::int64_t it = 1; it <= a.max_iter; ++it) {
        st.last_it = it;
        ab = s.ab0;
        std::vector<double> F(2 * n, 0.0);
        st.matrix_not_from_curves = !ev.moduli_from_curves() || (it == 1 && a.es_start.has_value());
        if (st.matrix_not_from_curves) st.yrel_matrix = st.yrel;
        assemble_pass(a, s, st, it, ab, F);
        if (!solve_pass(ab, F, st)) break;
        const double ymax_abs = take_step(a, st, it);
        if (has_limit && it > R9_MIN_ITERATIONS.get() && detail::r9_value(st.y[0], ymax_abs) > bound) {
            st.abort_reason = "excessive_deflection";
            break;
        }
        for (std::size_t k = 0; k < n; ++k) st.yrel[k] = st.y[k] - s.sm[k];
        ev.es_all(st.yrel, st.Es);
        if (st.max_dy < a.tol && it >= 6 && (ev.moduli_from_curves() || ev.hold_settled())) {
            finish_converged(has_limit && ymax_abs > bound, ab, st);
            break;
        }
        if (stagnated(a, st, ev, it)) break;
    }
    if (st.last_it == 0 || st.abort_reason == "singular") return;
    const bool seek = a.seek_critical ||
                      (!st.converged && (st.abort_reason.empty() || st.abort_reason == "excessive_deflection"));
    st.stability = fem_stability(ab, s.kg0, a.Px, seek);
}

}  // namespace kelvara::core::solver::detail
