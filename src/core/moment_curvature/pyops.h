// The two-argument max and min of the engine's rules, with their exact
// tie and not-a-number behaviour: the first argument wins unless the second
// is strictly greater (max) or strictly smaller (min).
#pragma once

namespace kelvara::core::moment_curvature {

constexpr double py_max(double a, double b) { return b > a ? b : a; }
constexpr double py_min(double a, double b) { return b < a ? b : a; }

}  // namespace kelvara::core::moment_curvature
