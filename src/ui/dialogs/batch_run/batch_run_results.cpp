// The working half of the Multi-File Analysis dialog: the run on the
// background worker with its rows shown as files finish, the summary, the
// history record of what really happened, and the CSV export.
#include <chrono>

#include <QFileDialog>
#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>

#include "core/base/errors.h"
#include "core/batch/batch_run.h"
#include "ui/common/dialogs.h"
#include "ui/common/save_names.h"
#include "ui/dialogs/batch_run/batch_run_dialog.h"
#include "ui/dialogs/batch_run/batch_runner.h"
#include "ui/runs/background_worker.h"

namespace kelvara::ui::dialogs::batch_run {

namespace {

const QString TITLE = QString::fromUtf8(BATCH_TITLE);
const QString BUSY_TEXT = QStringLiteral("Another analysis is still running.");

// Errors of the core name their own kind; any other exception is called "Exception", so a
// std::runtime_error("disk full") reads "Exception: disk full". The same text serves the message
// box and the history.
QString failure_text(const std::exception& e) {
    const auto* k = dynamic_cast<const core::Error*>(&e);
    return QString::fromUtf8(k != nullptr ? k->kind_name() : "Exception") + QStringLiteral(": ") + QString::fromUtf8(e.what());
}

}  // namespace

void BatchRunDialog::append_row(const core::batch::BatchRecord& r) {
    const int row = table_->rowCount();
    table_->insertRow(row);
    const std::array<QString, 7> texts = row_texts(r);
    for (int c = 0; c < 7; ++c) {
        auto* item = new QTableWidgetItem(texts[static_cast<std::size_t>(c)]);
        // The columns of figures (load cases, the two maxima and seconds) align right; column 4 is
        // the status, with a tooltip only when the record has notes.
        if (c == 1 || c == 2 || c == 3 || c == 5) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (c == 4 && !r.note_lines.empty()) item->setToolTip(status_tooltip(r));
        // The table takes ownership of the item here.
        table_->setItem(row, c, item);
    }
}

void BatchRunDialog::show_rows() {
    table_->setRowCount(0);
    for (const auto& r : rows_) append_row(r);
}

void BatchRunDialog::run_all() {
    const QStringList list = paths();
    if (list.isEmpty()) {
        common::information(this, TITLE, QStringLiteral("Add at least one input file."));
        return;
    }
    const QString cmd = history_command(list);
    auto record = [&](bool ok, const QString& output) {
        // The hooks are optional, and calling an empty std::function would throw.
        if (hooks_.record_history) hooks_.record_history(cmd, ok, output);
    };
    // A run that cannot start leaves the results of the last one in place.
    if (runs::background_run_active()) {
        common::information(this, TITLE, BUSY_TEXT);
        record(false, BUSY_TEXT);
        return;
    }
    // Kept because the start can still be refused after the check above, when rows_ and the table
    // have already been emptied.
    const std::vector<core::batch::BatchRecord> previous = rows_;
    const std::size_t n = static_cast<std::size_t>(list.size());
    rows_.clear();
    table_->setRowCount(0);
    bar_->setRange(0, static_cast<int>(n));
    bar_->setValue(0);
    bar_->show();
    btn_run_->setEnabled(false);

    std::vector<std::string> files;
    for (const QString& p : list) files.push_back(p.toStdString());
    // Filled by run_files on the worker and read by tick. Like files, it is a local captured by
    // reference, so the run must be over before this function returns.
    FinishedFiles done;
    // Moves newly finished records into rows_ and the table, with the size of rows_ as the read
    // position: with 2 rows shown and 4 done, it takes records 2 and 3. It touches widgets, so it
    // has to run on the GUI thread.
    const auto tick = [&](QProgressDialog* progress) {
        while (rows_.size() < done.size()) {
            rows_.push_back(done.at(rows_.size()));
            append_row(rows_.back());
        }
        bar_->setValue(static_cast<int>(rows_.size()));
        // The label names the file in progress, one past those finished. The minimum holds it at
        // n: after 10 of 10 it says 10, not 11. The closing call passes null, as there is no
        // progress window to label.
        if (progress != nullptr)
            progress->setLabelText(TITLE + QStringLiteral(" \u2014 file ") + QString::number(std::min(rows_.size() + 1, n)) +
                                   QStringLiteral(" of ") + QString::number(n) + QStringLiteral("\u2026"));
    };
    const auto t0 = std::chrono::steady_clock::now();
    bool cancelled = false;
    bool refused = false;
    std::optional<QString> failure;
    try {
        runs::run_in_background(this, TITLE, [&] { run_files(files, done, hooks_.after_file); }, tick);
    } catch (const core::Cancelled&) {
        // The two specific handlers stand before the general one, which would otherwise report a
        // cancel or a refused start as a failure.
        cancelled = true;
    } catch (const runs::RunInProgress&) {
        refused = true;
    } catch (const std::exception& e) {
        failure = failure_text(e);
    }
    // Collects what finished after the last tick. It runs after a cancel or failure as well, so
    // completed files keep their rows and can be exported.
    tick(nullptr);
    btn_run_->setEnabled(true);
    bar_->hide();
    if (refused) {
        // Puts the last results back. The summary was not touched since, so it still describes
        // them.
        rows_ = previous;
        show_rows();
        btn_csv_->setEnabled(!rows_.empty());
        common::information(this, TITLE, BUSY_TEXT);
        record(false, BUSY_TEXT);
        return;
    }
    btn_csv_->setEnabled(!rows_.empty());
    if (failure) {
        common::critical(this, TITLE, *failure);
        record(false, *failure);
        return;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // Judged from the cancel flag and the finished count, for example 4 of 10. If stopped, the
    // summary also receives the total and the history entry is marked unsuccessful. A file whose
    // own status is an error does not enter into this flag.
    const bool stopped = stopped_early(cancelled, rows_.size(), n);
    summary_->setText(summary_text(rows_, seconds, stopped ? std::optional<std::size_t>(n) : std::nullopt));
    record(!stopped, summary_->text());
}

void BatchRunDialog::export_csv() {
    auto* dialog = new QFileDialog(this, QStringLiteral("Export batch results"), QString(),
                                   QStringLiteral("CSV (*.csv);;All files (*.*)"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->selectFile(QStringLiteral("batch_results.csv"));
    if (common::run_modal(dialog) != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return;
    const std::optional<QString> target = common::complete_save_name(
        this, dialog->selectedFiles().constFirst(), QStringLiteral(".csv"), QStringLiteral("Export batch results"));
    if (!target || target->isEmpty()) return;
    try {
        // Writes the records themselves, not the table's cell texts.
        core::batch::write_csv(target->toStdString(), rows_);
    } catch (const std::exception& e) {
        common::warning(this, QStringLiteral("Export batch results"),
                        QStringLiteral("Could not save CSV:\n") + QString::fromUtf8(e.what()));
        return;
    }
    // Reached only after a successful write, since the failure path has returned.
    if (hooks_.set_status) hooks_.set_status(QStringLiteral("Batch results exported: ") + *target);
}

}  // namespace kelvara::ui::dialogs::batch_run
