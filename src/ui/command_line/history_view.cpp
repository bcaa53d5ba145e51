// The history view: the tail of the shared command history when the window
// starts, then every entry appended by any front end of any process, read
// incrementally from the last position at each tick; each tick first lets
// the document's recorder write the edits that settled.
#include <unistd.h>

#include <string>

#include <QTimer>

#include "api/history/command_history.h"
#include "core/base/text_lines.h"
#include "ui/command_line/command_window.h"
#include "ui/command_line/window_link.h"
#include "ui/document/history_recorder.h"
#include "ui/document/project_document.h"

namespace kelvara::ui::command_line {

namespace history = api::command_history;

namespace {

// The lines of a record's output, broken where Python's str.splitlines
// breaks them.
QStringList output_lines(const core::Value* v) {
    QStringList lines;
    if (v == nullptr || !v->is_text()) return lines;
    for (const std::string_view line : core::split_lines(v->as_text()))
        lines.push_back(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
    return lines;
}

QString text_of(const core::Value* v) {
    return (v != nullptr && v->is_text()) ? QString::fromStdString(v->as_text()) : QString();
}

// Whether this window's command line or assistant bridge already logged
// the entry when it ran.
bool logged_by_this_window(const core::Map& rec) {
    const core::Value* pid = rec.get("pid");
    if (pid == nullptr || !pid->is_small_int() || pid->as_int() != static_cast<std::int64_t>(::getpid())) {
        return false;
    }
    const QString src = text_of(rec.get("src"));
    return src == QLatin1String("typed") || src == QLatin1String("mcp");
}

}  // namespace

void CommandWindow::start_history() {
    window_.document().history().start_recording();
    const history::ReadResult tail = history::read(HISTORY_START_ENTRIES);
    history_pos_ = tail.end;
    if (!tail.records.empty()) {
        write_log(QStringLiteral("— recent commands (type 'history' for numbers, 'replay a-b' to run again) —"));
        for (const core::Value& rec : tail.records) write_log(QString::fromStdString(history::label(rec)));
    }
    history_timer_ = new QTimer(window_.window());
    history_timer_->setInterval(HISTORY_TICK_MS);
    connect(history_timer_, &QTimer::timeout, this, &CommandWindow::history_tick);
    history_timer_->start();
}

void CommandWindow::history_tick() {
    window_.document().history().sync(false);
    show_new_history();
}

void CommandWindow::finish_history_job() {
    if (document::HistoryRecorder* r = window_.document().history().recorder()) r->finish();
}

bool CommandWindow::history_started() const { return window_.document().history().recorder() != nullptr; }

std::uint64_t CommandWindow::history_snapshots() const {
    const document::HistoryRecorder* r = window_.document().history().recorder();
    return r != nullptr ? r->snapshots() : 0;
}

std::uint64_t CommandWindow::history_waits() const {
    const document::HistoryRecorder* r = window_.document().history().recorder();
    return r != nullptr ? r->waits() : 0;
}

void CommandWindow::show_new_history() {
    const history::ReadResult fresh = history::read(std::nullopt, history_pos_);
    history_pos_ = fresh.end;
    for (const core::Value& value : fresh.records) {
        const core::Map& rec = value.as_map();
        if (logged_by_this_window(rec)) continue;
        write_log(QString::fromStdString(history::label(value)));
        if (text_of(rec.get("src")) == QLatin1String("gui")) continue;
        const QStringList lines = output_lines(rec.get("out"));
        for (qsizetype i = 0; i < lines.size() && i < HISTORY_OUTPUT_LINES; ++i) {
            write_log(QStringLiteral("    ") + lines[i]);
        }
        if (lines.size() > HISTORY_OUTPUT_LINES) {
            write_log(QStringLiteral("    … (%1 more lines)").arg(lines.size() - HISTORY_OUTPUT_LINES));
        }
    }
}

}  // namespace kelvara::ui::command_line
