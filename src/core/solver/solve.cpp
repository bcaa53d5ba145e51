// Entry of the pile solve: the tests that end a solve before any iteration,
// the set-up of grid, arrays and first-iteration soil moduli, the choice of
// path, then the iteration and the recovery of the result.
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "core/base/errors.h"
#include "core/solver/curve_check.h"
#include "core/solver/evaluation.h"
#include "core/solver/info_values.h"
#include "core/solver/iteration.h"
#include "core/solver/timoshenko.h"

namespace kelvara::core::solver {

using evaluators::EI_HEAD_TWIN;
using evaluators::EI_RELAX;
using evaluators::snb_enabled;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The nodes of a moment-curvature section without bending stiffness at this
// thrust: a function that has none, or a seed stiffness that is not positive,
// as an axial load at the section's axial capacity leaves it. An elastic
// node's stiffness is input, refused with the other arguments.
std::vector<std::int64_t> zero_ei_nodes(const SolveArgs& a) {
    std::vector<std::int64_t> out;
    if (!a.ei_of_M) return out;
    const std::vector<soil_profile::EiFunctionPtr>& f = *a.ei_of_M;
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (!f[i]) continue;
        const bool stiff = i >= a.EI.size() || (std::isfinite(a.EI[i]) && a.EI[i] > 0.0);
        if (f[i]->zero_ei() || !stiff) out.push_back(static_cast<std::int64_t>(i));
    }
    return out;
}

void check_length(std::string_view field_name, std::size_t n, std::size_t nn) {
    if (n != nn)
        throw ValueError("solve_pile: " + std::string(field_name) + " has " + std::to_string(n) + " entries; the pile has " +
                         std::to_string(nn) + " nodes");
}

// Refuses arguments a solve cannot work with, before any work.
void check_arguments(const SolveArgs& a) {
    const std::size_t nn = a.EI.size();
    if (nn < 2)
        throw ValueError("solve_pile: the pile needs at least one element (EI has " + std::to_string(nn) +
                         " entries)");
    if (!std::isfinite(a.length) || !(a.length > 0.0))
        throw ValueError("solve_pile: the pile length must be a positive finite number");
    for (std::size_t i = 0; i < nn; ++i)
        if (!std::isfinite(a.EI[i]) || !(a.EI[i] > 0.0))
            throw ValueError("solve_pile: EI must be positive and finite at every node (node " + std::to_string(i) +
                             ")");
    check_length("b", a.b.size(), nn);
    check_length("curves", a.curve_list().size(), nn);
    if (a.w_dist) check_length("w_dist", a.w_dist->size(), nn);
    if (a.soil_move) check_length("soil_move", a.soil_move->size(), nn);
    if (a.soil_move_force) check_length("soil_move_gaya", a.soil_move_force->size(), nn);
    if (a.ei_of_M) check_length("ei_of_M", a.ei_of_M->size(), nn);
    if (a.es_start && std::holds_alternative<std::vector<double>>(*a.es_start))
        check_length("es_awal", std::get<std::vector<double>>(*a.es_start).size(), nn);
}

void split_xy(const std::optional<TipCurve>& k, std::vector<double>& xs, std::vector<double>& vs) {
    xs.clear();
    vs.clear();
    if (!k) return;
    for (const auto& [x, v] : *k) {
        xs.push_back(x);
        vs.push_back(v);
    }
}

