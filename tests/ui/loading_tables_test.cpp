// The Loading step's vocabulary: load-type labels per unit system, the
// special-analysis table, the head values' meaning.
#include <gtest/gtest.h>

#include "ui/panels/loading/loading_tables.h"

namespace kelvara::ui::panels::loading {
namespace {

// Keeps the order of the choices, so comparing two results checks the sequence as well as the
// wording.
std::vector<std::string> labels(const std::vector<core::fieldspec::Choice>& choices) {
    std::vector<std::string> out;
    for (const auto& c : choices) out.push_back(c.label);
    return out;
}

TEST(LoadTypeChoices, LabelsCarryTheSuffixesOfTheSystemAndUnknownSystemsReadAsSi) {
    EXPECT_EQ(labels(load_type_choices("SI")),
              (std::vector<std::string>{"V (kN) + M (kN\u00b7m)", "V (kN) + S (rad)", "V (kN) + k\u03b8 (kN\u00b7m/rad)",
                                        "y (m) + M (kN\u00b7m)", "y (m) + S (rad)"}));
    EXPECT_EQ(labels(load_type_choices("US")),
              (std::vector<std::string>{"V (lbs) + M (in\u00b7lbs)", "V (lbs) + S (rad)",
                                        "V (lbs) + k\u03b8 (in\u00b7lbs/rad)", "y (in) + M (in\u00b7lbs)",
                                        "y (in) + S (rad)"}));
    // A system that is neither SI nor US must still give a full list, not an empty one.
    EXPECT_EQ(labels(load_type_choices("XX")), labels(load_type_choices("SI")));
    const auto codes = load_type_choices("SI");
    // The codes run from 1 in list order, so the choice at index 0 has code 1 and the one at index
    // 4 code 5. Reordering the list would break this.
    for (std::size_t i = 0; i < codes.size(); ++i) EXPECT_EQ(codes[i].value.to_double(), static_cast<double>(i + 1));
}

TEST(SpecialAnalysesTable, EnabledKeysComeInTableOrder) {
    core::SpecialAnalyses s;
    EXPECT_TRUE(enabled_special_analyses(s).empty());
    // The variable-length flag is set first, yet "pushover" leads the result: the order comes from
    // the table.
    s.var_len_enabled = true;
    s.pushover_enabled = true;
    s.shear_demand_enabled = true;
    EXPECT_EQ(enabled_special_analyses(s), (std::vector<std::string_view>{"pushover", "varlen", "sheardemand"}));
}

TEST(HeadValueMeaning, ShearAndMomentCellsByLoadType) {
    struct Row {
        std::int64_t type;
        bool shear;
        bool moment;
    };
    // The first value is a shear for types 1 to 3, the second a moment for types 1 and 4. Type 9
    // is no known code and reads as type 1 does.
    for (const Row r : {Row{1, true, true}, Row{2, true, false}, Row{3, true, false}, Row{4, false, true},
                        Row{5, false, false}, Row{9, true, true}}) {
        EXPECT_EQ(head_value_meaning(r.type).first_is_shear, r.shear) << r.type;
        EXPECT_EQ(head_value_meaning(r.type).second_is_moment, r.moment) << r.type;
    }
}

}  // namespace
}  // namespace kelvara::ui::panels::loading
