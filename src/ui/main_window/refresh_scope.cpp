#include "ui/main_window/refresh_scope.h"

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/project/reflect.h"
#include "core/project/same_saved.h"

namespace kelvara::ui::main_window {

namespace {

using common::Step;
using Fields = std::vector<std::string_view>;

// The pile's own measures, which every panel that shows depths reads.
const Fields PILE = {"pile_total_length", "top_elevation", "pile_head_above_ground", "water_table_depth",
                     "elevation_shift"};

struct StepParts {
    Step step;
    // Empty: the panel shows summaries of the whole project (the loads'
    // special analyses, the combinations, the run's inputs), so every
    // change reaches it.
    Fields own;
    bool pile = false;
};

// Each panel with the parts its fill reads besides the options, which
// reach every panel.
const std::array<StepParts, drawing::common::STEP_COUNT> STEP_PARTS = {{
    {Step::project, {"info"}},
    {Step::options, {}},
    {Step::sections, {"sections", "nonlinear_ei"}, true},
    {Step::geometry, {"layers", "soils"}, true},
    {Step::soil_params, {"soils", "layers"}, true},
    {Step::assign, {"soils", "layers"}, true},
    {Step::slope,
     {"ground_slope_angle", "ground_slope_angle_left", "slope_left_enabled", "pile_batter_angle",
      "slope_in_direction_of_loading"}},
    {Step::modifiers, {"py_modifiers", "layers", "soils"}, true},
    {Step::resistance, {"tip_shear_curve", "tip_moment_curve", "side_resistance"}},
    {Step::output_depths, {"output_depths", "layers"}, true},
    {Step::loading, {}},
    {Step::load_test, {"load_test"}},
    {Step::lrfd, {}},
    {Step::analysis, {}},
    {Step::results, {}},
}};

std::size_t field_slot(std::string_view name) {
    const auto& fields = core::project::Reflect<core::Project>::info().fields;
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == name) return i;
    throw std::logic_error("no project field " + std::string(name));
}

// Per step, the bits of its parts; none set for a step every change reaches.
using Mask = std::bitset<64>;
const std::array<Mask, drawing::common::STEP_COUNT>& step_masks() {
    static const std::array<Mask, drawing::common::STEP_COUNT> masks = [] {
        std::array<Mask, drawing::common::STEP_COUNT> out{};
        for (const StepParts& row : STEP_PARTS) {
            Mask& m = out[common::step_slot(row.step)];
            for (std::string_view name : row.own) m.set(field_slot(name));
            if (row.pile)
                for (std::string_view name : PILE) m.set(field_slot(name));
        }
        return out;
    }();
    return masks;
}

}  // namespace

ChangedParts ChangedParts::between(const core::Project& before, const core::Project& after) {
    const core::project::ConstRecordRef a(before);
    const core::project::ConstRecordRef b(after);
    const auto& fields = a.info().fields;
    static_assert(MAX_FIELDS == 64);
    if (fields.size() > MAX_FIELDS) return every();
    ChangedParts out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (core::project::same_saved_field(fields[i], a, b)) continue;
        // The options carry the units, the mode and the steps' gates; the
        // blank mark empties every field of a new project.
        if (fields[i].is_private() || fields[i].name == "options") return every();
        out.fields_.set(i);
    }
    return out;
}

ChangedParts ChangedParts::every() {
    ChangedParts out;
    out.everything_ = true;
    return out;
}

bool ChangedParts::reach(Step step) const {
    if (everything_) return true;
    if (fields_.none()) return false;
    const Mask& mask = step_masks()[common::step_slot(step)];
    return mask.none() || (mask & fields_).any();
}

}  // namespace kelvara::ui::main_window
