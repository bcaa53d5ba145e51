// The tables that drive the main window: the 15 data steps in order (the
// step index the whole window uses), the steps hidden from the user, the
// map from a project field to the step where it is edited, the camera's
// starting angles, and the per-step hooks a panel set offers.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <set>
#include <string_view>

#include "ui/common/palette.h"

class QWidget;

namespace kelvara::ui::main_window {

class MainWindow;

using common::STEP_COUNT;

struct StepRow {
    std::string_view key;
    std::string_view builder;
};

// The data steps in order: (step key, name of the panel builder).
inline constexpr std::array<StepRow, STEP_COUNT> PANELS = {{
    {"project", "_panel_project"},       {"options", "_panel_options"},
    {"sections", "_panel_sections"},     {"geometry", "_panel_geometry"},
    {"soilparams", "_panel_soilparams"}, {"assign", "_panel_assign"},
    {"slope", "_panel_slope"},           {"modifiers", "_panel_modifiers"},
    {"resistance", "_panel_resistance"}, {"outdepths", "_panel_outdepths"},
    {"loading", "_panel_loading"},       {"loadtest", "_panel_loadtest"},
    {"lrfd", "_panel_lrfd"},             {"analysis", "_panel_analysis"},
    {"results", "_panel_results"},
}};

inline constexpr int STEP_PROJECT = 0;
inline constexpr int STEP_SECTIONS = 2;
inline constexpr int STEP_LOADING = 10;
inline constexpr int STEP_RESULTS = 14;

// Steps offered nowhere; empty, so all 15 are offered.
const std::set<int>& hidden_steps();

// Where the user edits a top-level project field.
struct FieldStep {
    std::string_view field;
    int step;
    std::string_view label;
    std::string_view hint;
};
inline constexpr std::array<FieldStep, 19> FIELD_STEPS = {{
    {"elevation_shift", 9, "Elevation Shift", "enter a number (0 = no shift)"},
    {"pile_head_above_ground", 2, "Pile Length Above Ground (free)",
     "enter a number (0 = pile head at the ground surface)"},
    {"pile_total_length", 2, "Pile Sections", "enter the section lengths"},
    {"ground_slope_angle", 6, "Ground Slope Angle (Right)", "enter an angle (0 = level ground)"},
    {"ground_slope_angle_left", 6, "Ground Slope Angle (Left)", "enter an angle (0 = level ground)"},
    {"pile_batter_angle", 6, "Pile Batter Angle", "enter an angle (0 = vertical pile)"},
    {"water_table_depth", 3, "Water table elevation", "enter a number"},
    {"sections", 2, "Pile Sections", ""},
    {"layers", 3, "Soil Layers", ""},
    {"soils", 4, "Soil Materials", ""},
    {"py_modifiers", 7, "p-y Modifiers", ""},
    {"tip_shear_curve", 8, "Tip Shear Resistance", ""},
    {"tip_moment_curve", 8, "Tip Moment Resistance", ""},
    {"side_resistance", 8, "Side Resistance", ""},
    {"output_depths", 9, "Output Depths of p-y Curves", ""},
    {"pile_head_loads", 10, "Pile Head Loads", ""},
    {"distributed_loads", 10, "Distributed Loads", ""},
    {"lrfd_loads", 12, "LRFD Loads", ""},
    {"lrfd_cases", 12, "LRFD Load Cases", ""},
}};

// The entry of a field, or nothing.
std::optional<FieldStep> field_step(std::string_view field);

// The list line of one validation message "path: text" for the report of
// invalid project data, and the step the line points to when it has one.
struct ValidationLine {
    std::string text;
    std::optional<int> step;
};
ValidationLine validation_line(std::string_view message);

// The 3D camera's starting yaw and pitch, degrees.
inline constexpr double K3D_YAW0 = 34.0;
inline constexpr double K3D_PITCH0 = 22.0;

// A step's hooks; an empty optional hook is skipped, an empty builder makes
// the window's construction fail.
using StepHook = std::function<void(MainWindow&)>;
struct StepHooks {
    std::function<QWidget*(MainWindow&)> build;
    StepHook fill;
    StepHook on_show;
    StepHook draw;
};

// Everything the frame calls of the panels and drawings.
struct WindowHooks {
    std::array<StepHooks, STEP_COUNT> steps;
    // The 2D schematic and the 3D view; empty: the window's own stand-ins.
    StepHook draw_geometry;
    StepHook draw_3d;
    // The Loading panel's mode gates of its tabs and cards.
    StepHook apply_mode_feature_gates;
    // Schedules the canvas shift that keeps the loads clear of the Loading pop-up.
    StepHook schedule_show_loads;
    // The sections panel's edit of the table's current row.
    StepHook sec_edit;
    // Moves the canvas back from the Loading panel's shift unless the user
    // panned or zoomed meanwhile (after the Loading pop-up hides).
    StepHook restore_load_shift;
    // The Results step's one-line summary of the window's results (after a
    // step pop-up's Cancel brought results back).
    StepHook update_result_summary;
};

// The hooks of the panels that exist today: a plain "StepPanel" per step
// (the sections step also holds the sections table), draw hooks on the
// steps that have one.
WindowHooks default_window_hooks();

}  // namespace kelvara::ui::main_window
