#include "core/soil_models/loading.h"

namespace kelvara::core::soil_models {

std::atomic<bool> _PY_2026{true};

void pakai_py_2022() { _PY_2026.store(false, std::memory_order_relaxed); }

}  // namespace kelvara::core::soil_models
