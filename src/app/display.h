// Whether the windowed program can reach a display. Qt aborts the process
// when its platform plugin finds no display server, so the entry asks
// first and says what still works without one.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace kelvara::app {

// Looks up one environment variable; nullopt when it is not set.
using EnvLookup = std::function<std::optional<std::string>(const char* name)>;

// True when DISPLAY or WAYLAND_DISPLAY is set and not empty, or when
// QT_QPA_PLATFORM names (alone or among its fallbacks) a platform that
// needs no display server, such as offscreen or minimal.
bool display_available(const EnvLookup& env);
bool display_available();

// The one line printed when the window cannot open for want of a display.
std::string no_display_message();

}  // namespace kelvara::app
