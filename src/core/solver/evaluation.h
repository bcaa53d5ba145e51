// The soil-modulus and EI evaluation of a solve, behind the one interface
// the iteration calls.
#pragma once

#include <memory>

#include "core/solver/iteration.h"

namespace kelvara::core::solver::detail {

// The evaluation of one solve's curves and EI functions; `kernel` says
// whether the kernel path of the solver is available.
std::unique_ptr<Evaluation> make_evaluation(const SolveArgs& a, std::int64_t N, bool kernel);

// Whether a solve of these arguments runs its whole loop on the packed
// kernel tables (for tests and diagnostics; the result is the same either way).
bool kernel_path_chosen(const SolveArgs& a);

}  // namespace kelvara::core::solver::detail
