#include "app/display.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace kelvara::app {
namespace {

using Kind = DisplayVerdict::Kind;

// The servers of the cases: an X server answers on :0 alone, Wayland
// compositors at /run/user/1000/wayland-0, with a seat, and at
// /run/user/1000/headless, with none; of the graphics devices only the
// framebuffer /dev/fb1 opens, and no DRM card.
DisplayProbes fake_servers() {
    return {[](const std::string& display) { return display == ":0"; },
            [](const std::string& path) {
                return path == "/run/user/1000/wayland-0" || path == "/run/user/1000/headless";
            },
            [](const std::string& device) { return device == "/dev/fb1"; }, [] { return false; },
            [](const std::string& path) { return path != "/run/user/1000/headless"; }};
}

std::string no_display(const std::string& reason) { return no_display_message(reason); }

// A compositor on a socket of a temporary folder that answers one client's
// wl_display.get_registry and wl_display.sync as Weston does: its globals,
// a seat among them or not, then the sync's done.
class FakeCompositor {
public:
    explicit FakeCompositor(bool with_seat) {
        char pattern[] = "/tmp/kelvara-wayland-XXXXXX";
        folder_ = ::mkdtemp(pattern);
        path_ = folder_ + "/wayland-9";
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path_.c_str());
        ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
        ::listen(listener_, 1);
        server_ = std::thread([this, with_seat] { serve(with_seat); });
    }
    ~FakeCompositor() {
        server_.join();
        ::close(listener_);
        std::filesystem::remove_all(folder_);
    }
    const std::string& path() const { return path_; }

private:
    static void global(std::vector<std::uint32_t>& out, std::uint32_t name, const std::string& interface) {
        const std::size_t words = (interface.size() + 1 + 3) / 4;
        out.push_back(2);
        out.push_back(static_cast<std::uint32_t>(8 + (3 + words) * 4) << 16);
        out.push_back(name);
        out.push_back(static_cast<std::uint32_t>(interface.size() + 1));
        std::vector<std::uint32_t> text(words, 0);
        std::memcpy(text.data(), interface.c_str(), interface.size());
        out.insert(out.end(), text.begin(), text.end());
        out.push_back(1);
    }
    void serve(bool with_seat) {
        const int client = ::accept(listener_, nullptr, nullptr);
        std::uint32_t request[6];
        std::size_t got = 0;
        while (got < sizeof(request)) {
            const ssize_t n = ::recv(client, reinterpret_cast<char*>(request) + got, sizeof(request) - got, 0);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        std::vector<std::uint32_t> events;
        global(events, 1, "wl_compositor");
        global(events, 2, "wl_shm");
        if (with_seat) global(events, 3, "wl_seat");
        global(events, 4, "xdg_wm_base");
        events.insert(events.end(), {3, 12u << 16, 7});
        ::send(client, events.data(), events.size() * 4, MSG_NOSIGNAL);
        // Holds the connection until the client has read and closed it.
        char rest;
        while (::recv(client, &rest, 1, 0) > 0) {
        }
        ::close(client);
    }
    std::string folder_, path_;
    int listener_ = -1;
    std::thread server_;
};

TEST(Display, JudgedAsQtWouldTryThePlatforms) {
    struct Case {
        std::map<std::string, std::string> env;
        Kind kind;
        std::string line;
    };
    const std::string none_set = no_display_message();
    const std::string stale_x = no_display("no X server answers on DISPLAY :7");
    const auto seatless = [](const std::string& name) {
        return no_display("the Wayland compositor on WAYLAND_DISPLAY " + name +
                          " offers no seat: no keyboard, pointer or touch");
    };
    const std::string offscreen_refused =
        "kelvara: QT_QPA_PLATFORM=offscreen shows no window, so the window is not started (it runs there only to "
        "serve the window pipe that KELVARA_MCP_PIPE names); the console subcommands work without a display: "
        "kelvara-cli run|check|exec|script|shell|mcp (kelvara-cli run -h for details).";
    const std::string vnc_refused =
        "kelvara: QT_QPA_PLATFORM=vnc is refused: it would serve the window to the network without a password; to "
        "reach the window from afar, connect by SSH with X forwarding (ssh -X) or run a VNC server with a password "
        "on a virtual X display.";
    const Case cases[] = {
        // Nothing named: X or Wayland, whichever answers.
        {{}, Kind::refused, none_set},
        {{{"DISPLAY", ""}}, Kind::refused, none_set},
        {{{"WAYLAND_DISPLAY", ""}, {"DISPLAY", ""}}, Kind::refused, none_set},
        {{{"DISPLAY", ":0"}}, Kind::opens, ""},
        {{{"DISPLAY", ":7"}}, Kind::refused, stale_x},
        {{{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_RUNTIME_DIR", "/run/user/1000"}}, Kind::opens, ""},
        {{{"DISPLAY", ":7"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_RUNTIME_DIR", "/run/user/1000"}},
         Kind::opens,
         ""},
        {{{"DISPLAY", ":7"}, {"WAYLAND_DISPLAY", "wayland-1"}, {"XDG_RUNTIME_DIR", "/run/user/1000"}},
         Kind::refused,
         no_display("no X server answers on DISPLAY :7 and no Wayland compositor answers on WAYLAND_DISPLAY "
                    "wayland-1")},
        // xcb named: the X server must answer, whatever Wayland does (a
        // stale DISPLAY, a Wayland session without Xwayland).
        {{{"QT_QPA_PLATFORM", "xcb"}}, Kind::refused, no_display("DISPLAY is not set")},
        {{{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":7"}}, Kind::refused, stale_x},
        {{{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":0"}}, Kind::opens, ""},
        {{{"QT_QPA_PLATFORM", " XCB "}, {"DISPLAY", ":0"}}, Kind::opens, ""},
        {{{"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_RUNTIME_DIR", "/run/user/1000"}},
         Kind::refused,
         no_display("DISPLAY is not set")},
        // Wayland named: by default wayland-0 in XDG_RUNTIME_DIR, or a path.
        {{{"QT_QPA_PLATFORM", "wayland"}, {"XDG_RUNTIME_DIR", "/run/user/1000"}}, Kind::opens, ""},
        {{{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "/run/user/1000/wayland-0"}}, Kind::opens, ""},
        {{{"QT_QPA_PLATFORM", "wayland"}},
         Kind::refused,
         no_display("no Wayland compositor answers on WAYLAND_DISPLAY wayland-0")},
        // A compositor without a seat: Qt takes it and crashes, so no
        // platform after it is tried.
        {{{"WAYLAND_DISPLAY", "headless"}, {"XDG_RUNTIME_DIR", "/run/user/1000"}}, Kind::refused, seatless("headless")},
        {{{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "/run/user/1000/headless"}},
         Kind::refused,
         seatless("/run/user/1000/headless")},
        {{{"QT_QPA_PLATFORM", "wayland;xcb"}, {"WAYLAND_DISPLAY", "headless"}, {"XDG_RUNTIME_DIR", "/run/user/1000"},
          {"DISPLAY", ":0"}},
         Kind::refused,
         seatless("headless")},
        {{{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "headless"}, {"XDG_RUNTIME_DIR", "/run/user/1000"}}, Kind::opens, ""},
        {{{"QT_QPA_PLATFORM", "xcb;wayland"}, {"WAYLAND_DISPLAY", "headless"}, {"XDG_RUNTIME_DIR", "/run/user/1000"},
          {"DISPLAY", ":0"}},
         Kind::opens,
         ""},
        // Fallbacks in turn.
        {{{"QT_QPA_PLATFORM", "wayland;xcb"}, {"DISPLAY", ":0"}}, Kind::opens, ""},
        {{{"QT_QPA_PLATFORM", "xcb;wayland"}, {"DISPLAY", ":7"}},
         Kind::refused,
         no_display("no X server answers on DISPLAY :7 and no Wayland compositor answers on WAYLAND_DISPLAY "
                    "wayland-0")},
        {{{"QT_QPA_PLATFORM", "xcb;offscreen"}}, Kind::refused, offscreen_refused},
        {{{"QT_QPA_PLATFORM", "xcb;offscreen"}, {"DISPLAY", ":0"}}, Kind::opens, ""},
        // A platform that draws nowhere, with its options or not: refused,
        // unless the window is there for the pipe.
        {{{"QT_QPA_PLATFORM", "offscreen"}, {"DISPLAY", ":0"}}, Kind::refused, offscreen_refused},
        {{{"QT_QPA_PLATFORM", "offscreen:fontengine=freetype"}}, Kind::refused, offscreen_refused},
        {{{"QT_QPA_PLATFORM", "minimal"}},
         Kind::refused,
         "kelvara: QT_QPA_PLATFORM=minimal shows no window, so the window is not started (it runs there only to "
         "serve the window pipe that KELVARA_MCP_PIPE names); the console subcommands work without a display: "
         "kelvara-cli run|check|exec|script|shell|mcp (kelvara-cli run -h for details)."},
        {{{"QT_QPA_PLATFORM", "offscreen"}, {"KELVARA_MCP_PIPE", "assist"}},
         Kind::windowless_for_pipe,
         "kelvara: the window runs on QT_QPA_PLATFORM=offscreen, which shows nothing: it serves the window pipe "
         "KELVARA_MCP_PIPE=assist until it is ended."},
        {{{"QT_QPA_PLATFORM", "offscreen"}, {"KELVARA_MCP_PIPE", ""}}, Kind::refused, offscreen_refused},
        // A platform that draws on the machine's graphics device: refused
        // without one, as Qt would crash or abort there.
        {{{"QT_QPA_PLATFORM", "linuxfb"}}, Kind::refused,
         no_display("QT_QPA_PLATFORM=linuxfb finds no framebuffer at /dev/fb0")},
        {{{"QT_QPA_PLATFORM", "linuxfb:fb=/dev/fb1"}}, Kind::opens, ""},
        {{{"QT_QPA_PLATFORM", "linuxfb:size=800x600:fb=/dev/fb2"}}, Kind::refused,
         no_display("QT_QPA_PLATFORM=linuxfb finds no framebuffer at /dev/fb2")},
        {{{"QT_QPA_PLATFORM", "linuxfb"}, {"QT_QPA_FB_DRM", "1"}}, Kind::refused,
         no_display("QT_QPA_PLATFORM=linuxfb finds no graphics device (DRM) in /dev/dri")},
        {{{"QT_QPA_PLATFORM", "eglfs"}, {"DISPLAY", ":0"}}, Kind::refused,
         no_display("QT_QPA_PLATFORM=eglfs finds no graphics device (DRM) in /dev/dri")},
        {{{"QT_QPA_PLATFORM", "eglfs"}, {"QT_QPA_EGLFS_INTEGRATION", "eglfs_x11"}, {"DISPLAY", ":0"}}, Kind::opens, ""},
        {{{"QT_QPA_PLATFORM", "eglfs"}, {"QT_QPA_EGLFS_INTEGRATION", "eglfs_x11"}}, Kind::refused,
         no_display("DISPLAY is not set")},
        {{{"QT_QPA_PLATFORM", "vkkhrdisplay"}}, Kind::refused,
         no_display("QT_QPA_PLATFORM=vkkhrdisplay finds no graphics device (DRM) in /dev/dri")},
        {{{"QT_QPA_PLATFORM", "eglfs;xcb"}, {"DISPLAY", ":0"}}, Kind::opens, ""},
        // A name Qt has no platform for: the next one, else refused.
        {{{"QT_QPA_PLATFORM", "bogus"}}, Kind::refused,
         no_display("QT_QPA_PLATFORM names bogus, a platform the window cannot be shown on")},
        {{{"QT_QPA_PLATFORM", "offscreenx"}}, Kind::refused,
         no_display("QT_QPA_PLATFORM names offscreenx, a platform the window cannot be shown on")},
        {{{"QT_QPA_PLATFORM", "bogus;xcb"}, {"DISPLAY", ":0"}}, Kind::opens, ""},
        // VNC would serve the window to the network without a password:
        // refused whatever its options, before any fallback.
        {{{"QT_QPA_PLATFORM", "vnc"}}, Kind::refused, vnc_refused},
        {{{"QT_QPA_PLATFORM", "vnc:size=800x600:port=5901"}}, Kind::refused, vnc_refused},
        {{{"QT_QPA_PLATFORM", "vnc;xcb"}, {"DISPLAY", ":0"}}, Kind::refused, vnc_refused},
        {{{"QT_QPA_PLATFORM", ""}, {"DISPLAY", ":0"}}, Kind::opens, ""},
        {{{"QT_QPA_PLATFORM", ""}}, Kind::refused, none_set},
    };
    for (const Case& c : cases) {
        const EnvLookup env = [&c](const char* name) -> std::optional<std::string> {
            const auto it = c.env.find(name);
            return it == c.env.end() ? std::nullopt : std::optional<std::string>(it->second);
        };
        const DisplayVerdict got = judge_display(env, fake_servers());
        EXPECT_EQ(got.kind, c.kind) << ::testing::PrintToString(c.env);
        EXPECT_EQ(got.line, c.line) << ::testing::PrintToString(c.env);
    }
}

TEST(Display, ProbesAskTheServersThemselves) {
    const DisplayProbes probes = server_probes();
    // No compositor listens at a socket path that does not exist, and a
    // path too long for a socket address reaches none.
    EXPECT_FALSE(probes.wayland_answers("/nonexistent/wayland-0"));
    EXPECT_FALSE(probes.wayland_answers("/" + std::string(200, 'w')));
    // A display number no server takes.
    EXPECT_FALSE(probes.x_server_answers(":65000"));
    // A compositor that lists no seat is told from one that lists one;
    // one that cannot be reached leaves Qt to speak.
    EXPECT_TRUE(probes.wayland_offers_seat("/nonexistent/wayland-0"));
    for (const bool with_seat : {false, true}) {
        FakeCompositor compositor(with_seat);
        EXPECT_EQ(probes.wayland_offers_seat(compositor.path()), with_seat);
    }
    // A device that opens, and one that is not there.
    EXPECT_TRUE(probes.device_opens("/dev/null"));
    EXPECT_FALSE(probes.device_opens("/nonexistent/fb0"));
}

}  // namespace
}  // namespace kelvara::app
