// The window's data steps as values: the step enum in sidebar order, its
// index and label, and where the user edits each top-level project field
// (the step a report of invalid data points to). The step table of the main
// window adds the rest of a step's properties (gate, panel, drawing).
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <QString>

#include "drawing/common/palette.h"

namespace kelvara::ui::common {
using drawing::common::STEP_COUNT;

// The data steps in the order the sidebar lists them.
enum class Step : int {
    project,
    options,
    sections,
    geometry,
    soil_params,
    assign,
    slope,
    modifiers,
    resistance,
    output_depths,
    loading,
    load_test,
    lrfd,
    analysis,
    results,
};

// The position of a step in the sidebar, 0 to STEP_COUNT - 1.
constexpr int step_index(Step step) { return static_cast<int>(step); }
constexpr std::size_t step_slot(Step step) { return static_cast<std::size_t>(step); }
// The step at a position; positions outside 0 to STEP_COUNT - 1 are brought
// to the nearest step.
constexpr Step step_at(int index) {
    return static_cast<Step>(index < 0 ? 0 : index >= STEP_COUNT ? STEP_COUNT - 1 : index);
}
// Every step in order.
inline constexpr std::array<Step, STEP_COUNT> ALL_STEPS = {
    Step::project,    Step::options, Step::sections,      Step::geometry, Step::soil_params,
    Step::assign,     Step::slope,   Step::modifiers,     Step::resistance, Step::output_depths,
    Step::loading,    Step::load_test, Step::lrfd,        Step::analysis, Step::results,
};

// The step's label ("Pile Sections").
QString step_label(Step step);

// Where the user edits a top-level project field.
struct FieldStep {
    std::string_view field;
    Step step;
    std::string_view label;
    std::string_view hint;
};
inline constexpr std::array<FieldStep, 19> FIELD_STEPS = {{
    {"elevation_shift", Step::output_depths, "Elevation Shift", "enter a number (0 = no shift)"},
    {"pile_head_above_ground", Step::sections, "Pile Length Above Ground (free)",
     "enter a number (0 = pile head at the ground surface)"},
    {"pile_total_length", Step::sections, "Pile Sections", "enter the section lengths"},
    {"ground_slope_angle", Step::slope, "Ground Slope Angle (Right)", "enter an angle (0 = level ground)"},
    {"ground_slope_angle_left", Step::slope, "Ground Slope Angle (Left)", "enter an angle (0 = level ground)"},
    {"pile_batter_angle", Step::slope, "Pile Batter Angle", "enter an angle (0 = vertical pile)"},
    {"water_table_depth", Step::geometry, "Water table elevation", "enter a number"},
    {"sections", Step::sections, "Pile Sections", ""},
    {"layers", Step::geometry, "Soil Layers", ""},
    {"soils", Step::soil_params, "Soil Materials", ""},
    {"py_modifiers", Step::modifiers, "p-y Modifiers", ""},
    {"tip_shear_curve", Step::resistance, "Tip Shear Resistance", ""},
    {"tip_moment_curve", Step::resistance, "Tip Moment Resistance", ""},
    {"side_resistance", Step::resistance, "Side Resistance", ""},
    {"output_depths", Step::output_depths, "Output Depths of p-y Curves", ""},
    {"pile_head_loads", Step::loading, "Pile Head Loads", ""},
    {"distributed_loads", Step::loading, "Distributed Loads", ""},
    {"lrfd_loads", Step::lrfd, "LRFD Loads", ""},
    {"lrfd_cases", Step::lrfd, "LRFD Load Cases", ""},
}};

// The entry of a field, or nothing.
std::optional<FieldStep> field_step(std::string_view field);

// The list line of one validation message "path: text" for the report of
// invalid project data, and the step the line points to when it has one.
struct ValidationLine {
    std::string text;
    std::optional<Step> step;
};
ValidationLine validation_line(std::string_view message);

}  // namespace kelvara::ui::common
