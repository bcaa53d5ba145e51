// Refill from the project, title, the modified mark with its redraw, undo
// and redo of whole-project snapshots.
#include <exception>
#include <string>
#include <utility>

#include <QAction>
#include <QFileInfo>
#include <QLabel>

#include "config/constants.h"
#include "core/base/log.h"
#include "ui/main_window/frame_handlers.h"
#include "ui/main_window/main_window.h"
#include "ui/panels/base/step_panel.h"
#include "ui/panels/sections/sections_panel.h"

namespace kelvara::ui::main_window {

namespace {

QString sv(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

void MainWindow::fill_panel(const StepRow& row) {
    stale_[common::step_slot(row.step)] = false;
    try {
        std::as_const(*this).panel(row.step).fill();
    } catch (const std::exception& e) {
        core::log::get("kelvara.ui.main_window")->error("panel fill '_fill_{}' gagal\n{}", row.key, e.what());
    }
}

void MainWindow::refresh_all_from_project(bool fit) {
    if (fit) view_->set_fit_pending(true);
    {
        const document::ProjectDocument::Guard filling(document_, document::ProjectDocument::Guard::filling);
        // After a unit switch each table is written once: its panel's fill
        // writes it in the new system, and a table no fill wrote is written
        // after them all.
        unit_labels_.refresh(document_.project().options.units, false);
        for (const StepRow& row : STEPS) fill_panel(row);
        unit_labels_.write_rows_left();
    }
    rebuild_toolbar();
    status_bar_->update_mode();
    apply_gating();
    view_->draw();
}

// A panel is on screen in its open pop-up, and as the active step, whose
// panel draws the canvas and answers the canvas' clicks.
bool MainWindow::on_screen(Step step) const {
    const QWidget* widget = panel_widget(step);
    return step == current_step_ || (widget != nullptr && widget->isVisible());
}

void MainWindow::refresh_changed(const ChangedParts& changed, bool fit) {
    // Units and gates change with the options only: such a change, which
    // re-titles the units' headers too, refills the whole window.
    if (changed.everything()) {
        refresh_all_from_project(fit);
        return;
    }
    {
        const document::ProjectDocument::Guard filling(document_, document::ProjectDocument::Guard::filling);
        // The Sections fill writes the sections' depths from their lengths
        // into the project: that is done whether or not the panel fills
        // now, so that no reader of the project finds them lagging. A
        // length that is no number fails as that fill does, told in the
        // log, and leaves the depths as they are.
        try {
            if (panels::section_depths_stale(document_.project()))
                panels::recompute_section_depths(document_.project_for_change());
        } catch (const std::exception& e) {
            core::log::get("kelvara.ui.main_window")->error("restored project not mended\n{}", e.what());
        }
        for (const StepRow& row : STEPS) {
            if (!changed.reach(row.step)) continue;
            if (on_screen(row.step))
                fill_panel(row);
            else
                stale_[common::step_slot(row.step)] = true;
        }
    }
    // The toolbar holds the same actions whatever the project.
    status_bar_->update_mode();
    apply_gating();
    if (changed.none() && !fit) return;
    if (fit) view_->set_fit_pending(true);
    view_->draw();
}

void MainWindow::refill_if_stale(Step step) {
    if (!stale_[common::step_slot(step)]) return;
    {
        const document::ProjectDocument::Guard filling(document_, document::ProjectDocument::Guard::filling);
        fill_panel(step_row(step));
    }
    std::as_const(*this).panel(step).apply_mode_gates();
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
    const ChangedParts changed = ChangedParts::between(document_.project(), snapshot);
    document_.replace(snapshot);
    refresh_changed(changed, fit);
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
