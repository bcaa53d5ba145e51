// The process-wide cancel event.
//
// The Cancel button of a running analysis sets BATAL; long computations test
// it at their own points (each pile solution, each moment-curvature point)
// and end with the Dibatalkan error when it is set. Whoever starts a new
// analysis clears it first.
#pragma once

#include <atomic>

namespace kelvara::core {

extern std::atomic<bool> BATAL;

}  // namespace kelvara::core
