/*
 * Checks the step table against the code that relies on it: builder names, panel builders and the
 * labels in validation messages. The table's order is the shared key. A step's position has to
 * agree with common::step_at and step_index, so moving a row breaks the fixed positions used here.
 */
#include <string>

#include <gtest/gtest.h>

#include "ui/main_window/step_table.h"

namespace kelvara::ui::main_window {
namespace {

TEST(StepTable, BuildersAreNamedByTheirStepKeys) {
    // A row with the key "project" must name its builder "_panel_project".
    for (const StepRow& row : STEPS) EXPECT_EQ(std::string(row.builder), "_panel_" + std::string(row.key));
    EXPECT_EQ(STEPS[0].key, "project");
    EXPECT_EQ(STEPS[10].key, "loading");
    EXPECT_EQ(STEPS[14].key, "results");
    EXPECT_TRUE(hidden_steps().empty());
}

TEST(StepTable, DefaultHooksHaveABuilderForEveryStepAndDrawHooksWhereTheModelIsDrawn) {
    const panels::PanelRegistry panels = standard_panels();
    for (std::size_t i = 0; i < STEPS.size(); ++i) {
        EXPECT_EQ(STEPS[i].step, common::step_at(static_cast<int>(i))) << i;
        EXPECT_TRUE(static_cast<bool>(panels[STEPS[i].step])) << i;
        // Positions 2 to 5 and 14 draw the model; a new step inserted before them shifts these
        // numbers.
        const bool has_draw = i == 2 || i == 3 || i == 4 || i == 5 || i == 14;
        EXPECT_EQ(STEPS[i].draws_model, has_draw) << i;
    }
}

TEST(StepTable, ValidationLinesNameTheStepAndFieldOfAMessage) {
    struct Case {
        const char* message;
        const char* line;
        int step;  // -1: none
    };
    // The name before the first dot or bracket picks the step and label, and the rest of the path
    // goes in brackets: "layers.0.thickness" gives Geometry, Soil Layers and "(0.thickness)". An
    // unknown name keeps its message and gets no step.
    const Case cases[] = {
        {"elevation_shift: must be a number",
         "\u2022  Output Depths \u25B8 Elevation Shift: enter a number (0 = no shift).", 9},
        {"water_table_depth: bad", "\u2022  Geometry \u25B8 Water table elevation: enter a number.", 3},
        {"pile_total_length: too short", "\u2022  Pile Sections \u25B8 Pile Sections: enter the section lengths.", 2},
        {"sections[2].params.fc: must be positive",
         "\u2022  Pile Sections \u25B8 Pile Sections ([2].params.fc): must be positive.", 2},
        {"layers.0.thickness: zero", "\u2022  Geometry \u25B8 Soil Layers (0.thickness): zero.", 3},
        {"lrfd_cases: empty", "\u2022  LRFD \u25B8 LRFD Load Cases: empty.", 12},
        {"unknown_field: odd", "\u2022  unknown_field: odd", -1},
        {"soils", "\u2022  Soil Parameters \u25B8 Soil Materials: .", 4},
    };
    for (const Case& c : cases) {
        const common::ValidationLine v = common::validation_line(c.message);
        EXPECT_EQ(v.text, c.line) << c.message;
        EXPECT_EQ(v.step ? common::step_index(*v.step) : -1, c.step) << c.message;
    }
}

}  // namespace
}  // namespace kelvara::ui::main_window
