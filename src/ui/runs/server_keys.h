// Keys the X server sends while a box that came up under the typing waits
// for the window manager to give it the keyboard. Until the manager does,
// the server sends the keys to the window typed in, which the box blocks,
// and Qt drops keys sent to a blocked window before any event filter sees
// them: on a busy machine, where the manager is slow to activate the box,
// the rest of a typed line would be lost. So those keys are held back as
// they come from the server and sent again, in the order they were typed,
// once the box has the keyboard (the program asks the server to give it
// the box itself), where the watcher of arriving windows hands them on to
// the field typed in (arriving_windows.h).
#pragma once

#include <optional>

#include <QtGlobal>

namespace kelvara::ui::runs {

class ArrivingWindows;

// Installs, once, the hold on the application's connection to the X
// server; nothing where the program does not run on X.
void hold_server_keys(ArrivingWindows& watcher);

// When a key held back and sent again had first reached the program (the
// watcher's clock, now_ms), by the server time and key code it carries;
// none for a key that was not held.
std::optional<qint64> held_key_arrival(quint64 server_time, quint32 key_code);

}  // namespace kelvara::ui::runs
