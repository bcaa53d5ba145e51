#include "ui/main_window/screen_scale.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QByteArray>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>

#include "ui/window_keeper/server_frame.h"

namespace kelvara::ui::main_window {

namespace {

// The logical dots per inch of an unscaled screen, which QT_FONT_DPI and
// Xft.dpi are measured against.
constexpr double UNSCALED_DPI = 96;

// A number as Qt reads one (blanks about it allowed), else none.
std::optional<double> qt_number(const std::string& text) {
    bool ok = false;
    const double number = QByteArray::fromStdString(text).toDouble(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

// A whole number as Qt reads QT_FONT_DPI: decimal, 0x hexadecimal or 0 octal.
std::optional<int> qt_whole_number(const std::string& text) {
    bool ok = false;
    const int number = QByteArray::fromStdString(text).toInt(&ok, 0);
    return ok ? std::optional(number) : std::nullopt;
}

bool scale_usable(double ratio) { return std::isfinite(ratio) && ratio >= LEAST_SCALE; }

std::string scale_text(double number) {
    std::string text = std::to_string(number);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}

// A setting as the user wrote it, an empty one shown as such.
std::string written(const std::string& name, const std::string& value) {
    return name + "=" + (value.empty() ? std::string("\"\"") : value);
}

const std::string TOO_SMALL = "a scale is " + scale_text(LEAST_SCALE) + " or more";

std::string refusal(const std::string& setting, const std::string& why) {
    return "kelvara: " + setting + " is not a scale a screen can use (" + why + "), so the window is not opened.";
}

std::string unread(const std::string& setting, const std::string& why) {
    return "kelvara: " + setting + " is not a scale Qt can read (" + why + "), so the window opens without it.";
}

std::string why_not_a_number(const std::string& text) {
    if (text.empty()) return "it is empty";
    if (text.find(',') != std::string::npos) return "it is not a number: Qt reads a decimal point, not a comma";
    return "it is not a number";
}

// One entry of QT_SCREEN_SCALE_FACTORS: a factor for the screens in their
// order, or name=factor for the screen of that name (up to the last =).
struct ScreenEntry {
    std::string text;
    std::optional<std::string> name;
    std::optional<double> factor;
};

std::vector<ScreenEntry> screen_entries(const std::string& spec) {
    std::vector<ScreenEntry> entries;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = spec.find(';', start);
        ScreenEntry entry;
        entry.text = spec.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::size_t equals = entry.text.rfind('=');
        if (equals != std::string::npos) entry.name = entry.text.substr(0, equals);
        entry.factor = qt_number(equals == std::string::npos ? entry.text : entry.text.substr(equals + 1));
        entries.push_back(entry);
        if (end == std::string::npos) return entries;
        start = end + 1;
    }
}

// Whether Qt takes an entry's factor: one above 0; the rest it drops, and
// the screens in order are counted among those it takes.
bool taken(const ScreenEntry& entry) { return entry.factor && *entry.factor > 0; }

// Whether an entry Qt takes gives the screen at index its factor.
bool gives_screen(const std::vector<ScreenEntry>& entries, std::size_t index, const ScaledScreen& screen) {
    std::size_t order = 0;
    for (const ScreenEntry& entry : entries) {
        if (!taken(entry)) continue;
        if (entry.name ? *entry.name == screen.name : order == index) return true;
        if (!entry.name) ++order;
    }
    return false;
}

// The Xft.dpi Qt takes from the X resources: the last line that reads as a
// number, rounded to a whole one; or the last line written, when none reads.
struct XftDpi {
    std::string text;
    std::optional<double> dpi;
};

std::optional<XftDpi> xft_dpi(const std::optional<std::string>& resources) {
    if (!resources) return std::nullopt;
    static const std::string PREFIX = "Xft.dpi:\t";
    std::optional<XftDpi> read;
    std::optional<XftDpi> written_last;
    std::size_t start = 0;
    while (start < resources->size()) {
        std::size_t end = resources->find('\n', start);
        if (end == std::string::npos) end = resources->size();
        const std::string line = resources->substr(start, end - start);
        start = end + 1;
        if (line.rfind(PREFIX, 0) != 0) continue;
        XftDpi dpi{line.substr(PREFIX.size()), std::nullopt};
        if (const std::optional<double> number = qt_number(dpi.text)) {
            dpi.dpi = std::isfinite(*number) ? std::round(*number) : *number;
            read = dpi;
        }
        written_last = dpi;
    }
    return read ? read : written_last;
}

// QT_FONT_DPI where Qt takes it: a whole number above 0, which then stands
// for Xft.dpi.
std::optional<int> font_dpi_taken(const ScaleSettings& settings) {
    const std::optional<int> dpi = settings.font_dpi ? qt_whole_number(*settings.font_dpi) : std::nullopt;
    return dpi && *dpi > 0 ? dpi : std::nullopt;
}

// Why a screen cannot use its ratio, or nullopt when it can. A ratio of 1
// or less never leaves a screen too small: the screen is what it is.
std::optional<std::string> why_scale_unusable(const ScaledScreen& screen) {
    if (!scale_usable(screen.ratio)) return TOO_SMALL;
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

// A setting that asks for a scale below the least, whether Qt takes it or
// drops it as if it were not there: refused whatever the screens.
std::optional<std::string> setting_below_least(const ScaleSettings& settings) {
    if (settings.scale_factor) {
        const std::optional<double> factor = qt_number(*settings.scale_factor);
        if (factor && !scale_usable(*factor))
            return refusal(written("QT_SCALE_FACTOR", *settings.scale_factor), TOO_SMALL);
    }
    if (settings.screen_scale_factors) {
        for (const ScreenEntry& entry : screen_entries(*settings.screen_scale_factors))
            if (entry.factor && !scale_usable(*entry.factor))
                return refusal(written("QT_SCREEN_SCALE_FACTORS", *settings.screen_scale_factors), TOO_SMALL);
    }
    if (settings.font_dpi) {
        const std::optional<int> dpi = qt_whole_number(*settings.font_dpi);
        if (dpi && !scale_usable(*dpi / UNSCALED_DPI))
            return refusal(written("QT_FONT_DPI", *settings.font_dpi), TOO_SMALL);
    }
    if (settings.x11 && !font_dpi_taken(settings)) {
        const std::optional<XftDpi> xft = xft_dpi(settings.x_resources);
        if (xft && xft->dpi && !scale_usable(*xft->dpi / UNSCALED_DPI))
            return refusal(written("the X resource Xft.dpi", xft->text), TOO_SMALL);
    }
    return std::nullopt;
}

// The setting that gave the screen at index its unusable ratio.
std::string setting_of(const std::vector<ScaledScreen>& screens, std::size_t index, const ScaleSettings& settings) {
    const ScaledScreen& screen = screens[index];
    const std::optional<double> factor = settings.scale_factor ? qt_number(*settings.scale_factor) : std::nullopt;
    if (factor && factor_alone_unusable(screen, *factor)) return written("QT_SCALE_FACTOR", *settings.scale_factor);
    if (settings.screen_scale_factors && gives_screen(screen_entries(*settings.screen_scale_factors), index, screen))
        return written("QT_SCREEN_SCALE_FACTORS", *settings.screen_scale_factors);
    if (font_dpi_taken(settings)) return written("QT_FONT_DPI", *settings.font_dpi);
    if (settings.x11) {
        const std::optional<XftDpi> xft = xft_dpi(settings.x_resources);
        if (xft && xft->dpi) return written("the X resource Xft.dpi", xft->text);
        // Where the resources cannot be read, the dots per inch the ratio
        // stands for.
        const double own = screen.ratio / factor.value_or(1);
        return "the X resource Xft.dpi=" + std::to_string(std::lround(own * UNSCALED_DPI));
    }
    return "the screen's scale of " + scale_text(screen.ratio);
}

}  // namespace

std::optional<std::string> unusable_scale(const std::vector<ScaledScreen>& screens, const ScaleSettings& settings) {
    if (std::optional<std::string> line = setting_below_least(settings)) return line;
    for (std::size_t i = 0; i < screens.size(); ++i)
        if (const std::optional<std::string> why = why_scale_unusable(screens[i]))
            return refusal(setting_of(screens, i, settings), *why);
    return std::nullopt;
}

std::vector<std::string> unread_scales(const std::vector<ScaledScreen>& screens, const ScaleSettings& settings) {
    std::vector<std::string> lines;
    if (settings.scale_factor && !qt_number(*settings.scale_factor))
        lines.push_back(
            unread(written("QT_SCALE_FACTOR", *settings.scale_factor), why_not_a_number(*settings.scale_factor)));
    if (settings.screen_scale_factors) {
        const std::string& spec = *settings.screen_scale_factors;
        const std::vector<ScreenEntry> entries = screen_entries(spec);
        std::size_t order = 0;
        for (const ScreenEntry& entry : entries) {
            // A list's stray semicolon is no entry.
            if (entry.text.empty() && entries.size() > 1) continue;
            const std::string setting = entries.size() == 1
                                            ? written("QT_SCREEN_SCALE_FACTORS", spec)
                                            : "the entry " + entry.text + " of QT_SCREEN_SCALE_FACTORS=" + spec;
            if (!entry.factor) {
                lines.push_back(unread(setting, why_not_a_number(entry.text)));
            } else if (!taken(entry)) {
                continue;
            } else if (entry.name) {
                if (std::none_of(screens.begin(), screens.end(),
                                 [&](const ScaledScreen& screen) { return screen.name == *entry.name; }))
                    lines.push_back(unread(setting, "no screen is named \"" + *entry.name + "\""));
            } else if (++order > screens.size()) {
                lines.push_back(unread(setting, "there is no screen " + std::to_string(order) + ", only " +
                                                    std::to_string(screens.size())));
            }
        }
    }
    if (settings.font_dpi && !qt_whole_number(*settings.font_dpi))
        lines.push_back(unread(written("QT_FONT_DPI", *settings.font_dpi),
                               settings.font_dpi->empty() ? "it is empty" : "it is not a whole number"));
    if (settings.x11 && !font_dpi_taken(settings)) {
        const std::optional<XftDpi> xft = xft_dpi(settings.x_resources);
        if (xft && !xft->dpi)
            lines.push_back(unread(written("the X resource Xft.dpi", xft->text), why_not_a_number(xft->text)));
    }
    return lines;
}

std::vector<ScaledScreen> application_screens() {
    std::vector<ScaledScreen> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        // Under a scale of 0 the logical geometry runs to the largest int,
        // where QRect's own width and height overflow: measured here wide.
        const QRect g = screen->geometry();
        const auto span = [](int first, int last) {
            return static_cast<int>(std::clamp<long long>(static_cast<long long>(last) - first + 1, 0,
                                                          std::numeric_limits<int>::max()));
        };
        screens.push_back({span(g.left(), g.right()), span(g.top(), g.bottom()), screen->devicePixelRatio(),
                           screen->name().toStdString()});
    }
    return screens;
}

ScaleSettings process_scale_settings() {
    const auto env = [](const char* name) -> std::optional<std::string> {
        if (!qEnvironmentVariableIsSet(name)) return std::nullopt;
        return qgetenv(name).toStdString();
    };
    const bool x11 = QGuiApplication::platformName() == QStringLiteral("xcb");
    return {env("QT_SCALE_FACTOR"), env("QT_SCREEN_SCALE_FACTORS"), x11, env("QT_FONT_DPI"),
            x11 ? window_keeper::x_resources() : std::nullopt};
}

}  // namespace kelvara::ui::main_window
