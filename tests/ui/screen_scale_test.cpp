/*
 * Checks the two answers given about screen scale settings before a window opens: `unusable_scale`
 * gives one line refusing to open, or nullopt, and `unread_scales` gives a line for each setting
 * that is left out while the window still opens. Both take the screens as Qt reports them, with
 * size and scale, together with the settings as the user wrote them. Tables of cases pair such
 * input with the exact wording expected.
 */
#include "ui/main_window/screen_scale.h"

#include <gtest/gtest.h>

namespace kelvara::ui::main_window {
namespace {

// Two rules refuse a scale: it is under 0.5, or it leaves a screen smaller than 640x360. The
// message has to name the setting that caused it, spelled as the user gave it.
TEST(ScreenScale, AScaleNoScreenCanUseIsNamedWhereItCameFrom) {
    struct Case {
        const char* what;
        // Sizes are those left after scaling: a 1280x720 screen at 2 is given as 640x360, which is
        // exactly enough and passes.
        std::vector<ScaledScreen> screens;
        // Filled by position: QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS, whether the platform is X,
        // QT_FONT_DPI, then the text of the X resources. An empty pair of braces leaves a setting
        // unset.
        ScaleSettings settings;
        // nullopt means the window may open.
        std::optional<std::string> line;
    };
    // Builds the whole line, so a change of wording in the code under test fails here as well.
    const auto refused = [](const std::string& setting, const std::string& why) {
        return "kelvara: " + setting + " is not a scale a screen can use (" + why + "), so the window is not opened.";
    };
    // The limit itself is allowed: a factor of 0.5 passes below, while 0.01 is refused.
    const std::string too_small = "a scale is 0.5 or more";
    // Where no X resource text is given, the dpi named is worked back from the scale, with 96 dpi
    // as scale 1. A scale of 2.25 under a factor of 1.5 leaves 1.5, so 144; 150 under 1.5 leaves
    // 100, so 9600; 0.25 alone gives 24. QT_FONT_DPI takes the place of Xft.dpi: 120 gives 1.25
    // although the resource says 0. It may be written in hexadecimal, 0x7d0 being 2000 and so
    // 20.8333. A 320x240 screen at scale 1 passes, since no setting made it small.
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
        // Settings below the least that Qt drops as if they were not there,
        // the screen left unscaled: refused all the same.
        {"a screen's factor of zero", {{1366, 768, 1, "screen"}}, {{}, "0", true},
         refused("QT_SCREEN_SCALE_FACTORS=0", too_small)},
        {"a screen's factor below zero", {{1366, 768, 1}}, {{}, "-1", false},
         refused("QT_SCREEN_SCALE_FACTORS=-1", too_small)},
        {"a screen's factor not a number", {{1366, 768, 1}}, {{}, "nan", true},
         refused("QT_SCREEN_SCALE_FACTORS=nan", too_small)},
        {"a named screen's factor of zero", {{1366, 768, 1, "HDMI-1"}}, {{}, "HDMI-1=0", true},
         refused("QT_SCREEN_SCALE_FACTORS=HDMI-1=0", too_small)},
        {"Xft.dpi of zero", {{1366, 768, 1}}, {{}, {}, true, {}, "Xft.dpi:\t0\n"},
         refused("the X resource Xft.dpi=0", too_small)},
        {"Xft.dpi below zero", {{1366, 768, 1}}, {{}, {}, true, {}, "Xft.antialias:\t1\nXft.dpi:\t-1\n"},
         refused("the X resource Xft.dpi=-1", too_small)},
        {"the last Xft.dpi read is the one taken", {{1366, 768, 1}}, {{}, {}, true, {}, "Xft.dpi:\t144\nXft.dpi:\t0"},
         refused("the X resource Xft.dpi=0", too_small)},
        {"Xft.dpi rounded as Qt reads it", {{1366, 768, 1}}, {{}, {}, true, {}, "Xft.dpi:\t47.4\n"},
         refused("the X resource Xft.dpi=47.4", too_small)},
        {"Xft.dpi elsewhere than X is not read", {{1366, 768, 1}}, {{}, {}, false, {}, "Xft.dpi:\t0\n"}, std::nullopt},
        {"QT_FONT_DPI of zero", {{1366, 768, 1}}, {{}, {}, true, "0"}, refused("QT_FONT_DPI=0", too_small)},
        {"QT_FONT_DPI stands for Xft.dpi", {{1366, 768, 1.25}}, {{}, {}, true, "120", "Xft.dpi:\t0\n"}, std::nullopt},
        // A setting that leaves the screen too small, named as the user gave it.
        {"QT_FONT_DPI too large", {{66, 37, 20.8333}}, {{}, {}, true, "2000"},
         refused("QT_FONT_DPI=2000", "it leaves the screen 66x37, where the window needs 640x360")},
        {"QT_FONT_DPI too large beside Xft.dpi", {{66, 37, 20.8333}}, {{}, {}, true, "0x7d0", "Xft.dpi:\t96"},
         refused("QT_FONT_DPI=0x7d0", "it leaves the screen 66x37, where the window needs 640x360")},
        {"Xft.dpi as written", {{14, 8, 100}}, {{}, {}, true, {}, "Xft.dpi:\t9600.0\n"},
         refused("the X resource Xft.dpi=9600.0", "it leaves the screen 14x8, where the window needs 640x360")},
        {"a screen's factor for another screen", {{1920, 1080, 1}, {21, 12, 64}}, {"64", "1", false},
         refused("QT_SCALE_FACTOR=64", "it leaves the screen 21x12, where the window needs 640x360")},
        {"the screens in order counted among the factors taken", {{21, 12, 64}, {1920, 1080, 1}}, {{}, ";64", false},
         refused("QT_SCREEN_SCALE_FACTORS=;64", "it leaves the screen 21x12, where the window needs 640x360")},
        {"elsewhere, the screen's own", {{13, 7, 100}}, {}, refused("the screen's scale of 100",
                                                                    "it leaves the screen 13x7, where the window "
                                                                    "needs 640x360")},
    };
    // The description is printed on failure, as the loop alone would not tell which case broke.
    for (const Case& c : cases) EXPECT_EQ(unusable_scale(c.screens, c.settings), c.line) << c.what;
}

// These settings do not stop the window. "abc" as QT_SCALE_FACTOR passes `unusable_scale` above
// and is reported here instead.
TEST(ScreenScale, ASettingQtDoesNotReadIsNamedAndLeftOut) {
    struct Case {
        const char* what;
        ScaleSettings settings;
        // One setting can give several lines, in the order of its entries: "HDMI-1=2;x" gives one
        // for the screen that is not there and one for the x.
        std::vector<std::string> lines;
    };
    const auto unread = [](const std::string& setting, const std::string& why) {
        return "kelvara: " + setting + " is not a scale Qt can read (" + why + "), so the window opens without it.";
    };
    const std::string not_a_number = "it is not a number";
    // The screen's name matters: "screen=2" finds it, "HDMI-1=2" does not. With a single screen,
    // the second entry of "1.5;2" has nothing to apply to.
    const std::vector<ScaledScreen> one_screen = {{1366, 768, 1, "screen"}};
    // An unset setting gives no line, but one set to an empty string does. A setting that would
    // not be used gives none either: Xft.dpi under a QT_FONT_DPI, or elsewhere than X. An
    // unreadable Xft.dpi after a readable one is passed over too. Reading is stricter for
    // QT_FONT_DPI, where "144.0" is refused as not whole, than for the factors, where " 1.5 " with
    // spaces is accepted.
    const std::vector<Case> cases = {
        {"nothing set", {}, {}},
        {"factors Qt reads", {" 1.5 ", "screen=2;1.25", true, "144", "Xft.dpi:\t144\n"}, {}},
        {"QT_SCALE_FACTOR not a number", {"abc"}, {unread("QT_SCALE_FACTOR=abc", not_a_number)}},
        {"QT_SCALE_FACTOR with a decimal comma", {"1,5"},
         {unread("QT_SCALE_FACTOR=1,5", "it is not a number: Qt reads a decimal point, not a comma")}},
        {"QT_SCALE_FACTOR with a unit", {"1.5x"}, {unread("QT_SCALE_FACTOR=1.5x", not_a_number)}},
        {"QT_SCALE_FACTOR empty", {""}, {unread("QT_SCALE_FACTOR=\"\"", "it is empty")}},
        {"QT_SCREEN_SCALE_FACTORS not a number", {{}, "abc"}, {unread("QT_SCREEN_SCALE_FACTORS=abc", not_a_number)}},
        {"QT_SCREEN_SCALE_FACTORS for a second screen", {{}, "1.5;2"},
         {unread("the entry 2 of QT_SCREEN_SCALE_FACTORS=1.5;2", "there is no screen 2, only 1")}},
        {"QT_SCREEN_SCALE_FACTORS for a nameless screen", {{}, "=1.5"},
         {unread("QT_SCREEN_SCALE_FACTORS==1.5", "no screen is named \"\"")}},
        {"QT_SCREEN_SCALE_FACTORS for a screen not there", {{}, "HDMI-1=2;x"},
         {unread("the entry HDMI-1=2 of QT_SCREEN_SCALE_FACTORS=HDMI-1=2;x", "no screen is named \"HDMI-1\""),
          unread("the entry x of QT_SCREEN_SCALE_FACTORS=HDMI-1=2;x", not_a_number)}},
        {"a stray semicolon", {{}, "1.5;"}, {}},
        {"QT_FONT_DPI not a whole number", {{}, {}, true, "144.0"},
         {unread("QT_FONT_DPI=144.0", "it is not a whole number")}},
        {"Xft.dpi not a number", {{}, {}, true, {}, "Xft.dpi:\tabc\n"},
         {unread("the X resource Xft.dpi=abc", not_a_number)}},
        {"Xft.dpi not a number after one that is", {{}, {}, true, {}, "Xft.dpi:\t144\nXft.dpi:\tabc\n"}, {}},
        {"Xft.dpi not a number under QT_FONT_DPI", {{}, {}, true, "144", "Xft.dpi:\tabc\n"}, {}},
        {"Xft.dpi elsewhere than X", {{}, {}, false, {}, "Xft.dpi:\tabc\n"}, {}},
    };
    // Whole lists are compared, so an extra line or a changed order fails too.
    for (const Case& c : cases) EXPECT_EQ(unread_scales(one_screen, c.settings), c.lines) << c.what;
}

}  // namespace
}  // namespace kelvara::ui::main_window
