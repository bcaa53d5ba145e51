// Recording the window's edits in the shared command history. Edits made
// with mouse and keyboard reach the project without passing a command, so
// the window compares the project with a baseline (a copy of the project
// at the last moment history and model agreed) and writes the difference as the
// text commands that make the same change, with the source "gui". A change
// is written once it has stayed the same over one tick, so a value typed
// key by key is recorded once, or as soon as the window takes its next
// undo step, so that each undo step is one record and a replayed undo
// takes back what the window's took back; paths that change the project themselves
// (commands, file actions, undo) force the pending edits out first and
// then renew the baseline. Working out the commands of a settled edit
// replays them on a scratch copy of the project, which for a large edit
// takes far longer than a frame; the tick therefore leaves it to a worker
// thread and records the result on the window's thread when it is ready.
// An assistant's call hands the pending edit to the worker too, and the
// call's own records wait behind it in the same queue, so that a call
// answers at once and the history keeps the order of events.
#include <chrono>
#include <deque>
#include <exception>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <QMetaObject>

#include "api/command_history.h"
#include "api/equivalent_commands.h"
#include "core/project/project_file.h"
#include "core/project/same_saved.h"
#include "ui/command_line/command_window.h"
#include "ui/command_line/window_link.h"
#include "ui/document/project_document.h"

namespace kelvara::ui::command_line {

namespace history = api::command_history;

core::Project CommandWindow::history_snapshot() const {
    ++history_snapshots_;
    return document::as_snapshot(std::as_const(window_.document()).project());
}

void CommandWindow::renew_history_base() {
    const std::uint64_t changes = window_.document().changes();
    history_candidate_.reset();
    // A project that has not changed since the baseline was taken is its
    // baseline still: a call that only read costs nothing here.
    if (history_base_ && history_base_changes_ == changes) return;
    history_base_ = std::make_shared<const core::Project>(history_snapshot());
    history_base_changes_ = changes;
}

namespace {

api::EquivalentCommands commands_for(const core::Project& base, const core::Project& current) {
    try {
        return api::equivalent_commands(base, current);
    } catch (...) {
        return api::EquivalentCommands{{HISTORY_UNWRITABLE_EDIT}, false};
    }
}

void record_edit(const api::EquivalentCommands& edit) {
    const history::Unheld written;
    const std::string output = edit.verified ? std::string() : std::string(HISTORY_NOT_EXACT);
    for (const std::string& command : edit.commands) history::record(command, "gui", true, output);
}

void write_held(const std::vector<history::HeldRecord>& records) {
    const history::Unheld written;
    for (const history::HeldRecord& r : records) history::record(r.command, r.source, r.ok, r.output);
}

}  // namespace

void CommandWindow::start_history_job() {
    if (history_job_.valid()) return;
    while (!history_queue_.empty() && !history_queue_.front().base) {
        write_held(history_queue_.front().records);
        history_queue_.pop_front();
    }
    if (history_queue_.empty()) return;
    std::shared_ptr<const core::Project> base = std::move(history_queue_.front().base);
    std::shared_ptr<const core::Project> target = std::move(history_queue_.front().target);
    history_queue_.pop_front();
    try {
        // The worker only computes, and hands the recording back to this
        // thread.
        history_job_ = std::async(std::launch::async, [this, base, target] {
            api::EquivalentCommands edit = commands_for(*base, *target);
            QMetaObject::invokeMethod(this, [this] { record_finished_history_jobs(); }, Qt::QueuedConnection);
            return edit;
        });
    } catch (const std::system_error&) {
        ++history_waits_;
        record_edit(commands_for(*base, *target));  // no thread to be had: here, now
        start_history_job();
    }
}

void CommandWindow::record_finished_history_jobs() {
    while (history_job_.valid() && history_job_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        record_edit(history_job_.get());
        start_history_job();
    }
}

void CommandWindow::finish_history_job() {
    if (history_job_.valid()) {
        ++history_waits_;
        record_edit(history_job_.get());
    }
    // What waits behind it is worked out here, in order: each is one step.
    while (!history_queue_.empty()) {
        const HistoryEntry entry = std::move(history_queue_.front());
        history_queue_.pop_front();
        if (!entry.base) {
            write_held(entry.records);
            continue;
        }
        ++history_waits_;
        record_edit(commands_for(*entry.base, *entry.target));
    }
}

void CommandWindow::record_held(const std::vector<history::HeldRecord>& records) {
    if (!history_job_.valid() && history_queue_.empty()) {
        write_held(records);
        return;
    }
    history_queue_.push_back({nullptr, nullptr, records});
}

void CommandWindow::queue_history_edit(std::shared_ptr<const core::Project> target, bool now) {
    if (now) {
        finish_history_job();
        ++history_waits_;
        record_edit(commands_for(*history_base_, *target));
    } else {
        history_queue_.push_back({history_base_, target, {}});
        start_history_job();
    }
    history_base_ = std::move(target);
    history_candidate_.reset();
}

void CommandWindow::close_history_step() {
    document::ProjectDocument& doc = window_.document();
    if (!history_base_ || doc.history().command_running() || doc.filling() || doc.restoring() ||
        doc.undo_stack().empty())
        return;
    // The step just taken holds the project as the change before it left
    // it: that change is one step of the window's undo, and so one record.
    // The window goes on at once; its commands are worked out behind it.
    auto step = std::make_shared<const core::Project>(doc.undo_stack().back());
    history_base_changes_ = doc.changes();
    if (core::project::same_saved(*step, *history_base_)) {
        history_candidate_.reset();
        return;
    }
    queue_history_edit(std::move(step), false);
}

void CommandWindow::sync_history(bool force) { take_history_edit(force, force); }

void CommandWindow::hand_off_history() { take_history_edit(true, false); }

void CommandWindow::take_history_edit(bool force, bool now) {
    if (now)
        finish_history_job();
    else
        record_finished_history_jobs();
    const document::ProjectDocument& doc = window_.document();
    if (!history_base_ || doc.filling() || doc.restoring()) return;
    // The change count tells an unchanged project from the snapshots' without
    // taking a snapshot of the whole project and comparing it.
    const std::uint64_t changes = doc.changes();
    if (changes == history_base_changes_) {
        history_candidate_.reset();
        return;
    }
    const bool settled = history_candidate_ && changes == history_candidate_changes_;
    core::Project current;
    if (settled) {
        current = std::move(*history_candidate_);
    } else {
        try {
            current = history_snapshot();
        } catch (...) {
            return;  // no memory for the copy now: looked at again next tick
        }
        if (core::project::same_saved(current, *history_base_)) {
            // Taken for a change but left as it was.
            history_base_changes_ = changes;
            history_candidate_.reset();
            return;
        }
        if (!force && !(history_candidate_ && core::project::same_saved(current, *history_candidate_))) {
            history_candidate_ = std::move(current);
            history_candidate_changes_ = changes;
            return;
        }
    }
    // The new baseline is shared with the worker, not copied: neither
    // changes a snapshot once taken.
    queue_history_edit(std::make_shared<const core::Project>(std::move(current)), now);
    history_base_changes_ = changes;
}

void CommandWindow::record_action(const QString& command, bool ok, const QString& output, bool sync_first) {
    if (!history_base_) return;
    if (sync_first) sync_history(true);
    finish_history_job();
    history::record(command.toStdString(), "gui", ok, output.toStdString());
    renew_history_base();
    show_new_history();
}

}  // namespace kelvara::ui::command_line
