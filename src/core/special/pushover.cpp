/*
 * Pushes the pile head through a series of deflections or load factors, once per head-fixity
 * branch, and gathers one row per accepted solve. The entry point picks the project to work on;
 * the table builder then prepares curves, stiffness and loads once and reuses them for every step.
 * An iteration or no-solution stop ends the whole run, while a second hinge ends only its own
 * branch. Stops, warnings and notes go into the same result as the branch tables, under keys that
 * start with an underscore.
 */
#include "core/special/pushover.h"

#include <cmath>

#include "core/base/errors.h"
#include "core/runs/runs.h"
#include "core/runs/acceptance.h"
#include "core/runs/curvature_limit.h"
#include "core/section_services/section_mphi.h"
#include "core/solver/switches.h"
#include "core/special/disp_step.h"
#include "core/special/pushover_series.h"
#include "core/special/run_notes.h"
#include "core/project/special_step_defaults.h"

namespace kelvara::core::special {

Value detail::PushIterationStop::to_record() const {
    Map m;
    m.set("code", Value(std::int64_t{248}));
    m.set("branch", Value(branch));
    m.set("attempted_step", Value(attempted_step));
    m.set("completed_steps", Value(completed_steps));
    m.set("iteration_limit", Value(iteration_limit));
    m.set("iterations", Value(iterations));
    return Value(std::move(m));
}

Value detail::PushNoSolutionStop::to_record() const {
    Map m;
    m.set("branch", Value(branch));
    m.set("attempted_step", Value(attempted_step));
    m.set("completed_steps", Value(completed_steps));
    // The key varies with the run: "displacement" for prescribed deflections, "factor" for a
    // scaled load case.
    m.set(value_name, Value(stop_value));
    m.set("reason", Value(reason));
    m.set("deflection_limit", deflection_limit);
    return Value(std::move(m));
}

Value detail::NonConvergenceWarning::to_record() const {
    Map m;
    m.set("branch", Value(branch));
    m.set("step", Value(step));
    m.set("iterations", Value(iterations));
    return Value(std::move(m));
}

// Counts separate runs of neighbouring nodes whose absolute moment reaches the cutoff. With M_p
// 100 and tol 0.02 the cutoff is 98, so moments 99, 100, 50, -98.5 give two zones. A missing or
// non-positive M_p gives zero, since otherwise a cutoff of zero would count every node.
std::int64_t detail::hinge_zone(const std::vector<double>& moment, std::optional<double> M_p, double tol) {
    if (!M_p || !(*M_p > 0.0)) return 0;
    const double cutoff = *M_p * (1.0 - tol);
    std::int64_t zone = 0;
    bool prior = false;
    for (double m : moment) {
        const bool is_in = std::fabs(static_cast<double>(m)) >= cutoff;
        if (is_in && !prior) ++zone;
        prior = is_in;
    }
    return zone;
}

namespace {

// The first index wins a tie. An empty vector also gives 0, so callers that index with the result
// need at least one node.
std::size_t index_of_max_abs(const std::vector<double>& v) {
    std::size_t im = 0;
    for (std::size_t i = 1; i < v.size(); ++i)
        if (std::fabs(v[i]) > std::fabs(v[im])) im = i;
    return im;
}

}  // namespace

SpecialResultRow detail::pushover_row(const solver::SolveResult& res, const std::string& branch_name, std::int64_t steps,
                                      std::optional<double> load_factors, double given_defl, std::optional<Value>& flag_warning) {
    const std::size_t im = index_of_max_abs(res.moment);
    const std::size_t iv = index_of_max_abs(res.shear);
    // Under a load factor the head deflection is a result and is read from the solve; otherwise it
    // is the value that was prescribed.
    const double head_value = load_factors ? res.y[0] : given_defl;
    Extras extras{{"vmax", Value(std::fabs(res.shear[iv]))}, {"z_vmax", Value(res.depth[iv])}};
    if (load_factors) extras.emplace_back("faktor", Value(*load_factors));
    // A solve that ended short of convergence is kept, but never passes for a
    // converged step: the row says so and the result warns.
    flag_warning.reset();
    if (!res.converged) {
        extras.emplace_back("converged", Value(false));
        flag_warning = detail::NonConvergenceWarning{branch_name, steps, res.iterations}.to_record();
    }
    return SpecialResultRow(List{Value(head_value), Value(res.shear[0]), Value(std::fabs(res.moment[im])), Value(res.depth[im])},
                       std::move(extras));
}

namespace {

SpecialResult pushover_tables(Project& proj, const PlateauFunction& plateau) {
    const SpecialAnalyses& sp = proj.special;
    model::PileModel model = runs::pile_model(proj);
    const double Px = static_cast<double>(sp.pushover_axial);
    const std::int64_t method_id = sp.pushover_method;
    const std::int64_t dist = sp.pushover_distribution;
    std::vector<double> head_series =
        detail::gen_pushover_disps(static_cast<double>(sp.pushover_min_defl), static_cast<double>(sp.pushover_max_defl),
                            static_cast<double>(sp.pushover_increments == 0 ? DEFAULT_PUSHOVER_INCREMENTS : sp.pushover_increments), dist,
                            &sp.pushover_disps);
    // Direction turns the whole series negative, except with distribution 2, whose values are used
    // as they come. The sign does not enter the load-case method, where the factors scale the
    // loads directly.
    const double sign = (dist != 2 && sp.pushover_direction != 0) ? -1.0 : 1.0;

    detail::SpecialInput m;
    m.curves = detail::base_curves(proj, model, Px);
    std::tie(m.ei_of_M, m.mphi_adaptive) = runs::build_ei_of_M(proj, model, Px);
    m.mi = detail::iteration_cap(proj);
    m.tol = runs::conv_tol_of(proj, model);

    const PileHeadLoad* lc1 = nullptr;
    std::vector<std::pair<std::string, int>> branches;
    if (method_id == 1) {
        // The check must precede front(), which is undefined on an empty list.
        if (proj.pile_head_loads.empty())
            throw ValueError("Pushover based on Load Case 1 requires at least one pile-head load case.");
        lc1 = &proj.pile_head_loads.front();
        // From here the series holds load factors instead of deflections, and the load case's own
        // type serves as the head condition of the single branch.
        head_series = pushover_factors(sp);
        branches.emplace_back("lc1", static_cast<int>(lc1->load_type));
    } else {
        const std::int64_t fix = sp.pushover_fixity;
        // Fixity 2 runs both branches, pinned first. The order matters because a stop in the first
        // keeps the second from running.
        if (fix == 0 || fix == 2) branches.emplace_back("pinned", solver::BC_DEFL_MOMENT);
        if (fix == 1 || fix == 2) branches.emplace_back("fixed", solver::BC_DEFL_SLOPE);
    }

    // The lowest nonzero plateau over the sections becomes the hinge moment. If the option is off,
    // no plateau function is given or no section has a plateau, M_p stays empty and the hinge stop
    // below never triggers.
    std::optional<double> M_p;
    if (sp.pushover_stop_2nd_hinge && plateau) {
        const std::string units = model::unit_system(proj, model);
        for (const auto& sec : proj.sections) {
            const std::optional<double> mp = plateau(sec, units, Px);
            if (!mp || *mp == 0.0) continue;
            M_p = M_p ? std::min(*M_p, *mp) : *mp;
        }
    }

    detail::prepare_loads(proj, model, m);

    SpecialResult result;
    Map stop_info;
    std::optional<Value> stop_iter, stop_ns;
    // The step whose curvature ran furthest past its curve, the first on a tie.
    struct WorstCurvature {
        solver::CurvatureLimitWarning warning;
        std::string branch;
        std::int64_t step;
    };
    std::optional<WorstCurvature> curve_warning;
    List unconverged;
    for (const auto& [branch, head_bc] : branches) {
        std::vector<SpecialResultRow> rows;
        for (std::size_t i = 0; i < head_series.size(); ++i) {
            const double d = head_series[i];
            const auto k = static_cast<std::int64_t>(i + 1);
            // Each pass adds a row or leaves the loop, so n_rows is k minus 1: a stop at step 5
            // reports 4 completed steps.
            const auto n_rows = static_cast<std::int64_t>(rows.size());
            const double bound = runs::deflection_limit_of(proj, model);
            // A prescribed deflection at or past the limit is refused before solving; the factor
            // just under one lets a value that rounding left slightly short still count as
            // reaching it. A zero limit turns the test off. Load factors skip it because their
            // deflection is not known until the solve.
            if (!lc1 && bound != 0.0 && std::fabs(d) >= bound * 0.999999999) {
                stop_ns = detail::PushNoSolutionStop{branch, k, n_rows, "displacement", d, "excessive_deflection", Value(bound)}
                              .to_record();
                break;
            }
            // A factor of 1.5 turns a load case with v1 50 and v2 200 into 75 and 300, while the
            // axial load stays at Px. A deflection step passes zero as its second value, the head
            // moment or slope.
            const double v1 = lc1 ? static_cast<double>(lc1->v1) * d : sign * d;
            const double v2 = lc1 ? static_cast<double>(lc1->v2) * d : 0.0;
            const solver::SolveResult res = detail::solve_disp_step(model, m.curves, head_bc, v1, Px, m.mi, m.tol, m.ei_of_M,
                                                             m.mphi_adaptive, m.applied_load, m.shear_deformation, m.bound, bound, v2);
            // Runs before the stop tests, so a step that yields no row can still supply the worst
            // curvature.
            if (auto det = runs::curvature_limit_warning(res, m.ei_of_M))
                if (!curve_warning || det->ratio > curve_warning->warning.ratio)
                    curve_warning = WorstCurvature{*det, branch, k};
            const bool exhausted = res.iterations >= m.mi;
            // Only a solve that used up its iterations and names no abort reason stops here. One
            // with a reason goes on to the next test, and an unconverged one with neither is kept
            // as a row with a warning.
            if (!res.converged && res.abort_reason.empty() && exhausted) {
                stop_iter = detail::PushIterationStop{branch, k, n_rows, m.mi, res.iterations}.to_record();
                break;
            }
            if (!res.abort_reason.empty()) {
                // The limit comes from the solve's own diagnostics, and the record gets an empty
                // Value when they hold none.
                const std::optional<double>& dl = res.diagnostics.deflection_limit;
                stop_ns = detail::PushNoSolutionStop{branch, k, n_rows, lc1 ? "factor" : "displacement", d,
                                              res.abort_reason, dl ? Value(*dl) : Value()}
                              .to_record();
                break;
            }
            std::optional<Value> flag_warning;
            rows.push_back(detail::pushover_row(res, branch, k, lc1 ? std::optional<double>(d) : std::nullopt,
                                            sign * d, flag_warning));
            if (flag_warning) unconverged.push_back(std::move(*flag_warning));
            if (M_p && detail::hinge_zone(res.moment, M_p) >= 2) {
                // The row has already been added, so the table ends with the step that formed the
                // second hinge, and the stored number is that row's position counted from 1.
                stop_info.set(branch, Value(static_cast<std::int64_t>(rows.size())));
                break;
            }
        }
        // Set after a stop too, so the rows completed before it are kept, even if there are none.
        result.set(branch, std::move(rows));
        if (stop_iter || stop_ns) break;
    }
    // These keys exist only when there is something to report, so readers must test for their
    // presence.
    if (!stop_info.empty()) result.set("_stop_2nd_hinge", Value(std::move(stop_info)));
    if (stop_iter) result.set("_stop_iteration_limit", std::move(*stop_iter));
    if (stop_ns) result.set("_stop_no_solution", std::move(*stop_ns));
    if (curve_warning) {
        Map w = curve_warning->warning.to_map();
        w.set("branch", Value(curve_warning->branch));
        w.set("step", Value(curve_warning->step));
        result.set("_curvature_warning", Value(std::move(w)));
    }
    if (!unconverged.empty()) result.set("_unconverged_steps", Value(std::move(unconverged)));
    if (m.residual_load) result.set("_load_note", Value(std::string(RESIDUAL_LOAD_NOTE)));
    return result;
}

}  // namespace

std::optional<double> section_plateau(const Section& section, std::string_view units, double P) {
    return section_services::caltrans_plateau(section, units, P);
}

SpecialResult pushover(const Project& proj, const PlateauFunction& plateau) {
    // When a length-varied project comes back, it is analysed in place of the given one, and its
    // length is recorded so that the tables can be tied to it.
    if (std::optional<Project> ctx = detail::after_length_variation(proj)) {
        // The load-case method reads the first pile-head load, so the given project's load cases
        // are put into the varied one before the run.
        if (proj.special.pushover_method == 1) ctx->pile_head_loads = proj.pile_head_loads;
        SpecialResult h = pushover_tables(*ctx, plateau);
        h.set("_analysis_length", Value(static_cast<double>(ctx->pile_total_length)));
        return h;
    }
    // The tables need a project they can modify, and the caller's is const, so they work on a
    // copy.
    Project work_rows = proj;
    return pushover_tables(work_rows, plateau);
}

}  // namespace kelvara::core::special
