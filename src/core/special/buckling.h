// Buckling: the pile solved under one lateral head condition at rising
// axial thrust, with the conservative estimate (last accepted thrust) and
// the hyperbolic-fit estimate side by side, and the squash load of the pile
// that tells whether yield comes before buckling.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/value.h"
#include "core/project/records.h"
#include "core/section_services/capacities.h"
#include "core/special/buckling_fit.h"
#include "core/special/rows.h"

namespace kelvara::core::special {

// The thrusts of the sweep live with the section services, which print the
// moment-curvature tables of exactly these thrusts.
using section_services::buckling_thrust_grid;

struct BucklingResult {
    // Curve rows (P, y_top, Mmax, converged; extra vmax), and the row
    // (P, NaN, NaN, false) with the error text under "error" for a trial that
    // failed unexpectedly.
    std::vector<SpecialResultRow> curve;
    std::optional<double> pcr;
    std::optional<HyperbolicFitResult> fit;
    // False when no head condition could be formed (then only curve and pcr
    // belong to the result).
    bool is_complete = true;
    // The worst curvature warning (ratio, node, depth, thrust, step).
    std::optional<Map> curvature_warning;
    // The trial that ended the sweep without a solution while no trial
    // before it had one, so that the sweep has no point at all: thrust, step
    // (its 1-based place in the grid) and reason (the solver's abort
    // reason, "iteration_limit" without one, "axial_capacity" for a thrust
    // beyond a section's axial capacity).
    std::optional<Map> stop_no_solution;
    // The smallest axial squash (nominal compression) capacity among the
    // pile's sections; none when no section has a positive one (elastic
    // sections without strength data).
    std::optional<double> squash_load;
};

// The sweep on a model built once. Ends at the end of the grid, at the first
// trial that does not converge, at a sign flip beyond the threshold, or at an
// axial-capacity error; cancellation propagates. A sweep that ends so before
// any trial has a solution names that trial in stop_no_solution.
BucklingResult pile_buckling(Project& proj);

// Whether the fitted buckling load lies above the squash load: the section
// yields before the pile buckles, so the fit is no capacity. False when
// either is missing.
bool yield_governs(const BucklingResult& h);

// What every view of the result says when yield governs; the squash load is
// given as text, number and unit as the view shows forces.
std::string yield_governs_statement(std::string_view squash_load_text);

// The result as the map curve, pcr, fit, pcr_hyp[, squash_load,
// yield_governs][, _curvature_warning][, _stop_no_solution]; the squash-load
// pair only when the pile has a squash load.
Map buckling_map(const BucklingResult& h);

}  // namespace kelvara::core::special
