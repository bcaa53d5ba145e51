// The keys of every dialog as a person expects them: Tab in reading order,
// Ctrl+Tab and its kin switching tabs, every answer of a question readable.
#pragma once

class QObject;

namespace kelvara::ui::accessibility {

// The application filter that keeps every dialog's Tab order in reading
// order (chained as it is shown and again before each Tab, so that a page
// rebuilt meanwhile takes its place) and makes Ctrl+Tab, Ctrl+Shift+Tab,
// Ctrl+PageDown and Ctrl+PageUp switch the tabs of a tabbed window whatever
// control inside has the focus; and that keeps a message box's buttons
// wide enough for their labels. Installed once; later calls do nothing.
void install_dialog_keys(QObject* app);

}  // namespace kelvara::ui::accessibility
