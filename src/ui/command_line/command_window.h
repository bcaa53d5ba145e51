// The window's small console: a modeless dialog that sticks to the right
// edge of the model canvas, with a read-only log above a one-line input.
// A typed line is a window command (fit, clear, open a data step) or a
// text command run on the command session bound to the window, so that it
// goes through the window's undo and refills its panels. The same log shows
// the commands of an assistant run in the window and the shared-history
// entries that other processes write.
//
// The dialog also keeps the window's side of the shared command history:
// the baseline against which edits made with mouse and keyboard are turned
// into equivalent commands, and the reading position in the history file.
// It listens to the document's history channel, through which the frame,
// the runs and an assistant's calls ask for records and log entries.
// Everything runs on the GUI thread.
#pragma once

#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QDialog>
#include <QString>
#include <QStringList>

#include "api/command_history.h"
#include "api/equivalent_commands.h"
#include "core/base/value.h"
#include "core/project/records.h"

class QCloseEvent;
class QEvent;
class QShowEvent;
class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QTimer;

namespace kelvara::ui::command_line {

class GuiSession;
class WindowLink;

// The widest the command window is made, in pixels.
inline constexpr int COMMAND_WINDOW_MAX_WIDTH = 380;
// After a run the input line stays locked until the keyboard has been
// quiet this long, in milliseconds: what was being typed across the run's
// end is dropped whole rather than taken in part.
inline constexpr int INPUT_QUIET_MS = 500;
inline constexpr const char* INPUT_LOCKED_TEXT = "busy \u2014 typing is not taken until the run has finished";

// The log keeps this many lines; older ones are dropped at the top.
inline constexpr int COMMAND_LOG_MAX_BLOCKS = 400;
// History entries shown when the window starts.
inline constexpr int HISTORY_START_ENTRIES = 20;
// The interval of the history tick, in milliseconds.
inline constexpr int HISTORY_TICK_MS = 1500;
// Output lines shown under a history entry of another front end.
inline constexpr int HISTORY_OUTPUT_LINES = 8;

inline constexpr const char* HISTORY_UNWRITABLE_EDIT =
    "# model changed in the window (could not be written as commands)";
inline constexpr std::string_view HISTORY_NOT_EXACT = api::command_history::NOT_EXACT_OUTPUT;

class CommandWindow : public QDialog {
    Q_OBJECT

public:
    // Builds the dialog, hidden, with the linked window as its parent,
    // writes the welcome line, starts the history view and listens to the
    // document's history channel.
    explicit CommandWindow(WindowLink& window);
    ~CommandWindow() override;

    // Places the window over the canvas' right edge (nothing while the
    // canvas is hidden).
    void place_at_canvas_edge();

    // The input line's Return: echoes and runs the line.
    void enter_line();
    // Writes one entry to the log in the warning colours (force: every
    // line red) and scrolls to the end, shown or not.
    void write_log(const QString& text, bool force_warning = false);

    // ---- history_view.cpp --------------------------------------------------
    // Takes the baseline, shows the history's tail and starts the tick.
    void start_history();
    // The tick: records a settled edit, then shows new entries.
    void history_tick();
    // Shows the entries appended to the history since the last look,
    // except those this window's command line and assistant bridge logged.
    void show_new_history();