// The "no solution" result of a pile with a zero-stiffness node.
SolveResult zero_ei_result(const std::vector<double>& EI, double length, std::vector<std::int64_t> nodes, double tol,
                          std::optional<double> max_deflection, std::int64_t max_iter) {
    const std::size_t n = EI.size();
    const double h = length / static_cast<double>(std::max<std::size_t>(n > 0 ? n - 1 : 0, 1));
    const std::vector<double> zero_case(n, 0.0);

    SolveResult r;
    r.converged = false;
    r.iterations = 1;
    r.h = h;
    r.depth.resize(n);
    for (std::size_t i = 0; i < n; ++i) r.depth[i] = static_cast<double>(i) * h;
    r.y = r.slope = r.moment = r.shear = r.soil_p = r.es = zero_case;
    r.max_dy = NaN;
    r.abort_reason = "ei_nol";
    SolveDiagnostics& d = r.diagnostics;
    d.convergence_tol = tol;
    d.deflection_limit = max_deflection;
    d.max_iter = max_iter;
    d.R_matrix = EI;
    d.zero_ei_nodes = std::move(nodes);
    List zero_nodes;
    for (const std::int64_t i : d.zero_ei_nodes) zero_nodes.emplace_back(i);
    const Value R = value_list(EI);
    r.info.set("N", Value(static_cast<std::int64_t>(n) - 1));
    r.info.set("length", Value(length));
    r.info.set("R", R);
    r.info.set("R_matriks", R);
    r.info.set("convergence_tol", Value(d.convergence_tol));
    r.info.set("deflection_limit", detail::optional_value(d.deflection_limit));
    r.info.set("max_iter", Value(d.max_iter));
    r.info.set("iter_akhir", Value(List{}));
    r.info.set("singular_node", Value());
    r.info.set("singular_pivot", Value());
    r.info.set("ei_nol_simpul", Value(std::move(zero_nodes)));
    return r;
}

// The buffers of a solve, kept by each thread between its solves: the
// passes of the next one then start on memory of their size, already in
// the caches, instead of some thirty fresh allocations. A solve fills every
// buffer it takes anew, exactly as a fresh one would be; a nested solve
// takes what is there and the outer one's buffers stay its own.
using DoubleBuffer = std::vector<double> detail::SolveContext::*;
constexpr DoubleBuffer SPARE_BUFFERS[] = {
    &detail::SolveContext::R,        &detail::SolveContext::R_matrix,    &detail::SolveContext::Es,
    &detail::SolveContext::Es_matrix, &detail::SolveContext::Es_curve0,  &detail::SolveContext::y_real,
    &detail::SolveContext::u,        &detail::SolveContext::u_prev,      &detail::SolveContext::trib,
    &detail::SolveContext::w_dist,   &detail::SolveContext::soil_move,   &detail::SolveContext::sm_force,
    &detail::SolveContext::ab,       &detail::SolveContext::rhs,         &detail::SolveContext::work_ab,
    &detail::SolveContext::x,        &detail::SolveContext::w_eff,       &detail::SolveContext::km_sm,
    &detail::SolveContext::y_new,    &detail::SolveContext::dy_abs,      &detail::SolveContext::dy_vec,
    &detail::SolveContext::dy_prev_vec, &detail::SolveContext::yrel,     &detail::SolveContext::R_prev,
    &detail::SolveContext::dR_vec,   &detail::SolveContext::y_ext,       &detail::SolveContext::R_ext,
    &detail::SolveContext::yrel_matrix};

struct SpareBuffers {
    std::array<std::vector<double>, std::size(SPARE_BUFFERS)> doubles;
    std::vector<int> ipiv;
    detail::CurveCheckBuffers curve_check;
    void swap_with(detail::SolveContext& s) noexcept {
        for (std::size_t k = 0; k < doubles.size(); ++k) (s.*SPARE_BUFFERS[k]).swap(doubles[k]);
        s.ipiv.swap(ipiv);
    }
};

SpareBuffers& spare_buffers() {
    thread_local SpareBuffers spare;
    return spare;
}

}  // namespace

std::vector<double> detail::apply_es_start(const EsStart& es_start, std::span<const pycurves::PyCurve> curves) {
    if (const auto* v = std::get_if<std::vector<double>>(&es_start)) return *v;
    const double start_es = std::get<double>(es_start);
    std::vector<double> out(curves.size(), 0.0);
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const double pu = curves[i].pu;
        const double soil_measure = pu != 0.0 ? pu : curves[i].es_initial;
        out[i] = soil_measure != 0.0 ? start_es : 0.0;
    }
    return out;
}

SolveResult solve_pile(const SolveArgs& args) { return solve_pile_impl(args); }

