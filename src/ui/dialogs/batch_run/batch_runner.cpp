/*
 * Carries a multi-file run from a list of paths to the texts shown for it. add_paths builds the
 * list, run_files turns one path after another into a record and stores it in FinishedFiles, and
 * row_texts, status_tooltip and summary_text turn records into display strings. FinishedFiles is
 * the state that threads share, so its methods take the mutex.
 */
#include "ui/dialogs/batch_run/batch_runner.h"

#include <QSet>

#include "api/text/value_token.h"
#include "core/base/cancel.h"
#include "core/base/numtext.h"
#include "drawing/common/number_text.h"

namespace kelvara::ui::dialogs::batch_run {

namespace {

const QString DASH = QStringLiteral("\u2014");

}  // namespace

int add_paths(QStringList& listed, const QStringList& given) {
    // Seeded from listed and extended with every accepted path, so a path repeated within given is
    // skipped too.
    QSet<QString> seen(listed.begin(), listed.end());
    int refused = 0;
    for (const QString& p : given) {
        // Duplicates are dropped before the limit is tested, so repeating a listed path never
        // counts as refused. A refused path is not added to seen: with 99 listed, giving A, A, B,
        // B (both new) takes A, skips its repeat and returns 2.
        if (seen.contains(p)) continue;
        if (listed.size() >= MAX_FILES) {
            ++refused;
            continue;
        }
        listed << p;
        seen.insert(p);
    }
    return refused;
}

void FinishedFiles::append(core::batch::BatchRecord r) {
    const std::lock_guard lock(mutex_);
    records_.push_back(std::move(r));
}

std::size_t FinishedFiles::size() const {
    const std::lock_guard lock(mutex_);
    return records_.size();
}

// Returns a copy made under the lock, so the caller's record survives a later append that
// reallocates the vector. An index not below size() throws std::out_of_range.
core::batch::BatchRecord FinishedFiles::at(std::size_t i) const {
    const std::lock_guard lock(mutex_);
    return records_.at(i);
}

void run_files(const std::vector<std::string>& paths, FinishedFiles& out,
               const std::function<void(std::size_t)>& after_file) {
    for (const std::string& p : paths) {
        if (core::CANCEL_EVENT.is_set()) return;
        out.append(core::batch::run_one(p));
        // Runs on the calling thread after the append, so the callback can already fetch the
        // record at count - 1. The count includes records that out held before this run.
        if (after_file) after_file(out.size());
    }
}

QString history_command(const QStringList& paths) {
    QString cmd = QStringLiteral("batch");
    for (const QString& p : paths) {
        const std::optional<std::string> token = api::value_token(core::Value(p.toStdString()));
        cmd += QStringLiteral(" ") + (token ? QString::fromStdString(*token) : p);
    }
    return cmd;
}

std::array<QString, 7> row_texts(const core::batch::BatchRecord& r) {
    auto number = [](const std::optional<double>& x) { return x ? drawing::common::fmt_num(*x, ".6g") : DASH; };
    auto unit = [](const std::optional<std::string>& u) { return u ? QString::fromStdString(*u) : DASH; };
    return {QString::fromStdString(r.file),
            QString::number(r.nlc),
            number(r.y_top),
            number(r.mmax),
            QString::fromStdString(r.status),
            drawing::common::fmt_num(r.sec, ".2f"),
            unit(r.length_unit) + QStringLiteral(" / ") + unit(r.moment_unit)};
}

QString status_tooltip(const core::batch::BatchRecord& r) {
    QStringList lines;
    for (std::size_t i = 0; i < r.note_lines.size() && i < 20; ++i) lines << QString::fromStdString(r.note_lines[i]);
    return lines.join(u'\n');
}

bool stopped_early(bool cancelled, std::size_t finished, std::size_t total) { return cancelled && finished < total; }

QString summary_text(const std::vector<core::batch::BatchRecord>& rows, double seconds,
                     std::optional<std::size_t> cancelled_of) {
    // The total beside the OK count is the finished rows, not the files asked for: 3 rows of 10
    // files, two of them OK, start with "2/3 files OK" and end with "cancelled after 3 of 10
    // file(s)".
    std::size_t ok = 0;
    for (const auto& r : rows)
        if (r.status == "OK") ++ok;
    QString text = QString::number(ok) + QStringLiteral("/") + QString::number(rows.size()) +
                   QStringLiteral(" files OK \u00b7 ") +
                   QString::fromStdString(core::printf_float("%.1f", seconds)) + QStringLiteral(" s total");
    if (cancelled_of)
        text += QStringLiteral(" \u00b7 cancelled after ") + QString::number(rows.size()) + QStringLiteral(" of ") +
                QString::number(*cancelled_of) + QStringLiteral(" file(s)");
    return text;
}

std::string list_text(const QStringList& paths) {
    std::string out;
    for (const QString& p : paths) out += p.toStdString() + "\n";
    return paths.isEmpty() ? std::string("\n") : out;
}

}  // namespace kelvara::ui::dialogs::batch_run
