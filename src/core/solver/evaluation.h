// The soil-modulus and EI evaluation of a solve, behind the one interface
// the iteration calls.
#pragma once

#include <memory>

#include "core/solver/iteration.h"

namespace kelvara::core::solver::detail {

// The evaluation of one solve's curves and EI functions; `kernel` says
// whether the kernel path of the solver is available.
std::unique_ptr<Evaluasi> buat_evaluasi(const SolveArgs& a, std::int64_t N, bool kernel);

}  // namespace kelvara::core::solver::detail
