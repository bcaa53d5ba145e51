// The warning that a solution's curvature runs past the end of a
// moment-curvature curve.
#pragma once

#include <optional>

#include "core/base/value.h"
#include "core/runs/runs_ei.h"
#include "core/soil_profile/solve_result.h"

namespace kelvara::core::runs {

// The warning detail, or none.
std::optional<Value> curvature_limit_info(const solver::SolveResult& res, const EIPerSimpul& ei_of_M);

}  // namespace kelvara::core::runs
