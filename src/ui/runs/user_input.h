// The events by which a person works a window: what a busy window holds
// back from the windows that existed as its work began (background_worker.h),
// and what the windows under a box that came up under the typing take none
// of while it stands (arriving_windows.h). One list, so that the two never
// differ: the pointer's buttons in the client area and on the frame, the
// wheel, the keyboard (presses, releases, the shortcut check before a press,
// a shortcut fired, composed input), the context menu, drag and drop, touch
// and the tablet. Moving the pointer, hovering, focus, painting, resizing,
// timers and activation are not input.
#pragma once

#include <QEvent>

namespace kelvara::ui::runs {

enum class InputKind {
    none,
    // A key pressed or let go, the shortcut check before a press, or text an
    // input method composed: it goes to the widget with the keyboard.
    keyboard,
    // A shortcut fired: it goes to the action or shortcut it belongs to.
    shortcut,
    // The pointer's buttons, the wheel, a context menu, a drop, touch and the
    // tablet: they go to the widget under them.
    pointer,
};

// What kind of a person's input an event of type is; none for every other.
InputKind input_kind(QEvent::Type type);

inline bool is_user_input(QEvent::Type type) { return input_kind(type) != InputKind::none; }
inline bool is_key_event(QEvent::Type type) { return input_kind(type) == InputKind::keyboard; }

// A button, a finger or a pen going down: the person turns to what is under it.
bool is_press(QEvent::Type type);

}  // namespace kelvara::ui::runs
