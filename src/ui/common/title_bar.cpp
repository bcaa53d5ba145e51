#include "ui/common/title_bar.h"

#include <QLibrary>
#include <QWidget>

#include "core/base/platform.h"

namespace kelvara::ui::common {

namespace detail {

void apply_white_title_bar(std::uintptr_t window, const SetWindowAttribute& set) noexcept {
    try {
        for (const WindowManagerAttribute& a : WHITE_TITLE_BAR) set(window, a.attribute, &a.value, sizeof a.value);
    } catch (...) {
        // A title bar is cosmetic: whatever the window manager refuses is left as it is.
    }
}

}  // namespace detail

void white_title_bar(QWidget* widget) {
    if constexpr (!core::ON_WINDOWS) {
        return;
    } else {
        try {
            if (widget == nullptr) return;
            // Bound at run time, so that a Windows without the library starts all the same.
            using DwmSetWindowAttribute = long (*)(void*, unsigned long, const void*, unsigned long);
            const auto call = reinterpret_cast<DwmSetWindowAttribute>(
                QLibrary::resolve(QStringLiteral("dwmapi"), "DwmSetWindowAttribute"));
            if (call == nullptr) return;
            const auto handle = static_cast<std::uintptr_t>(widget->winId());
            if (handle == 0) return;
            detail::apply_white_title_bar(handle, [call](std::uintptr_t w, std::uint32_t attribute, const void* value,
                                                         std::uint32_t size) {
                call(reinterpret_cast<void*>(w), attribute, value, size);
            });
        } catch (...) {
            // No native handle or no window manager: the system's look stays.
        }
    }
}

}  // namespace kelvara::ui::common
