#include "ui/runs/arriving_windows.h"

#include <limits>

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
#include "ui/runs/held_keys.h"
#include "ui/runs/server_keys.h"
#include "ui/threads/thread_handoff.h"

namespace kelvara::ui::runs {

namespace {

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

bool ends_or_mends(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Backspace;
}

bool is_modifier(int key) {
    switch (key) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_CapsLock:
            return true;
        default:
            return false;
    }
}

bool printable(const QKeyEvent& key) {
    const QString text = key.text();
    return !text.isEmpty() && text.at(0).isPrint();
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
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
    hold_server_keys(*this);
    // Work begun by a key (F9, Return on a typed `run`) or while keys come
    // is work the typing goes on across, however short it lasts; the
    // windows shown as it ends are the work's.
    connect(&RunWatch::instance(), &RunWatch::running_changed, this, [this](bool running) {
        if (running && since_key() < pause_ms_) across_work_ = true;
        if (!running) work_ended_ = true;
    });
}

void ArrivingWindows::note_request(const QWidget* target, const QKeyEvent* key) {
    if (key != nullptr) {
        // Typing in a field opens nothing (its Return may: a command).
        if (is_modifier(key->key())) return;
        if (plain(*key) && takes_text(target) &&
            (printable(*key) || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete))
            return;
    }
    work_ended_ = false;
}

qint64 ArrivingWindows::since_key() const {
    return key_at_ ? clock_.elapsed() - *key_at_ : std::numeric_limits<qint64>::max();
}

qint64 ArrivingWindows::note_typed(QWidget* target, const QKeyEvent& key, bool kept) {
    // A key the server's keys were held back with reached the program when
    // it was first sent, not when it came again.
    const qint64 at = held_key_arrival(key.timestamp(), key.nativeScanCode()).value_or(clock_.elapsed());
    const qint64 pause = key_at_ ? at - *key_at_ : std::numeric_limits<qint64>::max();
    if (!plain(key)) return pause;
    key_at_ = at;
    if (kept || background_run_active()) {
        across_work_ = true;
    } else if (pause >= pause_ms_) {
        across_work_ = false;
    }
    // A key aimed at a window that came up under the typing is the
    // typing's, not a new place to type in.
    if (target != nullptr && !guarded_.contains(target->window())) typed_at_ = target;
    return pause;
}

void ArrivingWindows::note_kept(QWidget* target, const QKeyEvent& key) { note_typed(target, key, true); }

bool ArrivingWindows::stale_for(const QWidget* target) const {
    if (target == nullptr || takes_text(target)) return false;
    for (auto it = guarded_.cbegin(); it != guarded_.cend(); ++it) {
        if (it.key() != target->window() && it.key()->isVisible()) return true;
    }
    return false;
}

bool ArrivingWindows::is_typing_key(const QKeyEvent& key) const {
    if (!plain(key)) return false;
    if (ends_or_mends(key.key())) {
        // With the line empty, Return is the window's (it closes a box).
        const QWidget* typed = nullptr;
        for (auto it = guarded_.cbegin(); it != guarded_.cend() && typed == nullptr; ++it) typed = it.value();
        if (!takes_text(typed)) return false;
        const auto* line = qobject_cast<const QLineEdit*>(typed);
        return line == nullptr || !line->text().isEmpty();
    }
    return printable(key);
}

void ArrivingWindows::window_shown(QWidget* window) {
    if (is_passing(window) || guarded_.contains(window)) return;
    // A window made during the work is one the work's own steps show, and
    // takes its keys as it comes; one the user asked for since the work
    // ended (a dialog opened by a key or a click) takes the keys typed
    // next. Those that come up as it ends are the ones that meet the
    // typing.
    if (!work_ended_ || !typed_at_ || typed_at_->window() == window || !across_work_ || background_run_active())
        return;
    const bool typing = since_key() < pause_ms_ || HeldKeys::instance().holding();
    if (!typing) return;
    guarded_.insert(window, typed_at_);
    activate_at_once(window);
}

// A modal box blocks the window typed in, and Qt drops the keys sent there
// before any filter sees them. The box is made Qt's active window at once,
// as the window system will make it in its own time, so that the keys that
// come meanwhile are the box's, and go on to the field (key_at_guarded).
void ArrivingWindows::activate_at_once(QWidget* box) {
    if (box->windowModality() == Qt::NonModal) return;
    threads::queue_call(this, [this, box = QPointer<QWidget>(box)] {
        if (box && box->isVisible() && guarded_.contains(box) && QApplication::activeWindow() != box)
            QApplication::setActiveWindow(box);
    });
}

QWidget* ArrivingWindows::box_blocking(const QWindow* target) const {
    if (target == nullptr) return nullptr;
    const QWidget* blocked = nullptr;
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        if (w->windowHandle() == target) blocked = w;
    }
    if (blocked == nullptr) return nullptr;
    for (auto it = guarded_.cbegin(); it != guarded_.cend(); ++it) {
        auto* box = const_cast<QWidget*>(it.key());
        if (!box->isVisible() || box == blocked || box->isAncestorOf(blocked)) continue;
        switch (box->windowModality()) {
            case Qt::ApplicationModal:
                return box;
            case Qt::WindowModal:
                // It blocks the windows it belongs to.
                for (const QWidget* up = box->parentWidget(); up != nullptr; up = up->parentWidget()) {
                    if (up->window() == blocked) return box;
                }
                break;
            case Qt::NonModal:
                break;
        }
    }
    return nullptr;
}

