// The warning that a solution's curvature runs past the end of a
// moment-curvature curve.
#pragma once

#include <optional>

#include "core/base/value.h"
#include "core/runs/runs_ei.h"
#include "core/solver/solve_result.h"

namespace kelvara::core::runs {

// Ratios up to this are not reported.
inline constexpr double CURVATURE_RATIO_THRESHOLD = 1.000000001;

// The node whose |curvature| exceeds the last curvature of its own curve
// table (the fiber_xs of the function the solver was given) by the largest
// ratio, its depth none when it cannot be read; none when no node goes past
// CURVATURE_RATIO_THRESHOLD. Without a curvature array the curvature is
// rebuilt from the moments and the solve's R_matrix; without either, or with
// mismatched lengths, none.
std::optional<solver::CurvatureLimitWarning> curvature_limit_warning(const solver::SolveResult& res,
                                                                    const EIPerNode& ei_of_M);

// The same as its printed map {"ratio", "node", "depth"}.
std::optional<Value> curvature_limit_info(const solver::SolveResult& res, const EIPerNode& ei_of_M);

// The share of its section's moment capacity at which a node's moment has
// reached that capacity.
inline constexpr double MOMENT_REACHES_CAPACITY = 0.95;

// For a state without a solution (not converged, or stopped for a reason):
// the node whose |moment| stands highest against the moment capacity of its
// section at this thrust, where that is at least MOMENT_REACHES_CAPACITY of
// it, the capacity being the largest |moment| of its curve table or its
// capped moment. None for a solution, for a pile without nonlinear
// sections, and where no moment reaches its capacity.
std::optional<solver::MomentOverCapacity> moment_over_capacity(const solver::SolveResult& res,
                                                              const EIPerNode& ei_of_M);

// For any state, solved or not: the node whose |moment| stands highest
// against the moment capacity of its section at this thrust, whatever its
// share; none for a pile without nonlinear sections or moments.
std::optional<solver::MomentOverCapacity> peak_moment(const solver::SolveResult& res, const EIPerNode& ei_of_M);

}  // namespace kelvara::core::runs
