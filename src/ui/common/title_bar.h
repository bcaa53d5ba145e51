// A white, square-cornered native title bar with black text, where the
// Windows window manager offers it. Elsewhere the title bar keeps the
// system's look and the call does nothing.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

class QWidget;

namespace kelvara::ui::common {

struct WindowManagerAttribute {
    std::uint32_t attribute;
    std::int32_t value;
};

// In the order they are set: square corners (DWMWA_WINDOW_CORNER_PREFERENCE,
// DWMWCP_DONOTROUND), white caption (DWMWA_CAPTION_COLOR, 0x00BBGGRR),
// black caption text (DWMWA_TEXT_COLOR).
inline constexpr std::array<WindowManagerAttribute, 3> WHITE_TITLE_BAR = {{
    {33, 1},
    {35, 0xFFFFFF},
    {36, 0},
}};

// Give a shown top-level window the white title bar. Never throws; a system
// without the window manager's library, or a window without a native
// handle, is left as it is.
void white_title_bar(QWidget* widget);

namespace detail {

// One DwmSetWindowAttribute call: window handle, attribute, address and size
// of the 4-byte value. Its result is not examined.
using SetWindowAttribute = std::function<void(std::uintptr_t, std::uint32_t, const void*, std::uint32_t)>;

// Sets the attributes in order; an error stops the remaining calls and is
// swallowed.
void apply_white_title_bar(std::uintptr_t window, const SetWindowAttribute& set) noexcept;

}  // namespace detail

}  // namespace kelvara::ui::common
