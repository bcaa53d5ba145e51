/*
 * Holds the rule-generation switch, which starts on the 2026 rules, and prints a Loading as its
 * text.
 */
#include "core/soil_physics/loading.h"

#include <ostream>

namespace kelvara::core::soil_physics {

settings::Switch<bool> PY_2026{"_PY_2026", true};

void use_py_2022() { PY_2026.set(false); }

std::ostream& operator<<(std::ostream& os, Loading l) { return os << loading_name(l); }

}  // namespace kelvara::core::soil_physics
