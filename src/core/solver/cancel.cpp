/*
 * Defines one namespace-scope CancelEvent that lives as long as the process.
 */
#include "core/solver/cancel.h"

namespace kelvara::core::solver {

CancelEvent BATAL;

}  // namespace kelvara::core::solver
