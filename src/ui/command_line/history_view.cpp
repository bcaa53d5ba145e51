// The history view: the tail of the shared command history when the window
// starts, then every entry appended by any front end of any process, read
// incrementally from the last position at each tick; each tick first lets
// the document's recorder write the edits that settled.
#include <unistd.h>

#include <string>
#include <vector>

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

// The log's entries of history records, in order.
std::vector<QString> history_entries(const core::List& records) {
    std::vector<QString> entries;
    for (const core::Value& value : records) {
        const core::Map& rec = value.as_map();
        if (logged_by_this_window(rec)) continue;
        entries.push_back(QString::fromStdString(history::label(value)));
        if (text_of(rec.get("src")) == QLatin1String("gui")) continue;
        const QStringList lines = output_lines(rec.get("out"));
        for (qsizetype i = 0; i < lines.size() && i < HISTORY_OUTPUT_LINES; ++i)
            entries.push_back(QStringLiteral("    ") + lines[i]);
        if (lines.size() > HISTORY_OUTPUT_LINES)
            entries.push_back(QStringLiteral("    … (%1 more lines)").arg(lines.size() - HISTORY_OUTPUT_LINES));
    }
    return entries;
}

}  // namespace

void CommandWindow::start_history() {
    window_.document().history().start_recording();
    const history::ReadResult tail = history::read(HISTORY_START_ENTRIES);
    history_pos_ = tail.end;
    if (!tail.refusal.empty()) write_log(QString::fromStdString(history::untrusted_text(tail.refusal)));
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
    // The log keeps its last COMMAND_LOG_MAX_BLOCKS lines: of the thousands
    // of entries an edit of every level of a large load test brings, only
    // those it would keep are read and written. Each record shows as one
    // line at least, unless this window logged it; with too few lines
    // shown from the last records, all are read.
    constexpr auto kept = static_cast<std::size_t>(COMMAND_LOG_MAX_BLOCKS);
    const std::uint64_t from = history_pos_;
    history::ReadResult fresh = history::read(kept, from);
    std::vector<QString> entries = history_entries(fresh.records);
    if (fresh.records.size() == kept && entries.size() < kept) {
        fresh = history::read(std::nullopt, from);
        entries = history_entries(fresh.records);
    }
    history_pos_ = fresh.end;
    // A line break other than a line feed would make more lines than are
    // counted here, never fewer.
    std::size_t first = entries.size();
    qsizetype lines = 0;
    while (first > 0 && lines < COMMAND_LOG_MAX_BLOCKS) {
        --first;
        lines += entries[first].count(QLatin1Char('\n')) + 1;
    }
    // One append of all of them: appended one by one, each would lay out
    // the log and drop its oldest line again.
    if (first == entries.size()) return;
    QString text = std::move(entries[first]);
    for (std::size_t i = first + 1; i < entries.size(); ++i) text += QLatin1Char('\n') + entries[i];
    write_log(text);
}

}  // namespace kelvara::ui::command_line
