#include "ui/runs/arriving_windows.h"

#include <algorithm>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>
#include <QWindow>

#include "ui/runs/background_worker.h"
#include "ui/runs/run_end_keys.h"

namespace kelvara::ui::runs {

namespace {

// Posted at the lowest priority when the quiet second is up: by the time it
// is handled, the events that came in before it have been.
const QEvent::Type PAUSE_LOOK = static_cast<QEvent::Type>(QEvent::registerEventType());

// Windows that come and go with the pointer or a menu, not ones a person
// reads and closes; and those that open without taking the keyboard (a
// run's progress).
bool is_passing(const QWidget* w) {
    const Qt::WindowType type = w->windowType();
    return type == Qt::ToolTip || type == Qt::Popup || type == Qt::SplashScreen ||
           w->testAttribute(Qt::WA_ShowWithoutActivating);
}

bool plain(const QKeyEvent& key) {
    return !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool is_modifier(int key) {
    switch (key) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
        case Qt::Key_Multi_key:
            return true;
        default:
            // The group switch and the dead keys lead to a letter.
            return (key >= Qt::Key_Dead_Grave && key <= Qt::Key_Dead_Longsolidusoverlay) ||
                   key == Qt::Key_Mode_switch || key == 0 || key == Qt::Key_unknown;
    }
}

bool is_pointer_input(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
            return true;
        default:
            return false;
    }
}

bool is_press(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::NonClientAreaMouseButtonPress ||
           type == QEvent::TouchBegin || type == QEvent::TabletPress;
}

}  // namespace

bool takes_text(const QWidget* widget) {
    if (widget == nullptr || !widget->isEnabled()) return false;
    if (const auto* line = qobject_cast<const QLineEdit*>(widget)) return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(widget)) return !text->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget)) return !text->isReadOnly();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget)) return !spin->isReadOnly();
    if (const auto* combo = qobject_cast<const QComboBox*>(widget)) return combo->isEditable();
    return false;
}

ArrivingWindows& ArrivingWindows::instance() {
    static ArrivingWindows* watcher = new ArrivingWindows;  // lives as long as the process
    return *watcher;
}

ArrivingWindows::ArrivingWindows() {
    clock_.start();
    // A Wayland compositor decides who has the keyboard, and Weston gives
    // it to each window it maps: asking for none (as on X) is not heard.
    mapping_takes_keyboard_ = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    quiet_.setSingleShot(true);
    connect(&quiet_, &QTimer::timeout, this,
            [this] { QCoreApplication::postEvent(this, new QEvent(PAUSE_LOOK), Qt::LowEventPriority); });
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
    connect(&RunWatch::instance(), &RunWatch::running_changed, this, [this](bool running) {
        if (!running) work_ended_ = true;
    });
}

QWidget* ArrivingWindows::modal_box() {
    QWidget* modal = QApplication::activeModalWidget();
    const ArrivingWindows& self = instance();
    for (auto it = self.arrived_.crbegin(); it != self.arrived_.crend(); ++it) {
        if (!it->window || !it->window->isVisible() || it->modality == Qt::NonModal) continue;
        // The later of the two is in front.
        if (modal == nullptr || std::find(it->under.cbegin(), it->under.cend(), modal) != it->under.cend())
            return it->window;
        break;
    }
    return modal;
}

ArrivingWindows::Arrived* ArrivingWindows::arrived_as(const QWidget* window) {
    for (Arrived& a : arrived_) {
        if (a.window == window) return &a;
    }
    return nullptr;
}

const ArrivingWindows::Arrived* ArrivingWindows::arrived_as(const QWidget* window) const {
    return const_cast<ArrivingWindows*>(this)->arrived_as(window);
}

bool ArrivingWindows::guards(const QWidget* window) const {
    const Arrived* a = arrived_as(window);
    return a != nullptr && a->waiting;
}

const ArrivingWindows::Arrived* ArrivingWindows::blocking(const QWidget* widget) const {
    const QWidget* window = widget->window();
    for (auto it = arrived_.crbegin(); it != arrived_.crend(); ++it) {
        if (!it->window || !it->window->isVisible() || it->modality == Qt::NonModal) continue;
        if (std::find(it->under.cbegin(), it->under.cend(), window) != it->under.cend()) return &*it;
    }
    return nullptr;
}

bool ArrivingWindows::stale_for(const QWidget* target) const {
    if (target == nullptr || takes_text(target)) return false;
    return std::any_of(arrived_.cbegin(), arrived_.cend(), [target](const Arrived& a) {
        return a.window && a.window != target->window() && a.window->isVisible();
    });
}

