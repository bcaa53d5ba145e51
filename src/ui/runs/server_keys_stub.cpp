// The key hold of a build without Qt's X11 interface or libxcb: there is no
// server whose keys could be held.
#include "ui/runs/server_keys.h"

namespace kelvara::ui::runs {

void hold_server_keys(ArrivingWindows&) {}

std::optional<qint64> held_key_arrival(quint64, quint32) { return std::nullopt; }

}  // namespace kelvara::ui::runs
