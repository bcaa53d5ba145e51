// Refill from the project, title, the modified mark with its redraw, undo
// and redo of whole-project snapshots.
#include <exception>
#include <string>

#include <QAction>
#include <QFileInfo>
#include <QLabel>

#include "config/constants.h"
#include "core/base/log.h"
#include "ui/live/live_server.h"
#include "ui/main_window/frame_handlers.h"
#include "ui/main_window/main_window.h"
#include "ui/panels/base/step_panel.h"

namespace kelvara::ui::main_window {

namespace {

QString sv(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

void MainWindow::refresh_all_from_project(bool fit) {
    if (fit) view_->set_fit_pending(true);
    {
        const document::ProjectDocument::Guard filling(document_, document::ProjectDocument::Guard::filling);
        // After a unit switch each table is written once: its panel's fill
        // writes it in the new system, and a table no fill wrote is written
        // after them all.
        unit_labels_.refresh(document_.project().options.units, false);
        for (const StepRow& row : STEPS) {
            try {
                panel(row.step).fill();
            } catch (const std::exception& e) {
                core::log::get("kelvara.ui.main_window")->error("panel fill '_fill_{}' gagal\n{}", row.key, e.what());
            }
        }
        unit_labels_.write_rows_left();
    }
    rebuild_toolbar();
    status_bar_->update_mode();
    apply_gating();
    view_->draw();
}

void MainWindow::open_start_project(const QString& path) {
    struct Held {
        live::LiveServer* pipe;
        explicit Held(live::LiveServer* p) : pipe(p) { pipe->hold_calls(true); }
        ~Held() { pipe->hold_calls(false); }
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;
    } held(pipe_);
    (void)file_actions().open(path);
}

void MainWindow::update_title() {
    const std::optional<QString>& file = document_.file();
    const QString name = file ? QFileInfo(*file).fileName() : QStringLiteral("Untitled") + sv(config::EXT);
    const bool modified = document_.modified();
    setWindowTitle(QStringLiteral("Kelvara \u2014 [") + name + (modified ? QStringLiteral("*") : QString()) +
                   QStringLiteral(" \u00B7 ") + common::step_label(current_step_) + QStringLiteral("]"));
    sync_edit_menu(*this);
    status_bar_->show_modified(modified);
}

void MainWindow::mark_modified(bool flag) {
    if (document_.set_modified(flag).results_dropped && current_step_ == Step::results) view_->draw();
}

void MainWindow::push_undo() {
    if (document_.push_undo().results_dropped && current_step_ == Step::results) view_->draw();
}

// The project is put back as given: steps of the undo history carry no blank
// mark, while a step pop-up's Cancel puts back a blank new project as blank.
void MainWindow::restore(const core::Project& snapshot, bool fit) {
    const document::ProjectDocument::Guard restoring(document_, document::ProjectDocument::Guard::restoring);
    document_.replace(snapshot);
    refresh_all_from_project(fit);
}

void MainWindow::undo() {
    if (document_.undo_stack().empty()) return;
    // The edit before the undo is a record of its own, whose commands can
    // take seconds to work out on a large project: the undo is recorded
    // behind them rather than waiting.
    document_.history().sync_behind();
    const core::Project back = *document_.take_undo_step();
    restore(back, true);
    // Results of the undone state are gone; the project counts as changed
    // unless it is back at the state its file holds.
    mark_modified(true);
    if (document_.at_saved_state()) mark_modified(false);
    sync_edit_menu(*this);
    document_.history().record(QStringLiteral("undo"), true, {}, false);
}

void MainWindow::redo() {
    if (document_.redo_stack().empty()) return;
    document_.history().sync_behind();
    const core::Project next = *document_.take_redo_step();
    restore(next, true);
    mark_modified(true);
    if (document_.at_saved_state()) mark_modified(false);
    sync_edit_menu(*this);
    document_.history().record(QStringLiteral("redo"), true, {}, false);
}

void MainWindow::refresh_results() {
    for (const auto& panel : panels_) panel->refresh_results();
}

}  // namespace kelvara::ui::main_window
