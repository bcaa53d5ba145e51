// The largest magnitude a length typed into a panel may have, in display
// units: beyond it a typed number is a slip (a pasted figure, an extra
// run of zeros), and storing it would overflow the sums of depths.
#pragma once

namespace kelvara::ui::panels {

inline constexpr double HUGE_INPUT = 1.0e6;

}  // namespace kelvara::ui::panels
