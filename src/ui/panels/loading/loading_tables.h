// The vocabulary of the Loading step: the pile-head load-type choices with
// the unit suffixes of their two head values, the five special analyses the
// Loading step switches on, the pile-head stiffness curves, and which head
// value of each load type is a shear or a moment. The choice lists of the
// special settings dialogs live with those dialogs, the LRFD vocabulary
// with the LRFD step (panels/lrfd).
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

}  // namespace kelvara::ui::panels::loading
