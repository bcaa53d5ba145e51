// The table that drives the main window's steps: for every data step, in
// sidebar order, its key, the name of its panel builder, the gate that
// switches it on, whether it shows the model on the canvas, and the panel
// that holds its form. The steps hidden from the user and the 3D camera's
// starting angles sit beside it.
#pragma once

#include <array>
#include <memory>
#include <set>
#include <string_view>

#include "ui/common/steps.h"
#include "ui/panels/base/panel_registry.h"

namespace kelvara::core::project {
struct Project;
}
namespace kelvara::core {
using project::Project;
}

namespace kelvara::ui::panels {
class PanelHost;
class StepPanel;
}  // namespace kelvara::ui::panels

namespace kelvara::ui::main_window {

using drawing::common::STEP_COUNT;
using common::Step;

// What switches a step on, from the project's program options and the
// features of its analysis mode.
enum class Gate {
    always,
    batter_slope,    // slope and batter included, and the mode has "batter"
    py_modifiers,    // p-y modifiers used, and the mode has "pymod"
    tip_resistance,  // tip shear, tip moment or side resistance, and "tip_shear"
    py_output,       // the mode has "py_cetak"
    conventional,    // the conventional analysis mode
    load_test,       // load-test data used, and the mode has "load_test"
    lrfd,            // the LRFD mode
};

struct StepRow;
using MakePanel = std::unique_ptr<panels::StepPanel> (*)(panels::PanelHost& host, const StepRow& row);

struct StepRow {
    Step step;
    std::string_view key;
    // The panel builder's name, which the construction's failures name.
    std::string_view builder;
    Gate gate;
    // The step shows the model (the 2D schematic) on the canvas.
    bool draws_model;
    MakePanel make_panel;
};

// The standard panels, one per step.
std::unique_ptr<panels::StepPanel> make_sections_panel(panels::PanelHost& host, const StepRow& row);
std::unique_ptr<panels::StepPanel> make_project_info_panel(panels::PanelHost& host, const StepRow& row);
std::unique_ptr<panels::StepPanel> make_program_options_panel(panels::PanelHost& host, const StepRow& row);
std::unique_ptr<panels::StepPanel> make_geometry_panel(panels::PanelHost& host, const StepRow& row);
std::unique_ptr<panels::StepPanel> make_soil_params_panel(panels::PanelHost& host, const StepRow& row);
std::unique_ptr<panels::StepPanel> make_assign_panel(panels::PanelHost& host, const StepRow& row);
std::unique_ptr<panels::StepPanel> make_slope_panel(panels::PanelHost& host, const StepRow& row);
std::unique_ptr<panels::StepPanel> make_modifiers_panel(panels::PanelHost& host, const StepRow& row);
std::unique_ptr<panels::StepPanel> make_resistance_panel(panels::PanelHost& host, const StepRow& row);
std::unique_ptr<panels::StepPanel> make_output_depths_panel(panels::PanelHost& host, const StepRow& row);
std::unique_ptr<panels::StepPanel> make_load_test_panel(panels::PanelHost& host, const StepRow& row);
std::unique_ptr<panels::StepPanel> make_loading_panel(panels::PanelHost& host, const StepRow& row);
std::unique_ptr<panels::StepPanel> make_lrfd_panel(panels::PanelHost& host, const StepRow& row);
std::unique_ptr<panels::StepPanel> make_analysis_panel(panels::PanelHost& host, const StepRow& row);
std::unique_ptr<panels::StepPanel> make_results_panel(panels::PanelHost& host, const StepRow& row);

inline constexpr std::array<StepRow, STEP_COUNT> STEPS = {{
    {Step::project, "project", "_panel_project", Gate::always, false, make_project_info_panel},
    {Step::options, "options", "_panel_options", Gate::always, false, make_program_options_panel},
    {Step::sections, "sections", "_panel_sections", Gate::always, true, make_sections_panel},
    {Step::geometry, "geometry", "_panel_geometry", Gate::always, true, make_geometry_panel},
    {Step::soil_params, "soilparams", "_panel_soilparams", Gate::always, true, make_soil_params_panel},
    {Step::assign, "assign", "_panel_assign", Gate::always, true, make_assign_panel},
    {Step::slope, "slope", "_panel_slope", Gate::batter_slope, false, make_slope_panel},
    {Step::modifiers, "modifiers", "_panel_modifiers", Gate::py_modifiers, false, make_modifiers_panel},
    {Step::resistance, "resistance", "_panel_resistance", Gate::tip_resistance, false, make_resistance_panel},
    {Step::output_depths, "outdepths", "_panel_outdepths", Gate::py_output, false, make_output_depths_panel},
    {Step::loading, "loading", "_panel_loading", Gate::conventional, false, make_loading_panel},
    {Step::load_test, "loadtest", "_panel_loadtest", Gate::load_test, false, make_load_test_panel},
    {Step::lrfd, "lrfd", "_panel_lrfd", Gate::lrfd, false, make_lrfd_panel},
    {Step::analysis, "analysis", "_panel_analysis", Gate::always, false, make_analysis_panel},
    {Step::results, "results", "_panel_results", Gate::always, true, make_results_panel},
}};

inline constexpr const StepRow& step_row(Step step) { return STEPS[common::step_slot(step)]; }

// Steps offered nowhere; empty, so all 15 are offered.
const std::set<Step>& hidden_steps();

// Step gate: entry i is true when step i can be used.
using GateMap = std::array<bool, STEP_COUNT>;
// The gates of a project: each step's rule, and off for a hidden step.
GateMap step_gates(const core::Project& proj);
bool gate_open(Gate gate, const core::Project& proj);

// The panels of the step table.
panels::PanelRegistry standard_panels();

// The 3D camera's starting yaw and pitch, degrees.
inline constexpr double CAMERA_YAW0 = 34.0;
inline constexpr double CAMERA_PITCH0 = 22.0;

}  // namespace kelvara::ui::main_window
