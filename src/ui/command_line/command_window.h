// The window's small console: a modeless dialog that sticks to the right
// edge of the model canvas, with a read-only log above a one-line input.
// A typed line is a window command (fit, clear, open a data step) or a
// text command run on the command session bound to the window, so that it
// goes through the window's undo and refills its panels. The same log shows
// the commands of an assistant run in the window and the shared-history
// entries that other processes write.
//
// The dialog shows the shared command history: it starts the recording of
// the window's edits (the document's history recorder), drives its tick and
// keeps the reading position in the history file. It listens to the
// document's history channel for the log entries and the new history
// entries to show. Everything runs on the GUI thread.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <QDialog>
#include <QString>
#include <QStringList>

#include "api/history/command_history.h"
#include "api/history/equivalent_commands.h"
#include "core/base/value.h"
#include "core/project/records.h"
#include "ui/document/history_recorder.h"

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
// The input line's hint while the window is busy: the line takes typing
// all the same, and a line entered then waits and runs afterwards.
inline constexpr const char* INPUT_LOCKED_TEXT = "busy \u2014 a line entered now runs when the run has finished";
// The log's mark of a line that waits for the window to be free.
inline constexpr const char* LINE_WAITS_TEXT = "waits for the run to finish: ";
// How often lines that wait look whether the window is free, in
// milliseconds.
inline constexpr int LINE_WAIT_MS = 20;

// The log keeps this many lines; older ones are dropped at the top.
inline constexpr int COMMAND_LOG_MAX_BLOCKS = 400;
// A log entry longer than this many characters is written a piece at a
// time, one piece of about this length per turn of the event loop, so that
// laying out a long listing never holds the window's thread for long.
inline constexpr int LOG_PIECE_CHARS = 8192;
// The last lines of a text, as many as the log keeps, and before them the
// lines back to the warning line whose colour their first line continues
// (a line with a blank first continues the one before), so that they show
// in the log as the whole text would, colours too: a long listing is shown
// in proportion to the log, not to the listing.
std::string log_tail(std::string_view text);
// History entries shown when the window starts.
inline constexpr int HISTORY_START_ENTRIES = 20;
// The interval of the history tick, in milliseconds.
inline constexpr int HISTORY_TICK_MS = 1500;
// How often a line that reads the history looks whether the edits before
// it are written there.
inline constexpr int HISTORY_WAIT_MS = 10;
// Output lines shown under a history entry of another front end.
inline constexpr int HISTORY_OUTPUT_LINES = 8;

inline constexpr const char* HISTORY_UNWRITABLE_EDIT = document::HISTORY_UNWRITABLE_EDIT;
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

    // The input line's Return: echoes and runs the line. A line entered
    // while a read is being made waits for it, and runs after it; one
    // entered while the window is busy (see busy()) is marked in the log
    // as waiting, and runs, in order, once it is free.
    void enter_line();
    // Whether a line entered now waits: a line of this window is still
    // running (a typed "run" with its message boxes), a run of the window
    // lasts (an assistant's call, F9), or a modal dialog is up.
    bool busy() const;
    // Whether a typed read ("list <collection>", "get <path>", "history")
    // is being made: it is made off the window's thread from a copy of the
    // project taken when it was entered, while the window goes on serving
    // its user, and then shown and recorded as the command would have been.
    // Also while a line that reads the history ("history", "replay") waits
    // for the window's edits before it to be written there.
    bool reading() const { return reading_; }
    // How many typed lines wait for it.
    std::size_t waiting_lines() const { return waiting_lines_.size(); }
    // For tests: runs on the reading thread before each read is made.
    void set_read_hook(std::function<void()> hook) { read_hook_ = std::move(hook); }
    // Writes one entry to the log in the warning colours (force: every
    // line red) and scrolls to the end, shown or not. A long entry, and
    // any entry while one is being written, goes out a piece at a time
    // from the event loop, in order (see LOG_PIECE_CHARS).
    void write_log(const QString& text, bool force_warning = false);
    // Whether pieces of log entries wait to be written.
    bool log_pending() const { return !log_pieces_.empty(); }
    // The title and words of a box about a run's outcome, about to open:
    // written in the log, in red, when the run is one of this window's
    // lines (a typed "run"), so that a user who types on past the box, or
    // closes it unread, finds them here. The outcome of a run started
    // elsewhere is the box's alone.
    void run_outcome(const QString& title, const QString& text);

    // ---- history_view.cpp --------------------------------------------------
    // Takes the baseline, shows the history's tail and starts the tick.
    void start_history();
    // The tick: records a settled edit, then shows new entries.
    void history_tick();
    // Shows the entries appended to the history since the last look,
    // except those this window's command line and assistant bridge logged.
    void show_new_history();

    // ---- The document's history recorder, for tests and benchmarks --------
    // Records the commands of the edits still being worked out, in order,
    // waiting for them; nothing when there are none.
    void finish_history_job();
    // Whether recording is on (the recorder has been started).
    bool history_started() const;
    // How many snapshots of the whole project the recording has taken.
    std::uint64_t history_snapshots() const;
    // How many edits' commands the window's thread worked out or waited for.
    std::uint64_t history_waits() const;

    // Whether the input line shows that the window is busy: while any run
    // of the window lasts (a typed "run", an assistant's call, F9). It
    // takes typing all the same, and its keys are kept from windows that
    // come up under the typing (ui/runs/arriving_windows.h).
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

