// The vocabulary of the loading steps: the pile-head load-type choices
// with the unit suffixes of their two head values, the LRFD load-type
// choices, the five special analyses the Loading step switches on, the
// pile-head stiffness curves, which head value of each load type is a
// shear or a moment, and the ACI 318-08 base combinations with the 32 LRFD
// presets made from them. The choice lists of the special settings dialogs
// live with those dialogs.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/fieldspec/fieldspec.h"
#include "core/project/records.h"

namespace kelvara::ui::panels::loading {

// Codes 1 to 5 with labels such as "V (kN) + M (kN·m)" in the suffixes of
// units (an unknown system takes the SI ones).
std::vector<core::fieldspec::Choice> load_type_choices(std::string_view units = "SI");

// Codes 1 to 13, "1 — Dead (DL)" ... "13 — Special (Sp)".
const std::vector<core::fieldspec::Choice>& lrfd_type_choices();

// The special analyses in the order the run and the result views read
// them: key, title, and the record's enable field.
struct SpecialAnalysisRow {
    std::string_view key;
    std::string_view title;
    bool core::SpecialAnalyses::*enabled;
};
extern const std::array<SpecialAnalysisRow, 5> SPECIAL_ANALYSES;
// The keys whose enable field is set, in that order.
std::vector<std::string_view> enabled_special_analyses(const core::SpecialAnalyses& special);

// The eight pile-head stiffness curves: key, title, branch ('y' imposed
// deflection, 'r' imposed rotation), term (1 shear, 2 moment) and abscissa
// ("abs", "V", "M").
struct StiffnessCurveRow {
    std::string_view key;
    std::string_view title;
    char branch;
    int term;
    std::string_view abscissa;
};
extern const std::array<StiffnessCurveRow, 8> STIFFNESS_CURVES;

// Which head value of a load type is an applied shear (first) and which an
// applied moment (second); a load type outside 1..5 reads as both.
struct HeadValueMeaning {
    bool first_is_shear;
    bool second_is_moment;
};
HeadValueMeaning head_value_meaning(std::int64_t load_type);

// One ACI 318-08 base combination: its label and one factor per category
// of LRFD_LOAD_TYPES.
struct AciBaseRow {
    std::string_view label;
    std::array<double, 13> factors;
};
extern const std::array<AciBaseRow, 16> ACI318_BASE;

// The 32 presets of "Load ACI318-2008 Combinations (32)": each base row for
// ties (phi_flexure 0.65), then for spirals (0.70), phi_shear 0.85.
std::vector<core::LRFDCase> aci318_2008_cases();

}  // namespace kelvara::ui::panels::loading
