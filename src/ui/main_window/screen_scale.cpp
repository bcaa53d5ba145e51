#include "ui/main_window/screen_scale.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QByteArray>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>

namespace kelvara::ui::main_window {

namespace {

// QT_SCALE_FACTOR as Qt reads it: a number, else no factor at all.
std::optional<double> qt_factor(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    bool ok = false;
    const double factor = QByteArray::fromStdString(*text).toDouble(&ok);
    return ok ? std::optional(factor) : std::nullopt;
}

bool scale_usable(double ratio) { return std::isfinite(ratio) && ratio >= LEAST_SCALE; }

std::string scale_text(double number) {
    std::string text = std::to_string(number);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}

// Why a screen cannot use its ratio, or nullopt when it can. A ratio of 1
// or less never leaves a screen too small: the screen is what it is.
std::optional<std::string> why_scale_unusable(const ScaledScreen& screen) {
    if (!scale_usable(screen.ratio)) return "a scale is " + scale_text(LEAST_SCALE) + " or more";
    if (screen.ratio <= 1 || (screen.width >= LEAST_SCREEN_WIDTH && screen.height >= LEAST_SCREEN_HEIGHT))
        return std::nullopt;
    return "it leaves the screen " + std::to_string(screen.width) + "x" + std::to_string(screen.height) +
           ", where the window needs " + std::to_string(LEAST_SCREEN_WIDTH) + "x" +
           std::to_string(LEAST_SCREEN_HEIGHT);
}

// Whether the global factor alone would leave the screen unusable.
bool factor_alone_unusable(const ScaledScreen& screen, double factor) {
    if (!scale_usable(factor)) return true;
    const double own = screen.ratio / factor;
    return why_scale_unusable({static_cast<int>(screen.width * own), static_cast<int>(screen.height * own), factor})
        .has_value();
}

}  // namespace

std::optional<std::string> unusable_scale(const std::vector<ScaledScreen>& screens, const ScaleSettings& settings) {
    const std::optional<double> factor = qt_factor(settings.scale_factor);
    for (const ScaledScreen& screen : screens) {
        const std::optional<std::string> why = why_scale_unusable(screen);
        if (!why) continue;
        std::string setting;
        if (factor && factor_alone_unusable(screen, *factor)) {
            setting = "QT_SCALE_FACTOR=" + *settings.scale_factor;
        } else if (settings.screen_scale_factors && !settings.screen_scale_factors->empty()) {
            setting = "QT_SCREEN_SCALE_FACTORS=" + *settings.screen_scale_factors;
        } else if (settings.x11) {
            const double own = screen.ratio / factor.value_or(1);
            setting = "the X resource Xft.dpi=" + std::to_string(std::lround(own * 96));
        } else {
            setting = "the screen's scale of " + scale_text(screen.ratio);
        }
        return "kelvara: " + setting + " is not a scale a screen can use (" + *why +
               "), so the window is not opened.";
    }
    return std::nullopt;
}

std::optional<std::string> unusable_scale() {
    std::vector<ScaledScreen> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        // Under a scale of 0 the logical geometry runs to the largest int,
        // where QRect's own width and height overflow: measured here wide.
        const QRect g = screen->geometry();
        const auto span = [](int first, int last) {
            return static_cast<int>(std::clamp<long long>(static_cast<long long>(last) - first + 1, 0,
                                                          std::numeric_limits<int>::max()));
        };
        screens.push_back({span(g.left(), g.right()), span(g.top(), g.bottom()), screen->devicePixelRatio()});
    }
    const auto env = [](const char* name) -> std::optional<std::string> {
        if (!qEnvironmentVariableIsSet(name)) return std::nullopt;
        return qgetenv(name).toStdString();
    };
    return unusable_scale(screens, {env("QT_SCALE_FACTOR"), env("QT_SCREEN_SCALE_FACTORS"),
                                    QGuiApplication::platformName() == QStringLiteral("xcb")});
}

}  // namespace kelvara::ui::main_window
