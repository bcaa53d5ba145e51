// The Tab order of a dialog in reading order: top to bottom and left to
// right as its layouts place the controls, a tab page's controls after its
// tab bar, a column wholly before the column right of it. Widgets are
// created in whatever order the code builds them, and the pages a dialog
// rebuilds (a new section type, a new soil model) come after its OK and
// Cancel; the layouts say where each control is on the screen whether or
// not the page was ever shown.
#pragma once

#include <vector>

class QWidget;

namespace kelvara::ui::accessibility {

// The widgets of window that Tab can reach (hidden ones too, at the place
// where they would show), in reading order. Widgets of nested windows are
// not window's.
std::vector<QWidget*> reading_order(QWidget& window);

// Chains window's Tab order as reading_order says.
void chain_in_reading_order(QWidget& window);

}  // namespace kelvara::ui::accessibility
