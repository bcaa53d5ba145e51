// The window's side of the shared command history: edits made with mouse
// and keyboard reach the project without passing a command, so the
// recorder compares the project with a baseline (a copy of the project at
// the last moment history and model agreed) and writes the difference as
// the text commands that make the same change, with the source "gui".
// A change is written once it has stayed the same over one tick, so a
// value typed key by key is recorded once, or as soon as the document takes
// its next undo step, so that each undo step is one record and a replayed
// undo takes back what the window's took back; paths that change the
// project themselves (commands, file actions, undo) hand the pending edits
// on first and then renew the baseline, their own records written behind
// them.
//
// Working out the commands of a settled edit replays them on a scratch copy
// of the project, which for a large edit takes far longer than a frame: the
// tick leaves it to a worker thread, which writes the edit's records too;
// what waits behind it is written on the window's thread once it is done.
// An assistant's call hands the pending edit to the worker too, and the
// call's own records wait behind it in the same queue, so that a call
// answers at once and the history keeps the order of events. The recorder
// needs the document alone, no window; it is owned by the document's
// history channel and used on the GUI thread.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include <QObject>
#include <QString>

#include "api/history/command_history.h"
#include "api/history/equivalent_commands.h"
#include "core/project/records.h"

namespace kelvara::ui::document {

class ProjectDocument;

inline constexpr const char* HISTORY_UNWRITABLE_EDIT =
    "# model changed in the window (could not be written as commands)";

class HistoryRecorder : public QObject {
    Q_OBJECT

public:
    // How the commands of an edit are worked out; api::equivalent_commands
    // unless a test puts another in its place. Called on the worker.
    using CommandsOf = std::function<api::EquivalentCommands(const core::Project&, const core::Project&)>;

    // Takes the open project as the baseline: recording is on from here.
    explicit HistoryRecorder(ProjectDocument& doc, QObject* parent = nullptr);
    // An edit whose commands are still being worked out is recorded first.
    ~HistoryRecorder() override;

    void set_commands_of(CommandsOf commands_of) { commands_of_ = std::move(commands_of); }

    // Records the project's change since the baseline as equivalent
    // commands. Unforced (the tick), a change is taken only once it stayed
    // the same over one tick, and its commands are worked out on the
    // worker. Forced, the commands are worked out and recorded at once,
    // after those of an edit still being worked out.
    void sync(bool force);
    // The change since the baseline, settled or not, handed to the worker
    // behind those already there, without waiting.
    void hand_off();
    // The same with a pop-up's held edits handed on too, for good (what
    // comes next is somebody else's step: an undo, a window action).
    void sync_behind();
    // Records made elsewhere (an assistant's call), written once every edit
    // handed on before them is; at once when none waits.
    void record_held(const std::vector<api::command_history::HeldRecord>& records);
    // Records the commands of the edits still being worked out, in order,
    // waiting for them; nothing when there are none.
    void finish();
    // Records one window action, after the pending edits when sync_first.
    // It does not wait for the edits still being worked out: its record is
    // written behind them, in its place.
    void record_action(const QString& command, bool ok, const QString& output, bool sync_first);
    // The place of a window action whose record is known only once it has
    // ended (a save, whose file is written behind the window while the
    // window serves its pipe), taken after the pending edits: whatever is
    // recorded after it waits behind it until fill_place writes the
    // action's records there, or leave_place leaves it empty (the action
    // failed and did nothing). Returns the place's number.
    std::uint64_t take_place();
    void fill_place(std::uint64_t place, std::vector<api::command_history::HeldRecord> records);
    void leave_place(std::uint64_t place);
    // Takes the open project as the new baseline, so that a change made by
    // a command is not recorded again as an edit. Edits typed into the
    // panels while the command held the window are recorded first.
    void renew_base();

