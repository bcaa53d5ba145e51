// Keys typed while the window is busy (a run, an export, a save, an
// assistant's call worked in pieces) are kept, never dropped: each goes to
// the widget that had the focus when it was typed, in the order typed, once
// the work is over. A key typed after the work ends but before the kept
// ones are handed on waits behind them, so that a line's Return never
// overtakes its letters.
//
// The input lock of a run (background_worker.h) hands its keys here; a
// widget that takes typing during a run (KEEPS_TYPING_PROPERTY) gets its
// keys at once while nothing is kept before them.
#pragma once

#include <deque>
#include <functional>
#include <memory>

#include <QObject>
#include <QPointer>

class QEvent;
class QWidget;

namespace kelvara::ui::runs {

class HeldKeys : public QObject {
    Q_OBJECT

public:
    // The window thread's one queue.
    static HeldKeys& instance();

    // Keeps key (a key or input-method event) typed at target. Returns
    // true when the event is consumed here; false when it may go on to
    // target as it is.
    bool take(QWidget* target, QEvent* key, bool keeps_typing);

    // The work is over: the kept keys are handed on from the event loop,
    // unless new work has begun by then.
    void release();

    // Keys kept and not yet handed on.
    bool holding() const { return !held_.empty(); }

    // Hands on now, in the order typed, the kept keys from the first on
    // for as long as each is for a widget mine accepts: the work's end
    // reads what they typed before it goes on. The rest wait their turn.
    void hand_on_now(const std::function<bool(const QWidget*)>& mine);

    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    HeldKeys() = default;
    void hold(QWidget* target, const QEvent* key);
    void hand_on(const std::function<bool(const QWidget*)>& mine = {});

    struct Held {
        QPointer<QWidget> target;
        std::unique_ptr<QEvent> event;
    };
    std::deque<Held> held_;
    bool filtering_ = false;
    // The widget a kept key is being handed to: the key passes the filter
    // on its way from there up to the window.
    QPointer<QWidget> handing_;
    // A key handed on moved the focus (Tab): the keys kept for the same
    // widget behind it follow the focus.
    QPointer<QWidget> moved_from_;
    QPointer<QWidget> moved_to_;
};

// Whether type is one of the keyboard's events (presses, releases, the
// shortcut check before a press, composed input).
bool is_key_event(int type);

}  // namespace kelvara::ui::runs
