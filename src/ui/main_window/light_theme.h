// The program always looks light, whatever colour scheme the desktop uses:
// the light colour-scheme hint where Qt offers it, a widget style that takes
// no colours from the system theme, and an explicit palette for what the
// style sheet leaves to Qt (tool tips, placeholders, selections).
#pragma once

#include <array>
#include <string_view>

#include <QPalette>
#include <QString>

#include "drawing/common/palette.h"

class QApplication;

namespace kelvara::ui::main_window {

struct PaletteRoleKey {
    QPalette::ColorRole role;
    std::string_view key;
};

// The palette roles the light theme sets, each from one palette key.
inline constexpr std::array<PaletteRoleKey, 12> LIGHT_PALETTE_ROLES = {{
    {QPalette::Window, "bg"},
    {QPalette::WindowText, "text"},
    {QPalette::Base, "panel"},
    {QPalette::AlternateBase, "bg"},
    {QPalette::Text, "text"},
    {QPalette::Button, "panel"},
    {QPalette::ButtonText, "text"},
    {QPalette::ToolTipBase, "panel"},
    {QPalette::ToolTipText, "text"},
    {QPalette::PlaceholderText, "text_faint"},
    {QPalette::Highlight, "selection_bg"},
    {QPalette::HighlightedText, "selection_fg"},
}};

// The styles tried in order; the first one Qt can create is used.
inline constexpr std::array<const char*, 2> LIGHT_STYLE_NAMES = {"windowsvista", "Fusion"};

// The palette built from p: the roles above in every colour group, the
// other roles at Qt's defaults. A key missing from p throws core::KeyError.
QPalette light_qpalette(const drawing::common::Palette& p);

// The palette the window is drawn in: the light one, whatever the desktop's.
const drawing::common::Palette& theme_palette();
// The colour the window's icons are tinted with: the palette's text colour.
QString icon_tint();

// Forces the light look on app: colour scheme (skipped where Qt has no such
// setting), style, palette.
void force_light_palette(QApplication& app, const drawing::common::Palette& p);

}  // namespace kelvara::ui::main_window