private:
    QFrame* build_panel();
    // Handles fit, clear and data/step n; false when the line is none of
    // them.
    bool run_window_command(const QStringList& parts);
    void run_line(const QString& text);
    // Appends one piece to the log at once.
    void append_log(const QString& text, bool force_warning);
    // Writes the next piece waiting, and asks for the one after it.
    void write_log_piece();
    void run_session_command(const QString& text, const QStringList& parts);
    // What a read made off the window's thread left for the log and the
    // history: its outcome, the log's entry (empty for none) and the output
    // the history keeps.
    struct ReadShown {
        bool ok = true;
        QString entry;
        std::string output;
    };
    void start_read(const std::string& line);
    void read_made(const std::string& line, const ReadShown& shown);
    // Runs the lines that waited, in order, until one waits again or the
    // window is busy; then looks again each LINE_WAIT_MS.
    void run_waiting_lines();
    // Runs `line` once `written` is ready.
    void wait_for_history(const QString& line, std::shared_future<void> written);
    void switch_off();
    void lock_input();
    void unlock_input();

    WindowLink& window_;
    QFrame* panel_ = nullptr;
    QPlainTextEdit* log_ = nullptr;
    QLineEdit* input_ = nullptr;
    std::unique_ptr<GuiSession> session_;

    std::uint64_t history_pos_ = 0;
    QTimer* history_timer_ = nullptr;
    bool input_locked_ = false;
    QString input_placeholder_;
    // Lines of this window running, a nested one included.
    int lines_running_ = 0;
    QTimer* free_watch_ = nullptr;

    struct LogPiece {
        QString text;
        bool force_warning = false;
    };
    std::deque<LogPiece> log_pieces_;

    std::thread reader_;
    bool reading_ = false;
    // A line as it was typed: its text, and the project it was typed for
    // (counted by the projects the window began apart from this window's
    // own lines), with that project's name for the refusal.
    struct TypedLine {
        QString text;
        std::uint64_t project = 0;
        QString project_name;
    };
    std::deque<TypedLine> waiting_lines_;
    // The project the line in the input was begun for.
    TypedLine line_begun_;
    // Projects begun by this window's own lines (an `open`, a `new`).
    std::uint64_t own_projects_ = 0;
    // The projects begun elsewhere (the menu, an assistant's call).
    std::uint64_t projects_from_elsewhere() const;
    QString project_name() const;
    // A line typed for a project another has replaced since: told in the
    // log, naming both, and not run; false when it is the project's still.
    bool refused_for_another_project(const TypedLine& line);
    std::function<void()> read_hook_;
    std::shared_future<void> history_written_;
    QString line_after_history_;
    QTimer* history_wait_ = nullptr;
};

}  // namespace kelvara::ui::command_line
