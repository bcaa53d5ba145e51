// Whether the scale Qt took for the screens is one they can use. Qt takes a
// scale factor of 0 or below, or one that leaves a screen a few pixels
// wide, without a word, and the window then paints nothing or lies far past
// the screen; it drops a setting it cannot read, or one of 0 or below in
// QT_SCREEN_SCALE_FACTORS, QT_FONT_DPI or Xft.dpi, as silently, and the
// window opens at a scale nobody asked for. The start refuses a scale no
// screen can use in one line, naming the setting it came from:
// QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS, QT_FONT_DPI or the X resource
// Xft.dpi; and names in a line each setting Qt does not read.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kelvara::ui::main_window {

// The smallest device pixel ratio taken, and the least of a screen, in
// logical pixels, that a scale above 1 may leave: a 1280x720 screen at 2.
inline constexpr double LEAST_SCALE = 0.5;
inline constexpr int LEAST_SCREEN_WIDTH = 640;
inline constexpr int LEAST_SCREEN_HEIGHT = 360;

// One screen as Qt scaled it: its size in logical pixels, its device pixel
// ratio and its name.
struct ScaledScreen {
    int width = 0;
    int height = 0;
    double ratio = 1;
    std::string name;
};

// The settings a scale comes from, as they are written (unset: nullopt),
// whether the screens are X's, which scale by Xft.dpi, and the X resources
// that hold it.
struct ScaleSettings {
    std::optional<std::string> scale_factor;
    std::optional<std::string> screen_scale_factors;
    bool x11 = false;
    std::optional<std::string> font_dpi;
    std::optional<std::string> x_resources;
};

// The line refusing the scale, or nullopt when every screen can use it.
std::optional<std::string> unusable_scale(const std::vector<ScaledScreen>& screens, const ScaleSettings& settings);
// A line for each setting Qt does not read, which the window opens without.
std::vector<std::string> unread_scales(const std::vector<ScaledScreen>& screens, const ScaleSettings& settings);

// The same for the application's screens and the process's environment.
std::vector<ScaledScreen> application_screens();
ScaleSettings process_scale_settings();

}  // namespace kelvara::ui::main_window
