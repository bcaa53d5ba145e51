// The project's state as the file actions keep it: the window's title with
// the file's name and the modified mark, and undo and redo of whole-project
// snapshots.
#include <string_view>

#include <QFileInfo>
#include <QString>

#include "config/constants.h"
#include "ui/main_window/file_actions.h"
#include "ui/main_window/frame_handlers.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/view_state.h"

namespace kelvara::ui::main_window {

void FileActions::update_title() {
    const document::ProjectDocument& doc = win_.document();
    const std::optional<QString>& file = doc.file();
    const QString name = file ? QFileInfo(*file).fileName() : QStringLiteral("Untitled") + QString::fromUtf8(config::EXT.data(), static_cast<qsizetype>(config::EXT.size()));
    const bool modified = doc.modified();
    win_.setWindowTitle(QStringLiteral("Kelvara \u2014 [") + name + (modified ? QStringLiteral("*") : QString()) +
                        QStringLiteral(" \u00B7 ") + common::step_label(win_.step_popups().current_step()) +
                        QStringLiteral("]"));
    sync_edit_menu(win_);
    win_.status_bar().show_modified(modified);
}

void FileActions::mark_modified(bool flag) {
    if (win_.document().set_modified(flag).results_dropped && win_.step_popups().current_step() == Step::results)
        win_.view().draw();
}

void FileActions::push_undo() {
    if (win_.document().push_undo().results_dropped && win_.step_popups().current_step() == Step::results)
        win_.view().draw();
}

void FileActions::undo() { take_history_step(true); }

void FileActions::redo() { take_history_step(false); }

void FileActions::take_history_step(bool back) {
    document::ProjectDocument& doc = win_.document();
    if ((back ? doc.undo_stack() : doc.redo_stack()).empty()) return;
    // The edit before the undo is a record of its own, whose commands can
    // take seconds to work out on a large project: the undo is recorded
    // behind them rather than waiting.
    doc.history().sync_behind();
    const core::Project taken = back ? *doc.take_undo_step() : *doc.take_redo_step();
    win_.restore(taken, true);
    // Results of the state left are gone; the project counts as changed
    // unless it is back at the state its file holds.
    mark_modified(true);
    if (doc.at_saved_state()) mark_modified(false);
    sync_edit_menu(win_);
    doc.history().record(back ? QStringLiteral("undo") : QStringLiteral("redo"), true, {}, false);
}

}  // namespace kelvara::ui::main_window
