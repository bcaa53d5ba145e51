// The half of the window keeper (window_keeper.h) that gives the activation
// back, once a dialog closes, to the window that was in front before it:
// where the user was working, or the window the program brought up
// meanwhile (the Results pop-up of a run, opened just before the run's
// message), and the keyboard focus to the control that opened the dialog
// there; also when the dialog's parent is another window (a dialog opened
// from a step pop-up, or a run's message, has the main window as its
// parent, to which the window manager would otherwise hand the activation).
#pragma once

#include <cstdint>
#include <vector>

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include "ui/window_keeper/opened_dialogs.h"

class QDialog;
class QEvent;
class QWidget;

namespace kelvara::ui::window_keeper {

// Makes window Qt's active window where the platform has handed it the
// keyboard but Qt took no note of it. A list that pops up in a closing
// dialog (the file name's completions in a file dialog) keeps Qt in its
// popup mode while the platform gives the focus back to the window below,
// and Qt ignores a focus change in that mode: no window is then active for
// Qt, keys reach no control, Tab and F6 do nothing and no focus is drawn,
// though the window manager shows the window active. Nothing changes while
// a window on show is active or the platform's focus is elsewhere.
void reclaim_activation(QWidget& window);

// An application-wide event filter; it never stops an event.
class ActivationKeeper final : public QObject {
public:
    explicit ActivationKeeper(QObject* parent = nullptr);
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    // A dialog on show and the control that opened it.
    struct Opener {
        QPointer<QDialog> dialog;
        QPointer<QWidget> opener;
    };
    void shown(QDialog& dialog);
    void hidden(QDialog& dialog);
    // An activation of window while the activation is being given back to
    // another: true when that other window asks for it again.
    bool asked_back(const QWidget& window);
    // Keeps the order in which the program's windows came to the front.
    void to_front(QWidget& window);
    void drop(const QWidget& window);
    // The window most recently brought to the front that is still on show.
    QWidget* frontmost() const;

    OpenedDialogs<Opener> opened_;
    // Oldest first: each window activated or shown, as it came to the
    // front, whether or not the window manager has yet said so.
    std::vector<QPointer<QWidget>> fronts_;
    std::uint64_t shows_ = 0;
    // The window the activation is being given back to after a dialog
    // closed, since when, at which showing, and how often it was asked
    // for again.
    QPointer<QWidget> returning_;
    QElapsedTimer returning_since_;
    std::uint64_t returning_shows_ = 0;
    int returning_asks_ = 0;
    // Whether it has been active since the dialog closed.
    bool returned_ = false;
};

}  // namespace kelvara::ui::window_keeper
