#include "ui/main_window/screen_scale.h"

#include <gtest/gtest.h>

namespace kelvara::ui::main_window {
namespace {

TEST(ScreenScale, AScaleNoScreenCanUseIsNamedWhereItCameFrom) {
    struct Case {
        const char* what;
        std::vector<ScaledScreen> screens;
        ScaleSettings settings;
        std::optional<std::string> line;
    };
    const auto refused = [](const std::string& setting, const std::string& why) {
        return "kelvara: " + setting + " is not a scale a screen can use (" + why + "), so the window is not opened.";
    };
    const std::string too_small = "a scale is 0.5 or more";
    const std::vector<Case> cases = {
        {"unscaled", {{1366, 768, 1}}, {}, std::nullopt},
        {"a 1280x720 screen at 2", {{640, 360, 2}}, {"2", {}, true}, std::nullopt},
        {"1.5 and Xft.dpi 144", {{606, 341, 2.25}}, {"1.5", {}, true}, refused("the X resource Xft.dpi=144",
                                                                           "it leaves the screen 606x341, where the "
                                                                           "window needs 640x360")},
        {"Xft.dpi 144 on 1920x1080", {{1280, 720, 1.5}}, {{}, {}, true}, std::nullopt},
        {"a small screen unscaled", {{320, 240, 1}}, {}, std::nullopt},
        {"a factor below one", {{2732, 1536, 0.5}}, {"0.5", {}, false}, std::nullopt},
        {"a factor Qt cannot read is no factor", {{1366, 768, 1}}, {"abc", {}, true}, std::nullopt},
        {"zero", {{0, 0, 0}}, {"0", {}, true}, refused("QT_SCALE_FACTOR=0", too_small)},
        {"below zero", {{-1366, -768, -1}}, {"-1", {}, false}, refused("QT_SCALE_FACTOR=-1", too_small)},
        {"almost zero", {{136600, 76800, 0.01}}, {"0.01", {}, false}, refused("QT_SCALE_FACTOR=0.01", too_small)},
        {"too large", {{13, 7, 100}}, {"100", {}, true},
         refused("QT_SCALE_FACTOR=100", "it leaves the screen 13x7, where the window needs 640x360")},
        {"a screen's own factor", {{1920, 1080, 1}, {21, 12, 64}}, {{}, "1;64", false},
         refused("QT_SCREEN_SCALE_FACTORS=1;64", "it leaves the screen 21x12, where the window needs 640x360")},
        {"Xft.dpi far too large", {{13, 7, 100}}, {{}, {}, true},
         refused("the X resource Xft.dpi=9600", "it leaves the screen 13x7, where the window needs 640x360")},
        {"Xft.dpi too large under a factor of its own", {{9, 5, 150}}, {"1.5", {}, true},
         refused("the X resource Xft.dpi=9600", "it leaves the screen 9x5, where the window needs 640x360")},
        {"Xft.dpi too small", {{5464, 3072, 0.25}}, {{}, {}, true}, refused("the X resource Xft.dpi=24", too_small)},
        {"elsewhere, the screen's own", {{13, 7, 100}}, {}, refused("the screen's scale of 100",
                                                                    "it leaves the screen 13x7, where the window "
                                                                    "needs 640x360")},
    };
    for (const Case& c : cases) EXPECT_EQ(unusable_scale(c.screens, c.settings), c.line) << c.what;
}

}  // namespace
}  // namespace kelvara::ui::main_window
