// What a person's input does while a window that came up under the typing
// stands (arriving_windows.h): the windows under it take the typing into
// the field it was typed in while it waits, and nothing else (no click, no
// shortcut, no close from the window system), as under a modal box; the
// box itself, until it has the keyboard, hands the keys the window manager
// gives it on to that field and presses none of its buttons; and a box
// stands above every window of the program it blocks.
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

#include "ui/runs/arriving_windows.h"
#include "ui/runs/run_end_keys.h"
#include "ui/runs/user_input.h"

namespace kelvara::ui::runs {

namespace {

// The window an object's events are for: the window of the widget it is or
// lies in (an action or a shortcut through its parent), or none.
QWidget* window_of(QObject* obj) {
    while (obj != nullptr && !obj->isWidgetType()) obj = obj->parent();
    return obj != nullptr ? static_cast<QWidget*>(obj)->window() : nullptr;
}

// Whether Qt's own modal box keeps the person's input from window.
bool blocked_by_modal(const QWidget& window, const QWidget& modal) {
    if (&window == &modal || modal.isAncestorOf(&window)) return false;
    if (modal.windowModality() == Qt::ApplicationModal) return true;
    // A window-modal box blocks the windows it belongs to.
    for (const QWidget* up = modal.parentWidget(); up != nullptr; up = up->parentWidget())
        if (up->window() == &window) return true;
    return false;
}

}  // namespace

QWidget* ArrivingWindows::field_of(const Arrived& arrived) {
    if (!arrived.typed_at) return nullptr;
    // The keyboard may have moved on in that window (Tab) since the box came.
    QWidget* focus = arrived.typed_at->window()->focusWidget();
    for (QWidget* field : {focus, arrived.typed_at.data()})
        if (field != nullptr && field->isVisible() && takes_text(field)) return field;
    return nullptr;
}

QWidget* ArrivingWindows::field_for(const QWidget* window) const {
    const Arrived* a = arrived_as(window);
    return a != nullptr && a->waiting ? field_of(*a) : nullptr;
}

bool ArrivingWindows::box_lets_through(Arrived& a, QWidget* widget, QEvent* ev) {
    const QEvent::Type type = ev->type();
    if (!a.waiting) {
        // Typing that goes on across a box given the keyboard as a stalled
        // machine let a second pass between two keys' arrivals: by the keys'
        // own times no pause came, and the box waits again.
        if (type != QEvent::KeyPress || last_stamp_ == a.stamp_at_show) return true;
        const auto* k = static_cast<const QKeyEvent*>(ev);
        if (k->timestamp() == 0 || k->timestamp() < last_stamp_ ||
            k->timestamp() - last_stamp_ >= static_cast<quint64>(pause_ms_))
            return true;
        a.waiting = true;
        a.handed_back = false;
        window_activated(a.window);
    }
    switch (input_kind(type)) {
        case InputKind::keyboard:
            // Deaf to the typing, and no button pressed or shortcut fired: a
            // key the window manager handed it goes on, as it is, to the
            // field it was typed for.
            if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
                if (QWidget* field = field_of(a))
                    QCoreApplication::sendEvent(field, ev);
                else if (type == QEvent::KeyPress)
                    RunEndKeys::instance().tell_not_taken();
            }
            ev->accept();
            return false;
        case InputKind::shortcut:
            return false;
        case InputKind::pointer:
            // The user turns to it: the keys typed next are for it, however
            // soon they follow the last one typed in the field.
            if (is_press(type)) {
                note_request(widget, nullptr);
                a.stamp_at_show = last_stamp_;
                give_keyboard(a);
                look_for_pause();
            }
            return true;
        case InputKind::none:
            break;
    }
    return true;
}

bool ArrivingWindows::lets_through(QWidget* widget, QEvent* ev) {
    const QEvent::Type type = ev->type();
    const InputKind kind = input_kind(type);
    if (kind == InputKind::none) return true;
    if (Arrived* a = arrived_as(widget->window())) return box_lets_through(*a, widget, ev);
    const Arrived* box = blocking(widget);
    if (box == nullptr) return true;
    if (kind == InputKind::pointer) {
        // A click where a box waits off the screen: the user turns from
        // the typing, and the box comes up to be read.
        if (is_press(type) && box->off_screen && box->waiting) {
            Arrived* up = arrived_as(box->window);
            note_request(widget, nullptr);
            up->stamp_at_show = last_stamp_;
            give_keyboard(*up);
            look_for_pause();
        }
        return false;
    }
    if (type == QEvent::ShortcutOverride) {
        // No shortcut of a window under the box fires: the key reaches the
        // field as a plain key, or nothing.
        ev->accept();
        return false;
    }
    // The typing into a field while the box waits, and nothing else.
    return kind == InputKind::keyboard && box->waiting && takes_text(widget);
}

