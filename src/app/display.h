// Whether the windowed program can reach a display. Qt aborts the process
// (or crashes in it) when its platform finds no display server, no graphics
// device or no platform by the name given, so the entry asks first, as Qt
// would (the platforms of QT_QPA_PLATFORM in turn, else X or Wayland), and
// says in one line what still works without one. A platform that draws
// nowhere (offscreen, minimal) shows no window: the window is started there
// only to serve the window pipe that KELVARA_MCP_PIPE names, and says so.
// One that would serve the window to the network without a password (vnc)
// is refused, saying how to reach the window from afar safely.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace kelvara::app {

// Looks up one environment variable; nullopt when it is not set.
using EnvLookup = std::function<std::optional<std::string>(const char* name)>;

// Whether a display server answers: an X server at a DISPLAY name, a
// Wayland compositor at the path of its socket; whether a graphics device
// is there: a framebuffer device at its path opens, a DRM card opens.
struct DisplayProbes {
    std::function<bool(const std::string& display)> x_server_answers;
    std::function<bool(const std::string& socket_path)> wayland_answers;
    std::function<bool(const std::string& device_path)> device_opens;
    std::function<bool()> drm_device_opens;
    // Whether the compositor at the socket lists a seat (the keyboard,
    // pointer or touch of a person) among its globals; yes when it cannot
    // tell.
    std::function<bool(const std::string& socket_path)> wayland_offers_seat;
};

struct DisplayVerdict {
    enum class Kind {
        // A display answers: the window opens.
        opens,
        // The window runs on a platform that draws nowhere, for the window
        // pipe; line says so.
        windowless_for_pipe,
        // The window cannot or would not show: line says why.
        refused,
    };
    Kind kind = Kind::opens;
    // The one line for standard error; empty when the window opens.
    std::string line;
};

DisplayVerdict judge_display(const EnvLookup& env, const DisplayProbes& probes);
// The process's environment, asking the servers themselves.
DisplayVerdict judge_display();

// The probes that ask the servers and the devices: an X connection through
// libxcb (loaded at run time: the entry links no display library; where it
// cannot be loaded the answer is yes and Qt speaks for itself), a
// connection to the Wayland socket, the devices opened as Qt opens them.
DisplayProbes server_probes();

// The one line printed when the window cannot open for want of a display,
// reason saying what is missing.
std::string no_display_message(const std::string& reason = "DISPLAY and WAYLAND_DISPLAY are not set");

}  // namespace kelvara::app