    // ---- history_recording.cpp ---------------------------------------------
    // Records the project's change since the baseline as equivalent
    // commands. Unforced (the tick), a change is taken only once it stayed
    // the same over one tick, and its commands are worked out on a worker
    // thread (proving them replays the whole project, far beyond a frame
    // for a pasted table) and recorded when they are ready. Forced, the
    // commands are worked out and recorded at once, after those of an edit
    // still being worked out, so that the history keeps the order of events.
    void sync_history(bool force);
    // The change since the baseline, settled or not, handed to the worker
    // behind those already there, without waiting: an assistant's call
    // that does not read the history goes on at once, and its records
    // follow (record_held).
    void hand_off_history();
    // Records made elsewhere (an assistant's call), written once every edit
    // handed on before them is; at once when none waits.
    void record_held(const std::vector<api::command_history::HeldRecord>& records);
    // Records the commands of the edits still being worked out, in order,
    // waiting for them; nothing when there are none.
    void finish_history_job();
    // A new undo step closes the change before it: that change is recorded
    // as one step (its commands worked out behind the window), so that
    // each undo step of the window is one record and a replayed undo takes
    // back what the window's did.
    void close_history_step();
    // Records one window action, after the pending edits when sync_first.
    void record_action(const QString& command, bool ok, const QString& output, bool sync_first);
    // Takes the open project as the new baseline, so that a change made by
    // a command is not recorded again as an edit.
    void renew_history_base();
    // Whether the baseline exists (recording is on).
    bool history_started() const { return history_base_ != nullptr; }
    // How many snapshots of the whole project the recording has taken.
    std::uint64_t history_snapshots() const { return history_snapshots_; }
    // How many edits' commands the window's thread worked out or waited
    // for (a forced sync, an action recorded after the pending edits).
    std::uint64_t history_waits() const { return history_waits_; }

    // Whether the input line is locked: while any run of the window lasts
    // (a typed "run", an assistant's call, F9) it takes no typing and shows
    // that it is busy, and it opens again once the keyboard has been quiet
    // for INPUT_QUIET_MS after the run.
    bool input_locked() const { return input_locked_; }

    QFrame* panel() const { return panel_; }
    QPlainTextEdit* log() const { return log_; }
    QLineEdit* input() const { return input_; }
    QTimer* history_timer() const { return history_timer_; }

protected:
    // The title bar's close button hides the window through the status-bar
    // switch, so that the switch and the menu item follow.
    void closeEvent(QCloseEvent* ev) override;
    // Escape hides it the same way.
    void reject() override;
    void showEvent(QShowEvent* ev) override;
    // While the input line is locked its keys go nowhere.
    bool eventFilter(QObject* watched, QEvent* ev) override;

private:
    QFrame* build_panel();
    // A copy of the open project as its file holds it, counted. A copy,
    // not the project's map: the map of a large project takes seconds to
    // make and many times the project's size to hold, and only the worker
    // of a settled edit needs it.
    core::Project history_snapshot() const;
    // Handles fit, clear and data/step n; false when the line is none of
    // them.
    bool run_window_command(const QStringList& parts);
    void run_session_command(const QString& text, const QStringList& parts);
    void switch_off();
    // The edit from the baseline to target is recorded (now: at once, after
    // those being worked out; otherwise behind them on the worker), and
    // target becomes the baseline.
    void queue_history_edit(std::shared_ptr<const core::Project> target, bool now);
    // The change since the baseline recorded (force: whether it settled or
    // not) at once or behind the worker.
    void take_history_edit(bool force, bool now);
    // Starts the worker on the first waiting edit when it is idle, writing
    // the records that wait ahead of it.
    void start_history_job();
    // Records the edits the worker has finished, in order.
    void record_finished_history_jobs();
    void lock_input();
    void unlock_input();

    WindowLink& window_;
    QFrame* panel_ = nullptr;
    QPlainTextEdit* log_ = nullptr;
    QLineEdit* input_ = nullptr;
    std::unique_ptr<GuiSession> session_;

    // The project of the baseline and of a change waiting to settle, each
    // with the document's change count when it was taken.
    std::shared_ptr<const core::Project> history_base_;
    std::uint64_t history_base_changes_ = 0;
    std::optional<core::Project> history_candidate_;
    std::uint64_t history_candidate_changes_ = 0;
    mutable std::uint64_t history_snapshots_ = 0;
    std::uint64_t history_pos_ = 0;
    std::uint64_t history_waits_ = 0;
    std::future<api::EquivalentCommands> history_job_;
    // What waits to be written behind the worker, oldest first: an edit
    // (baseline and target) or the records of a call made after it.
    struct HistoryEntry {
        std::shared_ptr<const core::Project> base;
        std::shared_ptr<const core::Project> target;
        std::vector<api::command_history::HeldRecord> records;
    };
    std::deque<HistoryEntry> history_queue_;
    QTimer* history_timer_ = nullptr;
    bool input_locked_ = false;
    QString input_placeholder_;
    QTimer* input_quiet_ = nullptr;
};

}  // namespace kelvara::ui::command_line
