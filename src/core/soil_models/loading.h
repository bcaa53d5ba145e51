// The loading-regime texts and the p-y rule generation switch. They sit at
// the bottom of the soil layer because the default rules here read them as
// well as the curve builders above.
#pragma once

#include <atomic>
#include <string_view>

namespace kelvara::core::soil_models {

inline constexpr std::string_view STATIC = "static";
inline constexpr std::string_view CYCLIC = "cyclic";

// True selects the 2026 generation of p-y rules, false the 2022 one. Readers
// look at it each time they run; it is written at most once, by
// pakai_py_2022(), before any computation.
extern std::atomic<bool> _PY_2026;

// Switches the whole process to the 2022 rules; nothing switches back.
void pakai_py_2022();

inline bool py_2026() { return _PY_2026.load(std::memory_order_relaxed); }

}  // namespace kelvara::core::soil_models
