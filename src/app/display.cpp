#include "app/display.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

#include "app/entry.h"
#include "app/wayland_seat.h"
#include "core/base/module_loader.h"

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

// One platform of QT_QPA_PLATFORM, which is a list of platforms separated
// by ";", each perhaps followed by ":" and its options; Qt tries them in
// turn.
struct Platform {
    std::string name;
    std::string options;
};

std::vector<Platform> platforms_named(std::string_view value) {
    std::vector<Platform> platforms;
    while (true) {
        const std::size_t end = value.find(';');
        const std::string_view entry = value.substr(0, end);
        const std::size_t colon = entry.find(':');
        std::string name = trimmed_lower(entry.substr(0, colon));
        if (!name.empty())
            platforms.push_back({std::move(name), colon == std::string_view::npos ? "" : std::string(entry.substr(colon + 1))});
        if (end == std::string_view::npos) break;
        value.remove_prefix(end + 1);
    }
    return platforms;
}

// The value of one of a platform's options ("fb=/dev/fb1"), or nothing.
std::optional<std::string> option_value(std::string_view options, std::string_view key) {
    while (!options.empty()) {
        const std::size_t end = options.find(':');
        const std::string_view option = options.substr(0, end);
        if (option.size() > key.size() && option.starts_with(key) && option[key.size()] == '=')
            return std::string(option.substr(key.size() + 1));
        if (end == std::string_view::npos) break;
        options.remove_prefix(end + 1);
    }
    return std::nullopt;
}

// What stands in a no-display line for one server that did not answer, or
// nothing when it did.
std::optional<std::string> x_missing(const EnvLookup& env, const DisplayProbes& probes) {
    const std::optional<std::string> display = set_and_not_empty(env, "DISPLAY");
    if (!display) return "DISPLAY is not set";
    if (probes.x_server_answers(*display)) return std::nullopt;
    return "no X server answers on DISPLAY " + *display;
}

std::string wayland_name(const EnvLookup& env) {
    return set_and_not_empty(env, "WAYLAND_DISPLAY").value_or("wayland-0");
}

// As the Wayland client library finds its compositor: WAYLAND_DISPLAY, by
// default wayland-0, in XDG_RUNTIME_DIR unless it is a path of its own.
std::optional<std::string> wayland_path(const EnvLookup& env) {
    const std::string name = wayland_name(env);
    if (name.front() == '/') return name;
    if (const std::optional<std::string> dir = set_and_not_empty(env, "XDG_RUNTIME_DIR")) return *dir + "/" + name;
    return std::nullopt;
}

std::optional<std::string> wayland_missing(const EnvLookup& env, const DisplayProbes& probes) {
    const std::optional<std::string> path = wayland_path(env);
    if (path && probes.wayland_answers(*path)) return std::nullopt;
    return "no Wayland compositor answers on WAYLAND_DISPLAY " + wayland_name(env);
}

// A compositor that answers with no seat (a headless one, as remote and
// headless sessions run) is taken by Qt's Wayland platform, which then
// crashes on the first text field it paints, asking a seat that is not
// there for its text input. Qt tries no platform after it, so neither does
// the verdict.
std::optional<DisplayVerdict> wayland_seatless(const EnvLookup& env, const DisplayProbes& probes) {
    const std::optional<std::string> path = wayland_path(env);
    if (!path || !probes.wayland_offers_seat || probes.wayland_offers_seat(*path)) return std::nullopt;
    return DisplayVerdict{DisplayVerdict::Kind::refused,
                          no_display_message("the Wayland compositor on WAYLAND_DISPLAY " + wayland_name(env) +
                                             " offers no seat: no keyboard, pointer or touch")};
}

// The program installed for the console subcommands, and what it offers.
std::string console_programs() {
    std::string words;
    for (const char* sub : SUBCOMMANDS) words += (words.empty() ? "" : "|") + std::string(sub);
    return "kelvara-cli " + words + " (kelvara-cli run -h for details)";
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
                "that KELVARA_MCP_PIPE names); the console subcommands work without a display: " +
                console_programs() + "."};
}

// Qt's VNC platform listens on every network interface and asks no
// password: anyone who reaches the machine would drive the window as this
// user, File > Open and Save included.
DisplayVerdict refused_vnc() {
    return {DisplayVerdict::Kind::refused,
            "kelvara: QT_QPA_PLATFORM=vnc is refused: it would serve the window to the network without a password; "
            "to reach the window from afar, connect by SSH with X forwarding (ssh -X) or run a VNC server with a "
            "password on a virtual X display."};
}

