#include "core/model_check/tables.h"

#include <gtest/gtest.h>

namespace kelvara::core::model_check {

using file_safety::counted_noun;

namespace {

// The computed entries must equal, to the last bit, the figures that the
// messages and comparisons of the soil rules were calibrated with.
TEST(ModelCheckTables, ComputedSoilFiguresAreExact) {
    struct Case {
        const char* name;
        double got;
        double want;
    };
    const Case cases[] = {
        {"_PSF_KE_KPA", PSF_TO_KPA, 0.04788025898033584},
        {"stiff_clay_fw SI lo", soil_range("stiff_clay_fw")->ranges.at("SI").lo, 23.94012949016792},
        {"stiff_clay_fw SI hi", soil_range("stiff_clay_fw")->ranges.at("SI").hi, 383.0420718426867},
        {"clay US lo", soil_range("mod_stiff_clay_nfw")->ranges.at("US").lo, 3.4722222222222223},
        {"clay US hi", soil_range("stiff_clay_nfw")->ranges.at("US").hi, 55.55555555555556},
        {"_GAMMA_TANAH US lo", SOIL_GAMMA.at("US").lo, 0.011574074074074073},
        {"_GAMMA_TANAH US hi", SOIL_GAMMA.at("US").hi, 0.08101851851851852},
        {"_GAMMA_BATU US lo", ROCK_GAMMA.at("US").lo, 0.028935185185185185},
        {"_GAMMA_BATU US hi", ROCK_GAMMA.at("US").hi, 0.08680555555555555},
        {"_LIQ_MAKS US", LIQ_MAX.at("US"), 236.21999999999997},
        {"_VUGGY_QU SI hi", VUGGY_QU.at("SI").hi, 34473.786465841804},
        {"_SOFT_CU_MAKS SI", SOFT_CU_MAX.at("SI"), 59.850323725},
        {"_GAMMA_TAMPIL US", GAMMA_DISPLAY.at("US").factor, 1.0 / 1728.0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(ModelCheckTables, StiffClayWithFreeWaterRangeDiffersFromTheLiteralOnes) {
    // 23.94 kPa lies below the computed range and inside the literal ones.
    EXPECT_LT(23.94, soil_range("stiff_clay_fw")->ranges.at("SI").lo);
    EXPECT_GE(23.94, soil_range("stiff_clay_nfw")->ranges.at("SI").lo);
    EXPECT_GE(23.94, soil_range("mod_stiff_clay_nfw")->ranges.at("SI").lo);
}

TEST(ModelCheckTables, UnitSystemMapsKeepInsertionOrderAndRefuseOtherKeys) {
    EXPECT_EQ(SOIL_GAMMA.entries[0].first, "US");
    EXPECT_EQ(CU_LIMITS.entries[0].first, "SI");
    EXPECT_EQ(GAMMA_DISPLAY.at("SI").label, "kN/m3");
    EXPECT_EQ(SOIL_GAMMA.get("si"), nullptr);
    EXPECT_THROW((void)SOIL_GAMMA.at("metric"), KeyError);
    EXPECT_EQ(soil_range("soft_clay"), nullptr);
}

TEST(ModelCheckTables, RangeMessages) {
    ASSERT_EQ(RANGE_TEXTS().size(), SOIL_RANGES.size());
    for (std::size_t i = 0; i < SOIL_RANGES.size(); ++i)
        EXPECT_EQ(RANGE_TEXTS()[i].first, SOIL_RANGES[i].model);
    const RangeText& nfw = *range_text("stiff_clay_nfw");
    ASSERT_EQ(nfw.entries.size(), 4u);
    EXPECT_EQ(nfw.entries[0].system_of_units + nfw.entries[0].side, "SILOW");
    EXPECT_EQ(nfw.entries[1].system_of_units + nfw.entries[1].side, "SIHIGH");
    EXPECT_EQ(nfw.entries[2].system_of_units + nfw.entries[2].side, "USLOW");
    EXPECT_EQ(nfw.entries[3].system_of_units + nfw.entries[3].side, "USHIGH");
    EXPECT_EQ(nfw.at("SI", "LOW"),
              "The undrained shear strength of a stiff clay without free water layer is below the usual "
              "range (23.94 kPa).");
    EXPECT_EQ(range_text("weak_rock")->at("US", "HIGH"),
              "The uniaxial compressive strength of a weak rock layer is above the usual range (500 psi).");
    EXPECT_EQ(range_text("stiff_clay_fw")->at("US", "HIGH"),
              "The undrained shear strength of a stiff clay with free water layer is above the usual range "
              "(8,000 psf).");
    for (const auto& e : range_text("api_sand")->entries)
        EXPECT_EQ(e.message, "The friction angle of an API sand layer is outside the usual range of 20° to 48°.");
    EXPECT_EQ(range_text("sand_reese")->at("US", "LOW"),
              "The friction angle of a sand layer is outside the usual range of 20° to 48°.");
    EXPECT_THROW((void)nfw.at("SI", "MID"), KeyError);
}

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
    EXPECT_TRUE(VORDA_DIALOG_DATA_CONDITION.ends_with("as entered.\n\n"));
    EXPECT_EQ(VORDA_DIALOG_MANY_WARNINGS, "Warning\n\nSeveral warnings were generated.\n\nSee the report for details.");
}

TEST(ModelCheckTables, SectionSetsAndBindings) {
    EXPECT_TRUE(is_member(CONCRETE_MATERIALS, "oct_ps_void"));
    EXPECT_FALSE(is_member(CONCRETE_MATERIALS, "steel_pipe"));
    EXPECT_TRUE(is_member(STEEL_MATERIALS, "aisc_weak"));
    EXPECT_EQ(REINFORCED_MATERIALS.back(), "round_casing_core");
    EXPECT_EQ(K::MODE_LRFD, "lrfd");
    EXPECT_EQ(counted_noun(2, "cycle"), "2 cycles");
    EXPECT_EQ(MIN_INT64, -9223372036854775807LL - 1);
    EXPECT_EQ(R10_TOL_LIMITS[1].second, 2.54e-06);
}

}  // namespace
}  // namespace kelvara::core::model_check
