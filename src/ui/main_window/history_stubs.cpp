// Until the shared history is started for the window, recording does nothing.
#include "ui/main_window/main_window.h"

namespace kelvara::ui::main_window {

void MainWindow::history_sync(bool /*force*/) {}

void MainWindow::history_action(const QString& /*command*/, bool /*ok*/, const QString& /*output*/,
                                bool /*sync_first*/) {}

}  // namespace kelvara::ui::main_window
