/*
 * Defines the two environment-driven switches and joins the second with a compile-time constant to
 * gate the compiled kernels.
 */
#include "core/evaluators/switches.h"

namespace kelvara::core::evaluators {

settings::Switch<bool> FORCE_SCALAR{"_FORCE_SCALAR", false, {"VORDA_SCALAR", settings::env_is<"1">}};
settings::Switch<bool> SNB_MODULE{"_SNB_MODUL", true, {"VORDA_NB", settings::env_is_not<"0">}};

bool snb_enabled() { return SOLVER_NB && SNB_MODULE.get(); }

}  // namespace kelvara::core::evaluators
