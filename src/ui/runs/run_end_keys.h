// Keys typed while the window is busy (a run, an export, a save, an
// assistant's call worked in pieces) reach the widget that has the keyboard
// as they are typed, through the toolkit's own path, so that an input
// method, dead keys, Compose and the keyboard's layout work as anywhere
// else: the input lock of the work (background_worker.h) lets typing
// through to a widget that takes text, and a key whose action stays in its
// window (Tab moving the keyboard on, an arrow stepping a spin box's value,
// Return or Escape ending a table cell's edit) acts at once. A key that
// would act on the window instead (Return or Enter pressing a dialog's
// default button or a button, Escape closing a dialog, Space pressing a
// button) acts on nothing while the work lasts: the lock takes it, and its
// action is carried out here once the work is over. Keys take effect in the
// order typed: the keys typed in that window after such a key are kept with
// it, typing too, and carried out after it (the text put in the field the
// keyboard is in then). No key is sent again; a key whose field has gone by
// then is told as not taken.
#pragma once

#include <deque>
#include <functional>

#include <QObject>
#include <QPointer>

#include "ui/runs/run_end_actions.h"

class QEvent;
class QKeyEvent;
class QWidget;

namespace kelvara::ui::runs {

// What the window says of a key typed for a field that had gone.
inline constexpr const char* KEY_NOT_TAKEN_TEXT =
    "A key typed was not taken \u2014 the field it was typed for had closed.";

class RunEndKeys : public QObject {
    Q_OBJECT

public:
    // What a key pressed at a widget during the work is.
    enum class Kind {
        typing,  // goes to the widget at once
        moving,  // acts at once, in its window: the keyboard moves on, a value steps
        acting,  // its action on the window waits for the work's end
        dropped  // aimed at a widget that takes no typing, and acts on nothing
    };
    static Kind kind_of(const QWidget* widget, const QKeyEvent& key, bool keeps_typing);

    // The window thread's one list.
    static RunEndKeys& instance();

    // Keeps key, pressed at widget during the work: the action of a key
    // that acts, and from then on every key typed in that window.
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

    // A key typed for a field that has gone: the person hears it, and the
    // window says so (not_taken).
    void tell_not_taken();

signals:
    void not_taken();

protected:
    // While keys are kept, the keys typed after them in their windows join
    // them, through the work's end until they are carried out.
    bool eventFilter(QObject* watched, QEvent* ev) override;

private:
    RunEndKeys() = default;
    void perform(const std::function<bool(const QWidget*)>& mine = {});
    // Whether widget's window is one whose keys are kept.
    bool keeps_keys_of(const QWidget* widget) const;
    std::deque<KeptKey> kept_;
    bool performing_ = false;
    bool asked_again_ = false;
    bool filtering_ = false;
};

}  // namespace kelvara::ui::runs
