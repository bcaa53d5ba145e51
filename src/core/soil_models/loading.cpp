/*
 * Keeps the process-wide rule switch, which starts on the 2026 rules.
 */
#include "core/soil_models/loading.h"

namespace kelvara::core::soil_models {

settings::Switch<bool> _PY_2026{"_PY_2026", true};

void pakai_py_2022() { _PY_2026.set(false); }

}  // namespace kelvara::core::soil_models
