/*
 * Turns the rows of STEPS into the two things the window needs from them: a registry of functions
 * that make each step's panel, and a map of which steps the project allows. Each row supplies a
 * maker, which runs only when the registry's function is called with a host, and a gate, which is
 * worked out afresh from the project's options and mode at each call. Nothing about the gates is
 * cached here, so a caller must ask again after the options or the mode change.
 */
#include "ui/main_window/step_table.h"

#include "config/constants.h"
#include "core/project/records.h"
#include "ui/main_window/frame_handlers.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/report_entries.h"
#include "ui/panels/analysis/analysis_panel.h"
#include "ui/panels/assign/assign_panel.h"
#include "ui/panels/geometry/geometry_panel.h"
#include "ui/panels/load_test/load_test_panel.h"
#include "ui/panels/loading/loading_panel.h"
#include "ui/panels/lrfd/lrfd_panel.h"
#include "ui/panels/modifiers/modifiers_panel.h"
#include "ui/panels/output_depths/output_depths_panel.h"
#include "ui/panels/program_options/program_options_panel.h"
#include "ui/panels/project_info/project_info_panel.h"
#include "ui/panels/resistance/resistance_panel.h"
#include "ui/panels/results/results_panel.h"
#include "ui/panels/sections/sections_panel.h"
#include "ui/panels/slope/slope_panel.h"
#include "ui/panels/soil_params/soil_params_panel.h"

