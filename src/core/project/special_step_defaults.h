// The number of steps a special analysis sweeps when its stored count is 0.
// The model check names the replacement, so it reads the same numbers as
// the analyses.
#pragma once

#include <cstdint>

namespace kelvara::core {

inline constexpr std::int64_t DEFAULT_STIFFNESS_POINTS = 11;
inline constexpr std::int64_t DEFAULT_BUCKLING_INCREMENTS = 20;
inline constexpr std::int64_t DEFAULT_PUSHOVER_INCREMENTS = 20;
inline constexpr std::int64_t DEFAULT_PUSHOVER_FACTOR_STEPS = 1;

}  // namespace kelvara::core
