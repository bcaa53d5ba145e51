#include "ui/panels/loading/loading_tables.h"

#include <string>

#include "core/units/units.h"

namespace kelvara::ui::panels::loading {

using core::Value;
using core::fieldspec::Choice;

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

const std::vector<Choice>& lrfd_type_choices() {
    static const std::vector<Choice> choices = {
        {Value(1), "1 \u2014 Dead (DL)"},          {Value(2), "2 \u2014 Live (LL)"},
        {Value(3), "3 \u2014 Earthquake (EQ)"},    {Value(4), "4 \u2014 Impact (IM)"},
        {Value(5), "5 \u2014 Wind (W)"},           {Value(6), "6 \u2014 Water (HW)"},
        {Value(7), "7 \u2014 Ice"},                {Value(8), "8 \u2014 Horiz. Soil (Hs)"},
        {Value(9), "9 \u2014 Live Roof (Lr)"},     {Value(10), "10 \u2014 Rain (Rn)"},
        {Value(11), "11 \u2014 Snow (Sn)"},        {Value(12), "12 \u2014 Temperature (Tm)"},
        {Value(13), "13 \u2014 Special (Sp)"},
    };
    return choices;
}

const std::array<SpecialAnalysisRow, 5> SPECIAL_ANALYSES = {{
    {"pushover", "Pushover", &core::SpecialAnalyses::pushover_enabled},
    {"buckling", "Pile Buckling", &core::SpecialAnalyses::buckling_enabled},
    {"stiffness", "Pile-Head Stiffness", &core::SpecialAnalyses::stiffness_enabled},
    {"varlen", "Variable Pile Length", &core::SpecialAnalyses::var_len_enabled},
    {"sheardemand", "Shear Demand Along Pile", &core::SpecialAnalyses::shear_demand_enabled},
}};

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

HeadValueMeaning head_value_meaning(std::int64_t load_type) {
    switch (load_type) {
    case 2:
    case 3: return {true, false};
    case 4: return {false, true};
    case 5: return {false, false};
    default: return {true, true};
    }
}

// Factor order: DL LL EQ IM W HW Ice Hs Lr Rn Sn Tm Sp.
const std::array<AciBaseRow, 16> ACI318_BASE = {{
    {"(9-1)", {1.4, 0, 0, 0, 0, 1.4, 0, 0, 0, 0, 0, 0, 0}},
    {"(9-2a) Roof", {1.2, 1.6, 0, 0, 0, 1.2, 0, 1.6, 0.5, 0, 0, 1.2, 0}},
    {"(9-2b) Snow", {1.2, 1.6, 0, 0, 0, 1.2, 0, 1.6, 0, 0, 0.5, 1.2, 0}},
    {"(9-2c) Rain", {1.2, 1.6, 0, 0, 0, 1.2, 0, 1.6, 0, 0.5, 0, 1.2, 0}},
    {"(9-3a) Live & Roof", {1.2, 1.0, 0, 0, 0, 0, 0, 0, 1.6, 0, 0, 0, 0}},
    {"(9-3b) Live & Rain", {1.2, 1.0, 0, 0, 0, 0, 0, 0, 0, 1.6, 0, 0, 0}},
    {"(9-3c) Live & Snow", {1.2, 1.0, 0, 0, 0, 0, 0, 0, 0, 0, 1.6, 0, 0}},
    {"(9-3d) Wind & Roof", {1.2, 0, 0, 0, 0.8, 0, 0, 0, 1.6, 0, 0, 0, 0}},
    {"(9-3e) Wind & Rain", {1.2, 0, 0, 0, 0.8, 0, 0, 0, 0, 1.6, 0, 0, 0}},
    {"(9-3f) Wind & Snow", {1.2, 0, 0, 0, 0.8, 0, 0, 0, 0, 0, 1.6, 0, 0}},
    {"(9-4a) Live roof", {1.2, 1.0, 0, 0, 1.6, 0, 0, 0, 0.5, 0, 0, 0, 0}},
    {"(9-4b) Snow", {1.2, 1.0, 0, 0, 1.6, 0, 0, 0, 0, 0, 0.5, 0, 0}},
    {"(9-4c) Rain", {1.2, 1.0, 0, 0, 1.6, 0, 0, 0, 0, 0.5, 0, 0, 0}},
    {"(9-5)", {1.2, 1.0, 1.0, 0, 0, 0, 0, 0, 0, 0, 0.2, 0, 0}},
    {"(9-6)", {0.9, 0, 0, 0, 1.6, 0, 0, 1.6, 0, 0, 0, 0, 0}},
    {"(9-7)", {0.9, 0, 1.0, 0, 0, 0, 0, 1.6, 0, 0, 0, 0, 0}},
}};

std::vector<core::LRFDCase> aci318_2008_cases() {
    std::vector<core::LRFDCase> cases;
    cases.reserve(2 * ACI318_BASE.size());
    for (const AciBaseRow& row : ACI318_BASE) {
        for (const bool ties : {true, false}) {
            core::LRFDCase c;
            c.name = "ACI318-2008 " + std::string(row.label) + " for " + (ties ? "ties" : "spirals");
            c.factors.clear();
            for (const double f : row.factors) c.factors.emplace_back(f);
            c.phi_flexure = ties ? 0.65 : 0.70;
            c.phi_shear = 0.85;
            cases.push_back(std::move(c));
        }
    }
    return cases;
}

}  // namespace kelvara::ui::panels::loading
