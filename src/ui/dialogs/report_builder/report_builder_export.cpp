// The report builder's exports: the report built for the current choices,
// the target asked for, the file written on the background worker under a
// temporary name beside the target and put in its place in one replace,
// then the export recorded in the command history as the equivalent text
// command.
#include <filesystem>
#include <QCheckBox>
#include <QProgressDialog>
#include <QSpinBox>

#include <atomic>
#include <climits>
#include <memory>

#include "api/files/file_paths.h"
#include "api/files/report_temporary.h"
#include "core/base/errors.h"
#include "core/file_safety/file_safety.h"
#include "core/file_safety/leftovers.h"
#include "core/file_safety/target_file.h"
#include "drawing/common/qt_text.h"
#include "reports/common/export_common.h"
#include "reports/docx/docx_writer.h"
#include "reports/export/pdf_export.h"
#include "reports/xlsx/xlsx_writer.h"
#include "ui/common/dialogs.h"
#include "ui/dialogs/report_builder/builder_rules.h"
#include "ui/dialogs/report_builder/report_builder_dialog.h"
#include "ui/runs/background_worker.h"

namespace kelvara::ui::dialogs::report_builder {

namespace fs = core::file_safety;

namespace {

using drawing::common::qtext;

// The text of a failed write for the user: the sentence of the file-safety
// rules for the target when they have one, else the error's own.
std::string failure_text(const std::optional<fs::FileError>& sentence, const std::exception& e) {
    return sentence ? sentence->message() : std::string(e.what());
}

struct SheetCount {
    std::atomic<std::size_t> written{0};
    std::atomic<std::size_t> total{0};
};

// The workbook's progress on the run's dialog: a bar of the sheets packed
// and their count beside the run's own label.
void show_sheets(QProgressDialog* dialog, const SheetCount& count) {
    const std::size_t written = count.written.load(std::memory_order_acquire);
    const std::size_t total = count.total.load(std::memory_order_relaxed);
    if (dialog == nullptr || total == 0) return;
    const int most = static_cast<int>(std::min<std::size_t>(total, INT_MAX));
    if (dialog->maximum() != most) dialog->setRange(0, most);
    const int now = static_cast<int>(std::min<std::size_t>(written, INT_MAX));
    if (dialog->value() == now) return;
    dialog->setLabelText(QStringLiteral("Export XLSX \u2014 computing\u2026 writing sheet %1 of %2")
                             .arg(static_cast<qulonglong>(written))
                             .arg(static_cast<qulonglong>(total)));
    dialog->setValue(now);
}

}  // namespace

void ReportBuilderDialog::export_word() {
    export_report(QStringLiteral("docx"), QStringLiteral("Word document (*.docx)"),
                  [this](const reports::Report& r, const std::string& file, const std::string&,
                         const std::string& title) -> std::optional<int> {
                      reports::write_docx_file(r, file, title);
                      // What no document may hold is left out, and told.
                      const std::string removed =
                          reports::removed_characters_warning(reports::words_with_removed_characters(r, title));
                      if (!removed.empty()) export_warning_ += (export_warning_.empty() ? "" : "\n") + removed;
                      return std::nullopt;
                  });
}

void ReportBuilderDialog::export_pdf() {
    export_report(QStringLiteral("pdf"), QStringLiteral("PDF (*.pdf)"),
                  [this](const reports::Report& r, const std::string& file, const std::string&,
                         const std::string& title) -> std::optional<int> {
                      const std::vector<std::string> warnings =
                          reports::pdf_warnings(reports::write_pdf_file_apart(r, file, title));
                      for (const std::string& warning : warnings)
                          export_warning_ += (export_warning_.empty() ? "" : "\n") + warning;
                      return std::nullopt;
                  });
}

void ReportBuilderDialog::export_excel() {
    if (selected_sections().empty()) {
        common::information(this, QStringLiteral("Export Excel"),
                            QStringLiteral("Select at least one report section first. Excel exports tables only."));
        return;
    }
    // The sheets packed so far and the workbook's sheets, told by the writer
    // on the worker and shown by the progress dialog at its ticks.
    auto packed = std::make_shared<SheetCount>();
    export_report(
        QStringLiteral("xlsx"), QStringLiteral("Excel workbook (*.xlsx)"),
        [this, packed](const reports::Report& r, const std::string& file, const std::string& shown,
                       const std::string& title) -> std::optional<int> {
            const int sheets = reports::write_xlsx_file(
                r, file, shown, title,
                [packed](std::size_t written, std::size_t total) {
                    packed->total.store(total, std::memory_order_relaxed);
                    packed->written.store(written, std::memory_order_release);
                },
                // A text or a table carried over is told with the saved file.
                [this](const std::string& line) {
                    export_warning_ += (export_warning_.empty() ? "" : "\n") + line;
                });
            // What no document may hold is left out, and told, as the Word
            // export tells it.
            const std::string removed = reports::removed_characters_warning(
                reports::words_with_removed_characters(r, title), "the workbook");
            if (!removed.empty()) export_warning_ += (export_warning_.empty() ? "" : "\n") + removed;
            return sheets;
        },
        [packed](QProgressDialog* dialog) { show_sheets(dialog, *packed); });
}

void ReportBuilderDialog::export_report(const QString& ext, const QString& filter, const Writer& writer,
                                        const std::function<void(QProgressDialog*)>& on_tick) {
    // The file is asked for before the report is built, which takes as long
    // as the project is large; only a choice of nothing is refused first.
    if (!has_selection()) {
        build(false);
        return;
    }
    const std::optional<QString> file = host_.current_file();
    const QString proposed =
        qtext(proposed_name(file ? std::optional<std::string>(file->toStdString()) : std::nullopt, ext.toStdString()));
    const QString chosen = ask_save_name_(this, QStringLiteral("Export"), proposed, filter);
    const std::optional<QString> completed =
        host_.complete_save_name(this, chosen, QStringLiteral(".") + ext, QStringLiteral("Export"));
    if (!completed || completed->isEmpty()) return;
    const std::string path = api::absolute_path(completed->toStdString());
    const std::string temp_suffix = api::ReportTemporary::zero_tag_name("", "." + ext.toStdString());
    if (const std::optional<fs::FileError> too_long = fs::path_error(path, static_cast<int>(temp_suffix.size()))) {
        common::warning(this, QStringLiteral("Export"), qtext(too_long->message()));
        return;
    }
    std::optional<Built> built = build(false);
    if (!built) return;
    std::optional<int> tables;
    export_warning_.clear();
    try {
        const fs::TargetFile target = fs::TargetFile::open(path, path);
        // What writes killed outright left in the folder goes first.
        fs::remove_leftover_temporaries(target.folder_fd());
        // The file is made at the cleared name exclusively and never through
        // a link, so that nothing made there since the clearing (in a folder
        // another user may write in) is written through or put in place: a
        // name taken meanwhile is cleared and tried again. The name stays
        // this export's own while the file lives.
        std::optional<api::ReportTemporary> held;
        fs::Temporary temporary(target, [&] {
            held.reset();
            held.emplace(target, "." + ext.toStdString());
            if (name_cleared_) name_cleared_(held->path());
            return held->name();
        });
        const std::string file = temporary.writer_path();
        const std::string shown = temporary.path();
        tables = runs::run_in_background(this, QStringLiteral("Export ") + ext.toUpper(),
                                         [&] { return writer(built->report, file, shown, built->title); }, on_tick);
        temporary.put_in_place();
    } catch (const runs::Cancelled&) {
        host_.set_status(QStringLiteral("Export cancelled"));
        return;
    } catch (const runs::RunInProgress& e) {
        common::information(this, QStringLiteral("Export"), qtext(e.what()));
        return;
    } catch (const core::FileLocked& e) {
        common::warning(this, QStringLiteral("Export"), qtext(e.what()));
        return;
    } catch (const core::PermissionError& e) {
        common::warning(this, QStringLiteral("Export"), qtext(failure_text(fs::folder_error(path, e), e)));
        return;
    } catch (const core::FileNotFoundError& e) {
        common::warning(this, QStringLiteral("Export"), qtext(failure_text(fs::folder_error(path, e), e)));
        return;
    } catch (const std::exception& e) {
        common::warning(this, QStringLiteral("Export failed"), qtext(failure_text(fs::write_error(path, e), e)));
        return;
    }
    record_export(path);
    if (export_warning_.empty()) {
        common::information(this, QStringLiteral("Export"), qtext(saved_message(tables, path)));
        host_.set_status(QStringLiteral("Exported: ") + qtext(path));
    } else {
        common::warning(this, QStringLiteral("Export"), qtext(saved_message(tables, path) + "\n\n" + export_warning_));
        host_.set_status(QStringLiteral("Exported: ") + qtext(path) + QStringLiteral(" \u2014 ") + qtext(export_warning_));
    }
}

void ReportBuilderDialog::record_export(const std::string& path) {
    // A workbook holds the tables only, whatever figures are ticked: its
    // record names none, as the console's export of a workbook takes none.
    const bool workbook = std::filesystem::path(path).extension() == ".xlsx";
    const std::vector<std::string> words =
        workbook ? std::vector<std::string>{}
                 : reports::figure_words(offer_, selected_figures(), !selected_py_depths().empty());
    host_.record_action(reports::export_command_line(path, selected_sections(), words, sp_pi_->value(),
                                                     chk_narrow_->isChecked()));
}

}  // namespace kelvara::ui::dialogs::report_builder
