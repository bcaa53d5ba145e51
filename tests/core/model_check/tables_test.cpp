/*
 * Pins the constant tables and code sets that the model checks share: soil and rock limits per
 * unit system, finding codes, dialog texts and material lists. Values are compared exactly and
 * lookups are tried with keys that must fail, so an edit to a table shows up here before it
 * changes a finding.
 */
#include "core/model_check/tables.h"

#include <gtest/gtest.h>

namespace kelvara::core::model_check {

using file_safety::counted_noun;

namespace {

// The computed entries must equal, to the last bit, the figures that the
// messages and comparisons of the soil rules were calibrated with (the laws'
// usual ranges are pinned with the laws).
TEST(ModelCheckTables, ComputedSoilFiguresAreExact) {
    struct Case {
        const char* name;
        double got;
        double want;
    };
    const Case cases[] = {
        {"_GAMMA_TANAH US lo", SOIL_GAMMA.at("US").lo, 0.011574074074074073},
        {"_GAMMA_TANAH US hi", SOIL_GAMMA.at("US").hi, 0.08101851851851852},
        {"_GAMMA_BATU US lo", ROCK_GAMMA.at("US").lo, 0.028935185185185185},
        {"_GAMMA_BATU US hi", ROCK_GAMMA.at("US").hi, 0.08680555555555555},
        {"_LIQ_MAKS US", LIQ_MAX.at("US"), 236.21999999999997},
        {"_GAMMA_TAMPIL US", GAMMA_DISPLAY.at("US").factor, 1.0 / 1728.0},
    };
    // EXPECT_EQ on doubles allows no tolerance. The wanted 236.21999999999997 is not the same
    // double as 236.22, so even reordering the arithmetic behind a table entry can fail this test.
    // The name is printed to identify the entry.
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

// Keys are case-sensitive. For an unknown unit system get returns a null pointer, while at throws
// KeyError.
TEST(ModelCheckTables, UnitSystemMapsKeepInsertionOrderAndRefuseOtherKeys) {
    EXPECT_EQ(SOIL_GAMMA.entries[0].first, "US");
    EXPECT_EQ(GAMMA_DISPLAY.at("SI").label, "kN/m3");
    EXPECT_EQ(SOIL_GAMMA.get("si"), nullptr);
    EXPECT_THROW((void)SOIL_GAMMA.at("metric"), KeyError);
}

// A shortened code such as STIFF-FW is not accepted as a data condition. The other two sets reject
// a known code with a suffix added.
TEST(ModelCheckTables, CodeSetsMatchExactlyOrByPrefixAsEachSetSays) {
    EXPECT_TRUE(is_data_condition_code("STIFF-FW-CU-LOW"));
    EXPECT_TRUE(is_data_condition_code("SOFT-CU-HIGH"));
    EXPECT_FALSE(is_data_condition_code("STIFF-FW"));
    EXPECT_TRUE(is_plain_postrun_code("ROCK-MODULUS-RATIO"));
    EXPECT_FALSE(is_plain_postrun_code("ROCK-MODULUS-RATIO-LOW"));
    EXPECT_TRUE(is_code_without_dialog("MPHI-EPS003"));
    EXPECT_FALSE(is_code_without_dialog("MPHI-EPS003-X"));
}

TEST(ModelCheckTables, DialogTextsEndWithTheirLastSentenceExceptTheDataConditionOne) {
    const std::string_view texts[] = {VORDA_DIALOG_NO_SOLUTION, VORDA_DIALOG_LENGTH_NO_SOLUTION,
                                      VORDA_DIALOG_R11,          VORDA_DIALOG_PLOT_OUTPUT,
                                      VORDA_DIALOG_LRFD_PASSED,   VORDA_DIALOG_MANY_WARNINGS,
                                      VORDA_DIALOG_CURVATURE,     VORDA_DIALOG_R45,
                                      VORDA_DIALOG_R48};
    for (std::string_view t : texts) EXPECT_EQ(t.back(), '.') << t;
    // This text ends in a blank line, so its last character is not a period and it cannot join the
    // array above.
    EXPECT_TRUE(VORDA_DIALOG_DATA_CONDITION.ends_with("as entered.\n\n"));
    EXPECT_EQ(VORDA_DIALOG_MANY_WARNINGS, "Warning\n\nSeveral warnings were generated.\n\nSee the report for details.");
}

TEST(ModelCheckTables, SectionSetsAndBindings) {
    EXPECT_TRUE(is_member(CONCRETE_MATERIALS, "oct_ps_void"));
    EXPECT_FALSE(is_member(CONCRETE_MATERIALS, "steel_pipe"));
    EXPECT_TRUE(is_member(STEEL_MATERIALS, "aisc_weak"));
    // Fixes which material stands last, so appending to the list breaks this line.
    EXPECT_EQ(REINFORCED_MATERIALS.back(), "round_casing_core");
    EXPECT_EQ(K::MODE_LRFD, "lrfd");
    EXPECT_EQ(counted_noun(2, "cycle"), "2 cycles");
    // Written as a subtraction because 9223372036854775808 does not fit in a long long, so the
    // minimum cannot be spelled as one negated literal.
    EXPECT_EQ(MIN_INT64, -9223372036854775807LL - 1);
    EXPECT_EQ(R10_TOL_LIMITS[1].second, 2.54e-06);
}

}  // namespace
}  // namespace kelvara::core::model_check

