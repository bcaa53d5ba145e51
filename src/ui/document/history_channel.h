// The document's side of the shared command history and of the command
// log. Whatever acts on the document (the frame's New, Open, Save, Undo and
// Redo, a run, an assistant's call) says here what the history should
// record and what the log should show; the command window, when there is
// one, listens and does it. Without a listener every request is dropped.
#pragma once

#include <vector>

#include <QObject>
#include <QString>

#include "api/command_history.h"

namespace kelvara::ui::document {

class HistoryChannel : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The edits made with mouse and keyboard since the history's baseline
    // are written as their commands (force: now; otherwise once they stayed
    // the same for a tick). Nothing while a command runs.
    void sync(bool force = true);
    // The same, but the edits are handed on rather than waited for: their
    // commands are worked out behind the window and written in their
    // place, before whatever is recorded after them. A call that reads no
    // history need not wait for them. Nothing while a command runs.
    void hand_off();
    // Records kept while a call ran (an assistant's call, see
    // api::command_history::Hold), written after the edits handed on before
    // it; at once when no window listens.
    void record_after(const std::vector<api::command_history::HeldRecord>& records);
    // One window action recorded as its command, after the pending edits
    // when sync_first; nothing while a command runs.
    void record(const QString& command, bool ok = true, const QString& output = {}, bool sync_first = true);
    // The entries other front ends appended meanwhile are shown in the log.
    void show_new();
    // The open project becomes the history's baseline, so that a change a
    // command or an assistant's call made is not recorded again as an edit.
    void renew_base();
    // One entry of the command log (with warning every line of it in the
    // warning colour).
    void log(const QString& text, bool warning = false);

    // While a text command or an assistant's call runs, what the window does
    // for it (an undo, a save, an open, a run, the undo steps it takes) is
    // that command's, which records itself: the window's own records and
    // catch-ups are left out, or a replay would repeat them.
    class CommandScope {
    public:
        explicit CommandScope(HistoryChannel& channel) : channel_(channel) { ++channel_.command_depth_; }
        ~CommandScope() { --channel_.command_depth_; }
        CommandScope(const CommandScope&) = delete;
        CommandScope& operator=(const CommandScope&) = delete;

    private:
        HistoryChannel& channel_;
    };
    bool command_running() const { return command_depth_ > 0; }

    // The number of the last command echoed in the log (typed or from an
    // assistant); 0 at the start and after "clear".
    int command_number() const { return command_number_; }
    // The number of the next command to echo.
    int next_command_number() { return ++command_number_; }
    void reset_command_number() { command_number_ = 0; }

signals:
    void sync_requested(bool force);
    void hand_off_requested();
    void held_records_requested(const std::vector<api::command_history::HeldRecord>& records);
    void record_requested(const QString& command, bool ok, const QString& output, bool sync_first);
    void show_new_requested();
    void renew_base_requested();
    void log_requested(const QString& text, bool warning);

private:
    int command_number_ = 0;
    int command_depth_ = 0;
};

}  // namespace kelvara::ui::document