void ArrivingWindows::note_request(const QWidget* target, const QKeyEvent* key) {
    if (key != nullptr) {
        // Typing in a field opens nothing (its Return may: a command).
        if (is_modifier(key->key())) return;
        const bool text = !key->text().isEmpty() && key->text().at(0).isPrint();
        if (plain(*key) && takes_text(target) &&
            (text || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete))
            return;
    }
    work_ended_ = false;
}

void ArrivingWindows::note_typed(QWidget* target, const QKeyEvent& key) {
    key_at_ = clock_.elapsed();
    if (target != nullptr && arrived_as(target->window()) == nullptr) {
        typed_at_ = target;
        if (key.timestamp() != 0) last_stamp_ = key.timestamp();
    }
    look_for_pause();
}

void ArrivingWindows::note_typed_during_work(QWidget* target, const QKeyEvent& key) { note_typed(target, key); }

void ArrivingWindows::window_shown(QWidget* window) {
    if (is_passing(window) || arrived_as(window) != nullptr) return;
    // A window made during the work is one the work's own steps show; one
    // the user asked for since the work ended takes the keys typed next.
    if (!work_ended_ || background_run_active()) return;
    // The keyboard in a field: typing may begin any moment. Elsewhere (a
    // button): only while keys come, or the actions of keys typed during
    // the work wait to be carried out.
    QWidget* typed = QApplication::focusWidget();
    if (!takes_text(typed)) {
        const bool typing = (key_at_ >= 0 && clock_.elapsed() - key_at_ < pause_ms_) || RunEndKeys::instance().pending();
        typed = typed_at_;
        if (typed == nullptr || (!takes_text(typed) && !typing)) return;
    }
    if (!typed->isVisible() || typed->window() == window) return;
    Arrived a;
    a.window = window;
    a.typed_at = typed;
    a.modality = window->windowModality();
    a.showed_without_activating = window->testAttribute(Qt::WA_ShowWithoutActivating);
    a.shown_at = clock_.elapsed();
    a.stamp_at_show = last_stamp_;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == window || !w->isVisible() || is_passing(w)) continue;
        bool under = a.modality == Qt::ApplicationModal;
        // A window-modal box blocks the windows it belongs to.
        for (const QWidget* up = window->parentWidget(); up != nullptr && !under; up = up->parentWidget())
            under = up->window() == w;
        if (under) a.under.emplace_back(w);
    }
    // Before Qt maps it: the window system is asked not to give it the
    // keyboard, and Qt blocks no window for it.
    window->setAttribute(Qt::WA_ShowWithoutActivating, true);
    if (QWindow* handle = window->windowHandle()) {
        handle->setProperty("_q_showWithoutActivating", true);
        // Window managers that activate a dialog on showing whatever its
        // time says (Fluxbox) respect a window that takes no keyboard.
        a.took_no_focus = handle->flags().testFlag(Qt::WindowDoesNotAcceptFocus);
        handle->setFlag(Qt::WindowDoesNotAcceptFocus, true);
    }
    if (a.modality != Qt::NonModal) window->setWindowModality(Qt::NonModal);
    // Qt maps no window that is not to be shown on screen, and sends it
    // all else a shown window gets: a box's loop runs as it would.
    if (mapping_takes_keyboard_ && !window->testAttribute(Qt::WA_DontShowOnScreen)) {
        window->setAttribute(Qt::WA_DontShowOnScreen, true);
        a.off_screen = true;
    }
    arrived_.push_back(std::move(a));
    look_for_pause();
}

void ArrivingWindows::map_now(Arrived& arrived) {
    if (!arrived.off_screen || !arrived.window) return;
    arrived.off_screen = false;
    arrived.window->setAttribute(Qt::WA_DontShowOnScreen, false);
    // Shown to Qt already, so the window handle is shown: that maps it now
    // (and sends it a second Show, which this watcher knows it by).
    if (QWindow* handle = arrived.window->windowHandle()) handle->setVisible(true);
}

void ArrivingWindows::window_hidden(QWidget* window) {
    auto it = std::find_if(arrived_.begin(), arrived_.end(), [window](const Arrived& a) { return a.window == window; });
    if (it == arrived_.end()) return;
    const Arrived a = *it;
    arrived_.erase(it);
    // Shown again (a pop-up kept for later), it is what it was.
    if (a.off_screen) window->setAttribute(Qt::WA_DontShowOnScreen, false);
    window->setAttribute(Qt::WA_ShowWithoutActivating, a.showed_without_activating);
    if (QWindow* handle = window->windowHandle()) {
        handle->setProperty("_q_showWithoutActivating", a.showed_without_activating);
        handle->setFlag(Qt::WindowDoesNotAcceptFocus, a.took_no_focus);
    }
    if (a.modality != Qt::NonModal) window->setWindowModality(a.modality);
    look_for_pause();
}

