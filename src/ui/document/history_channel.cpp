#include "ui/document/history_channel.h"

#include <QMetaMethod>

namespace kelvara::ui::document {

void HistoryChannel::sync(bool force) {
    if (!command_running()) emit sync_requested(force);
}

void HistoryChannel::hand_off() {
    if (!command_running()) emit hand_off_requested();
}

void HistoryChannel::record_after(const std::vector<api::command_history::HeldRecord>& records) {
    if (!isSignalConnected(QMetaMethod::fromSignal(&HistoryChannel::held_records_requested))) {
        for (const auto& r : records) api::command_history::record(r.command, r.source, r.ok, r.output);
        return;
    }
    emit held_records_requested(records);
}

void HistoryChannel::record(const QString& command, bool ok, const QString& output, bool sync_first) {
    if (!command_running()) emit record_requested(command, ok, output, sync_first);
}

void HistoryChannel::show_new() { emit show_new_requested(); }

void HistoryChannel::renew_base() { emit renew_base_requested(); }

void HistoryChannel::log(const QString& text, bool warning) { emit log_requested(text, warning); }

}  // namespace kelvara::ui::document