SolveResult solve_pile_impl(const SolveArgs& a) {
    if (CANCEL_EVENT.is_set()) throw Cancelled(CANCEL_MESSAGE);
    if (std::vector<std::int64_t> nodes = zero_ei_nodes(a); !nodes.empty())
        return zero_ei_result(a.EI, a.length, std::move(nodes), a.tol, a.max_deflection, a.max_iter);
    check_arguments(a);
    if (a.shear_flex) return detail::solve_with_shear(a);

    detail::SolveContext s;
    spare_buffers().swap_with(s);
    s.args = &a;
    const std::size_t nn = a.EI.size();
    const std::int64_t N = static_cast<std::int64_t>(nn) - 1;
    s.N = N;
    s.h = a.length / static_cast<double>(N);
    s.h2 = s.h * s.h;
    s.Px = a.Px;
    const ShortText default_spring = TIP_SPRING_MODE.get();
    const std::string_view spring_mode =
        (a.tip_spring_mode && !a.tip_spring_mode->empty()) ? std::string_view(*a.tip_spring_mode) : default_spring.view();
    s.spring_mode = spring_mode == "matriks" ? SPRING_MATRIX : spring_mode == "rhs_pusat" ? SPRING_RHS_CENTRAL : SPRING_ONE_SIDED;

    s.R = a.EI;
    if (EI_HEAD_TWIN && s.R.size() > 1) s.R[1] = s.R[0];
    if (a.w_dist)
        s.w_dist = *a.w_dist;
    else
        s.w_dist.assign(nn, 0.0);
    if (a.soil_move)
        s.soil_move = *a.soil_move;
    else
        s.soil_move.assign(nn, 0.0);
    s.sm_force = a.soil_move_force ? *a.soil_move_force : s.soil_move;
    s.y_real.assign(nn, 0.0);
    if (a.y_init && a.y_init->size() == nn) s.y_real = *a.y_init;
    if (a.R_init && a.R_init->size() == nn) s.R = *a.R_init;

    const bool kernel_path = snb_enabled();
    auto ev = detail::make_evaluation(a, N, kernel_path);
    s.ev = ev.get();
    s.yrel.resize(nn);
    for (std::size_t m = 0; m < nn; ++m) s.yrel[m] = s.y_real[m] - s.soil_move[m];
    s.Es.assign(nn, 0.0);
    s.ev->es_start(s.yrel, s.Es);
    s.Es_curve0 = s.Es;
    if (a.es_start) {
        s.Es = detail::apply_es_start(*a.es_start, a.curve_list());
        s.has_es_start = true;
    }
    s.Es_matrix = s.Es;
    s.R_matrix = s.R;
    s.st.ei_relax = EI_RELAX;
    s.st.history.reserve(6);

    const std::size_t M = nn + 4;
    s.u.assign(M, 0.0);
    for (std::size_t m = 0; m < nn; ++m) s.u[m + 2] = s.y_real[m];
    s.trib.assign(nn, 1.0);
    s.trib[N] = TIP_TRIB.get();
    s.trib[0] = HEAD_TRIB.get();
    s.conc = conc_rhs_ordered(a.conc_loads ? &*a.conc_loads : nullptr, N, s.h);
    split_xy(a.tip_shear_curve, s.tipv_x, s.tipv_v);
    split_xy(a.tip_moment_curve, s.tipm_x, s.tipm_v);

    s.ab.assign(M * LDAB, 0.0);
    s.rhs.assign(M, 0.0);
    s.u_prev = s.u;
    // The band solve's scratch: it writes all of each before reading any.
    s.work_ab.resize(M * LDAB);
    s.x.resize(M);
    s.ipiv.resize(M);
    for (auto* v : {&s.w_eff, &s.km_sm, &s.y_new, &s.dy_abs, &s.dy_vec, &s.dy_prev_vec, &s.R_prev, &s.dR_vec,
                    &s.y_ext, &s.R_ext})
        v->assign(nn, 0.0);

    detail::iterate(s);
    if (s.st.it >= 1 && s.matrix_not_from_curves) {
        // The deflections the result shows, relative to the soil, against
        // those its moduli were taken at.
        detail::CurveCheckBuffers& b = spare_buffers().curve_check;
        b.shown.resize(nn);
        for (std::size_t m = 0; m < nn; ++m) b.shown[m] = s.u[m + 2] - s.soil_move[m];
        detail::judge_on_curves(*s.ev, {b.shown, s.yrel_matrix, s.Es_matrix, s.h, a.tol}, b, s.st.converged,
                                s.st.abort_reason, s.st.off_curve);
    }
    SolveResult r = detail::recover(s);
    spare_buffers().swap_with(s);
    return r;
}

}  // namespace kelvara::core::solver
