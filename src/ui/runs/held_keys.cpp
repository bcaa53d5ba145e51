#include "ui/runs/held_keys.h"

#include <utility>

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include "ui/runs/arriving_windows.h"
#include "ui/runs/background_worker.h"

namespace kelvara::ui::runs {

bool is_key_event(int type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::InputMethod:
            return true;
        default:
            return false;
    }
}

HeldKeys& HeldKeys::instance() {
    static HeldKeys* keys = new HeldKeys;  // lives as long as the process
    return *keys;
}

bool HeldKeys::take(QWidget* target, QEvent* key, bool keeps_typing) {
    if (keeps_typing && !holding()) return false;
    if (key->type() == QEvent::ShortcutOverride) {
        // No shortcut fires from a key kept for later: it reaches its
        // widget as a plain key.
        key->accept();
        return true;
    }
    hold(target, key);
    return true;
}

void HeldKeys::hold(QWidget* target, const QEvent* key) {
    if (key->type() == QEvent::KeyPress) ArrivingWindows::instance().note_kept(target, static_cast<const QKeyEvent&>(*key));
    held_.push_back({target, std::unique_ptr<QEvent>(key->clone())});
    if (!filtering_) {
        filtering_ = true;
        QCoreApplication::instance()->installEventFilter(this);
    }
    if (!background_run_active()) release();
}

void HeldKeys::release() {
    if (holding()) QTimer::singleShot(0, this, [this] { hand_on(); });
}

void HeldKeys::hand_on_now(const std::function<bool(const QWidget*)>& mine) {
    if (holding() && mine) hand_on(mine);
}

void HeldKeys::hand_on(const std::function<bool(const QWidget*)>& mine) {
    while (!held_.empty() && !background_run_active()) {
        if (mine && (held_.front().target == nullptr || !mine(held_.front().target))) return;
        Held next = std::move(held_.front());
        held_.pop_front();
        QWidget* to = next.target;
        if (to != nullptr && to == moved_from_ && moved_to_) to = moved_to_;
        // The widget it was typed at has gone (its dialog closed).
        if (to == nullptr || !to->isVisible() || !to->isEnabled()) continue;
        // A key for a button, typed before a window came up over it, opens
        // nothing the user did not see coming.
        if (ArrivingWindows::instance().stale_for(to)) continue;
        QWidget* before = QApplication::focusWidget();
        QPointer<QWidget> handing = std::exchange(handing_, to);
        QCoreApplication::sendEvent(to, next.event.get());
        handing_ = handing;
        QWidget* after = QApplication::focusWidget();
        if (before == to && after != nullptr && after != to && after->window() == to->window()) {
            moved_from_ = next.target;
            moved_to_ = after;
        }
    }
    if (held_.empty() && filtering_) {
        filtering_ = false;
        QCoreApplication::instance()->removeEventFilter(this);
        moved_from_ = nullptr;
        moved_to_ = nullptr;
    }
}

bool HeldKeys::eventFilter(QObject* obj, QEvent* ev) {
    if (!is_key_event(ev->type()) || !obj->isWidgetType() || !holding()) return false;
    // During the work its input lock decides.
    if (background_run_active()) return false;
    auto* widget = static_cast<QWidget*>(obj);
    // A key handed on, on its way from its widget up to the window.
    if (handing_ && (widget == handing_ || widget->isAncestorOf(handing_))) return false;
    return take(widget, ev, false);
}

}  // namespace kelvara::ui::runs
