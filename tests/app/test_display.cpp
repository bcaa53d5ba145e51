#include "app/display.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace kelvara::app {
namespace {

TEST(Display, FoundFromTheEnvironment) {
    struct Case {
        std::map<std::string, std::string> env;
        bool available;
    };
    const Case cases[] = {
        {{}, false},
        {{{"DISPLAY", ":0"}}, true},
        {{{"DISPLAY", ""}}, false},
        {{{"WAYLAND_DISPLAY", "wayland-0"}}, true},
        {{{"WAYLAND_DISPLAY", ""}, {"DISPLAY", ""}}, false},
        {{{"QT_QPA_PLATFORM", "offscreen"}}, true},
        {{{"QT_QPA_PLATFORM", "minimal"}}, true},
        {{{"QT_QPA_PLATFORM", "offscreen:fontengine=freetype"}}, true},
        {{{"QT_QPA_PLATFORM", "xcb;offscreen"}}, true},
        {{{"QT_QPA_PLATFORM", "xcb"}}, false},
        {{{"QT_QPA_PLATFORM", "wayland"}}, false},
        {{{"QT_QPA_PLATFORM", ""}}, false},
        {{{"QT_QPA_PLATFORM", "offscreenx"}}, false},
        {{{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":1"}}, true},
    };
    for (const Case& c : cases) {
        const EnvLookup env = [&c](const char* name) -> std::optional<std::string> {
            const auto it = c.env.find(name);
            return it == c.env.end() ? std::nullopt : std::optional<std::string>(it->second);
        };
        EXPECT_EQ(display_available(env), c.available) << ::testing::PrintToString(c.env);
    }
}

}  // namespace
}  // namespace kelvara::app
