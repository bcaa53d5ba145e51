// The automatic bar layout: the ring or grid of longitudinal bars that the
// automatic reinforcement patterns place, as explicit (x, y) positions from
// the section centre in the section's small-length unit (mm for SI, in for
// US), the form of the manual bar table.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "core/base/value.h"

namespace kelvara::core::sections::bar_layout {

using BarPosition = std::pair<double, double>;

// Bar positions of the automatic pattern of a concrete or cased section, in
// ring or grid order; empty for the pattern "manual", a plain section or a
// type without an automatic layout. Reads p, never changes it. Throws
// ValueError for an unreadable count, too many bar positions, a `bar_dia`
// that is no number or a custom bar missing from the custom catalogue.
std::vector<BarPosition> auto_bar_positions(std::string_view type_key, const Map& p, std::string_view units);

// n values evenly spaced from a to b; [0.0] when n <= 1.
std::vector<double> lin_values(double a, double b, long long n);

// The count held in p[lookup_key], `fallback` when missing or empty; truncated
// toward zero. Throws ValueError when it is no number or not finite. Counts
// beyond +-10^15 are held at that bound: any of them is far over the limit.
long long count_value(const Map& p, std::string_view lookup_key, long long fallback);

}  // namespace kelvara::core::sections::bar_layout
