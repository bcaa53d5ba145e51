// The loading steps' vocabulary: load-type labels per unit system, the 32
// ACI 318-08 presets, the special-analysis table, the head values' meaning.
#include <gtest/gtest.h>

#include "ui/panels/loading/loading_tables.h"

namespace kelvara::ui::panels::loading {
namespace {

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
    EXPECT_EQ(labels(load_type_choices("XX")), labels(load_type_choices("SI")));
    const auto codes = load_type_choices("SI");
    for (std::size_t i = 0; i < codes.size(); ++i) EXPECT_EQ(codes[i].value.to_double(), static_cast<double>(i + 1));
}

TEST(LrfdTypeChoices, ThirteenCodesInTheOrderOfTheLoadTypes) {
    const auto& c = lrfd_type_choices();
    ASSERT_EQ(c.size(), 13U);
    EXPECT_EQ(c.front().label, "1 \u2014 Dead (DL)");
    EXPECT_EQ(c[7].label, "8 \u2014 Horiz. Soil (Hs)");
    EXPECT_EQ(c.back().label, "13 \u2014 Special (Sp)");
}

// Factor order: DL LL EQ IM W HW Ice Hs Lr Rn Sn Tm Sp.
struct Preset {
    std::size_t index;
    const char* name;
    double phi_flexure;
    std::array<double, 13> factors;
};

TEST(Aci318Presets, ThirtyTwoCombinationsTiesBeforeSpirals) {
    const std::vector<core::LRFDCase> cases = aci318_2008_cases();
    ASSERT_EQ(cases.size(), 32U);
    const Preset expected[] = {
        {0, "ACI318-2008 (9-1) for ties", 0.65, {1.4, 0, 0, 0, 0, 1.4, 0, 0, 0, 0, 0, 0, 0}},
        {1, "ACI318-2008 (9-1) for spirals", 0.70, {1.4, 0, 0, 0, 0, 1.4, 0, 0, 0, 0, 0, 0, 0}},
        {3, "ACI318-2008 (9-2a) Roof for spirals", 0.70, {1.2, 1.6, 0, 0, 0, 1.2, 0, 1.6, 0.5, 0, 0, 1.2, 0}},
        {14, "ACI318-2008 (9-3d) Wind & Roof for ties", 0.65, {1.2, 0, 0, 0, 0.8, 0, 0, 0, 1.6, 0, 0, 0, 0}},
        {26, "ACI318-2008 (9-5) for ties", 0.65, {1.2, 1.0, 1.0, 0, 0, 0, 0, 0, 0, 0, 0.2, 0, 0}},
        {31, "ACI318-2008 (9-7) for spirals", 0.70, {0.9, 0, 1.0, 0, 0, 0, 0, 1.6, 0, 0, 0, 0, 0}},
    };
    for (const Preset& e : expected) {
        const core::LRFDCase& c = cases[e.index];
        EXPECT_EQ(c.name, e.name);
        EXPECT_EQ(c.phi_flexure, e.phi_flexure) << e.name;
        EXPECT_EQ(c.phi_shear, 0.85) << e.name;
        ASSERT_EQ(c.factors.size(), 13U) << e.name;
        for (std::size_t i = 0; i < 13; ++i) EXPECT_EQ(c.factor_at(i), e.factors[i]) << e.name << " factor " << i;
    }
    // IM, Ice and Sp carry no factor in any combination.
    for (const core::LRFDCase& c : cases)
        for (const std::size_t i : {3U, 6U, 12U}) EXPECT_EQ(c.factor_at(i), 0.0) << c.name;
}

TEST(SpecialAnalysesTable, EnabledKeysComeInTableOrder) {
    core::SpecialAnalyses s;
    EXPECT_TRUE(enabled_special_analyses(s).empty());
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
    for (const Row r : {Row{1, true, true}, Row{2, true, false}, Row{3, true, false}, Row{4, false, true},
                        Row{5, false, false}, Row{9, true, true}}) {
        EXPECT_EQ(head_value_meaning(r.type).first_is_shear, r.shear) << r.type;
        EXPECT_EQ(head_value_meaning(r.type).second_is_moment, r.moment) << r.type;
    }
}

}  // namespace
}  // namespace kelvara::ui::panels::loading
