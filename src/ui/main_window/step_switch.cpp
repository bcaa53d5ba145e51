// Which steps can be used, and the one way to change the active step.
#include <cstdint>
#include <exception>

#include <QAction>
#include <QSignalBlocker>

#include "core/base/log.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/view_state.h"
#include "ui/panels/base/step_panel.h"

namespace kelvara::ui::main_window {


void MainWindow::apply_gating() {
    const GateMap gate = step_gates(document_.project());
    for (std::size_t i = 0; i < frame_.step_buttons.size() && i < gate.size(); ++i) {
        if (frame_.step_buttons[i] != nullptr) frame_.step_buttons[i]->setEnabled(gate[i]);
    }
    for (auto& [step, action] : frame_.step_actions) {
        if (action != nullptr) action->setEnabled(gate[common::step_slot(step)]);
    }
    for (const auto& p : panels_) p->apply_mode_gates();
    if (!gate[common::step_slot(current_step_)]) set_active(Step::project, false);
}

void MainWindow::set_active(Step step, bool open) {
    if (!step_gates(document_.project())[common::step_slot(step)]) return;
    // Every other step's open pop-up fences, also when step is already the
    // active step (after a switch that opened nothing): two pop-ups open at
    // once would let one's Cancel throw away the other's edits.
    if (open && step_popups_->fenced(step)) return;
    current_step_ = step;
    for (std::size_t i = 0; i < frame_.step_buttons.size(); ++i) {
        if (frame_.step_buttons[i] == nullptr) continue;
        const QSignalBlocker quiet(frame_.step_buttons[i]);
        frame_.step_buttons[i]->setChecked(i == common::step_slot(step));
    }
    const std::string_view key = step_row(step).key;
    refill_if_stale(step);
    try {
        panel(step).show();
    } catch (const std::exception& e) {
        core::log::get("kelvara.ui.main_window")->error("panel show-hook '_on_show_{}' gagal\n{}", key, e.what());
    } catch (...) {
        core::log::get("kelvara.ui.main_window")->error("panel show-hook '_on_show_{}' gagal", key);
    }
    status_bar_->set_message(common::step_label(step));
    // An opening pop-up may draw the step itself (a table given its
    // current row as it shows redraws the canvas): the step is then drawn
    // once, as it is once open, and not a moment before as well.
    const std::uint64_t drawn = view_->draws();
    if (!open) view_->draw_step();
    update_title();
    if (open) {
        step_popups_->popup(step)->open_popup();
        panel(step).popup_opened();
        if (view_->draws() == drawn) view_->draw_step();
    }
}

}  // namespace kelvara::ui::main_window
