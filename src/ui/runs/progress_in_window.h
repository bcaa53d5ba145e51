// A run's progress shown inside the window it belongs to, for a window
// system that gives each window it puts on the screen the keyboard (a
// Wayland compositor): a progress window of its own would take the keys
// typed in the field, while a panel inside the window leaves them there.
#pragma once

class QProgressDialog;
class QWidget;

namespace kelvara::ui::runs {

// Makes dialog a framed panel in the middle of host (a window), kept there
// as host changes size, named for the accessibility bus by its title.
void show_inside(QProgressDialog& dialog, QWidget& host);

}  // namespace kelvara::ui::runs