bool set_and_not_zero(const EnvLookup& env, const char* name) {
    const std::optional<std::string> v = set_and_not_empty(env, name);
    return v && *v != "0";
}

// What a platform that draws on the machine's own graphics device lacks:
// a framebuffer (linuxfb, unless told to draw by DRM) or a DRM device
// (eglfs, unless it draws in an X window, minimalegl, vkkhrdisplay).
std::optional<std::string> device_missing(const EnvLookup& env, const DisplayProbes& probes,
                                          const Platform& platform) {
    const std::string named = "QT_QPA_PLATFORM=" + platform.name;
    if (platform.name == "linuxfb" && !set_and_not_zero(env, "QT_QPA_FB_DRM")) {
        const std::string device = option_value(platform.options, "fb").value_or("/dev/fb0");
        if (probes.device_opens(device)) return std::nullopt;
        return named + " finds no framebuffer at " + device;
    }
    if (platform.name == "eglfs" && env("QT_QPA_EGLFS_INTEGRATION") == std::optional<std::string>("eglfs_x11"))
        return x_missing(env, probes);
    if (probes.drm_device_opens()) return std::nullopt;
    return named + " finds no graphics device (DRM) in /dev/dri";
}

bool draws_on_a_device(const std::string& platform) {
    return platform == "linuxfb" || platform == "eglfs" || platform == "minimalegl" || platform == "vkkhrdisplay";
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

bool device_opens(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// A DRM card (/dev/dri/card0, ...) that opens as the graphics platforms
// open it.
bool drm_device_opens() {
    std::error_code error;
    for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator("/dev/dri", error)) {
        const std::string name = e.path().filename().string();
        if (!name.starts_with("card")) continue;
        const int fd = ::open(e.path().c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) continue;
        ::close(fd);
        return true;
    }
    return false;
}

// The client library Qt's own X platform connects through, loaded only
// when it is asked: where it is missing the answer is yes and Qt speaks for
// itself.
template <typename Function>
Function xcb_function(const char* name) {
    return reinterpret_cast<Function>(core::load_module_entry("libxcb.so.1", name).entry);
}

bool x_connection_succeeds(const std::string& display) {
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    const auto connect = xcb_function<Connect>("xcb_connect");
    const auto has_error = xcb_function<HasError>("xcb_connection_has_error");
    const auto disconnect = xcb_function<Disconnect>("xcb_disconnect");
    if (connect == nullptr || has_error == nullptr || disconnect == nullptr) return true;
    void* c = connect(display.c_str(), nullptr);
    const bool answered = c != nullptr && has_error(c) == 0;
    // xcb_connect hands back an error object even when it fails; it is
    // freed by disconnect like a connection.
    if (c != nullptr) disconnect(c);
    return answered;
}

}  // namespace

DisplayVerdict judge_display(const EnvLookup& env, const DisplayProbes& probes) {
    const std::vector<Platform> platforms = platforms_named(env("QT_QPA_PLATFORM").value_or(""));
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
            if (!missing) return wayland_seatless(env, probes).value_or(DisplayVerdict{});
            reasons.push_back(*missing);
        }
        return {DisplayVerdict::Kind::refused, no_display_message(joined(reasons))};
    }
    for (const Platform& platform : platforms) {
        const std::string& name = platform.name;
        std::optional<std::string> missing;
        if (name == "xcb") {
            missing = x_missing(env, probes);
        } else if (name.starts_with("wayland")) {
            missing = wayland_missing(env, probes);
            if (!missing) return wayland_seatless(env, probes).value_or(DisplayVerdict{});
        } else if (name == "offscreen" || name == "minimal") {
            return windowless(env, name);
        } else if (name == "vnc") {
            return refused_vnc();
        } else if (draws_on_a_device(name)) {
            missing = device_missing(env, probes, platform);
        } else {
            // Qt would abort for want of the platform, after the next.
            missing = "QT_QPA_PLATFORM names " + name + ", a platform the window cannot be shown on";
        }
        if (!missing) return {};
        reasons.push_back(*missing);
    }
    return {DisplayVerdict::Kind::refused, no_display_message(joined(reasons))};
}

DisplayProbes server_probes() {
    return {x_connection_succeeds, wayland_socket_answers, device_opens, drm_device_opens, wayland_offers_seat};
}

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
           "), so the window cannot open; the console subcommands work without one: " + console_programs() + ".";
}

}  // namespace kelvara::app
