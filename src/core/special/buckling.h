// Buckling: the pile solved under one lateral head condition at rising
// axial thrust, with the conservative estimate (last accepted thrust) and
// the hyperbolic-fit estimate side by side.
#pragma once

#include <optional>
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
};

// The sweep on a model built once. Ends at the end of the grid, at the first
// trial that does not converge, at a sign flip beyond the threshold, or at an
// axial-capacity error; cancellation propagates.
BucklingResult pile_buckling(Project& proj);

// The result as the map curve, pcr, fit, pcr_hyp[, _curvature_warning].
Map buckling_map(const BucklingResult& h);

}  // namespace kelvara::core::special
