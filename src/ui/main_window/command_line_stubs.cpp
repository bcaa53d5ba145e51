// Until the command window exists: recording and the log do nothing.
#include "ui/main_window/main_window.h"

namespace kelvara::ui::main_window {

void MainWindow::history_sync(bool /*force*/) {}

void MainWindow::history_action(const QString& /*command*/, bool /*ok*/, const QString& /*output*/,
                                bool /*sync_first*/) {}

void MainWindow::history_show_new() {}

void MainWindow::command_log(const QString& /*text*/, bool /*force_warning*/) {}

}  // namespace kelvara::ui::main_window
