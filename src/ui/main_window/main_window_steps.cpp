// Which steps can be used, the one way to change the active step, and the
// registry of step pop-ups.
#include <algorithm>
#include <exception>

#include <QAbstractButton>
#include <QAction>
#include <QSignalBlocker>

#include "core/base/log.h"
#include "ui/main_window/main_window.h"
#include "ui/panels/base/step_panel.h"

namespace kelvara::ui::main_window {

namespace {

const std::shared_ptr<spdlog::logger>& logger() {
    static const auto lg = core::log::get("kelvara.ui.main_window");
    return lg;
}

}  // namespace

QString fence_text(Step step) {
    return QStringLiteral("Close \u201C") + common::step_label(step) + QStringLiteral("\u201D first.");
}

GateMap MainWindow::gate_map() const { return step_gates(document_.project()); }

void MainWindow::apply_gating() {
    const GateMap gate = gate_map();
    for (std::size_t i = 0; i < frame_.step_buttons.size() && i < gate.size(); ++i) {
        if (frame_.step_buttons[i] != nullptr) frame_.step_buttons[i]->setEnabled(gate[i]);
    }
    for (auto& [step, action] : frame_.step_actions) {
        if (action != nullptr) action->setEnabled(gate[common::step_slot(step)]);
    }
    for (const auto& p : panels_) p->apply_mode_gates();
    if (!gate[common::step_slot(current_step_)]) set_active(Step::project, false);
}

StepPopup* MainWindow::fencing_popup(Step step) const {
    for (const auto& [shown, dlg] : popups_) {
        if (dlg != nullptr && shown != step && dlg->isVisible()) return dlg;
    }
    return nullptr;
}

void MainWindow::set_active(Step step, bool open) {
    if (!gate_map()[common::step_slot(step)]) return;
    // Every other step's open pop-up fences, also when step is already the
    // active step (after a switch that opened nothing): two pop-ups open at
    // once would let one's Cancel throw away the other's edits.
    if (open) {
        if (StepPopup* other = fencing_popup(step)) {
            other->raise();
            other->activateWindow();
            set_status(fence_text(other->step()));
            return;
        }
    }
    current_step_ = step;
    for (std::size_t i = 0; i < frame_.step_buttons.size(); ++i) {
        if (frame_.step_buttons[i] == nullptr) continue;
        const QSignalBlocker quiet(frame_.step_buttons[i]);
        frame_.step_buttons[i]->setChecked(i == common::step_slot(step));
    }
    const std::string_view key = step_row(step).key;
    try {
        panel(step).show();
    } catch (const std::exception& e) {
        logger()->error("panel show-hook '_on_show_{}' gagal\n{}", key, e.what());
    } catch (...) {
        logger()->error("panel show-hook '_on_show_{}' gagal", key);
    }
    set_status(common::step_label(step));
    draw();
    update_title();
    if (open) {
        step_popup(step)->open_popup();
        panel(step).popup_opened();
    }
}

StepPopup* MainWindow::step_popup(Step step) {
    for (const auto& [shown, dlg] : popups_) {
        if (shown == step) return dlg;
    }
    StepPopup* dlg = create_step_popup(*this, step, panel_widget(step));
    popups_.emplace_back(step, dlg);
    return dlg;
}

void MainWindow::close_step_popups(bool discard) {
    // Copy: a pop-up's close may make another pop-up (never in practice, but
    // the registry must not change under the walk).
    const auto registry = popups_;
    for (const auto& [step, dlg] : registry) {
        if (dlg == nullptr || !dlg->isVisible()) continue;
        if (discard) {
            dlg->reject();
        } else {
            dlg->accept();
        }
    }
}

bool MainWindow::validate_open_drafts() {
    const auto registry = popups_;
    for (const auto& [step, dlg] : registry) {
        if (dlg != nullptr && dlg->isVisible() && !dlg->validate_draft()) return false;
    }
    return true;
}

}  // namespace kelvara::ui::main_window
