// Long computations started from a window run on a worker thread while the
// window thread waits in a nested event loop: windows repaint, timers,
// queued signals and the window pipe stay served, the windows that existed
// at the start take no user input, and a run that lasts longer than 0.6 s
// shows a progress dialog whose Cancel asks the engine to stop.
//
// For its caller a run is an ordinary call: it returns what the function
// returned or throws what it threw. Only one run is active at a time, and
// all of them run on one worker thread that stays for the next run
// (worker_thread.h).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>

#include "core/base/errors.h"

class QEvent;
class QProgressDialog;
class QWidget;
class QWindow;

namespace kelvara::ui::runs {

// The engine's cancellation; a cancelled run ends with it, its message the
// run's title followed by " was cancelled.".
using core::Cancelled;

// Thrown by a run requested while another is active; its message is the new
// run's title followed by what runs, as ": an export (Export DOCX) is still
// running.".
class RunInProgress : public core::RuntimeError {
public:
    using core::RuntimeError::RuntimeError;
    const char* kind_name() const override { return "SedangBerjalan"; }
    bool is_kind(std::string_view name) const override {
        return name == "SedangBerjalan" || core::RuntimeError::is_kind(name);
    }
};

// Called on the window thread about every 30 ms while a run lasts, with the
// progress dialog once it exists (null before).
using TickCallback = std::function<void(QProgressDialog*)>;

// True while a run has not returned yet. Window thread only.
bool background_run_active();
// The run under way in the words a refusal beside it names it by ("an
// export (Export DOCX)"). Window thread only.
std::string running_work();

// Tells the window thread when a run starts (true) and when it has
// returned (false), so that a window can show that it takes no input.
class RunWatch : public QObject {
    Q_OBJECT

public:
    static RunWatch& instance();

signals:
    void running_changed(bool running);
};

// The input lock of one run: consumes the pointer's input, close requests
// and shortcuts aimed at every top-level window that existed when it was
// made (and everything inside them); windows made later work normally. The
// keys typed there go at once to a widget that takes text, and those that
// would act wait for the run's end as actions (run_end_keys.h). A widget
// whose dynamic property KEEPS_TYPING_PROPERTY is true takes every key
// aimed at it (the Command Line, which keeps a line entered for later).
// The run's progress dialog takes keys only once the user has clicked in
// it: until then they are the widget's the user was typing at.
inline constexpr const char* KEEPS_TYPING_PROPERTY = "kelvara_keeps_typing";
class InputLock : public QObject {
    Q_OBJECT

public:
    InputLock();
    // Whether an event aimed at obj is held back.
    bool is_frozen(const QObject* obj) const;
    bool eventFilter(QObject* obj, QEvent* ev) override;

    // The run's progress dialog once it exists: a refused close brings it
    // to the front.
    QPointer<QProgressDialog> dialog;

private:
    // Where a key goes that was aimed at the progress dialog the user has
    // not turned to; false when it may go there.
    bool typed_past_dialog(const QWidget* widget) const;
    // Whether the key event ev may go on to widget now; a key that acts is
    // kept for the run's end.
    bool lets_type(QWidget* widget, QEvent* ev) const;

    // The windows locked, each let go (null) as it goes: a window made
    // later where a locked one was (an allocator hands a freed block to the
    // next object of its size) is never taken for it. A list, as a pointer
    // that turns null would change its place in a hashed set.
    std::vector<QPointer<QWidget>> frozen_widgets_;
    std::vector<QPointer<QWindow>> frozen_windows_;
    // The widget the user types at: the focus when the run began, then
    // the widget of each key of a locked window.
    QPointer<QWidget> typing_at_;
    bool dialog_taken_ = false;
};

namespace detail {
// Admits and carries out one run of work (which must not touch widgets).
void run_work(QWidget* parent, const QString& title, const std::function<void()>& work,
              const TickCallback& on_tick);
}  // namespace detail

// Runs fn on the worker thread on behalf of parent (the progress dialog's
// parent; may be null) and returns its result. Throws RunInProgress when a
// run is already active, Cancelled when the user cancelled (whatever fn
// returned or threw then), otherwise the very exception fn threw. Window
// thread only. Without an application object the call just waits for fn.
template <typename Fn>
std::invoke_result_t<Fn&> run_in_background(QWidget* parent, const QString& title, Fn&& fn,
                                            const TickCallback& on_tick = {}) {
    using Result = std::invoke_result_t<Fn&>;
    if constexpr (std::is_void_v<Result>) {
        detail::run_work(parent, title, [&fn] { fn(); }, on_tick);
    } else {
        std::optional<Result> out;
        detail::run_work(parent, title, [&fn, &out] { out.emplace(fn()); }, on_tick);
        return std::move(*out);
    }
}

// Work that only the window thread may do (drawing on widgets), run there
// as a run: admitted, locked, shown and cancelled as run_in_background's
// are, its progress dialog after 0.6 s. work does it in pieces and calls
// between after each: there the window draws and answers what came
// meanwhile (a second client of the pipe), so that no piece holds it for
// more than the piece's own time. Throws RunInProgress when a run is
// already active, Cancelled when the user cancelled, otherwise what work
// threw. Window thread only.
void run_here_in_pieces(QWidget* parent, const QString& title,
                        const std::function<void(const std::function<void()>& between)>& work);

}  // namespace kelvara::ui::runs
