// Which steps can be used, the one way to change the active step, and the
// registry of step pop-ups.
#include <algorithm>
#include <exception>

#include <QAbstractButton>
#include <QAction>

#include "config/constants.h"
#include "core/base/log.h"
#include "ui/main_window/main_window.h"

namespace kelvara::ui::main_window {

namespace {

const std::shared_ptr<spdlog::logger>& logger() {
    static const auto lg = core::log::get("kelvara.ui.main_window");
    return lg;
}

QString step_label(int idx) {
    const std::string_view label = common::STEP_LABELS[static_cast<std::size_t>(idx)];
    return QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size()));
}

}  // namespace

QString fence_text(int step) {
    return QStringLiteral("Close \u201C") + step_label(step) + QStringLiteral("\u201D first.");
}

GateMap MainWindow::gate_map() const {
    const core::ProgramOptions& o = proj.options;
    const std::string& mode = o.mode;
    auto on = [&mode](std::string_view feature) { return config::feature_enabled(mode, feature); };
    GateMap gate;
    gate.fill(true);
    gate[6] = o.incl_batter_slope && on("batter");
    gate[7] = o.use_py_modifiers && on("pymod");
    gate[8] = (o.incl_tip_shear || o.incl_tip_moment || o.incl_side_resistance) && on("tip_shear");
    gate[9] = on("py_cetak");
    gate[10] = mode == config::MODE_CONVENTIONAL;
    gate[11] = o.use_load_test_data && on("load_test");
    gate[12] = mode == config::MODE_LRFD;
    for (int hidden : hidden_steps()) {
        if (hidden >= 0 && hidden < STEP_COUNT) gate[static_cast<std::size_t>(hidden)] = false;
    }
    return gate;
}

void MainWindow::apply_gating() {
    const GateMap gate = gate_map();
    for (std::size_t i = 0; i < nav_btns.size() && i < gate.size(); ++i) {
        if (nav_btns[i] != nullptr) nav_btns[i]->setEnabled(gate[i]);
    }
    for (auto* actions : {&data_actions, &tb_data_actions}) {
        for (auto& [idx, action] : *actions) {
            if (action != nullptr && idx >= 0 && idx < STEP_COUNT) action->setEnabled(gate[static_cast<std::size_t>(idx)]);
        }
    }
    if (hooks_.apply_mode_feature_gates) hooks_.apply_mode_feature_gates(*this);
    const int step = std::clamp(current_step, 0, STEP_COUNT - 1);
    if (!gate[static_cast<std::size_t>(step)]) set_active(0, false);
}

StepPopup* MainWindow::fencing_dialog(int idx) const {
    for (const auto& [step, dlg] : dialogs_) {
        if (dlg != nullptr && step != idx && dlg->isVisible()) return dlg;
    }
    return nullptr;
}

void MainWindow::set_active(int idx, bool open) {
    idx = std::max(0, std::min(idx, STEP_COUNT - 1));
    if (!gate_map()[static_cast<std::size_t>(idx)]) return;
    // Every other step's open pop-up fences, also when idx is already the
    // active step (after a switch that opened nothing): two pop-ups open at
    // once would let one's Cancel throw away the other's edits.
    if (open) {
        if (StepPopup* other = fencing_dialog(idx)) {
            other->raise();
            other->activateWindow();
            set_status(fence_text(other->step_index()));
            return;
        }
    }
    current_step = idx;
    for (std::size_t i = 0; i < nav_btns.size(); ++i) {
        if (nav_btns[i] != nullptr) nav_btns[i]->setChecked(static_cast<int>(i) == idx);
    }
    const std::string_view key = PANELS[static_cast<std::size_t>(idx)].key;
    if (const StepHook& hook = hooks_.steps[static_cast<std::size_t>(idx)].on_show) {
        try {
            hook(*this);
        } catch (const std::exception& e) {
            logger()->error("panel show-hook '_on_show_{}' gagal\n{}", key, e.what());
        } catch (...) {
            logger()->error("panel show-hook '_on_show_{}' gagal", key);
        }
    }
    set_status(step_label(idx));
    draw();
    update_title();
    if (open) {
        step_dialog(idx)->open_popup();
        if (idx == STEP_LOADING && hooks_.schedule_show_loads) hooks_.schedule_show_loads(*this);
    }
}

StepPopup* MainWindow::step_dialog(int idx) {
    for (const auto& [step, dlg] : dialogs_) {
        if (step == idx) return dlg;
    }
    StepPopup* dlg = create_step_dialog(*this, idx, panel_widgets.at(static_cast<std::size_t>(idx)));
    dialogs_.emplace_back(idx, dlg);
    return dlg;
}

void MainWindow::close_step_dialogs(bool discard) {
    // Copy: a pop-up's close may make another pop-up (never in practice, but
    // the registry must not change under the walk).
    const auto registry = dialogs_;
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
    const auto registry = dialogs_;
    for (const auto& [step, dlg] : registry) {
        if (dlg != nullptr && dlg->isVisible() && !dlg->validate_draft()) return false;
    }
    return true;
}

}  // namespace kelvara::ui::main_window
