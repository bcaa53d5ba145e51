// Reading and writing the Load Test step's levels as a load-test data file.
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include <QFileDialog>
#include <QStringList>

#include "core/base/errors.h"
#include "core/base/os_error.h"
#include "core/file_safety/file_safety.h"
#include "core/input_validation/validated_read.h"
#include "core/load_test_file/ltdata.h"
#include "core/project/project_copies.h"
#include "ui/common/dialogs.h"
#include "ui/common/save_names.h"
#include "ui/document/project_document.h"
#include "ui/panels/base/panel_host.h"
#include "ui/panels/load_test/load_test_panel.h"
#include "ui/runs/background_worker.h"

namespace kelvara::ui::panels {

namespace {

const QString READ_TITLE = QStringLiteral("Read Load Test Data");
const QString SAVE_TITLE = QStringLiteral("Save Load Test Data");
const QString SUFFIX = QStringLiteral(".LTData");

// The file chosen in the toolkit's file dialog, run through the dialog host
// so that a driver other than a person can answer it; empty when cancelled.
QString ask_file(QWidget* parent, const QString& title, const QString& filter, QFileDialog::AcceptMode mode,
                 const QString& name = {}) {
    auto* dialog = new QFileDialog(parent, title, QString(), filter);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!name.isEmpty()) dialog->selectFile(name);
    if (common::run_modal(dialog) != QDialog::Accepted) return {};
    return dialog->selectedFiles().value(0);
}

bool is_kind(const std::exception& e, std::string_view kind) {
    const auto* err = dynamic_cast<const core::Error*>(&e);
    return err != nullptr && err->is_kind(kind);
}

bool expected_file_fault(const std::exception& e) {
    return core::is_os_error(e) || is_kind(e, "ValueError") || is_kind(e, "UnicodeDecodeError");
}

}  // namespace

bool LoadTestPanel::read_file(const std::optional<QString>& given) {
    QWidget* parent = host().dialog_parent();
    const QString path = given ? *given
                               : ask_file(parent, READ_TITLE, QStringLiteral("Load Test Data (*.LTData);;All files (*)"),
                                          QFileDialog::AcceptOpen);
    if (path.isEmpty()) return false;
    const std::string units = document().project().options.units;
    // The levels are judged where they are read, beside the rest of the
    // project as it stands, so that the next command does not judge them
    // all again on the window's thread.
    const core::Project rest = core::project::without_levels(document().project());
    std::pair<core::project::SharedList<core::LoadTestLevel>, std::string> read;
    try {
        // A file of thousands of levels takes seconds to read: beside the
        // window, which stays drawn and serves the pipe, with the worker's
        // progress and Cancel.
        read = runs::run_in_background(parent, READ_TITLE, [&] {
            auto [levels, file_units] = core::load_test_file::read_input(path.toStdString(), units);
            core::Project judged = rest;
            judged.load_test.points = std::move(levels);
            (void)core::input_validation::judge_levels(judged);
            return std::pair(std::move(judged.load_test.points), std::move(file_units));
        });
    } catch (const runs::Cancelled&) {
        host().set_status(QStringLiteral("Read cancelled"));
        return false;
    } catch (const std::exception& e) {
        if (!expected_file_fault(e)) throw;
        // A file the system would not give is told as such; a file that
        // came whole but is no load-test file gets the reader's own words,
        // which name the level and row at fault.
        const bool unreadable = core::is_os_error(e) || is_kind(e, "UnicodeDecodeError");
        common::warning(parent, READ_TITLE,
                        unreadable ? QString::fromStdString(core::file_safety::read_error(e, path.toStdString()))
                                   : QStringLiteral("The file could not be read:\n") + QString::fromUtf8(e.what()));
        return false;
    }
    // The window served the pipe meanwhile: levels converted to a unit
    // system the project left are read again in the one it now has.
    if (document().project().options.units != units) return read_file(path);
    core::project::SharedList<core::LoadTestLevel>& levels = read.first;
    const std::string& file_units = read.second;
    edit(
        [&](core::Project& p) {
            core::LoadTest& lt = p.load_test;
            bool bending = false;
            bool deflection = false;
            for (const core::LoadTestLevel& level : levels) {
                bending = bending || !level.moment.empty();
                deflection = deflection || !level.deflection.empty();
            }
            lt.points = std::move(levels);
            // A read may switch a profile on, never off: a file without
            // profiles leaves the user's choice as it was.
            lt.has_bending = lt.has_bending || bending;
            lt.has_deflection = lt.has_deflection || deflection;
            lt.file_name = path.toStdString();
        },
        Then::refill);
    if (file_units != units) {
        common::information(parent, READ_TITLE,
                            QStringLiteral("The file uses ") + QString::fromStdString(file_units) +
                                QStringLiteral(" units; the values were converted to ") +
                                QString::fromStdString(units) + QStringLiteral(" units."));
    }
    return true;
}

bool LoadTestPanel::save_file(const std::optional<QString>& given) {
    QWidget* parent = host().dialog_parent();
    document::ProjectDocument& doc = document();
    std::optional<QString> path = given;
    if (!path) {
        const QString chosen =
            ask_file(parent, SAVE_TITLE, QStringLiteral("Load Test Data (*.LTData)"), QFileDialog::AcceptSave,
                     QString::fromStdString(doc.project().load_test.file_name));
        path = common::complete_save_name(parent, chosen, SUFFIX, SAVE_TITLE);
    }
    if (!path || path->isEmpty()) return false;
    const core::Project& p = doc.project();
    try {
        core::load_test_file::write_contents(path->toStdString(), p.load_test.points.to_vector(), p.options.units);
    } catch (const std::exception& e) {
        if (!expected_file_fault(e)) throw;
        common::warning(parent, SAVE_TITLE, QStringLiteral("The file could not be saved:\n") + QString::fromUtf8(e.what()));
        return false;
    }
    const std::string name = path->toStdString();
    if (doc.project().load_test.file_name != name) {
        // The project remembers the file its levels went to: a project
        // closed unmarked would lose that name. Writing a file changes no
        // input of the analysis, so the results stay and no undo step is
        // taken.
        doc.project_for_change().load_test.file_name = name;
        doc.restore_modified(true);
    }
    update_columns();
    return true;
}

}  // namespace kelvara::ui::panels
