// Refill from the project: the whole window, or the panels that show what a
// restored snapshot changed.
#include <exception>
#include <string>
#include <utility>

#include "core/base/log.h"
#include "ui/main_window/main_window.h"
#include "ui/panels/base/step_panel.h"
#include "ui/panels/sections/sections_panel.h"

namespace kelvara::ui::main_window {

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
    step_popups_->apply_gating();
    view_->draw();
}

// A panel is on screen in its open pop-up, and as the active step, whose
// panel draws the canvas and answers the canvas' clicks.
bool MainWindow::on_screen(Step step) const {
    const QWidget* widget = panel_widget(step);
    return step == step_popups_->current_step() || (widget != nullptr && widget->isVisible());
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
    step_popups_->apply_gating();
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

// The project is put back as given: steps of the undo history carry no blank
// mark, while a step pop-up's Cancel puts back a blank new project as blank.
void MainWindow::restore(const core::Project& snapshot, bool fit) {
    const document::ProjectDocument::Guard restoring(document_, document::ProjectDocument::Guard::restoring);
    const ChangedParts changed = ChangedParts::between(document_.project(), snapshot);
    document_.replace(snapshot);
    refresh_changed(changed, fit);
}

}  // namespace kelvara::ui::main_window
