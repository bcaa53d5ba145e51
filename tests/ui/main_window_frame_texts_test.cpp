/*
 * Feeds tables of plain values to the functions behind the window frame's texts and small
 * calculations: elevation, mode and zoom read-outs, shortened messages, field values, camera turns
 * and the place of the switch box. No window is built, and the cases depend on no document. The
 * decimal separator is passed in as an argument, so the expected texts do not change with the
 * machine's locale. Only the shortening test needs a font, and it measures its widths with that
 * font instead of fixing them in pixels.
 */
#include <cmath>
#include <limits>

#include <QFont>
#include <QFontMetrics>
#include <gtest/gtest.h>

#include "core/base/value.h"
#include "ui/main_window/frame_texts.h"

namespace kelvara::ui::main_window {
namespace {

const QString POINT = QStringLiteral(".");
const QString COMMA = QStringLiteral(",");

TEST(MainWindowFrameTexts, ElevationReadOutFollowsUnitsAndSeparator) {
    struct Case {
        double scene_y;
        const char* units;
        QString decimal_point;
        const char* expected;
    };
    // Scene y grows downwards, so the sign flips, and 12 scene units make one metre: -60 gives
    // +5.00 and 168.96 gives -14.08. For US units, 36.576 / 12 = 3.048 m, which is 10 ft.
    const Case cases[] = {
        {-60.0, "SI", POINT, "z = +5.00 m"},
        {60.0, "SI", POINT, "z = -5.00 m"},
        {-36.576, "US", POINT, "z = +10.00 ft"},  // 120 inches above ground, shown in feet
        {-60.0, "SI", COMMA, "z = +5,00 m"},
        {-30.0, "metric", POINT, "z = +2.50 m"},  // an unknown system reads as SI
        {168.96, "SI", POINT, "z = -14.08 m"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(elevation_text(c.scene_y, c.units, c.decimal_point), QString::fromUtf8(c.expected))
            << c.scene_y << " " << c.units;
    }
}

TEST(MainWindowFrameTexts, ModeReadOutNamesTheModeOrNothing) {
    EXPECT_EQ(mode_status_text("conventional"), QStringLiteral("Mode: Conventional Analysis"));
    EXPECT_EQ(mode_status_text("lrfd"), QStringLiteral("Mode: LRFD Analysis"));
    EXPECT_EQ(mode_status_text("nonlinear_ei"), QStringLiteral("Mode: Nonlinear EI Only"));
    // The key must match exactly, case included; anything else leaves the prefix with no name
    // after it.
    EXPECT_EQ(mode_status_text("LRFD"), QStringLiteral("Mode: "));
    EXPECT_EQ(mode_status_text(""), QStringLiteral("Mode: "));
}

TEST(MainWindowFrameTexts, ZoomReadOutIsTheViewScaleInPercent) {
    EXPECT_EQ(zoom_text(1.0), QStringLiteral("Zoom 100%"));
    EXPECT_EQ(zoom_text(1.2), QStringLiteral("Zoom 120%"));
    // Rounded to the nearest whole percent, not cut off: 83.33 becomes 83, while 1.2 cubed is
    // 172.8 and becomes 173.
    EXPECT_EQ(zoom_text(1.0 / 1.2), QStringLiteral("Zoom 83%"));
    EXPECT_EQ(zoom_text(1.2 * 1.2 * 1.2), QStringLiteral("Zoom 173%"));
    // A scale of zero or NaN has no meaningful percentage and shows a dash.
    EXPECT_EQ(zoom_text(0.0), QStringLiteral("Zoom –"));
    EXPECT_EQ(zoom_text(std::numeric_limits<double>::quiet_NaN()), QStringLiteral("Zoom –"));
}

TEST(MainWindowFrameTexts, ALongMessageIsShortenedAfterAWholeWordOrInItsMiddle) {
    // The expected widths come from the same metrics that elide_at_word() receives, so the cases
    // hold even if the system substitutes another font.
    const QFontMetrics m{QFont(QStringLiteral("DejaVu Sans"), 9)};
    const QString text = QStringLiteral("Analysis complete \u2014 4 load case(s), 2 converged");
    const auto w = [&m](const QString& t) { return m.horizontalAdvance(t); };
    const QString dots = QStringLiteral("\u2026");
    struct Case {
        int width;
        QString shown;
    };
    // A text exactly as wide as the room counts as fitting, with the dots included in its width.
    // One pixel less than the full text already costs the whole last word and the blank before it.
    const Case cases[] = {
        {w(text), text},  // fits: whole
        {w(text) - 1, QStringLiteral("Analysis complete \u2014 4 load case(s), 2") + dots},
        {w(QStringLiteral("Analysis complete") + dots), QStringLiteral("Analysis complete") + dots},
        // The dash alone is a word; a blank is never left before the dots.
        {w(QStringLiteral("Analysis complete \u2014") + dots), QStringLiteral("Analysis complete \u2014") + dots},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(elide_at_word(text, m, c.width).toStdString(), c.shown.toStdString()) << c.width;
    }
    // Whole words that would leave most of the room empty, as before a long
    // path: the text is shortened in its middle and keeps both ends.
    const QString opened = QStringLiteral("Opened: /home/engineer/projects/bridge/pier_4_layered_sand_clay.kelv");
    // At half the width, only "Opened:" would fit as a whole word, because the path has no blanks
    // to break at.
    const int room = w(opened) / 2;
    const QString shown = elide_at_word(opened, m, room);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Opened: /h"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral(".kelv"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(dots));
    EXPECT_LE(w(shown), room);
}

TEST(MainWindowFrameTexts, FieldValueText) {
    using core::Value;
    struct Case {
        Value value;
        bool blank;
        QString decimal_point;
        const char* expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The blank flag overrides any value, text included. After that, whatever reads as a number is
    // written with the given separator, NaN and an empty value give an empty field, and other text
    // passes through as it is.
    const Case cases[] = {
        {Value(2.5), true, POINT, ""},  // a blank project shows every field empty
        {Value("abc"), true, POINT, ""},
        {Value(2.5), false, POINT, "2.5"},
        {Value(" 2.5 "), false, POINT, "2.5"},  // a numeric text reads as its number
        {Value(2.5), false, COMMA, "2,5"},
        {Value("2.5"), false, COMMA, "2,5"},
        {Value(std::int64_t{3}), false, POINT, "3"},
        {Value(true), false, POINT, "1"},
        {Value(nan), false, POINT, ""},
        {Value("nan"), false, POINT, ""},
        {Value(), false, POINT, ""},
        {Value("abc"), false, POINT, "abc"},  // not a number: shown unchanged
        {Value("2,5"), false, POINT, "2,5"},  // the stored text takes a point only
    };
    for (const Case& c : cases) {
        EXPECT_EQ(field_value_text(c.value, c.blank, c.decimal_point), QString::fromUtf8(c.expected))
            << c.expected;
    }
}

TEST(MainWindowFrameTexts, CameraTurnWrapsYawAndStopsPitch) {
    struct Case {
        CameraAngles from;
        double dx, dy;
        CameraAngles expected;
    };
    // A pixel turns the yaw by 0.45 degrees against dx and the pitch by 0.35 degrees against dy.
    // So 340 + 45 = 385 wraps to 25, and 57 + 70 = 127 is held at 88. Yaw wraps around, while
    // pitch is clamped.
    const Case cases[] = {
        {{34.0, 22.0}, 100.0, 0.0, {349.0, 22.0}},  // 34 - 45 = -11 comes up into range
        {{34.0, 22.0}, 0.0, -100.0, {34.0, 57.0}},  // upwards raises the pitch
        {{34.0, 57.0}, 0.0, -200.0, {34.0, 88.0}},  // and stops at +88
        {{34.0, 22.0}, 0.0, 400.0, {34.0, -88.0}},  // downwards stops at -88
        {{340.0, 22.0}, -100.0, 0.0, {25.0, 22.0}},  // 385 comes down into range
        {{90.0, 0.0}, 200.0, 0.0, {0.0, 0.0}},       // exactly 0, never 360
    };
    for (const Case& c : cases) {
        const CameraAngles turned = turn_camera(c.from, c.dx, c.dy);
        EXPECT_DOUBLE_EQ(turned.yaw, c.expected.yaw) << c.from.yaw << " " << c.dx;
        EXPECT_DOUBLE_EQ(turned.pitch, c.expected.pitch) << c.from.pitch << " " << c.dy;
        // The range is half open: a full turn must come back as 0, as in the last case, where 90 -
        // 90 = 0.
        EXPECT_GE(turned.yaw, 0.0);
        EXPECT_LT(turned.yaw, 360.0);
    }
}

TEST(MainWindowFrameTexts, SwitchBoxKeepsToTheTopRightCorner) {
    // x is the view's width less the box's width and a margin of 12, but not below 0: 600 - 70 -
    // 12 = 518, while 60 - 70 - 12 = -22 becomes 0. Widths 82 and 83 sit on either side of that
    // limit. y stays at 28.
    EXPECT_EQ(switch_box_position(600, 70), QPoint(518, 28));
    EXPECT_EQ(switch_box_position(60, 70), QPoint(0, 28));
    EXPECT_EQ(switch_box_position(82, 70), QPoint(0, 28));
    EXPECT_EQ(switch_box_position(83, 70), QPoint(1, 28));
}

}  // namespace
}  // namespace kelvara::ui::main_window