namespace kelvara::ui::main_window {

// The row stays unnamed because the host is enough here; the parameter is there so that the maker
// fits the call row.make_panel(host, row) in standard_panels.
std::unique_ptr<panels::StepPanel> make_sections_panel(panels::PanelHost& host, const StepRow&) {
    return std::make_unique<panels::SectionsPanel>(host);
}

std::unique_ptr<panels::StepPanel> make_project_info_panel(panels::PanelHost& host, const StepRow&) {
    return std::make_unique<panels::ProjectInfoPanel>(host);
}

std::unique_ptr<panels::StepPanel> make_program_options_panel(panels::PanelHost& host, const StepRow&) {
    return std::make_unique<panels::ProgramOptionsPanel>(host);
}

std::unique_ptr<panels::StepPanel> make_geometry_panel(panels::PanelHost& host, const StepRow&) {
    return std::make_unique<panels::GeometryPanel>(host);
}

std::unique_ptr<panels::StepPanel> make_soil_params_panel(panels::PanelHost& host, const StepRow&) {
    return std::make_unique<panels::SoilParamsPanel>(host);
}

std::unique_ptr<panels::StepPanel> make_assign_panel(panels::PanelHost& host, const StepRow&) {
    return std::make_unique<panels::AssignPanel>(host);
}

std::unique_ptr<panels::StepPanel> make_loading_panel(panels::PanelHost& host, const StepRow&) {
    return std::make_unique<panels::loading::LoadingPanel>(host);
}

std::unique_ptr<panels::StepPanel> make_slope_panel(panels::PanelHost& host, const StepRow&) {
    return std::make_unique<panels::SlopePanel>(host);
}

std::unique_ptr<panels::StepPanel> make_modifiers_panel(panels::PanelHost& host, const StepRow&) {
    return std::make_unique<panels::ModifiersPanel>(host);
}

std::unique_ptr<panels::StepPanel> make_resistance_panel(panels::PanelHost& host, const StepRow&) {
    return std::make_unique<panels::ResistancePanel>(host);
}

std::unique_ptr<panels::StepPanel> make_output_depths_panel(panels::PanelHost& host, const StepRow&) {
    return std::make_unique<panels::OutputDepthsPanel>(host);
}

std::unique_ptr<panels::StepPanel> make_load_test_panel(panels::PanelHost& host, const StepRow&) {
    return std::make_unique<panels::LoadTestPanel>(host);
}

// The Analysis and Results steps start the window's own actions (the run of
// F9, the report export); a host that is no window leaves them out.
std::unique_ptr<panels::StepPanel> make_analysis_panel(panels::PanelHost& host, const StepRow&) {
    // The cast gives null when the host's dialog parent is not a MainWindow. The function run then
    // stays empty and is passed on like that, so the panel has to test it before calling it.
    auto* win = qobject_cast<MainWindow*>(host.dialog_parent());
    std::function<void()> run;
    if (win != nullptr) run = [win] { run_analysis(*win); };
    return std::make_unique<panels::AnalysisPanel>(host, std::move(run));
}

std::unique_ptr<panels::StepPanel> make_results_panel(panels::PanelHost& host, const StepRow&) {
    panels::ResultsActions actions;
    // Both actions are set together or not at all. The lambdas hold the bare window pointer, so
    // they must not be called once the window is gone.
    if (auto* win = qobject_cast<MainWindow*>(host.dialog_parent())) {
        actions.export_report = [win] { open_report_export(*win); };
        actions.not_available = [win](const QString& entry) { not_yet_available(*win, entry); };
    }
    return std::make_unique<panels::ResultsPanel>(host, std::move(actions));
}

// The LRFD step's capacity check is the window's; a host that is no window
// leaves it out.
std::unique_ptr<panels::StepPanel> make_lrfd_panel(panels::PanelHost& host, const StepRow&) {
    std::function<void()> check;
    if (auto* win = qobject_cast<MainWindow*>(host.dialog_parent())) check = [win] { win->services().run_lrfd_check(); };
    return std::make_unique<panels::LrfdPanel>(host, std::move(check));
}

const std::set<Step>& hidden_steps() {
    // A step listed here is switched off in step_gates whatever its own gate says; while the set
    // is empty, the gates alone decide.
    static const std::set<Step> hidden;
    return hidden;
}

// A gate tied to an option mostly needs two things: the option ticked in the project and the
// feature enabled for its mode. An option that stays ticked after a change of mode therefore does
// not open its step by itself.
bool gate_open(Gate gate, const core::Project& proj) {
    const core::ProgramOptions& o = proj.options;
    const std::string& mode = o.mode;
    const auto on = [&mode](std::string_view feature) { return config::feature_enabled(mode, feature); };
    switch (gate) {
        case Gate::always:
            return true;
        case Gate::batter_slope:
            return o.incl_batter_slope && on("batter");
        case Gate::py_modifiers:
            return o.use_py_modifiers && on("pymod");
        case Gate::tip_resistance:
            // One of the three options is enough, but all of them hang on the same feature: with
            // only incl_tip_moment ticked the bracket is true, and "tip_shear" then decides.
            return (o.incl_tip_shear || o.incl_tip_moment || o.incl_side_resistance) && on("tip_shear");
        case Gate::py_output:
            return on("py_cetak");
        case Gate::conventional:
            return mode == config::MODE_CONVENTIONAL;
        case Gate::load_test:
            return o.use_load_test_data && on("load_test");
        case Gate::lrfd:
            return mode == config::MODE_LRFD;
    }
    // Reached only by a value outside the cases above. The switch has no default, so a gate added
    // to the enum without a case here would leave its step open.
    return true;
}

GateMap step_gates(const core::Project& proj) {
    GateMap gate;
    for (const StepRow& row : STEPS) gate[common::step_slot(row.step)] = gate_open(row.gate, proj);
    // Runs after the gates, so that hiding a step overrides an open gate; in the other order the
    // loop above would switch the step on again.
    for (Step hidden : hidden_steps()) gate[common::step_slot(hidden)] = false;
    return gate;
}

panels::PanelRegistry standard_panels() {
    panels::PanelRegistry registry;
    for (const StepRow& row : STEPS) {
        // The reference captured is to the element of STEPS, not to a copy local to the loop, so
        // the function stays valid after this returns for as long as STEPS exists. Iterating by
        // value would leave it dangling.
        registry[row.step] = [&row](panels::PanelHost& host) { return row.make_panel(host, row); };
    }
    return registry;
}

}  // namespace kelvara::ui::main_window