void ArrivingWindows::look_for_pause() {
    qint64 since = key_at_;
    bool waiting = false;
    for (const Arrived& a : arrived_) {
        if (!a.waiting || !a.window) continue;
        waiting = true;
        since = std::max(since, a.shown_at);
    }
    if (!waiting) {
        quiet_.stop();
        return;
    }
    quiet_.start(static_cast<int>(std::max<qint64>(0, since + pause_ms_ - clock_.elapsed())));
}

bool ArrivingWindows::event(QEvent* ev) {
    if (ev->type() != PAUSE_LOOK) return QObject::event(ev);
    // One more turn of the event loop, so that keys the window system has
    // already sent are seen before the pause is taken.
    QTimer::singleShot(0, this, &ArrivingWindows::pause_seen);
    return true;
}

void ArrivingWindows::pause_seen() {
    for (const Arrived& a : arrived_) {
        if (a.waiting && a.window && a.window->isVisible() &&
            clock_.elapsed() - std::max(key_at_, a.shown_at) < pause_ms_) {
            look_for_pause();
            return;
        }
    }
    // In the order they came, as the window manager would have activated
    // them: the last keeps the keyboard, and the one before it takes it
    // back when it closes (the Results pop-up under the run's box).
    for (Arrived& a : arrived_) {
        if (a.waiting && a.window && a.window->isVisible()) give_keyboard(a);
        a.waiting = false;
    }
}

void ArrivingWindows::give_keyboard(Arrived& arrived) {
    arrived.waiting = false;
    if (!arrived.window) return;
    // From now on it is a window as any other (the window keeper hands the
    // activation back to it when a box over it closes).
    arrived.window->setAttribute(Qt::WA_ShowWithoutActivating, arrived.showed_without_activating);
    if (QWindow* handle = arrived.window->windowHandle()) {
        handle->setProperty("_q_showWithoutActivating", arrived.showed_without_activating);
        handle->setFlag(Qt::WindowDoesNotAcceptFocus, arrived.took_no_focus);
    }
    map_now(arrived);
    arrived.window->raise();
    arrived.window->activateWindow();
}

void ArrivingWindows::window_activated(QWidget* window) {
    Arrived* a = arrived_as(window);
    // The window manager gave it the keyboard anyway: asked back for the
    // field, once.
    if (a == nullptr || !a->waiting || a->handed_back || !a->typed_at || !a->typed_at->isVisible()) return;
    a->handed_back = true;
    a->typed_at->window()->activateWindow();
}

bool ArrivingWindows::lets_through(QWidget* widget, QEvent* ev) {
    const QEvent::Type type = ev->type();
    const bool key = is_key_event(type);
    if (!key && !is_pointer_input(type)) return true;
    if (Arrived* a = arrived_as(widget->window())) {
        if (!a->waiting) {
            // Typing that goes on across a box given the keyboard as a
            // stalled machine let a second pass between two keys' arrivals:
            // by the keys' own times no pause came, and the box waits again.
            if (type != QEvent::KeyPress || last_stamp_ == a->stamp_at_show) return true;
            const auto* k = static_cast<const QKeyEvent*>(ev);
            if (k->timestamp() == 0 || k->timestamp() < last_stamp_ ||
                k->timestamp() - last_stamp_ >= static_cast<quint64>(pause_ms_))
                return true;
            a->waiting = true;
            a->handed_back = false;
            window_activated(a->window);
        }
        if (key) {
            // Deaf to the typing: no button pressed, no shortcut fired.
            ev->accept();
            return false;
        }
        // The user turns to it: the keys typed next are for it, however
        // soon they follow the last one typed in the field.
        if (is_press(type)) {
            note_request(widget, nullptr);
            a->stamp_at_show = last_stamp_;
            give_keyboard(*a);
            look_for_pause();
        }
        return true;
    }
    const Arrived* box = blocking(widget);
    if (box == nullptr) return true;
    if (!key) {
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
    return box->waiting && takes_text(widget);
}

bool ArrivingWindows::eventFilter(QObject* watched, QEvent* ev) {
    if (!watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    const QEvent::Type type = ev->type();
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
            // Text an input method composed: typing, wherever it goes.
            const Arrived* a = arrived_as(widget->window());
            if (a != nullptr && a->waiting) return true;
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
    // The user asks for what a click opens.
    if (through && (type == QEvent::MouseButtonPress || type == QEvent::NonClientAreaMouseButtonPress))
        note_request(widget, nullptr);
    return !through;
}

}  // namespace kelvara::ui::runs
