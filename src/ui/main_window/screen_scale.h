// Whether the scale Qt took for the screens is one they can use. Qt takes a
// scale factor of 0 or below, or one that leaves a screen a few pixels
// wide, without a word, and the window then paints nothing or lies far past
// the screen; the start refuses it in one line instead, naming where it came
// from: QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS or the X resource Xft.dpi.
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

// One screen as Qt scaled it: its size in logical pixels and its device
// pixel ratio.
struct ScaledScreen {
    int width = 0;
    int height = 0;
    double ratio = 1;
};

// The settings a scale comes from, as they are written (unset: nullopt),
// and whether the screens are X's, which scale by Xft.dpi.
struct ScaleSettings {
    std::optional<std::string> scale_factor;
    std::optional<std::string> screen_scale_factors;
    bool x11 = false;
};

// The line refusing the scale, or nullopt when every screen can use it.
std::optional<std::string> unusable_scale(const std::vector<ScaledScreen>& screens, const ScaleSettings& settings);
// The same for the application's screens and the process's environment.
std::optional<std::string> unusable_scale();

}  // namespace kelvara::ui::main_window
