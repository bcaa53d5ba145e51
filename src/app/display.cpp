#include "app/display.h"

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "app/entry.h"

namespace kelvara::app {

namespace {

std::optional<std::string> set_and_not_empty(const EnvLookup& env, const char* name) {
    std::optional<std::string> v = env(name);
    if (v && v->empty()) return std::nullopt;
    return v;
}

std::string trimmed_lower(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// QT_QPA_PLATFORM is a list of platforms separated by ";", each perhaps
// followed by ":" and its options; Qt tries them in turn.
std::vector<std::string> platform_names(std::string_view value) {
    std::vector<std::string> names;
    while (true) {
        const std::size_t end = value.find(';');
        std::string_view entry = value.substr(0, end);
        std::string name = trimmed_lower(entry.substr(0, entry.find(':')));
        if (!name.empty()) names.push_back(std::move(name));
        if (end == std::string_view::npos) break;
        value.remove_prefix(end + 1);
    }
    return names;
}

// What stands in a no-display line for one server that did not answer, or
// nothing when it did.
std::optional<std::string> x_missing(const EnvLookup& env, const DisplayProbes& probes) {
    const std::optional<std::string> display = set_and_not_empty(env, "DISPLAY");
    if (!display) return "DISPLAY is not set";
    if (probes.x_server_answers(*display)) return std::nullopt;
    return "no X server answers on DISPLAY " + *display;
}

// As the Wayland client library finds its compositor: WAYLAND_DISPLAY, by
// default wayland-0, in XDG_RUNTIME_DIR unless it is a path of its own.
std::optional<std::string> wayland_missing(const EnvLookup& env, const DisplayProbes& probes) {
    const std::string name = set_and_not_empty(env, "WAYLAND_DISPLAY").value_or("wayland-0");
    std::optional<std::string> path;
    if (name.front() == '/') {
        path = name;
    } else if (const std::optional<std::string> dir = set_and_not_empty(env, "XDG_RUNTIME_DIR")) {
        path = *dir + "/" + name;
    }
    if (path && probes.wayland_answers(*path)) return std::nullopt;
    return "no Wayland compositor answers on WAYLAND_DISPLAY " + name;
}

std::string subcommand_words() {
    std::string words;
    for (const char* s : SUBCOMMANDS) words += (words.empty() ? "" : "|") + std::string(s);
    return words;
}

// A platform that draws nowhere: the window serves the pipe there, or does
// not start at all.
DisplayVerdict windowless(const EnvLookup& env, const std::string& platform) {
    if (const std::optional<std::string> pipe = set_and_not_empty(env, "KELVARA_MCP_PIPE")) {
        return {DisplayVerdict::Kind::windowless_for_pipe,
                "kelvara: the window runs on QT_QPA_PLATFORM=" + platform +
                    ", which shows nothing: it serves the window pipe KELVARA_MCP_PIPE=" + *pipe +
                    " until it is ended."};
    }
    return {DisplayVerdict::Kind::refused,
            "kelvara: QT_QPA_PLATFORM=" + platform +
                " shows no window, so the window is not started (it runs there only to serve the window pipe "
                "that KELVARA_MCP_PIPE names); the console subcommands work without a display: kelvara " +
                subcommand_words() + " (kelvara run -h for details)."};
}

std::string joined(const std::vector<std::string>& reasons) {
    std::string out;
    for (const std::string& r : reasons) out += (out.empty() ? "" : " and ") + r;
    return out;
}

bool wayland_socket_answers(const std::string& path) {
    sockaddr_un address{};
    if (path.size() >= sizeof(address.sun_path)) return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool answered = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return answered;
}

bool x_connection_succeeds(const std::string& display) {
    // The library Qt's own X platform connects through.
    void* xcb = ::dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (xcb == nullptr) return true;
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    const auto connect = reinterpret_cast<Connect>(::dlsym(xcb, "xcb_connect"));
    const auto has_error = reinterpret_cast<HasError>(::dlsym(xcb, "xcb_connection_has_error"));
    const auto disconnect = reinterpret_cast<Disconnect>(::dlsym(xcb, "xcb_disconnect"));
    bool answered = true;
    if (connect != nullptr && has_error != nullptr && disconnect != nullptr) {
        void* c = connect(display.c_str(), nullptr);
        answered = c != nullptr && has_error(c) == 0;
        // xcb_connect hands back an error object even when it fails; it is
        // freed by disconnect like a connection.
        if (c != nullptr) disconnect(c);
    }
    ::dlclose(xcb);
    return answered;
}

}  // namespace

DisplayVerdict judge_display(const EnvLookup& env, const DisplayProbes& probes) {
    const std::vector<std::string> platforms = platform_names(env("QT_QPA_PLATFORM").value_or(""));
    std::vector<std::string> reasons;
    if (platforms.empty()) {
        // No platform named: Qt takes X or Wayland, whichever the session has.
        const bool x = set_and_not_empty(env, "DISPLAY").has_value();
        const bool wayland = set_and_not_empty(env, "WAYLAND_DISPLAY").has_value();
        if (!x && !wayland) return {DisplayVerdict::Kind::refused, no_display_message()};
        if (x) {
            const std::optional<std::string> missing = x_missing(env, probes);
            if (!missing) return {};
            reasons.push_back(*missing);
        }
        if (wayland) {
            const std::optional<std::string> missing = wayland_missing(env, probes);
            if (!missing) return {};
            reasons.push_back(*missing);
        }
        return {DisplayVerdict::Kind::refused, no_display_message(joined(reasons))};
    }
    for (const std::string& platform : platforms) {
        std::optional<std::string> missing;
        if (platform == "xcb") {
            missing = x_missing(env, probes);
        } else if (platform.starts_with("wayland")) {
            missing = wayland_missing(env, probes);
        } else if (platform == "offscreen" || platform == "minimal") {
            return windowless(env, platform);
        }
        // Any other platform is Qt's to open or to refuse.
        if (!missing) return {};
        reasons.push_back(*missing);
    }
    return {DisplayVerdict::Kind::refused, no_display_message(joined(reasons))};
}

DisplayProbes server_probes() { return {x_connection_succeeds, wayland_socket_answers}; }

DisplayVerdict judge_display() {
    return judge_display(
        [](const char* name) -> std::optional<std::string> {
            const char* v = std::getenv(name);
            return v ? std::optional<std::string>(v) : std::nullopt;
        },
        server_probes());
}

std::string no_display_message(const std::string& reason) {
    return "kelvara: no display is available (" + reason +
           "), so the window cannot open; the console subcommands work without one: kelvara " + subcommand_words() +
           " (kelvara run -h for details).";
}

}  // namespace kelvara::app
