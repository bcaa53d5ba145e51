#include "ui/document/history_recorder.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <string>
#include <system_error>
#include <utility>

#include <QMetaObject>

#include "api/commands/commands.h"
#include "core/base/log.h"
#include "core/project/same_saved.h"
#include "ui/threads/thread_handoff.h"
#include "ui/document/project_document.h"

namespace kelvara::ui::document {

namespace history = api::command_history;

namespace {

std::vector<history::HeldRecord> edit_records(const api::EquivalentCommands& edit, const std::string& time) {
    const std::string output = edit.verified ? std::string() : std::string(history::NOT_EXACT_OUTPUT);
    std::vector<history::HeldRecord> records;
    records.reserve(edit.commands.size());
    for (const std::string& command : edit.commands) records.push_back({command, "gui", true, output, time, {}});
    return records;
}

// An edit of every level of a large load test is thousands of commands:
// written a batch at a time, not a write of the shared file each.
void record_edit(const api::EquivalentCommands& edit, const std::string& time) {
    const history::Unheld written;
    history::record_all(edit_records(edit, time));
}

void write_held(const std::vector<history::HeldRecord>& records) {
    const history::Unheld written;
    history::record_all(records);
}

}  // namespace

HistoryRecorder::HistoryRecorder(ProjectDocument& doc, QObject* parent)
    : QObject(parent), doc_(doc), commands_of_([](const core::Project& a, const core::Project& b) {
          return api::equivalent_commands(a, b, api::dispatch_command);
      }) {
    renew_base();
    connect(&doc_, &ProjectDocument::undo_step_taken, this, &HistoryRecorder::close_step);
    // An edit from the newest step's state takes no step, but one typed
    // while a command runs is the user's all the same.
    connect(&doc_, &ProjectDocument::edit_began_without_step, this, [this] { note_typed_in_command(false); });
    connect(&doc_, &ProjectDocument::outside_change_started, this, [this] { ++outside_depth_; });
    connect(&doc_, &ProjectDocument::outside_change_finished, this, [this] { --outside_depth_; });
}

HistoryRecorder::~HistoryRecorder() {
    // An action still under way goes unrecorded with the window; what came
    // after it is written.
    std::erase_if(queue_, [](const Entry& e) { return std::holds_alternative<Place>(e); });
    finish();
}

core::Project HistoryRecorder::snapshot() const {
    ++snapshots_;
    return as_snapshot(std::as_const(doc_).project());
}

api::EquivalentCommands HistoryRecorder::commands_for(const core::Project& base, const core::Project& target) const {
    // The history keeps a trace of the edit whatever goes wrong here, and
    // the log says what did.
    try {
        // One undo step of the window is one record, which a replay takes
        // as one undo step too.
        return api::as_one_step(base, target, commands_of_(base, target), history::MAX_COMMAND_BYTES,
                                api::dispatch_command);
    } catch (const std::exception& e) {
        core::log::get("kelvara.ui.document")
            ->error("The commands of an edit made in the window could not be worked out: {}", e.what());
    } catch (...) {
        core::log::get("kelvara.ui.document")
            ->error("The commands of an edit made in the window could not be worked out: unknown error");
    }
    return api::EquivalentCommands{{HISTORY_UNWRITABLE_EDIT}, false};
}

void HistoryRecorder::renew_base() {
    if (typed_in_command_) {
        // The panel edits made while a command held the window are the
        // user's: recorded from the project before the first of them, after
        // the command's own records.
        std::shared_ptr<const core::Project> from = std::move(typed_in_command_);
        typed_in_command_.reset();
        auto current = std::make_shared<const core::Project>(snapshot());
        base_changes_ = doc_.changes();
        candidate_.reset();
        if (doc_.replacements() == typed_replacements_ && !core::project::same_saved(*from, *current)) {
            base_ = std::move(from);
            queue_edit(std::move(current), false);
            return;
        }
        base_ = std::move(current);
        return;
    }
    const std::uint64_t changes = doc_.changes();
    candidate_.reset();
    // A project that has not changed since the baseline was taken is its
    // baseline still: a call that only read costs nothing here.
    if (base_ && base_changes_ == changes) return;
    base_ = std::make_shared<const core::Project>(snapshot());
    base_changes_ = changes;
}

void HistoryRecorder::write_ready(Entry& entry) {
    if (const Records* records = std::get_if<Records>(&entry))
        write_held(*records);
    else if (const Settled* settled = std::get_if<Settled>(&entry))
        (*settled)->set_value();
}

void HistoryRecorder::start_job() {
    if (job_.valid()) return;
    while (!queue_.empty() && !std::holds_alternative<Edit>(queue_.front()) &&
           !std::holds_alternative<Place>(queue_.front())) {
        write_ready(queue_.front());
        queue_.pop_front();
    }
    // An action under way holds what follows it back until it has ended.
    if (queue_.empty() || std::holds_alternative<Place>(queue_.front())) return;
    Edit edit = std::get<Edit>(std::move(queue_.front()));
    queue_.pop_front();
    try {
        // The worker writes the edit's records too, and lets go of its
        // commands: for an edit of every level of a large load test both
        // are thousands of lines, which would hold the window's thread.
        // What waits behind the edit is written only once the job is done,
        // so the history keeps the order of events.
        const std::uint64_t number = ++job_number_;
        job_ = std::async(std::launch::async, [this, edit, number] {
            record_edit(commands_for(*edit.base, *edit.target), edit.time);
            threads::queue_call(this, [this, number] { job_done(number); });
        });
    } catch (const std::system_error&) {
        ++waits_;
        record_edit(commands_for(*edit.base, *edit.target), edit.time);  // no thread to be had: here, now
        start_job();
    }
}

void HistoryRecorder::start_job_soon() {
    // Once the window's thread is back in its event loop: a command typed
    // right after an edit of every level judges those levels itself, and the
    // worker, started after it, finds them judged. Started at once, both
    // would read the same millions of numbers at the same time, each slower.
    if (job_.valid() || start_posted_) return;
    start_posted_ = true;
    threads::queue_call(this, [this] {
        start_posted_ = false;
        start_job();
    });
}

void HistoryRecorder::job_done(std::uint64_t number) {
    // Posted just before the job returns, so its result may not be ready
    // yet when this runs: it is waited for, being a moment away. Asking
    // only whether it is ready would leave it, and whatever waits behind
    // it, until something else came by.
    if (job_.valid() && number == job_number_) {
        job_.get();
        start_job();
    }
    record_finished_jobs();
}

void HistoryRecorder::record_finished_jobs() {
    while (job_.valid() && job_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        job_.get();
        start_job();
    }
}

void HistoryRecorder::finish() {
    release_popup();
    drain();
}

void HistoryRecorder::settle() { drain(); }

std::shared_future<void> HistoryRecorder::settled() {
    auto promise = std::make_shared<std::promise<void>>();
    std::shared_future<void> ready = promise->get_future().share();
    record_finished_jobs();
    // Before the place of an action under way, as settle stops there: a
    // reply does not wait for a save to land.
    const auto place =
        std::find_if(queue_.begin(), queue_.end(), [](const Entry& e) { return std::holds_alternative<Place>(e); });
    if (!job_.valid() && place == queue_.begin())
        promise->set_value();
    else
        queue_.insert(place, std::move(promise));
    return ready;
}

void HistoryRecorder::drain() {
    if (job_.valid()) {
        ++waits_;
        job_.get();
    }
    // What waits behind it is worked out here, in order: each is one step,
    // up to the place of an action still under way.
    while (!queue_.empty() && !std::holds_alternative<Place>(queue_.front())) {
        Entry entry = std::move(queue_.front());
        queue_.pop_front();
        if (!std::holds_alternative<Edit>(entry)) {
            write_ready(entry);
            continue;
        }
        const Edit& edit = std::get<Edit>(entry);
        ++waits_;
        record_edit(commands_for(*edit.base, *edit.target), edit.time);
    }
}

void HistoryRecorder::record_held(const std::vector<history::HeldRecord>& records) {
    if (popup_ && !popup_->held.empty()) {
        // Behind the pop-up's edits, which a Cancel may yet take away.
        popup_->held.emplace_back(records);
        return;
    }
    if (!job_.valid() && queue_.empty()) {
        write_held(records);
        return;
    }
    queue_.emplace_back(records);
}

void HistoryRecorder::queue_edit(std::shared_ptr<const core::Project> target, bool now) {
    std::string time = history::time_now();
    if (now) {
        finish();
        ++waits_;
        if (queue_.empty())
            record_edit(commands_for(*base_, *target), time);
        else  // behind an action under way
            queue_.emplace_back(edit_records(commands_for(*base_, *target), time));
    } else if (popup_) {
        popup_->held.emplace_back(Edit{base_, target, std::move(time)});
    } else {
        queue_.emplace_back(Edit{base_, target, std::move(time)});
        start_job_soon();
    }
    base_ = std::move(target);
    candidate_.reset();
}

void HistoryRecorder::close_step() {
    if (doc_.filling() || doc_.restoring() || doc_.undo_stack().empty()) return;
    if (doc_.history().command_running()) {
        note_typed_in_command(true);
        return;
    }
    // The step just taken holds the project as the change before it left
    // it: that change is one step of the window's undo, and so one record.
    // The window goes on at once; its commands are worked out behind it.
    auto step = std::make_shared<const core::Project>(doc_.undo_stack().back());
    base_changes_ = doc_.changes();
    if (core::project::same_saved(*step, *base_)) {
        candidate_.reset();
        return;
    }
    queue_edit(std::move(step), false);
}

void HistoryRecorder::note_typed_in_command(bool step_taken) {
    if (doc_.filling() || doc_.restoring() || !doc_.history().command_running()) return;
    // A panel edit while a command holds the window (a run through the
    // pipe, a question it asks, with the window answering keys): the
    // command's baseline must not take it in. Edits made before the command
    // put another project in place went with the old one.
    if (outside_depth_ != 0 || (typed_in_command_ && typed_replacements_ == doc_.replacements())) return;
    try {
        typed_in_command_ = std::make_shared<const core::Project>(step_taken ? doc_.undo_stack().back() : snapshot());
    } catch (...) {
        return;  // no memory for the copy: the edit goes into the command's baseline
    }
    typed_replacements_ = doc_.replacements();
}

void HistoryRecorder::sync(bool force) {
    // The tick leaves a pop-up's edits held; a forced sync is somebody
    // else's step.
    if (force) release_popup();
    take_edit(force, force);
}

void HistoryRecorder::hand_off() {
    // An open pop-up keeps what it holds: the pending edit joins it.
    take_edit(true, false);
}

void HistoryRecorder::sync_behind() {
    release_popup();
    take_edit(true, false);
}

void HistoryRecorder::release_popup() {
    if (!popup_) return;
    for (Entry& entry : popup_->held) queue_.push_back(std::move(entry));
    popup_.reset();
    start_job();
}

void HistoryRecorder::popup_opened() {
    if (++popups_open_ > 1 || doc_.history().command_running()) {
        release_popup();
        return;
    }
    record_finished_jobs();
    PopupHold hold{base_, nullptr, {}, {}};
    if (doc_.changes() != base_changes_) {
        try {
            auto opened = std::make_shared<const core::Project>(snapshot());
            if (!core::project::same_saved(*opened, *base_)) {
                hold.opened = std::move(opened);
                hold.opened_time = history::time_now();
            }
        } catch (...) {
            return;  // no memory for the copy: the pop-up's edits are written as they come
        }
    }
    popup_ = std::move(hold);
}

void HistoryRecorder::popup_kept() {
    if (popups_open_ > 0) --popups_open_;
    // The last edit typed in it is one step of its own. One typed while a
    // command holds the window is recorded once the command ends, behind
    // its records; taken here as well, it would be written twice.
    if (popup_ && !doc_.history().command_running()) take_edit(true, false);
    release_popup();
}

void HistoryRecorder::popup_cancelled() {
    if (popups_open_ > 0) --popups_open_;
    if (!popup_) return;
    PopupHold hold = std::move(*popup_);
    popup_.reset();
    // The edit made before the pop-up opened stays, and so do the calls
    // served while it was open, in order; the pop-up's own edits go.
    if (hold.opened) queue_.emplace_back(Edit{hold.base, hold.opened, hold.opened_time});
    for (Entry& entry : hold.held)
        if (std::holds_alternative<Records>(entry)) queue_.push_back(std::move(entry));
    start_job();
    // What Cancel left (the project it opened on, with the calls' changes)
    // is what the history now comes to.
    std::shared_ptr<const core::Project> now = hold.opened ? hold.opened : hold.base;
    if (!core::project::same_saved(std::as_const(doc_).project(), *now)) {
        try {
            now = std::make_shared<const core::Project>(snapshot());
        } catch (...) {
            // no memory for the copy: the next tick compares from the opening
        }
    }
    base_ = std::move(now);
    base_changes_ = doc_.changes();
    candidate_.reset();
}

void HistoryRecorder::take_edit(bool force, bool now) {
    if (now)
        finish();
    else
        record_finished_jobs();
    if (doc_.filling() || doc_.restoring()) return;
    // The change count tells an unchanged project from the snapshots' without
    // taking a snapshot of the whole project and comparing it.
    const std::uint64_t changes = doc_.changes();
    if (changes == base_changes_) {
        candidate_.reset();
        return;
    }
    const bool settled = candidate_ && changes == candidate_changes_;
    core::Project current;
    if (settled) {
        current = std::move(*candidate_);
    } else {
        try {
            current = snapshot();
        } catch (...) {
            return;  // no memory for the copy now: looked at again next tick
        }
        if (core::project::same_saved(current, *base_)) {
            // Taken for a change but left as it was.
            base_changes_ = changes;
            candidate_.reset();
            return;
        }
        if (!force && !(candidate_ && core::project::same_saved(current, *candidate_))) {
            candidate_ = std::move(current);
            candidate_changes_ = changes;
            return;
        }
    }
    // The new baseline is shared with the worker, not copied: neither
    // changes a snapshot once taken.
    queue_edit(std::make_shared<const core::Project>(std::move(current)), now);
    base_changes_ = changes;
}

void HistoryRecorder::record_action(const QString& command, bool ok, const QString& output, bool sync_first) {
    // Working out the commands of a large edit can take seconds: the action
    // goes on at once and its record follows theirs. The pop-up's held
    // edits are the action's past now, which no Cancel takes back.
    if (sync_first) {
        sync_behind();
    } else {
        release_popup();
        record_finished_jobs();
    }
    record_held({{command.toStdString(), "gui", ok, output.toStdString(), history::time_now(), {}}});
    renew_base();
}

std::uint64_t HistoryRecorder::take_place() {
    // The action's past, as for record_action.
    sync_behind();
    const std::uint64_t number = ++places_;
    queue_.emplace_back(Place{number});
    renew_base();
    return number;
}

void HistoryRecorder::fill_place(std::uint64_t place, std::vector<history::HeldRecord> records) {
    const auto at = std::find_if(queue_.begin(), queue_.end(), [place](const Entry& e) {
        const Place* p = std::get_if<Place>(&e);
        return p != nullptr && p->number == place;
    });
    if (at == queue_.end()) return;
    if (records.empty())
        queue_.erase(at);
    else
        *at = std::move(records);
    record_finished_jobs();
    start_job();
}

void HistoryRecorder::leave_place(std::uint64_t place) { fill_place(place, {}); }

}  // namespace kelvara::ui::document
