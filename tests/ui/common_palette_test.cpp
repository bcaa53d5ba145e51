/*
 * Pins down the shared colours, step lists, sizes, fonts and resource folders that the interface
 * draws on. The expected values are written out literally, so a deliberate change to the palette
 * or the step order has to be made here too. Soil colours are checked through a function that
 * chooses between a user's own colour and an automatic one.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

#include "drawing/common/palette.h"
#include "ui/common/resource_paths.h"

namespace kelvara::ui::common {
using drawing::common::BTN_CONTENT_H;
using drawing::common::CELL_ERROR_ROLE;
using drawing::common::FIELD_CONTENT_H;
using drawing::common::FONT_MONO;
using drawing::common::FONT_UI;
using drawing::common::Palette;
using drawing::common::STEP_ICONS;
using drawing::common::STEP_ICON_COLORS;
using drawing::common::STEP_LABELS;
using drawing::common::light_palette;
using drawing::common::soil_color;
namespace {

TEST(CommonPalette, SpotChecksOfTheLightPalette) {
    const Palette& p = light_palette();
    const std::pair<const char*, const char*> expected[] = {
        {"bg", "#F4F5F6"},        {"text", "#25303A"},     {"accent", "#0A4D8C"},
        {"error", "#B3261E"},     {"error_bg", "#FAE8E6"}, {"dialog_bg", "#F0F0F0"},
        {"grid_void", "#A0A0A0"}, {"field_bg", "#FFFFFF"}, {"rownum_aktif", "#C3D9E9"},
        {"band_to", "#4FA0DE"},   {"cell_focus", "#202020"},
    };
    for (const auto& [key, colour] : expected) EXPECT_EQ(p.at(key), colour) << key;
    // Catches a colour added or removed that the spot checks above do not name.
    EXPECT_EQ(p.size(), 59u);
}

TEST(CommonPalette, EveryColourIsSixUpperCaseHexDigits) {
    // Anchored at both ends, so short forms such as "#FFF", lower case and an added alpha pair are
    // all refused.
    const QRegularExpression form(QStringLiteral("^#[0-9A-F]{6}$"));
    for (const auto& [key, colour] : light_palette())
        EXPECT_TRUE(form.match(QString::fromStdString(colour)).hasMatch()) << key << " " << colour;
}

TEST(CommonPalette, StepListsLineUp) {
    // The three lists are parallel: index 6 has to mean the same step in each, so an entry
    // inserted in one must be inserted in all.
    EXPECT_EQ(STEP_LABELS[6], "Slope & Batter");
    EXPECT_EQ(STEP_ICONS[6], "mountain");
    EXPECT_EQ(STEP_ICON_COLORS[6], "#1366B0");
    EXPECT_EQ(STEP_LABELS[14], "Results / Graphics");
    EXPECT_EQ(STEP_ICONS[14], "chart-spline");
    EXPECT_EQ(STEP_ICON_COLORS[4], "#A8732B");
    EXPECT_EQ(STEP_ICON_COLORS[10], "#C25B33");
}

TEST(CommonPalette, DerivedSizesAndRole) {
    EXPECT_EQ(FIELD_CONTENT_H, 19);
    EXPECT_EQ(BTN_CONTENT_H, 17);
    EXPECT_EQ(CELL_ERROR_ROLE, 329);
    EXPECT_EQ(FONT_UI, R"("Segoe UI", "Inter", "Roboto", "Helvetica Neue", Arial, sans-serif)");
    EXPECT_EQ(FONT_MONO, R"("Consolas", "JetBrains Mono", "DejaVu Sans Mono", "Courier New", monospace)");
}

TEST(CommonPalette, SoilColour) {
    struct Case {
        const char* color;
        long long index;
        const char* expected;
    };
    // Index -1 gives the same colour as index 9. The % operator of C++ keeps the sign of a
    // negative index, so the wrap needs more than a bare remainder to stay inside the table.
    // Whitespace alone counts as empty.
    const Case cases[] = {
        {"", 0, "#E7C66B"},                  // empty means automatic
        {"", 11, "#C9A24B"},                 // wraps by the chip count
        {"  #e7c66b ", 3, "#7FA0B5"},        // the old default in any case is automatic
        {" #e53935 ", 5, "#e53935"},         // own colour: trimmed, case kept
        {"red", 2, "red"},                   // not checked as a colour
        {"", -1, "#B0A0C0"},                 // negative index wraps to the end
        {"\t\n", 9, "#B0A0C0"},
    };
    for (const Case& c : cases) EXPECT_EQ(soil_color(c.color, c.index), QString(c.expected)) << c.color << c.index;
}

TEST(CommonPalette, ResourceFoldersAreAbsoluteAndUnderOneRoot) {
    EXPECT_TRUE(QDir::isAbsolutePath(resource_root()));
    EXPECT_TRUE(resource_root().endsWith(QStringLiteral("resources")));
    EXPECT_EQ(icon_dir_url(), resource_root() + QStringLiteral("/icons/ui"));
    EXPECT_EQ(image_dir_url(), resource_root() + QStringLiteral("/images"));
    // Windows paths may carry backslashes, so this makes sure that none is left in the URL form.
    EXPECT_FALSE(icon_dir_url().contains(QLatin1Char('\\')));
}

}  // namespace
}  // namespace kelvara::ui::common
