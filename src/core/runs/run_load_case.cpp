#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/model/massive_rock.h"
#include "core/model/py_multipliers.h"
#include "core/runs/acceptance.h"
#include "core/runs/curvature_limit.h"
#include "core/runs/load_scope.h"
#include "core/runs/loads.h"
#include "core/runs/runs.h"
#include "core/runs/runs_ei.h"
#include "core/runs/shear_flex.h"
#include "core/solver/solver.h"

namespace kelvara::core::runs {

namespace {

bool has_nonzero(const OptionalVector& v) {
    if (!v) return false;
    for (const double x : *v)
        if (x != 0.0) return true;
    return false;
}

// The concentrated forces shown as the line load the finite-difference
// equations apply for them.
void print_conc_loads(solver::SolveResult& res, const std::vector<solver::ConcLoad>& conc) {
    if (conc.empty() || !res.w_dist || res.depth.size() <= 1) return;
    const auto N = static_cast<std::int64_t>(res.depth.size()) - 1;
    const double h = res.h;
    const double h4 = std::pow(h, 4);
    const auto k = solver::conc_rhs_ordered(&conc, N, h);
    std::vector<double> w(*res.w_dist);
    for (std::size_t j = 0; j < k.ii.size(); ++j) w[static_cast<std::size_t>(k.ii[j] - 2)] += k.vv[j] / h4;
    res.w_dist = std::move(w);
}

void compute_stress(solver::SolveResult& res, const model::PileModel& model, double P) {
    if (!model.c_fiber || !model.e_mod) return;
    const auto& c = *model.c_fiber;
    const auto& E = *model.e_mod;
    const std::size_t n = res.moment.size();
    // Made in the list the result keeps, without a list of doubles first.
    List s;
    s.reserve(n);
    // The axial share is the same quotient at every node of one area: it is
    // divided again only where the area changes (no divisor is zero, so
    // the first node divides).
    double axial_area = 0.0, axial_share = 0.0;
    // The optional tables read through pointers and sizes taken once.
    const double* const area = model.area_sec ? model.area_sec->data() : nullptr;
    const std::size_t n_area = model.area_sec ? model.area_sec->size() : 0;
    const double* const own_inertia = model.i_sec ? model.i_sec->data() : nullptr;
    for (std::size_t i = 0; i < n; ++i) {
        const double A = i < n_area ? area[i] : 0.0;
        const bool valid = c[i] != 0 && A != 0 && E[i] != 0;
        // A section's own inertia, where it has one, stands for EI / E.
        double I;
        if (own_inertia && valid && own_inertia[i] != 0)
            I = own_inertia[i];
        else
            I = valid ? model.EI[i] / (E[i] != 0 ? E[i] : 1.0) : 1.0;
        const double divisor = A != 0 ? A : 1.0;
        if (std::bit_cast<std::uint64_t>(divisor) != std::bit_cast<std::uint64_t>(axial_area)) {
            axial_area = divisor;
            axial_share = std::fabs(P) / divisor;
        }
        const double si = std::fabs(res.moment[i]) * c[i] / (I != 0 ? I : 1.0) + axial_share;
        const bool zero = model.zero_stress && i < model.zero_stress->size() && (*model.zero_stress)[i];
        s.emplace_back(valid && std::isfinite(si) && !zero ? si : 0.0);
    }
    res.stress = Value(std::move(s));
}

void set_used_stiffness(solver::SolveResult& res) {
    const std::vector<double>& R = res.diagnostics.R_matrix;
    if (R.empty() || R.size() != res.moment.size()) return;
    List kappa;
    kappa.reserve(R.size());
    for (std::size_t i = 0; i < R.size(); ++i) kappa.emplace_back(R[i] != 0 ? res.moment[i] / R[i] : 0.0);
    res.ei = value_list(R);
    res.curvature = Value(std::move(kappa));
}

}  // namespace

LoadCaseResult run_load_case(Project& proj, model::PileModel& model, const PileHeadLoad& load,
                                           std::int64_t idx, bool force_pdelta, const CaseFlags& mark_flag,
                                           const model::MphiBuilder& section_ei) {
    sync_load_flags(proj);
    const auto& o = proj.options;
    const double P = load.axial;
    // A case whose thrust or soil-movement step may replace curves works on
    // its own list, since the model serves every case; any other shares the
    // model's solve list. A copy of a curve shares its branches and info, so
    // an own list is not a deep copy. A node without soil stays absent until
    // the solve's list is made: no step before it changes such a node.
    const bool thrust_step = model::massive_thrust_applies(model, P);
    model::CurveList case_curves;
    if (thrust_step) {
        case_curves = model.curves;
        model::massive_thrust_curves(proj, model, case_curves, P, section_ei);
    }

    solver::SolveArgs a;
    a.Px = force_pdelta || o.use_pdelta ? P : 0.0;
    a.head_bc = {static_cast<int>(load.load_type), static_cast<double>(load.v1), static_cast<double>(load.v2)};

    if (o.use_dist_load_single || o.use_dist_load_separate || mark_flag.lrfd_dist)
        a.w_dist = dist_load_vector(proj, model, &load, mark_flag.lrfd_dist);
    std::optional<std::vector<solver::ConcLoad>> conc;
    if ((o.use_conc_load_single || o.use_conc_load_separate) && !mark_flag.lrfd_combination)
        conc = conc_loads_of(proj, model, &load);
    OptionalVector smove;
    if (o.use_soil_move_single || o.use_soil_move_separate) smove = soil_move_vector(proj, model, &load);
    a.soil_move_force = soil_move_force_vector(proj, smove, &model);
    if (smove) {
        if (!thrust_step) case_curves = model.curves;
        case_curves = model::soil_movement_curves(std::move(case_curves), &*smove);
    }

    LimitFeatures bound = limit_features(proj, model);
    auto [ei_of_M, adaptive] = build_ei_of_M(proj, model, P, section_ei);

    const auto max_of = static_cast<std::int64_t>(o.max_iterations);
    a.max_iter = max_of == 0 ? 500 : max_of;
    a.tol = conv_tol_of(proj, model);
    a.max_deflection = deflection_limit_of(proj, model);
    const auto beta = shear_flex_of(proj, model);
    const auto beta_elem = shear_flex_elem_of(proj, model, beta);

    a.EI = model.EI;
    a.b = model.b;
    if (thrust_step || smove) {
        a.curves.reserve(case_curves.size());
        for (auto& c : case_curves) a.curves.push_back(c ? std::move(*c) : soil_profile::ZERO_CURVE());
    } else {
        a.shared_curves = model::shared_curves_for_solve(model);
    }
    a.length = model.length;
    a.conc_loads = conc;
    a.soil_move = smove;
    a.tip_shear_curve = std::move(bound.tip_shear_curve);
    a.tip_moment_curve = std::move(bound.tip_moment_curve);
    a.side_resist = std::move(bound.side_resist);
    a.ei_of_M = ei_of_M;
    if (ei_of_M) a.mphi_adaptive = adaptive;
    a.shear_flex = beta;
    a.shear_flex_elem = beta_elem;
    a.seek_critical = mark_flag.seek_critical;

    LoadCaseResult lc;
    lc.solve = solver::solve_pile(a);
    solver::SolveResult& res = lc.solve;

    if (conc) print_conc_loads(res, *conc);
    compute_stress(res, model, P);
    set_used_stiffness(res);
    res.curvature_warning = curvature_limit_warning(res, ei_of_M);
    if (res.curvature_warning) res.info.set("curvature_limit_warning", Value(res.curvature_warning->to_map()));
    const bool other_loads = (conc && !conc->empty()) || has_nonzero(a.w_dist) || has_nonzero(smove);
    mark_unstable(proj, load, res, other_loads);
    res.over_capacity = moment_over_capacity(res, ei_of_M);
    res.peak_moment = peak_moment(res, ei_of_M);

    lc.index = idx;
    lc.bc_type = load.load_type;
    lc.v1 = load.v1;
    lc.v2 = load.v2;
    lc.axial = P;
    summarize_solution(lc);
    return lc;
}

}  // namespace kelvara::core::runs
