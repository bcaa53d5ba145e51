// The server check of a build without Qt's X11 interface or libxcb: it
// cannot ask the server anything, and says so, so that the window keeper
// keeps windows by Qt's geometry alone.
#include "ui/window_keeper/server_frame.h"

namespace kelvara::ui::window_keeper {

bool on_x_server(const QWidget&) { return false; }

std::optional<ServerPlace> server_place(const QWidget&) { return std::nullopt; }

bool manager_runs(const QWidget&) { return false; }

bool unmanaged_x_server(const QWidget&) { return false; }

std::optional<std::string> x_resources() { return std::nullopt; }

void ask_manager_to_move(const QWidget&, const QRect&) {}

void ask_server_to_resize(const QWidget&, QSize) {}

}  // namespace kelvara::ui::window_keeper
