#include "core/evaluators/switches.h"

namespace kelvara::core::solver {

settings::Switch<bool> _FORCE_SCALAR{"_FORCE_SCALAR", false, {"VORDA_SCALAR", settings::env_is<"1">}};
settings::Switch<bool> _SNB_MODUL{"_SNB_MODUL", true, {"VORDA_NB", settings::env_is_not<"0">}};

bool _snb() { return _SOLVER_NB && _SNB_MODUL.get(); }

}  // namespace kelvara::core::solver