void ArrivingWindows::keep_box_above(QWidget* window) {
    if (window == nullptr || is_passing(window)) return;
    if (const Arrived* box = blocking(window)) {
        // Over the field typed in too, which keeps the keyboard while it
        // waits.
        box->window->raise();
        if (!box->waiting) box->window->activateWindow();
        return;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible() || !blocked_by_modal(*window, *modal)) return;
    modal->raise();
    modal->activateWindow();
}

void ArrivingWindows::window_activated(QWidget* window) {
    Arrived* a = arrived_as(window);
    if (a == nullptr) {
        keep_box_above(window);
        return;
    }
    // The window manager gave it the keyboard anyway: asked back for the
    // field, once.
    if (!a->waiting) {
        keep_box_above(window);
        return;
    }
    if (a->handed_back || !a->typed_at || !a->typed_at->isVisible()) return;
    a->handed_back = true;
    a->typed_at->window()->activateWindow();
}

bool ArrivingWindows::held_from_window(QObject* watched, QEvent* ev) {
    QWidget* window = window_of(watched);
    if (window == nullptr) return false;
    if (ev->type() == QEvent::Shortcut) {
        // A shortcut of a window under the box, fired from wherever the
        // keyboard is (the box's own keys among them), and a waiting box's
        // own (a button's underlined letter).
        const Arrived* a = arrived_as(window);
        return blocking(window) != nullptr || (a != nullptr && a->waiting);
    }
    // The window system's close (a title bar's button, Alt+F4) of a window
    // the box blocks: it stays, as under Qt's own modal box, and the box
    // comes to the front.
    if (!ev->spontaneous() || watched != window || blocking(window) == nullptr) return false;
    ev->ignore();
    keep_box_above(window);
    return true;
}

bool ArrivingWindows::eventFilter(QObject* watched, QEvent* ev) {
    const QEvent::Type type = ev->type();
    // Sent by the program itself, a shortcut is held here whatever its
    // sender; only the window system's close is held.
    if ((type == QEvent::Shortcut || type == QEvent::Close) && !arrived_.empty()) return held_from_window(watched, ev);
    if (!watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    switch (type) {
        case QEvent::Show:
            if (widget->isWindow()) window_shown(widget);
            return false;
        case QEvent::Hide:
            if (widget->isWindow()) window_hidden(widget);
            return false;
        case QEvent::WindowActivate:
            if (widget->isWindow()) window_activated(widget);
            return false;
        case QEvent::InputMethod: {
            // Text an input method composed: typing, wherever it goes; none
            // under a box that has the keyboard.
            const Arrived* a = arrived_as(widget->window());
            if (a != nullptr && a->waiting) return true;
            if (const Arrived* box = blocking(widget); box != nullptr && !box->waiting) return true;
            if (a == nullptr) typed_at_ = widget;
            key_at_ = clock_.elapsed();
            look_for_pause();
            return false;
        }
        default:
            break;
    }
    // Keys and clicks the window system sends; what the program sends itself
    // goes where it is sent.
    if (!ev->spontaneous()) return false;
    if (type == QEvent::KeyPress) {
        // A key passes each parent on its way up: noted once, where typed.
        const auto* k = static_cast<const QKeyEvent*>(ev);
        if (k->timestamp() != last_seen_stamp_ || k->key() != last_key_ || k->timestamp() == 0) {
            last_seen_stamp_ = k->timestamp();
            last_key_ = k->key();
            const bool through = lets_through(widget, ev);
            note_typed(widget, *k);
            if (through) note_request(widget, k);
            return !through;
        }
    }
    const bool through = lets_through(widget, ev);
    // The user asks for what a press (a button, a finger, a pen) opens.
    if (through && is_press(type)) note_request(widget, nullptr);
    return !through;
}

}  // namespace kelvara::ui::runs