    // A step pop-up opened: the edits made in it are held back from the
    // history until it closes, so that a Cancel that puts the project and
    // its undo steps back as they were leaves the history as if it had never
    // opened. An assistant's call served meanwhile keeps its place behind
    // them: its records are held too while the pop-up holds edits. A window
    // action or a forced sync writes them first, as does a second pop-up
    // opening.
    void popup_opened();
    // The pop-up closed keeping its edits: they are recorded, with the
    // calls' records in their places.
    void popup_kept();
    // The pop-up's Cancel put back its own edits, the project then being the
    // one it opened on with what calls changed meanwhile: its held edits are
    // dropped, the calls' records written, and the project as it now stands
    // is the baseline (nothing is dropped of what was written meanwhile).
    void popup_cancelled();
    // The records and edits handed on so far are written, waiting for them;
    // a pop-up's held ones stay held, and so does what waits behind the
    // place of an action still under way, which cannot be waited for here.
    void settle();
    // Without waiting: ready once what settle would wait for is written, in
    // its turn, by this thread's event loop (at once when nothing waits).
    // Another thread may wait for it; this one must not.
    std::shared_future<void> settled();

    // How many snapshots of the whole project the recording has taken.
    std::uint64_t snapshots() const { return snapshots_; }
    // How many edits' commands the window's thread worked out or waited for.
    std::uint64_t waits() const { return waits_; }

private:
    // An edit from a baseline to a target (with the time it was taken), the
    // records of a call made after the edits before it, a promise kept once
    // those before it are written, or the place of an action under way.
    struct Edit {
        std::shared_ptr<const core::Project> base;
        std::shared_ptr<const core::Project> target;
        std::string time;
    };
    using Records = std::vector<api::command_history::HeldRecord>;
    using Settled = std::shared_ptr<std::promise<void>>;
    struct Place {
        std::uint64_t number;
    };
    using Entry = std::variant<Edit, Records, Settled, Place>;

    core::Project snapshot() const;
    api::EquivalentCommands commands_for(const core::Project& base, const core::Project& target) const;
    // A new undo step closes the change before it as one record.
    void close_step();
    // A panel edit begins while a command holds the window: the project
    // before it is kept, from the newest undo step (step_taken) or as it
    // stands, so that the user's edits are recorded when the command ends.
    void note_typed_in_command(bool step_taken);
    // The edit from the baseline to target is recorded (now: at once, after
    // those being worked out; otherwise behind them on the worker), and
    // target becomes the baseline.
    void queue_edit(std::shared_ptr<const core::Project> target, bool now);
    void take_edit(bool force, bool now);
    // The edits a pop-up held, handed on to be recorded.
    void release_popup();
    void start_job();
    // start_job, once this thread is back in its event loop.
    void start_job_soon();
    // Writes a queued entry that needs no worker (records, a promise).
    static void write_ready(Entry& entry);
    void record_finished_jobs();
    // The worker's word that job `number` has written its records.
    void job_done(std::uint64_t number);
    // The edits being worked out and those waiting, recorded in order.
    void drain();

    ProjectDocument& doc_;
    CommandsOf commands_of_;
    // The project of the baseline and of a change waiting to settle, each
    // with the document's change count when it was taken.
    std::shared_ptr<const core::Project> base_;
    std::uint64_t base_changes_ = 0;
    std::optional<core::Project> candidate_;
    std::uint64_t candidate_changes_ = 0;
    // The project before the first panel edit made while a command held the
    // window: those edits are the user's, recorded from there when the
    // command ends, not taken into the command's baseline.
    std::shared_ptr<const core::Project> typed_in_command_;
    // The document's replacements when it was taken: a command that put
    // another project in place afterwards (New, Open) took those edits away.
    std::uint64_t typed_replacements_ = 0;
    int outside_depth_ = 0;
    // The baseline when the pop-up opened, the project then when it differed
    // (an edit not yet recorded, which a Cancel keeps) with when that was
    // seen, and the edits made
    // from the baseline since, with the records of the calls served between
    // them.
    struct PopupHold {
        std::shared_ptr<const core::Project> base;
        std::shared_ptr<const core::Project> opened;
        std::string opened_time;
        std::deque<Entry> held;
    };
    std::optional<PopupHold> popup_;
    int popups_open_ = 0;
    mutable std::uint64_t snapshots_ = 0;
    std::uint64_t waits_ = 0;
    // Done once the edit's records are written.
    std::future<void> job_;
    // The number of the job in job_, counted from the first.
    std::uint64_t job_number_ = 0;
    bool start_posted_ = false;
    std::uint64_t places_ = 0;
    std::deque<Entry> queue_;
};

}  // namespace kelvara::ui::document
