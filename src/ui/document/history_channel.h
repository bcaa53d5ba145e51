// The document's side of the shared command history and of the command
// log. Whatever acts on the document (the frame's New, Open, Save, Undo and
// Redo, a run, an assistant's call) says here what the history should
// record and what the log should show. The recording is done by the
// channel's recorder once it has been started; the log and the view of the
// history belong to the command window, which listens. Until then every
// request is dropped, except records made elsewhere, written at once.
#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "api/history/command_history.h"

namespace kelvara::ui::document {

class HistoryRecorder;

class HistoryChannel : public QObject {
    Q_OBJECT

public:
    // The channel of the document that is its parent.
    explicit HistoryChannel(QObject* document);
    ~HistoryChannel() override;

    // Starts recording the window's edits: the open project becomes the
    // baseline. Once only; later calls change nothing.
    void start_recording();
    // The recorder, or null before start_recording.
    HistoryRecorder* recorder() const { return recorder_.get(); }

    // The edits made with mouse and keyboard since the history's baseline
    // are written as their commands (force: now; otherwise once they stayed
    // the same for a tick). Nothing while a command runs.
    void sync(bool force = true);
    // The same, but the edits are handed on rather than waited for: their
    // commands are worked out behind the window and written in their
    // place, before whatever is recorded after them. A call that reads no
    // history need not wait for them. Nothing while a command runs.
    void hand_off();
    // hand_off for a step of the window's own (an undo): an open pop-up's
    // held edits are handed on too, for good. Nothing while a command runs.
    void sync_behind();
    // Records kept while a call ran (an assistant's call, see
    // api::command_history::Hold), written after the edits handed on before
    // it; at once when no window listens.
    void record_after(const std::vector<api::command_history::HeldRecord>& records);
    // What was handed on so far is written, waiting for it (an assistant's
    // call that changed the project returns once the history holds it); an
    // open pop-up's held edits and records stay held.
    void settle();
    // Without waiting: ready once what settle would wait for is written by
    // this thread's event loop, for another thread to wait on (see
    // HistoryRecorder::settled); ready at once when nothing records.
    std::shared_future<void> settled();
    // One window action recorded as its command, after the pending edits
    // when sync_first, without waiting for those still being worked out;
    // nothing while a command runs.
    void record(const QString& command, bool ok = true, const QString& output = {}, bool sync_first = true);
    // The place in the history of a window action that takes effect at once
    // but ends later (a save: the file is made from the copy of the project
    // taken at its start, and written behind the window, which serves its
    // pipe meanwhile). Taken where the action took effect, after the pending
    // edits, it is filled with the action's record once the action has
    // ended, so that what was recorded meanwhile comes after it; a place
    // left unfilled (the action failed, nothing came of it) records
    // nothing. Within a command the command records what it asked for
    // itself: a place there is one of the command's records, ahead of its
    // own, and only for what came of the user's answer to one of its
    // questions (a save asked for before an open).
    class Place {
    public:
        Place() = default;
        Place(Place&& other) noexcept;
        Place& operator=(Place&& other) noexcept;
        Place(const Place&) = delete;
        Place& operator=(const Place&) = delete;
        ~Place();
        // Records command in the place; once only.
        void fill(const QString& command);

    private:
        friend class HistoryChannel;
        void leave();
        HistoryChannel* channel_ = nullptr;
        std::uint64_t number_ = 0;  // in the recorder's queue; 0: in the command's records
        std::string time_;
    };
    // asked: the action came of an answer to a command's question, which
    // the command does not record (no place is taken within a command
    // otherwise, nor before recording started).
    Place take_place(bool asked);

    // The entries other front ends appended meanwhile are shown in the log.
    void show_new();
    // The open project becomes the history's baseline, so that a change a
    // command or an assistant's call made is not recorded again as an edit.
    void renew_base();
    // A step pop-up opened, closed keeping its edits, or was cancelled back
    // to the project as it opened (see HistoryRecorder).
    void popup_opened();
    void popup_kept();
    void popup_cancelled();
    // One entry of the command log (with warning every line of it in the
    // warning colour).
    void log(const QString& text, bool warning = false);

    // While a text command or an assistant's call runs, what the window does
    // for it (an undo, a save, an open, a run, the undo steps it takes) is
    // that command's, which records itself: the window's own records and
    // catch-ups are left out, or a replay would repeat them. The command's
    // own records are written through its scope: after what was recorded
    // before it ended, or, for a command that works from a copy of the
    // project taken on its way (an export, whose document shows the state
    // it began with while an assistant's edits go on), in the place it took
    // then, ahead of what was recorded meanwhile.
    class CommandScope {
    public:
        explicit CommandScope(HistoryChannel& channel);
        ~CommandScope();
        CommandScope(const CommandScope&) = delete;
        CommandScope& operator=(const CommandScope&) = delete;
        void record(const std::vector<api::command_history::HeldRecord>& records);

    private:
        friend class HistoryChannel;
        HistoryChannel& channel_;
        CommandScope* outer_;
        std::uint64_t place_ = 0;  // in the recorder's queue; 0: none taken
    };
    // The running command (the innermost scope) took the state it works
    // from: its records go here. Once per command; nothing outside one.
    void command_took_state();
    bool command_running() const { return command_depth_ > 0; }

    // The number of the last command echoed in the log (typed or from an
    // assistant); 0 at the start and after "clear".
    int command_number() const { return command_number_; }
    // The number of the next command to echo.
    int next_command_number() { return ++command_number_; }
    void reset_command_number() { command_number_ = 0; }

signals:
    void show_new_requested();
    void log_requested(const QString& text, bool warning);

private:
    int command_number_ = 0;
    int command_depth_ = 0;
    CommandScope* innermost_ = nullptr;
    std::unique_ptr<HistoryRecorder> recorder_;
};

}  // namespace kelvara::ui::document
