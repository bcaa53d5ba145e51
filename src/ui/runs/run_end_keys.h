// Keys typed while the window is busy (a run, an export, a save, an
// assistant's call worked in pieces) reach the widget that has the keyboard
// as they are typed, through the toolkit's own path, so that an input
// method, dead keys, Compose and the keyboard's layout work as anywhere
// else: the input lock of the work (background_worker.h) lets typing
// through to a widget that takes text. A key that would act instead (Return
// or Enter pressing a dialog's default button or a button, Escape closing a
// dialog, Tab moving the focus and with it committing the field left, Space
// pressing a button, an arrow stepping a spin box's value) acts on nothing
// while the work lasts: the lock takes it, and its action is carried out
// here, in the order typed, once the work is over. No key is sent again.
#pragma once

#include <deque>
#include <functional>

#include <QObject>
#include <QPointer>

class QEvent;
class QKeyEvent;
class QWidget;

namespace kelvara::ui::runs {

class RunEndKeys : public QObject {
    Q_OBJECT

public:
    // What a key pressed at a widget during the work is.
    enum class Kind {
        typing,  // goes to the widget at once
        acting,  // its action waits for the work's end
        dropped  // aimed at a widget that takes no typing, and acts on nothing
    };
    static Kind kind_of(const QWidget* widget, const QKeyEvent& key, bool keeps_typing);

    // The window thread's one list.
    static RunEndKeys& instance();

    // Keeps the action of key, pressed at widget during the work.
    void keep(QWidget* widget, const QKeyEvent& key);

    // The work is over: the actions kept are carried out from the event
    // loop, unless new work has begun by then.
    void perform_soon();

    // Carries out now, in the order typed, the actions from the first on
    // for as long as each is at a widget mine accepts: the work's end reads
    // what they did before it goes on. The rest wait their turn.
    void perform_now(const std::function<bool(const QWidget*)>& mine);

    // Actions kept and not yet carried out.
    bool pending() const { return !kept_.empty(); }

private:
    RunEndKeys() = default;
    struct Kept {
        QPointer<QWidget> widget;
        int key = 0;
        bool backwards = false;
    };
    void perform(const std::function<bool(const QWidget*)>& mine = {});
    void act(const Kept& kept);
    std::deque<Kept> kept_;
    bool performing_ = false;
    bool asked_again_ = false;
};

// Whether type is one of the keyboard's events (presses, releases, the
// shortcut check before a press, composed input).
bool is_key_event(int type);

}  // namespace kelvara::ui::runs
