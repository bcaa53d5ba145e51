#include "core/runs/acceptance.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace kelvara::core::runs {

double deflection_limit_of(const Project& proj, const model::PileModel& model) {
    const double v = proj.options.deflection_limit;
    if (v <= 0) return model::unit_system(proj, model) == "SI" ? 2.54 : 100.0;
    return v;
}

double default_conv_tol(std::string_view units) { return units == "SI" ? 2.54e-07 : 1e-05; }

double conv_tol_of(const Project& proj, const model::PileModel& model) {
    const double v = proj.options.convergence_tol;
    if (v <= 0) return default_conv_tol(model::unit_system(proj, model));
    return v;
}

void detail::accept_limit_cycle(solver::SolveResult& res) {
    if (res.converged || !res.abort_reason.empty()) return;
    const double tol = res.diagnostics.convergence_tol;
    const std::vector<solver::IterationRecord>& rows = res.diagnostics.history;
    if (tol <= 0 || rows.size() < 5) return;
    std::vector<double> dy, y0;
    for (std::size_t k = rows.size() - 5; k < rows.size(); ++k) {
        y0.push_back(rows[k].y0);
        dy.push_back(rows[k].max_dy);
    }
    const auto [dmin, dmax] = std::minmax_element(dy.begin(), dy.end());
    const auto [ymin, ymax] = std::minmax_element(y0.begin(), y0.end());
    if (*dmin > tol && *dmax <= LIMIT_CYCLE_FACTOR * tol && *ymax - *ymin <= tol) {
        // A cycle that settles off the soil's curves is no equilibrium of
        // the soil as given, however small its last changes.
        if (res.diagnostics.off_curve) {
            res.abort_reason = "off_curve";
            return;
        }
        res.converged = true;
        res.relaxed_max_dy = *dmax;
        res.info.set("converged_relaxed", Value(*dmax));
    }
}

namespace {

// The work of the head actions on the head's movement. The moment row holds
// M = EI y'' at the head, whose conjugate rotation is -y'. A prescribed slope
// works through the moment that holds it; a rotational spring is part of the
// pile's own stiffness and does no work from outside.
double head_work(std::int64_t kind, double V, double v2, const solver::SolveResult& res) {
    const double y0 = res.y.empty() ? 0.0 : res.y.front();
    const double shear_work = V * y0;
    if (kind == 1) {
        const double slope0 = res.slope.empty() ? 0.0 : res.slope.front();
        return shear_work - v2 * slope0;
    }
    if (kind == 2) {
        const double moment0 = res.moment.empty() ? 0.0 : res.moment.front();
        return shear_work - moment0 * v2;
    }
    return shear_work;
}

}  // namespace

namespace {

void refuse_as_buckled(solver::SolveResult& res) {
    const double y0 = res.y.empty() ? 0.0 : res.y.front();
    res.converged = false;
    res.abort_reason = "unstable";
    res.unstable_head_deflection = y0;
    res.info.set("unstable_head_deflection", Value(y0));
}

}  // namespace

bool mark_past_critical(solver::SolveResult& res) {
    if (!res.converged || !res.abort_reason.empty() || !res.diagnostics.past_critical) return false;
    refuse_as_buckled(res);
    if (const auto& p = res.diagnostics.critical_axial) res.info.set("critical_axial", Value(*p));
    return true;
}

void mark_unstable(const Project& proj, const PileHeadLoad& load, solver::SolveResult& res, bool other_loads) {
    if (!res.converged || !res.abort_reason.empty()) return;
    // Whatever drives it, an equilibrium whose stiffness cannot carry its
    // axial load is the buckled branch.
    if (mark_past_critical(res)) return;
    const std::int64_t kind = load.load_type;
    if (!(kind == 1 || kind == 2 || kind == 3)) return;
    if (other_loads || !load.dist_segments.empty() || !proj.distributed_loads.empty() ||
        !proj.concentrated_loads.empty() || !proj.soil_movements.empty())
        return;
    // A solution u of K u = f, K the secant stiffness of the solved state,
    // has f.u = u'Ku, positive while K is positive definite; softening curves
    // keep the tangent stiffness at or below the secant one. Negative work of
    // the head actions thus shows a stiffness that the axial load (or a moment
    // past the end of a section's curve) has made indefinite: the pile has
    // buckled and the equilibrium is unstable, whichever action drives it.
    if (!(head_work(kind, load.v1, load.v2, res) < 0)) return;
    refuse_as_buckled(res);
}

}  // namespace kelvara::core::runs