void ArrivingWindows::let_go(const QWidget* window) {
    if (!guarded_.remove(window)) return;
    if (guarded_.isEmpty()) carried_.clear();
}

bool ArrivingWindows::key_at_guarded(QWidget* widget, QKeyEvent& key, qint64 pause) {
    const QWidget* window = widget->window();
    QWidget* typed = guarded_.value(window);
    const bool to_field = typed && takes_text(typed) && typed->isVisible();
    switch (key.type()) {
        case QEvent::KeyRelease:
            if (!carried_.contains(key.key())) return false;
            if (!key.isAutoRepeat()) carried_.remove(key.key());
            break;
        case QEvent::ShortcutOverride:
            // Whether the pause before this key was long enough is told
            // by its press; a typing key fires no shortcut meanwhile.
            if (!is_typing_key(key) || pause >= pause_ms_) return false;
            key.accept();
            return true;
        default:
            carried_.insert(key.key());
            break;
    }
    if (!to_field) return true;
    QKeyEvent carried(key.type(), key.key(), key.modifiers(), key.text(), key.isAutoRepeat(),
                      static_cast<ushort>(key.count()));
    QCoreApplication::sendEvent(typed, &carried);
    return true;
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
            if (widget->isWindow()) let_go(widget);
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::NonClientAreaMouseButtonPress:
            // The user turns to the window clicked, and asks for what the
            // click opens.
            if (ev->spontaneous()) note_request(widget, nullptr);
            let_go(widget->window());
            return false;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
            break;
        default:
            return false;
    }
    auto* key = static_cast<QKeyEvent*>(ev);
    qint64 pause = 0;
    bool fresh = false;
    if (type != QEvent::KeyRelease && ev->spontaneous()) {
        // A key is seen first by the shortcuts' check, then pressed, and
        // passes each parent on its way up: noted once, where it was typed.
        fresh = key->timestamp() != last_time_ || key->key() != last_key_;
        if (fresh) {
            last_time_ = key->timestamp();
            last_key_ = key->key();
            last_pause_ = note_typed(widget, *key, false);
        }
        pause = last_pause_;
    }
    const bool guarded = guarded_.contains(widget->window());
    // Shift held for a capital is part of the typing, and presses nothing.
    if (!guarded || is_modifier(key->key()) || !is_typing_key(*key) || pause >= pause_ms_) {
        // A key of the user's own, or one at a window after a pause: what it
        // opens is asked for.
        if (fresh) note_request(widget, key);
        if (!guarded || is_modifier(key->key())) return false;
        if (type == QEvent::KeyPress) {
            // The user turns to the window: a key of its own, or after a
            // pause.
            let_go(widget->window());
            return false;
        }
    }
    return key_at_guarded(widget, *key, pause);
}

}  // namespace kelvara::ui::runs
