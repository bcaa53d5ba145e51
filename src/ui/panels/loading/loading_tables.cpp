/*
 * Holds the fixed choices the Loading step looks up: labels of the head load types, special
 * analyses with their enable fields, and stiffness curves. The functions keep no state; the labels
 * fetch their unit texts at each call, while the other answers come from constant rows or a
 * switch.
 */
#include "ui/panels/loading/loading_tables.h"

#include <string>

#include "core/units/units.h"

namespace kelvara::ui::panels::loading {

using core::Value;
using core::fieldspec::Choice;

// Only the labels vary with the units; the codes stay 1 to 5. With kN and kN·m, code 3 reads "V
// (kN) + kθ (kN·m/rad)".
std::vector<Choice> load_type_choices(std::string_view units) {
    const std::string f = core::units::u(units, "force");
    const std::string m = core::units::u(units, "moment");
    const std::string len = core::units::u(units, "length");
    return {
        {Value(1), "V (" + f + ") + M (" + m + ")"},
        {Value(2), "V (" + f + ") + S (rad)"},
        {Value(3), "V (" + f + ") + k\u03b8 (" + m + "/rad)"},
        {Value(4), "y (" + len + ") + M (" + m + ")"},
        {Value(5), "y (" + len + ") + S (rad)"},
    };
}

const std::array<SpecialAnalysisRow, 5> SPECIAL_ANALYSES = {{
    {"pushover", "Pushover", &core::SpecialAnalyses::pushover_enabled},
    {"buckling", "Pile Buckling", &core::SpecialAnalyses::buckling_enabled},
    {"stiffness", "Pile-Head Stiffness", &core::SpecialAnalyses::stiffness_enabled},
    {"varlen", "Variable Pile Length", &core::SpecialAnalyses::var_len_enabled},
    {"sheardemand", "Shear Demand Along Pile", &core::SpecialAnalyses::shear_demand_enabled},
}};

// The returned views point at the literals of SPECIAL_ANALYSES, so they stay valid after special
// is gone; with nothing enabled the list is empty.
std::vector<std::string_view> enabled_special_analyses(const core::SpecialAnalyses& special) {
    std::vector<std::string_view> keys;
    for (const SpecialAnalysisRow& row : SPECIAL_ANALYSES)
        if (special.*row.enabled) keys.push_back(row.key);
    return keys;
}

const std::array<StiffnessCurveRow, 8> STIFFNESS_CURVES = {{
    {"k22_y", "K22 vs. Deflection", 'y', 1, "abs"},
    {"k32_y", "K32 vs. Deflection", 'y', 2, "abs"},
    {"k23_r", "K23 vs. Rotation", 'r', 1, "abs"},
    {"k33_r", "K33 vs. Rotation", 'r', 2, "abs"},
    {"k22_v", "K22 vs. Shear", 'y', 1, "V"},
    {"k23_v", "K23 vs. Shear", 'r', 1, "V"},
    {"k32_m", "K32 vs. Moment", 'y', 2, "M"},
    {"k33_m", "K33 vs. Moment", 'r', 2, "M"},
}};

// Code 4 gives {false, true}: its first value is a deflection, its second a moment. Code 1 has no
// case of its own and is answered by default.
HeadValueMeaning head_value_meaning(std::int64_t load_type) {
    switch (load_type) {
    case 2:
    case 3: return {true, false};
    case 4: return {false, true};
    case 5: return {false, false};
    default: return {true, true};
    }
}

}  // namespace kelvara::ui::panels::loading
