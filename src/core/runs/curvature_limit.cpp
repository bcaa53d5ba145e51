// STAND-IN: replaced by the curvature-limit module of the second half of the
// runs. Until then no solution is warned about.
#include "core/runs/curvature_limit.h"

namespace kelvara::core::runs {

std::optional<Value> curvature_limit_info(const solver::SolveResult&, const EIPerSimpul&) { return std::nullopt; }

}  // namespace kelvara::core::runs
