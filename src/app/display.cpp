#include "app/display.h"

#include <cstdlib>
#include <string_view>

#include "app/entry.h"

namespace kelvara::app {

namespace {

// Qt's platform plugins that draw without an X or Wayland server.
constexpr std::string_view SERVERLESS_PLATFORMS[] = {"offscreen", "minimal", "minimalegl", "vnc",
                                                     "linuxfb",   "eglfs",   "vkkhrdisplay"};

bool set_and_not_empty(const EnvLookup& env, const char* name) {
    const std::optional<std::string> v = env(name);
    return v && !v->empty();
}

// QT_QPA_PLATFORM is a list of platforms separated by ";", each perhaps
// followed by ":" and its options; Qt tries them in turn.
bool names_serverless_platform(std::string_view value) {
    while (!value.empty()) {
        const std::size_t end = value.find(';');
        std::string_view entry = value.substr(0, end);
        entry = entry.substr(0, entry.find(':'));
        for (std::string_view p : SERVERLESS_PLATFORMS)
            if (entry == p) return true;
        if (end == std::string_view::npos) break;
        value.remove_prefix(end + 1);
    }
    return false;
}

}  // namespace

bool display_available(const EnvLookup& env) {
    if (set_and_not_empty(env, "DISPLAY") || set_and_not_empty(env, "WAYLAND_DISPLAY")) return true;
    const std::optional<std::string> platform = env("QT_QPA_PLATFORM");
    return platform && names_serverless_platform(*platform);
}

bool display_available() {
    return display_available([](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    });
}

std::string no_display_message() {
    std::string words;
    for (const char* s : SUBCOMMANDS) words += (words.empty() ? "" : "|") + std::string(s);
    return "kelvara: no display is available (DISPLAY and WAYLAND_DISPLAY are not set), so the window cannot "
           "open; the console subcommands work without one: kelvara " +
           words + " (kelvara run -h for details).";
}

}  // namespace kelvara::app
