/*
 * Prepares the curves, loads and boundary features of a special analysis and runs single solves
 * with them. base_curves gives the node curves at one thrust, prepare_loads then alters the curves
 * already held in the input and fills in its loads, and solve_disp_step passes it all to the
 * solver. The solves take the prepared parts as const and start from zero deflection, so none
 * depends on the one before it.
 */
#include "core/special/disp_step.h"

#include "core/model/massive_rock.h"
#include "core/model/py_multipliers.h"
#include "core/runs/acceptance.h"
#include "core/runs/shear_flex.h"
#include "core/section_services/section_mphi.h"
#include "core/solver/solver.h"

namespace kelvara::core::special {

std::int64_t detail::iteration_cap(const Project& proj) {
    // Only 0 is replaced; any other value is passed on as it stands.
    const auto mi = static_cast<std::int64_t>(proj.options.max_iterations);
    return mi == 0 ? 500 : mi;
}

std::vector<pycurves::PyCurve> detail::base_curves(const Project& proj, model::PileModel& model, double Px) {
    model::CurveList curves_for_thrust;
    curves_for_thrust.reserve(model.curves.size());
    // Every node keeps an entry, so positions in the list still match the model's nodes after
    // absent curves are filled in.
    for (const auto& c : model.curves) curves_for_thrust.push_back(c ? c : model::OptionalCurve(soil_profile::ZERO_CURVE()));
    model::massive_thrust_curves(proj, model, curves_for_thrust, Px, section_services::section_ei_for_model);
    std::vector<pycurves::PyCurve> base;
    base.reserve(curves_for_thrust.size());
    // The list type still allows an absent curve after the thrust step, so the zero curve is
    // substituted again before the plain list is built.
    for (auto& c : curves_for_thrust) base.push_back(c ? std::move(*c) : soil_profile::ZERO_CURVE());
    return base;
}

// The curves in m must be filled before this call, since soil movement is applied to them and the
// result replaces them.
void detail::prepare_loads(Project& proj, model::PileModel& model, detail::SpecialInput& m, const LengthService& service) {
    const std::optional<DistCarrier> dist_carrier = special_dist_load(proj);
    const PileHeadLoad carrier_load = dist_carrier ? dist_carrier->as_load() : PileHeadLoad{};
    const detail::LoadsAlongPile bs = detail::loads_along_pile(proj, model, dist_carrier ? &carrier_load : nullptr);
    // This must come before the curve step, which reads the soil movement from applied_load. The
    // call also receives the address of the flag for loads left by a length sweep.
    m.applied_load = detail::yvsl_residual_load(proj, model, bs, &m.residual_load, service);

    model::CurveList moved_curves(m.curves.begin(), m.curves.end());
    moved_curves = model::soil_movement_curves(moved_curves, m.applied_load.soil_move ? &*m.applied_load.soil_move : nullptr);
    m.curves.clear();
    for (auto& c : moved_curves) m.curves.push_back(c ? std::move(*c) : soil_profile::ZERO_CURVE());

    m.shear_deformation.shear_flex = runs::shear_flex_of(proj, model);
    // The element values take the nodal ones just computed as input, so the two lines cannot be
    // swapped.
    m.shear_deformation.shear_flex_elem = runs::shear_flex_elem_of(proj, model, m.shear_deformation.shear_flex);
    // With the switch off, bound keeps what it held, which is its default state in a fresh input.
    if (SPECIAL_FEATURE_LIMITS.get()) m.bound = limit_features(proj, model);
}

solver::SolveResult detail::solve_disp_step(const model::PileModel& model, const std::vector<pycurves::PyCurve>& curves,
                                            int kind, double yt, double Px, std::int64_t mi, double tol,
                                            const runs::EIPerNode& ei_of_M, bool mphi_adaptive,
                                            const detail::LoadsAlongPile& applied_load, const detail::PushShearFlex& shear_deformation, const LimitFeatures& bound,
                                            std::optional<double> max_defl_limit, double v2) {
    solver::SolveArgs a;
    a.EI = model.EI;
    a.b = model.b;
    a.curves = curves;
    a.length = model.length;
    // The head condition is the kind, then its first value yt, then the second value v2.
    a.head_bc = {kind, yt, v2};
    a.Px = Px;
    a.w_dist = applied_load.w_dist;
    a.conc_loads = applied_load.conc;
    a.soil_move = applied_load.soil_move;
    a.soil_move_force = applied_load.soil_move_force;
    a.max_iter = mi;
    a.tol = tol;
    a.ei_of_M = ei_of_M;
    // One zero per entry of EI, so the starting deflections match the model's node count.
    a.y_init = std::vector<double>(model.EI.size(), 0.0);
    a.R_init = std::nullopt;
    a.mphi_adaptive = mphi_adaptive;
    a.shear_flex = shear_deformation.shear_flex;
    a.shear_flex_elem = shear_deformation.shear_flex_elem;
    a.tip_shear_curve = bound.tip_shear_curve;
    a.tip_moment_curve = bound.tip_moment_curve;
    a.side_resist = bound.side_resist;
    a.max_deflection = max_defl_limit;
    a.tip_spring_mode = "rhs_pusat";
    a.es_start = solver::EsStart(detail::pushover_initial_es(model));
    a.stagnation_brake = false;
    a.require_r_settle = false;
    solver::SolveResult res = solver::solve_pile(a);
    // Applied to the finished result before it is returned, so callers receive it with this check
    // already made.
    runs::mark_past_critical(res);
    return res;
}

}  // namespace kelvara::core::special
