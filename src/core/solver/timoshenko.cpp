// The Timoshenko element solve of a shear-flexible pile: two degrees of
// freedom per node, secant soil springs on the deflections, iterated until
// the deflection of the two top nodes stops changing. The deflection it
// returns is the total one, bending and shear together.
#include "core/solver/timoshenko.h"

#include <cmath>
#include <limits>
#include <string>

#include "core/base/errors.h"
#include "core/solver/band.h"
#include "core/solver/diagnostics.h"
#include "core/solver/evaluation.h"
#include "core/solver/side_resistance.h"
#include "core/solver/timoshenko_band.h"

namespace kelvara::core::solver {

settings::Switch<double> FEM_HEAD_TRIB{"_FEM_TRIB_KEPALA", 0.5};

namespace {

constexpr double INF = std::numeric_limits<double>::infinity();

Value value_list(const std::vector<double>& v) {
    List l;
    l.reserve(v.size());
    for (double d : v) l.emplace_back(d);
    return Value(std::move(l));
}

// The first n values of a per-node option, n zeros when it is not given.
std::vector<double> initial(const std::optional<std::vector<double>>& v, std::size_t n, const char* item_name) {
    if (!v) return std::vector<double>(n, 0.0);
    if (v->size() < n)
        throw ValueError(std::string("solve_pile: ") + item_name + " has " + std::to_string(v->size()) +
                         " entries; the pile has " + std::to_string(n) + " nodes");
    return std::vector<double>(v->begin(), v->begin() + static_cast<std::ptrdiff_t>(n));
}

bool fem_not_applicable(const SolveArgs& a) {
    const std::size_t n = a.EI.size();
    if (n < 3) return true;
    if (a.ei_of_M) return true;
    if (a.relax != 1.0) return true;
    if (a.tip_shear_spring) return true;
    if (a.V0 != 0.0) return true;
    const std::vector<double>& beta = *a.shear_flex;
    if (beta.size() != n) return true;
    for (double b : beta)
        if (!(b > 0.0)) return true;
    if (a.shear_flex_elem) {
        if (a.shear_flex_elem->size() != n - 1) return true;
        for (double b : *a.shear_flex_elem)
            if (!(b > 0.0)) return true;
    }
    return false;
}

struct HistoryRow {
    std::int64_t it;
    double y0, max_dy;
    double c;
};

}  // namespace

std::optional<SolveResult> solve_fem_timoshenko(const SolveArgs& a) {
    if (!a.shear_flex || fem_not_applicable(a)) return std::nullopt;
    const std::vector<double>& EIa = a.EI;
    const std::vector<double>& beta = *a.shear_flex;
    const std::size_t n = EIa.size();
    const std::size_t N = n - 1;
    const std::int64_t Ni = static_cast<std::int64_t>(N);
    const double h = a.length / static_cast<double>(N);
    const double Pa = a.Px;

    // Shear parameter: per element when given, else the tip node's for all.
    std::vector<double> Phi;
    if (a.shear_flex_elem)
        for (double b : *a.shear_flex_elem) Phi.push_back((12.0 * b) / (h * h));
    else
        Phi.push_back((12.0 * beta[N]) / (h * h));

    const std::vector<double> wd = initial(a.w_dist, n, "w_dist");
    const std::vector<double> sm = initial(a.soil_move, n, "soil_move");
    const std::vector<double> smg = a.soil_move_force ? initial(a.soil_move_force, n, "soil_move_gaya") : sm;
    std::vector<double> trib(n, 1.0);
    trib[0] = FEM_HEAD_TRIB.get();
    trib[N] = 0.5;

    auto subtract_geometric = [&](std::vector<Block4>& K) {
        if (Pa == 0.0) return;
        const std::vector<Block4> Kg = element_kg(h, N);
        for (std::size_t m = 0; m < N; ++m)
            for (std::size_t q = 0; q < 16; ++q) K[m][q] = K[m][q] - Pa * Kg[m][q];
    };
    std::vector<Block4> element_k = timoshenko_element_k(EIa, h, Phi);
    subtract_geometric(element_k);
    const DenseMatrix ab0 = assemble_fem_band(element_k);

    std::vector<double> Xb(n);
    for (std::size_t k = 0; k < n; ++k) Xb[k] = (wd[k] * trib[k]) * h;
    const std::vector<double> Xd = Xb;
    if (a.conc_loads)
        for (const ConcLoad& c : *a.conc_loads) {
            const std::int64_t mi = c.node_index;
            if (0 <= mi && mi <= Ni) Xb[mi] += c.lateral * ((mi == 0 || mi == Ni) ? 0.5 : 1.0);
            if (c.moment == 0.0) continue;
            const double tc = c.t ? *c.t : static_cast<double>(mi);
            const std::pair<double, double> endpoint[2] = {{tc - 0.5, 1.0}, {tc + 0.5, -1.0}};
            for (const auto& [pos, sg] : endpoint)
                for (const auto& [j, w] : conc_box_weights(pos, Ni, true))
                    Xb[static_cast<std::size_t>(j)] += ((sg * w) * c.moment) / h;
        }
    std::vector<double> Xc(n);
    for (std::size_t k = 0; k < n; ++k) Xc[k] = Xb[k] - Xd[k];

    const int kind = a.head_bc.kind;
    auto ev = detail::make_evaluation(a, Ni, false);

    std::vector<double> y(n, 0.0);
    if (a.y_init && a.y_init->size() == n) y = *a.y_init;
    std::vector<double> yrel(n), Es(n);
    for (std::size_t k = 0; k < n; ++k) yrel[k] = y[k] - sm[k];
    ev->es_all(yrel, Es);
    const std::vector<double> Es_curve0 = Es;
    if (a.es_start) Es = apply_es_start(*a.es_start, std::vector<pycurves::PyCurve>(a.curves.begin(), a.curves.begin() + n));
    std::vector<double> Es_matrix = Es;

    std::vector<double> u(2 * n, 0.0);
    bool converged = false;
    std::string abort_reason;
    std::int64_t last_it = 0;
    double max_dy = 0.0, prev_dy = INF, best_dy = INF, dy_min_all = INF;
    std::optional<double> previous_max_dy;
    std::int64_t best_it = 0;
    std::vector<HistoryRow> history;

    std::optional<std::vector<double>> side_f;
    if (a.side_resist) side_f = initial(a.side_resist, n, "side_resist");
    const std::vector<double> bn(a.b.begin(), a.b.begin() + static_cast<std::ptrdiff_t>(n));
    std::vector<double> Xs(n, 0.0);
    const bool has_limit = a.max_deflection && *a.max_deflection != 0.0;
    const double bound = has_limit ? *a.max_deflection : 0.0;
    std::vector<double> y_new(n), dy_abs(n), ks(n), ks_m(n);

    for (std::int64_t it = 1; it <= a.max_iter; ++it) {
        last_it = it;
        Es_matrix = Es;
        DenseMatrix ab = ab0;
        std::vector<double> F(2 * n, 0.0);
        for (std::size_t k = 0; k < n; ++k) {
            ks[k] = (Es_matrix[k] * trib[k]) * h;
            ab(3, 2 * k) += ks[k];
        }
        const bool use_curve0 = it == 1 && a.es_start.has_value();
        for (std::size_t k = 0; k < n; ++k) {
            const double km = use_curve0 ? (Es_curve0[k] * trib[k]) * h : ks[k];
            F[2 * k] = Xb[k] + km * smg[k];
        }
        if (side_f) {
            const std::vector<double> w = side_dipole_load(*side_f, bn, h, y);
            for (std::size_t k = 0; k < n; ++k) {
                Xs[k] = (w[k] * trib[k]) * h;
                F[2 * k] += Xs[k];
            }
        }
        // The tip springs are on the diagonal whatever the tip spring mode:
        // a spring force taken from the previous solution feeds each error
        // back multiplied by the spring times the tip compliance, and
        // diverges once that product exceeds one. Their secants still follow
        // the previous solution.
        if (a.tip_shear_curve) ab(3, 2 * N) += tip_secant(*a.tip_shear_curve, y[N]);
        if (a.tip_moment_curve && !a.tip_moment_curve->empty())
            ab(3, 2 * N + 1) += tip_secant(*a.tip_moment_curve, u[2 * N + 1]);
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
        if (kind == BC_DEFL_MOMENT || kind == BC_DEFL_SLOPE) fix_band_dof(ab, F, 0, v1);
        if (kind == BC_SHEAR_SLOPE || kind == BC_DEFL_SLOPE) fix_band_dof(ab, F, 1, v2);

        try {
            std::vector<double> sol = solve_fem_band(ab, F);
            u.swap(sol);
        } catch (const LinAlgError&) {
            abort_reason = "singular";
            break;
        } catch (const ValueError&) {
            abort_reason = "singular";
            break;
        }
        bool finite_check = true;
        for (std::size_t k = 0; k < n; ++k) {
            y_new[k] = u[2 * k];
            if (!std::isfinite(y_new[k])) finite_check = false;
        }
        if (!finite_check) {
            abort_reason = "singular";
            break;
        }
        for (std::size_t k = 0; k < n; ++k) dy_abs[k] = std::fabs(y_new[k] - y[k]);
        max_dy = std::max(dy_abs[0], dy_abs[1]);
        if (a.iter_cb) a.iter_cb(it, y_new[0], max_dy, 2, dy_abs);
        history.push_back({it, y_new[0], max_dy, std::isfinite(prev_dy) ? std::fabs(max_dy - prev_dy) : max_dy});
        if (history.size() > 5) history.erase(history.begin());
        dy_min_all = std::min(dy_min_all, max_dy);
        previous_max_dy = std::isfinite(prev_dy) ? std::optional<double>(prev_dy) : std::nullopt;
        prev_dy = max_dy;
        y = y_new;
        double ymax_abs = 0.0;
        for (double v : y) ymax_abs = std::max(ymax_abs, std::fabs(v));

        if (has_limit && it > R9_MIN_ITERATIONS.get() && r9_value(y[0], ymax_abs) > bound) {
            abort_reason = "excessive_deflection";
            break;
        }
        for (std::size_t k = 0; k < n; ++k) yrel[k] = y[k] - sm[k];
        ev->es_all(yrel, Es);

        if (max_dy < a.tol && it >= 6) {
            bool singular = false;
            if (has_limit && ymax_abs > bound) {
                try {
                    singular = zero_pivot(band_to_full(ab, FEM_KL, FEM_KU));
                } catch (const ValueError&) {
                    singular = true;
                }
            }
            if (singular)
                abort_reason = "singular";
            else
                converged = true;
            break;
        }
        const std::int64_t window = best_dy < a.tol * STAGNATION_TOL_RATIO.get() ? STAGNATION_WINDOW_NEAR.get()
                                                                               : STAGNATION_WINDOW.get();
        if (max_dy < best_dy * 0.98) {
            best_dy = max_dy;
            best_it = it;
            ev->hold_progress();
        } else if (a.stagnation_brake && it - best_it >= window) {
            break;
        } else if (it - best_it >= HOLD_PIN_WINDOW) {
            ev->hold_pin(yrel, Es);
        }
    }

    // Recovery.
    std::vector<double> v(n), th(n);
    for (std::size_t k = 0; k < n; ++k) {
        v[k] = u[2 * k];
        th[k] = u[2 * k + 1];
    }
    std::vector<Block4> Kc;
    if (Phi.size() == 1) {
        Kc = element_k;
    } else {
        Kc = timoshenko_element_k(EIa, h, {(12.0 * beta[N]) / (h * h)});
        subtract_geometric(Kc);
    }
    std::vector<std::array<double, 4>> f(N);
    for (std::size_t m = 0; m < N; ++m) {
        const double d[4] = {v[m], th[m], v[m + 1], th[m + 1]};
        for (std::size_t i = 0; i < 4; ++i) {
            double s = 0.0;
            for (std::size_t j = 0; j < 4; ++j) s += Kc[m][i * 4 + j] * d[j];
            f[m][i] = s;
        }
    }
    for (std::size_t k = 0; k < n; ++k) ks_m[k] = (Es_matrix[k] * trib[k]) * h;
    std::vector<double> X(n);
    for (std::size_t k = 0; k < n; ++k) X[k] = (Xb[k] + Xs[k]) + ks_m[k] * smg[k];
    std::vector<double> moment(n), shear(n), soil_p(n);
    for (std::size_t m = 0; m < N; ++m) moment[m] = -f[m][1];
    moment[N] = f[N - 1][3];
    shear[0] = (f[0][0] + X[0]) + ks_m[0] * v[0];
    for (std::size_t k = 1; k < N; ++k) shear[k] = f[k][0] + 0.5 * (X[k] + ks_m[k] * v[k]);
    shear[N] = 0.0;
    for (std::size_t k = 0; k < n; ++k) soil_p[k] = (-Es_matrix[k]) * (v[k] - sm[k]);
    moment[N - 1] = 0.0;
    shear[N - 1] = ((0.5 * h) * (soil_p[N] - soil_p[N - 1]) + Xc[N]) + 0.5 * Xc[N - 1];
    std::vector<double> R_matrix = EIa;
    R_matrix[1] = R_matrix[0];

    SolveResult r;
    r.converged = converged;
    r.iterations = last_it;
    r.h = h;
    r.depth.resize(n);
    for (std::size_t k = 0; k < n; ++k) r.depth[k] = static_cast<double>(k) * h;
    r.y = v;
    r.slope = th;
    r.moment = std::move(moment);
    r.shear = std::move(shear);
    r.soil_p = std::move(soil_p);
    r.es = Es_matrix;
    r.max_dy = max_dy;
    r.abort_reason = abort_reason;
    r.w_dist = wd;

    List history_rows;
    for (const HistoryRow& e : history)
        history_rows.emplace_back(List{Value(e.it), Value(e.y0), Value(e.max_dy), Value(std::int64_t{2}), Value(e.c)});
    Map& info = r.info;
    info.set("N", Value(Ni));
    info.set("length", Value(a.length));
    info.set("R", value_list(EIa));
    info.set("R_matriks", value_list(R_matrix));
    info.set("accel_n", Value(std::int64_t{0}));
    info.set("accel_last_it", Value());
    info.set("max_dy_previous", previous_max_dy ? Value(*previous_max_dy) : Value());
    info.set("max_dy_min", Value(std::isfinite(best_dy) ? best_dy : max_dy));
    info.set("convergence_tol", Value(a.tol));
    info.set("deflection_limit", a.max_deflection ? Value(*a.max_deflection) : Value());
    info.set("max_iter", Value(a.max_iter));
    info.set("iter_akhir", Value(std::move(history_rows)));
    info.set("max_dy_min_semua", Value(std::isfinite(dy_min_all) ? dy_min_all : max_dy));
    info.set("singular_node", Value());
    info.set("singular_pivot", Value());
    info.set("geser_jalur", Value("fem_timoshenko"));
    info.set("Phi", Phi.size() == 1 ? Value(Phi[0]) : value_list(Phi));
    if (side_f) {
        std::vector<double> ws(n);
        for (std::size_t k = 0; k < n; ++k) ws[k] = Xs[k] / (trib[k] * h);
        info.set("w_sisi", value_list(ws));
    } else {
        info.set("w_sisi", Value());
    }
    return r;
}

}  // namespace kelvara::core::solver
