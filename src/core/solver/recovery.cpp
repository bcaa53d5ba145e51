// The result of a solve: deflection, slope, moment, shear, soil reaction and
// soil modulus along the pile from the state the iteration left, with the
// rules that decide which shear is reported at each node.
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "core/solver/info_values.h"
#include "core/solver/iteration.h"
#include "core/solver/stability.h"
#include "core/solver/tip_secant.h"

namespace kelvara::core::solver::detail {

namespace {

// A concentrated force on an end node, or a couple with an explicit position
// less than 1.5 elements from either end, makes the reported shear come from
// the moments.
bool shear_from_moments(const std::vector<ConcLoad>& cl, std::int64_t N) {
    const double Nd = static_cast<double>(N);
    for (const ConcLoad& c : cl) {
        if (c.lateral != 0.0 && (c.node_index == 0 || c.node_index == N)) return true;
        if (c.moment != 0.0 && c.t && !(1.5 <= *c.t && *c.t <= Nd - 1.5)) return true;
    }
    return false;
}

// What the central differences of the solution give at each node.
struct Profiles {
    std::vector<double> y, slope, moment, soil_p;
    double V_head = 0.0;
};

Profiles stencil_profiles(const SolveContext& s) {
    const std::int64_t N = s.N;
    const double h = s.h, h2 = s.h2, Px = s.Px;
    const std::size_t n = static_cast<std::size_t>(N) + 1;
    auto yy = [&](std::int64_t m) { return s.u[static_cast<std::size_t>(m + 2)]; };
    const std::vector<double>& Rm = s.R_matrix;
    const std::vector<double>& E = s.Es_matrix;
    Profiles p;
    std::vector<double>& y = p.y;
    std::vector<double>& slope = p.slope;
    std::vector<double>& moment = p.moment;
    std::vector<double>& soil_p = p.soil_p;
    y.resize(n);
    slope.resize(n);
    moment.resize(n);
    soil_p.resize(n);
    for (std::int64_t m = 0; m <= N; ++m) y[m] = yy(m);
    for (std::int64_t m = 0; m <= N; ++m) {
        moment[m] = (Rm[m] * ((yy(m - 1) - 2.0 * yy(m)) + yy(m + 1))) / h2;
        slope[m] = (yy(m + 1) - yy(m - 1)) / (2.0 * h);
        soil_p[m] = (-E[m]) * (yy(m) - s.soil_move[m]);
    }
    // Head shear of the finite-difference stencil, the moment at the upper
    // fictitious node taken with the head's EI.
    const double M_top = (Rm[0] * ((yy(-2) - 2.0 * yy(-1)) + yy(0))) / h2;
    p.V_head = ((moment[1] - M_top) / (2.0 * h)) + ((Px * (yy(1) - yy(-1))) / (2.0 * h));
    return p;
}

// The trapezoidal sum of the n net loads from the head's shear, node by
// node. Out of line, so that the running sum stays in a register: inlined,
// it was kept on the stack, a store and a load in every node's chain.
[[gnu::noinline]] void running_shear(const double* net_load, std::size_t n, double h, double head, double* sh) {
    double running = head;
    sh[0] = running;
    for (std::size_t m = 1; m < n; ++m) {
        running = running + ((0.5 * (net_load[m - 1] + net_load[m])) * h);
        sh[m] = running;
    }
}

// The shear from the head down: the trapezoidal integral of the net
// lateral load.
std::vector<double> integrated_shear(const SolveContext& s, const Profiles& p) {
    const SolveArgs& a = *s.args;
    const std::size_t n = p.y.size();
    const std::vector<double>& E = s.Es_matrix;
    std::vector<double> net_load(n);
    for (std::size_t m = 0; m < n; ++m) {
        const double sp = a.soil_move_force ? (-E[m]) * (p.y[m] - s.sm_force[m]) : p.soil_p[m];
        net_load[m] = s.w_dist[m] + sp;
    }
    if (s.wdip)
        for (std::size_t m = 0; m < n && m < s.wdip->size(); ++m) net_load[m] = net_load[m] + (*s.wdip)[m];
    std::vector<double> sh(n);
    running_shear(net_load.data(), n, s.h, p.V_head, sh.data());
    return sh;
}

// Each couple spread over its box, each force a step from its node down.
void add_concentrated(const std::vector<ConcLoad>& cl, std::int64_t N, double h, std::vector<double>& sh) {
    for (const ConcLoad& c : cl) {
        if (c.moment == 0.0) continue;
        const double t = c.t ? *c.t : static_cast<double>(c.node_index);
        const double F = c.moment / (2.0 * h);
        const double lo = std::max(0.0, std::floor(t - 1.5));
        const double hi = std::min(static_cast<double>(N), std::ceil(t + 1.5));
        if (!(lo <= hi)) continue;
        for (auto k = static_cast<std::int64_t>(lo); k <= static_cast<std::int64_t>(hi); ++k) {
            const double w = 1.5 - std::fabs(t - static_cast<double>(k));
            if (w > 0.0) sh[k] = sh[k] + (std::min(1.0, w) * F);
        }
    }
    for (const ConcLoad& c : cl) {
        const std::int64_t i = c.node_index;
        if (!(0 < i && i <= N)) continue;
        for (std::int64_t k = i; k <= N; ++k) sh[k] = sh[k] + c.lateral;
        sh[i] = sh[i] - (0.5 * c.lateral);
    }
}

// The tip rotational spring's moment: at the tip itself, or under the
// earlier rules as a couple in the tip node's shear.
void apply_tip_spring(const SolveArgs& a, std::int64_t N, double h, Profiles& p, std::vector<double>& sh) {
    if (!a.tip_moment_curve || N < 1) return;
    const std::vector<double>& y = p.y;
    const double th_u = N >= 2 ? (((3.0 * y[N]) - (4.0 * y[N - 1])) + y[N - 2]) / (2.0 * h)
                               : (y[N] - y[N - 1]) / h;
    const double k_u = tip_secant(*a.tip_moment_curve, th_u);
    if (k_u != 0.0) {
        if (tip_internal_force_2026())
            p.moment[N] = (-k_u) * th_u;
        else
            sh[N] = sh[N] - ((k_u * th_u) / h);
    }
}

// The integrated shear, or the shear from the moments where concentrated
// loads near the ends ask for it, and at a head fixed in deflection and
// slope.
std::vector<double> reported_shear(const SolveContext& s, const Profiles& p, std::vector<double> sh,
                                   const std::vector<double>& sh0, double shc_N) {
    const SolveArgs& a = *s.args;
    const std::int64_t N = s.N;
    const double h = s.h, Px = s.Px;
    const std::vector<double>& moment = p.moment;
    const bool has_conc = a.conc_loads && !a.conc_loads->empty();
    // The shear is sh itself where no rule replaces its entries; a rule
    // that does reads sh at the tip only, before the tip is replaced.
    std::vector<double> shear = std::move(sh);
    if (CONC_BOX.get() && has_conc && N >= 2 && shear_from_moments(*a.conc_loads, N)) {
        for (std::int64_t m = 1; m <= N - 1; ++m)
            shear[m] = ((moment[m + 1] - moment[m - 1]) / (2.0 * h)) + (Px * p.slope[m]);
        shear[0] = sh0[0];
        if (!a.tip_shear_spring && !a.tip_shear_curve)
            shear[N] = shear[N] - shc_N;
        else
            shear[N] = shear[N] - (shc_N - sh0[N]);
    }
    if (a.head_bc.kind == BC_DEFL_SLOPE && N >= 2)
        shear[0] = ((((-3.0 * moment[0]) + (4.0 * moment[1])) - moment[2]) / (2.0 * h)) + (Px * p.slope[0]);
    return shear;
}

SolveDiagnostics diagnostics_of(const SolveContext& s) {
    const SolveArgs& a = *s.args;
    const IterationState& st = s.st;
    SolveDiagnostics d;
    d.convergence_tol = a.tol;
    d.deflection_limit = a.max_deflection;
    d.max_iter = a.max_iter;
    d.R_matrix = s.R_matrix;
    d.max_dy_previous = st.previous_max_dy;
    d.max_dy_min = std::isfinite(st.best_dy) ? st.best_dy : st.max_dy;
    d.max_dy_min_all = std::isfinite(st.dy_min_all) ? st.dy_min_all : st.max_dy;
    d.history = st.history;
    d.singular_node = st.singular_node;
    d.singular_pivot = st.singular_pivot;
    d.off_curve = st.off_curve;
    // A solve without a solution may have failed for its axial load: its
    // last system tells how far it stood from the critical load.
    const bool seek = a.seek_critical ||
                      (!st.converged && (st.abort_reason.empty() || st.abort_reason == "excessive_deflection"));
    const AxialStability k = fd_stability(s.ab, s.N, s.h, a.head_bc.kind, s.Px, seek, s.ab_finite);
    d.past_critical = k.past_critical;
    d.critical_axial = k.critical_axial;
    d.stability_judged = k.judged;
    return d;
}

// What the info entries are made of, kept with the result until the first
// read makes them.
struct InfoSource {
    std::int64_t N = 0;
    double length = 0.0;
    std::vector<double> R;
    std::int64_t accel_n = 0;
    std::optional<std::int64_t> accel_last_it;
    SolveDiagnostics d;
};

Map info_of(const InfoSource& src) {
    const SolveDiagnostics& d = src.d;
    Map info;
    info.reserve(18);  // the entries below and a later note
    info.set("N", Value(src.N));
    info.set("length", Value(src.length));
    info.set("R", value_list(src.R));
    info.set("R_matriks", value_list(d.R_matrix));
    info.set("accel_n", Value(src.accel_n));
    info.set("accel_last_it", optional_value(src.accel_last_it));
    info.set("max_dy_previous", optional_value(d.max_dy_previous));
    info.set("max_dy_min", optional_value(d.max_dy_min));
    info.set("convergence_tol", Value(d.convergence_tol));
    info.set("deflection_limit", optional_value(d.deflection_limit));
    info.set("max_iter", Value(d.max_iter));
    info.set("iter_akhir", history_value(d.history));
    info.set("max_dy_min_semua", optional_value(d.max_dy_min_all));
    info.set("singular_node", optional_value(d.singular_node));
    info.set("singular_pivot", optional_value(d.singular_pivot));
    if (d.critical_axial) info.set("critical_axial", Value(*d.critical_axial));
    if (d.off_curve) info.set("off_curve", Value(d.off_curve->to_map()));
    return info;
}

// The info of the state the iteration left, made when first read; no pass
// makes a Value.
SharedMap deferred_info(const SolveContext& s, const SolveDiagnostics& d) {
    auto src = std::make_shared<const InfoSource>(
        InfoSource{s.N, s.args->length, s.R, s.st.accel_n, s.st.accel_last_it, d});
    return SharedMap::deferred({}, [src] { return info_of(*src); });
}

}  // namespace

SolveResult recover(const SolveContext& s) {
    const SolveArgs& a = *s.args;
    const IterationState& st = s.st;
    const std::int64_t N = s.N;
    const double h = s.h;
    const std::size_t n = static_cast<std::size_t>(N) + 1;

    Profiles p = stencil_profiles(s);
    std::vector<double> sh = integrated_shear(s, p);
    // The shear before the concentrated loads is read only where there are
    // some.
    const bool has_conc = a.conc_loads && !a.conc_loads->empty();
    const std::vector<double> sh0 = has_conc ? sh : std::vector<double>{};
    if (has_conc) add_concentrated(*a.conc_loads, N, h, sh);
    const double shc_N = sh[N];
    apply_tip_spring(a, N, h, p, sh);
    std::vector<double> shear = reported_shear(s, p, std::move(sh), sh0, shc_N);

    std::vector<double> depth(n);
    for (std::int64_t m = 0; m <= N; ++m) depth[m] = static_cast<double>(m) * h;

    SolveResult r;
    r.converged = st.converged;
    r.iterations = st.it;
    r.h = h;
    r.depth = std::move(depth);
    r.y = std::move(p.y);
    r.slope = std::move(p.slope);
    r.moment = std::move(p.moment);
    r.shear = std::move(shear);
    r.soil_p = std::move(p.soil_p);
    r.es = s.Es_matrix;
    r.w_dist = s.w_dist;
    r.max_dy = st.max_dy;
    r.abort_reason = st.abort_reason;
    r.diagnostics = diagnostics_of(s);
    r.info = deferred_info(s, r.diagnostics);
    return r;
}

}  // namespace kelvara::core::solver::detail
