// Which steps can be used, and the one way to change the active step.
#include <cstdint>
#include <exception>
#include <utility>

#include <QAbstractButton>
#include <QAction>
#include <QSignalBlocker>

#include "core/base/log.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/step_popups.h"
#include "ui/main_window/view_state.h"
#include "ui/panels/base/step_panel.h"

namespace kelvara::ui::main_window {

void StepPopups::apply_gating() {
    const GateMap gate = step_gates(win_.document().project());
    const FrameWidgets& frame = win_.frame();
    for (std::size_t i = 0; i < frame.step_buttons.size() && i < gate.size(); ++i) {
        if (frame.step_buttons[i] != nullptr) frame.step_buttons[i]->setEnabled(gate[i]);
    }
    for (const auto& [step, action] : frame.step_actions) {
        if (action != nullptr) action->setEnabled(gate[common::step_slot(step)]);
    }
    // Every panel as it stands, in the order of the steps: gating fills none.
    for (const StepRow& row : STEPS) std::as_const(win_).panel(row.step).apply_mode_gates();
    if (!gate[common::step_slot(current_)]) set_active(Step::project, false);
}

void StepPopups::set_active(Step step, bool open) {
    if (!step_gates(win_.document().project())[common::step_slot(step)]) return;
    // Every other step's open pop-up fences, also when step is already the
    // active step (after a switch that opened nothing): two pop-ups open at
    // once would let one's Cancel throw away the other's edits.
    if (open && fenced(step)) return;
    current_ = step;
    const FrameWidgets& frame = win_.frame();
    for (std::size_t i = 0; i < frame.step_buttons.size(); ++i) {
        if (frame.step_buttons[i] == nullptr) continue;
        const QSignalBlocker quiet(frame.step_buttons[i]);
        frame.step_buttons[i]->setChecked(i == common::step_slot(step));
    }
    const std::string_view key = step_row(step).key;
    // The panel filled first when a change it shows came while it was off
    // screen.
    (void)win_.panel_widget(step);
    try {
        win_.panel(step).show();
    } catch (const std::exception& e) {
        core::log::get("kelvara.ui.main_window")->error("panel show-hook '_on_show_{}' gagal\n{}", key, e.what());
    } catch (...) {
        core::log::get("kelvara.ui.main_window")->error("panel show-hook '_on_show_{}' gagal", key);
    }
    win_.status_bar().set_message(common::step_label(step));
    // An opening pop-up may draw the step itself (a table given its
    // current row as it shows redraws the canvas): the step is then drawn
    // once, as it is once open, and not a moment before as well.
    ViewState& view = win_.view();
    const std::uint64_t drawn = view.draws();
    if (!open) view.draw_step();
    win_.file_actions().update_title();
    if (open) {
        popup(step)->open_popup();
        win_.panel(step).popup_opened();
        if (view.draws() == drawn) view.draw_step();
    }
}

}  // namespace kelvara::ui::main_window
