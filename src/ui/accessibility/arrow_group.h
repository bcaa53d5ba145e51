// A row or column of buttons that the keyboard meets as one part of the
// window, as the step sidebar is: the arrow keys move among its buttons
// and stop at the first and the last, and Tab and Shift+Tab leave it for
// the controls after and before it instead of walking every button.
#pragma once

#include <vector>

class QAbstractButton;

namespace kelvara::ui::accessibility {

// Makes buttons (in their order on the screen) such a group. The buttons
// hidden, disabled or not taking Tab are passed over; the group lasts as
// long as the first button.
void make_arrow_group(const std::vector<QAbstractButton*>& buttons);

}  // namespace kelvara::ui::accessibility
