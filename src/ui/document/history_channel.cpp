#include "ui/document/history_channel.h"

#include "ui/document/history_recorder.h"
#include "ui/document/project_document.h"

namespace kelvara::ui::document {

HistoryChannel::HistoryChannel(QObject* document) : QObject(document) {}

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
