/*
 * Applies the light theme to the running application and reads the result back from QApplication.
 * Style and palette are global to the process, so a fixture saves both before each test and
 * restores them after it.
 */
#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <gtest/gtest.h>

#include "core/base/errors.h"
#include "drawing/common/palette.h"
#include "ui/main_window/light_theme.h"

namespace kelvara::ui::main_window {
namespace {

// Puts back what force_light_palette changes, so the other window tests
// keep the application as they found it.
class LightThemeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The name is kept and not the style pointer, because QApplication deletes the old style
        // when another is set.
        style_name_ = QApplication::style()->name();
        palette_ = QApplication::palette();
    }
    void TearDown() override {
        // The style goes back first: setting one can bring its own palette, which the saved
        // palette then overwrites.
        QApplication::setStyle(style_name_);
        QApplication::setPalette(palette_);
    }

private:
    QString style_name_;
    QPalette palette_;
};

TEST_F(LightThemeTest, EveryRoleTakesItsPaletteColourInEveryGroup) {
    const drawing::common::Palette& light = drawing::common::light_palette();
    force_light_palette(*qApp, light);
    const QPalette pal = QApplication::palette();
    struct Case {
        QPalette::ColorRole role;
        const char* colour;
    };
    // AlternateBase is the window colour, not the panel's; Button and
    // ToolTipBase are the panel's.
    const Case cases[] = {
        {QPalette::Window, "#F4F5F6"},       {QPalette::WindowText, "#25303A"},
        {QPalette::Base, "#FFFFFF"},         {QPalette::AlternateBase, "#F4F5F6"},
        {QPalette::Text, "#25303A"},         {QPalette::Button, "#FFFFFF"},
        {QPalette::ButtonText, "#25303A"},   {QPalette::ToolTipBase, "#FFFFFF"},
        {QPalette::ToolTipText, "#25303A"},  {QPalette::PlaceholderText, "#6F7B85"},
        {QPalette::Highlight, "#D8E6F4"},    {QPalette::HighlightedText, "#142231"},
    };
    for (const Case& c : cases) {
        // Disabled is held to the same colours as Active, so greyed-out text is not expected from
        // the palette. Twelve roles in three groups make 36 checks.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            EXPECT_EQ(pal.color(group, c.role), QColor(QString::fromLatin1(c.colour)))
                << "role " << c.role << " group " << group;
        }
    }
}

TEST_F(LightThemeTest, WithoutTheWindowsStyleTheStyleIsFusion) {
    // Starts from another style, so that a Fusion style already in place cannot make the test
    // pass.
    QApplication::setStyle(QStringLiteral("Windows"));
    force_light_palette(*qApp, drawing::common::light_palette());
    EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
}

TEST_F(LightThemeTest, APaletteWithoutAKeyTheThemeReadsIsRefusedNamingTheKey) {
    // Works on a copy, so the erased key is missing here only.
    drawing::common::Palette partial = drawing::common::light_palette();
    partial.erase("text_faint");
    try {
        (void)light_qpalette(partial);
        FAIL() << "expected KeyError";
    } catch (const core::KeyError& e) {
        // The message is the key in single quotes and nothing more.
        EXPECT_STREQ(e.what(), "'text_faint'");
    }
}

}  // namespace
}  // namespace kelvara::ui::main_window
