/*
 * Forwards what happens to the document to its HistoryRecorder, if there is one, and turns log and
 * refresh requests into signals. Nested CommandScope objects are tracked by command_depth_ and
 * innermost_; while the depth is above zero the channel's own syncs and records do nothing. A
 * place is a number in the recorder's queue, 0 meaning none, and holds back everything queued
 * behind it until it is filled or left, so CommandScope and Place both give up an unfilled one
 * when destroyed.
 */
#include "ui/document/history_channel.h"

#include <utility>

#include "ui/document/history_recorder.h"
#include "ui/document/project_document.h"

namespace kelvara::ui::document {

HistoryChannel::HistoryChannel(QObject* document) : QObject(document) {}

// Defined here because the header only forward-declares HistoryRecorder, and unique_ptr needs the
// complete type to delete it.
HistoryChannel::~HistoryChannel() = default;

void HistoryChannel::start_recording() {
    if (recorder_) return;
    auto* doc = qobject_cast<ProjectDocument*>(parent());
    if (doc == nullptr) return;
    recorder_ = std::make_unique<HistoryRecorder>(*doc);
}

void HistoryChannel::sync(bool force) {
    if (recorder_ && !command_running()) recorder_->sync(force);
}

void HistoryChannel::hand_off() {
    if (recorder_ && !command_running()) recorder_->hand_off();
}

void HistoryChannel::sync_behind() {
    if (recorder_ && !command_running()) recorder_->sync_behind();
}

// Has no check for a running command, because a command's own records come through here while its
// scope is still alive.
void HistoryChannel::record_after(const std::vector<api::command_history::HeldRecord>& records) {
    if (!recorder_) {
        for (const auto& r : records) api::command_history::record(r.command, r.source, r.ok, r.output);
        return;
    }
    recorder_->record_held(records);
}

void HistoryChannel::record(const QString& command, bool ok, const QString& output, bool sync_first) {
    if (!recorder_ || command_running()) return;
    recorder_->record_action(command, ok, output, sync_first);
    emit show_new_requested();
}

// Scopes form a stack through outer_ and must end in reverse order, or innermost_ would point to a
// destroyed scope. With two nested, the depth goes 0, 1, 2 and back.
HistoryChannel::CommandScope::CommandScope(HistoryChannel& channel)
    : channel_(channel), outer_(channel.innermost_) {
    ++channel_.command_depth_;
    channel_.innermost_ = this;
}

HistoryChannel::CommandScope::~CommandScope() {
    // A place the command never filled (it ended by an exception its
    // caller did not record) is given up.
    if (place_ != 0 && channel_.recorder_) channel_.recorder_->leave_place(place_);
    channel_.innermost_ = outer_;
    --channel_.command_depth_;
}

void HistoryChannel::CommandScope::record(const std::vector<api::command_history::HeldRecord>& records) {
    // Cleared first, so that the destructor does not leave a place already filled and a second
    // call takes the ordinary route.
    const std::uint64_t place = std::exchange(place_, 0);
    if (place == 0 || !channel_.recorder_) {
        channel_.record_after(records);
        return;
    }
    channel_.recorder_->fill_place(place, records);
    emit channel_.show_new_requested();
}

void HistoryChannel::command_took_state() {
    // The first place taken is kept, so a repeated call does not move the command's records later.
    if (innermost_ == nullptr || innermost_->place_ != 0 || !recorder_) return;
    innermost_->place_ = recorder_->take_place();
}

// Gives one of three results: an empty place that records nothing, a place with only a time (asked
// for within a command), or one with a number in the queue.
HistoryChannel::Place HistoryChannel::take_place(bool asked) {
    Place place;
    if (!recorder_ || (command_running() && !asked)) return place;
    place.channel_ = this;
    place.time_ = api::command_history::time_now();
    if (!command_running()) place.number_ = recorder_->take_place();
    return place;
}

// Clearing the other's channel_ is enough to disarm it, since leave() and fill() do nothing
// without a channel.
HistoryChannel::Place::Place(Place&& other) noexcept
    : channel_(std::exchange(other.channel_, nullptr)), number_(other.number_), time_(std::move(other.time_)) {}

HistoryChannel::Place& HistoryChannel::Place::operator=(Place&& other) noexcept {
    if (this != &other) {
        // The place held so far is given up first; overwritten, its number would block the queue
        // for good.
        leave();
        channel_ = std::exchange(other.channel_, nullptr);
        number_ = other.number_;
        time_ = std::move(other.time_);
    }
    return *this;
}

HistoryChannel::Place::~Place() { leave(); }

void HistoryChannel::Place::leave() {
    HistoryChannel* channel = std::exchange(channel_, nullptr);
    if (channel != nullptr && number_ != 0 && channel->recorder_) channel->recorder_->leave_place(number_);
}

// The record carries the time the place was taken, not the time of this call. Clearing channel_
// makes a second fill, and the destructor, do nothing.
void HistoryChannel::Place::fill(const QString& command) {
    HistoryChannel* channel = std::exchange(channel_, nullptr);
    if (channel == nullptr) return;
    api::command_history::HeldRecord record{command.toStdString(), "gui", true, {}, time_, std::nullopt};
    if (number_ == 0) {
        // Kept by the command's hold, before the command's own record.
        api::command_history::record_all({std::move(record)});
        return;
    }
    if (channel->recorder_) channel->recorder_->fill_place(number_, {std::move(record)});
    emit channel->show_new_requested();
}

void HistoryChannel::settle() {
    if (recorder_) recorder_->settle();
}

std::shared_future<void> HistoryChannel::settled() {
    if (recorder_) return recorder_->settled();
    std::promise<void> none;
    none.set_value();
    return none.get_future().share();
}

void HistoryChannel::show_new() { emit show_new_requested(); }

void HistoryChannel::renew_base() {
    if (recorder_) recorder_->renew_base();
}

// The pop-up calls are passed on even while a command runs: the recorder counts open pop-ups, so
// each opening needs its matching kept or cancelled.
void HistoryChannel::popup_opened() {
    if (recorder_) recorder_->popup_opened();
}

void HistoryChannel::popup_kept() {
    if (recorder_) recorder_->popup_kept();
}

void HistoryChannel::popup_cancelled() {
    if (recorder_) recorder_->popup_cancelled();
}

void HistoryChannel::log(const QString& text, bool warning) { emit log_requested(text, warning); }

}  // namespace kelvara::ui::document
