// New, Open and Save of the open project, and the question before unsaved
// changes are lost.
#include <exception>
#include <string>

#include <QFileDialog>
#include <QFileInfo>

#include "config/constants.h"
#include "core/batch/batch.h"
#include "core/file_safety/file_safety.h"
#include "core/new_project/blank_project.h"
#include "core/project/project_file.h"
#include "ui/common/dialogs.h"
#include "ui/main_window/main_window.h"

namespace kelvara::ui::main_window {

namespace {

// Replaces the open project or writes it to disk, with the question about unsaved changes put
// before either replacement. New and Open swap in the new project, drop the history and results of
// the old one, and only then refill the window, because the refill shows what the project holds. A
// cancelled question or file dialog, or a failed load, returns before the project is replaced.
QString sv(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

void MainWindow::new_project(const QString& units_system) {
    if (!maybe_save_changes()) return;
    close_step_dialogs(true);
    core::Project fresh = core::new_project::blank_project();
    fresh.options.units = units_system.toStdString();
    // The limits depend on the unit system, so the units are set first and both values are taken
    // for them.
    const auto [tol, limit] = config::default_analysis_limits(fresh.options.units);
    fresh.options.convergence_tol = tol;
    fresh.options.deflection_limit = limit;
    proj = std::move(fresh);
    undo_stack.clear();
    redo_stack.clear();
    clear_results();
    current_file.reset();
    file_stamp.reset();
    modified = false;
    refresh_all_from_project(true);
    set_active(0);
    update_title();
    set_status(QStringLiteral("New project"));
}

bool MainWindow::open_project(const QString& path) {
    if (!maybe_save_changes()) return false;
    QString chosen = path;
    if (chosen.isEmpty()) {
        chosen = QFileDialog::getOpenFileName(this, QStringLiteral("Open project"), QString(), sv(config::OPEN_FILTER));
        if (chosen.isEmpty()) return false;
    }
    // Loaded into a local, so a file that cannot be read leaves the open project, its history, its
    // results and the pop-ups as they were.
    core::Project opened;
    try {
        opened = core::batch::load_project(chosen.toStdString());
    } catch (const std::exception& e) {
        common::warning(this, QStringLiteral("Open failed"), QString::fromUtf8(e.what()));
        return false;
    }
    close_step_dialogs(true);
    proj = std::move(opened);
    undo_stack.clear();
    redo_stack.clear();
    clear_results();
    current_file = QFileInfo(chosen).absoluteFilePath();
    file_stamp.reset();
    modified = false;
    refresh_all_from_project(true);
    update_title();
    set_status(QStringLiteral("Opened: ") + chosen);
    return true;
}

bool MainWindow::save_project(bool save_as, const QString& path) {
    if (!validate_open_drafts()) return false;
    // A given path wins over the current file. A project with neither gets the file dialog even on
    // a plain Save, while Save As opens the dialog with this target as its suggestion.
    QString target = path.isEmpty() ? current_file.value_or(QString()) : path;
    if (save_as || target.isEmpty()) {
        target = QFileDialog::getSaveFileName(this, QStringLiteral("Save project"), target,
                                              QStringLiteral("Kelvara project (*.kelv)"));
        if (target.isEmpty()) return false;
    }
    sync_load_flags();
    try {
        // The whole text is made before the writer starts, so a project that fails to convert
        // never touches the file on disk.
        const std::string text = core::project::project_to_text(proj);
        core::file_safety::write_atomically(target.toStdString(),
                                            [&text](core::file_safety::FileWriter& w) { w.write(text); });
    } catch (const std::exception& e) {
        common::warning(this, QStringLiteral("Save failed"), QString::fromUtf8(e.what()));
        return false;
    }
    current_file = QFileInfo(target).absoluteFilePath();
    modified = false;
    update_title();
    set_status(QStringLiteral("Saved: ") + target);
    return true;
}

// True means the caller may go on and replace the project: nothing was modified, the changes were
// saved, or the user let them go with No.
bool MainWindow::maybe_save_changes() {
    if (!modified) return true;
    const auto answer = common::question(this, QStringLiteral("Unsaved changes"),
                                         QStringLiteral("Save changes to the current project?"),
                                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer == QMessageBox::Cancel) return false;
    // The result of the save is passed on: a cancelled file dialog or a failed write gives false,
    // which stops the New or Open that asked and keeps the changes.
    if (answer == QMessageBox::Yes) return save_project();
    return true;
}

// Undo, Redo and Redraw keys belong to their menu actions alone: a second
// window shortcut for the same key makes Qt treat it as ambiguous and fire
// neither.
void MainWindow::setup_shortcuts() {}

}  // namespace kelvara::ui::main_window
