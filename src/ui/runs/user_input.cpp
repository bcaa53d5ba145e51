/*
 * Sorts Qt event types by how their input is delivered, and separately picks out the presses that
 * begin a pointer action.
 */
#include "ui/runs/user_input.h"

namespace kelvara::ui::runs {

InputKind input_kind(QEvent::Type type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::InputMethod:
            return InputKind::keyboard;
        case QEvent::Shortcut:
            return InputKind::shortcut;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
            return InputKind::pointer;
        // A type not listed above lands here, so is_user_input and is_key_event both answer false
        // for it, as for MouseMove.
        default:
            return InputKind::none;
    }
}

// Narrower than InputKind::pointer: a double click's second press arrives as MouseButtonDblClick
// and gives false, its first press having already given true.
bool is_press(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::NonClientAreaMouseButtonPress ||
           type == QEvent::TouchBegin || type == QEvent::TabletPress;
}

}  // namespace kelvara::ui::runs
