// The factored LRFD combinations: sums per category, defaults of zero
// fields, the batter rule, factored distributed loads and the formula text.
#include <gtest/gtest.h>

#include <cmath>

#include "core/base/settings.h"
#include "core/lrfd/lrfd_combinations.h"
#include "core/soil_physics/loading.h"

namespace kelvara::core::special {

using lrfd::combination_map;
using lrfd::lrfd_combinations;

namespace {

// The arguments run shear, moment, axial. The distributed load stays switched off, so a test that
// wants one sets the flag and the segments itself.
LRFDLoad applied_load(std::int64_t type_code, double V, double M = 0.0, double P = 0.0) {
    LRFDLoad l;
    l.type_index = type_code;
    l.shear = V;
    l.moment = M;
    l.axial = P;
    return l;
}

// Factors are matched to load categories by position: the first belongs to DL, the second to LL.
LRFDCase lrfd_case(List load_factors, double phif = 0.9, double phiv = 0.85) {
    LRFDCase c;
    c.factors = std::move(load_factors);
    c.phi_flexure = phif;
    c.phi_shear = phiv;
    return c;
}

TEST(LrfdCombinations, NoCombinationsGiveNothing) {
    Project p;
    p.lrfd_loads = {applied_load(1, 10.0)};
    EXPECT_TRUE(lrfd_combinations(p).empty());
}

TEST(LrfdCombinations, NoLoadsGiveZeroForcesAndTheFormulaStillListsFactors) {
    Project p;
    p.lrfd_cases = {lrfd_case({1.2, 1.6})};
    const auto kb = lrfd_combinations(p);
    ASSERT_EQ(kb.size(), 1u);
    // The sign bit is checked because -0.0 compares equal to 0.0 and would slip past the equality,
    // yet could show up as a minus sign in output.
    for (double x : {kb[0].V, kb[0].horizontal, kb[0].vertical, kb[0].M, kb[0].axial}) {
        EXPECT_EQ(x, 0.0);
        EXPECT_FALSE(std::signbit(x));
    }
    EXPECT_TRUE(kb[0].dist.empty());
    // The formula is built from the factors alone, so it lists categories that have no load.
    EXPECT_EQ(kb[0].formula, "1.20*DL + 1.60*LL");
}

TEST(LrfdCombinations, CategorySumsAndSkippedCategories) {
    Project p;
    // The two large loads of 999 have types outside the categories, so one counted by mistake
    // would swamp the sums.
    p.lrfd_loads = {applied_load(1, 10.0, 1.0, 100.0), applied_load(0, 20.0), applied_load(14, 999.0), applied_load(-1, 999.0),
                    applied_load(2, 5.0, 2.0, 50.0)};
    // The first combination has no factor for LL, so the type 2 load adds nothing to it. The
    // second has fifteen factors, with 7.0 in the fourteenth and fifteenth places.
    p.lrfd_cases = {lrfd_case({1.2}), lrfd_case({1.2, 1.6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7.0, 7.0})};
    const auto kb = lrfd_combinations(p);
    ASSERT_EQ(kb.size(), 2u);
    // (10 + 20) x 1.2 = 36: loads of one category are summed before or while the factor is
    // applied, and the 5 of LL is absent.
    EXPECT_EQ(kb[0].horizontal, 36.0);  // type 0 counts as DL; 14 and -1 are skipped
    EXPECT_EQ(kb[0].V, 36.0);
    EXPECT_EQ(kb[0].M, 1.2);
    EXPECT_EQ(kb[0].vertical, 120.0);
    EXPECT_EQ(kb[0].axial, 120.0);
    EXPECT_EQ(kb[0].formula, "1.20*DL");
    EXPECT_EQ(kb[1].horizontal, 36.0 + 8.0);  // the factors past the thirteenth play no part
    EXPECT_EQ(kb[1].formula, "1.20*DL + 1.60*LL");
}

TEST(LrfdCombinations, ZeroResistanceFactorsTakeTheirDefaults) {
    Project p;
    p.lrfd_cases = {lrfd_case({}, 0.0, 0.0), lrfd_case({}, 1.3, 0.7)};
    const auto kb = lrfd_combinations(p);
    // A zero resistance factor is read as not given. Other values are kept as entered, even 1.3,
    // which is above one.
    EXPECT_EQ(kb[0].phi_flexure, 0.9);
    EXPECT_EQ(kb[0].phi_shear, 0.85);
    EXPECT_EQ(kb[1].phi_flexure, 1.3);
    EXPECT_EQ(kb[1].phi_shear, 0.7);
    EXPECT_EQ(kb[0].formula, "");
}

TEST(LrfdCombinations, BatterRuleAndGeneration) {
    Project p;
    p.lrfd_loads = {applied_load(1, 100.0, 0.0, 500.0)};
    p.lrfd_cases = {lrfd_case({1.0})};
    p.pile_batter_angle = 10.0;
    p.options.incl_batter_slope = true;
    auto kb = lrfd_combinations(p);
    // 100 cos 10 + 500 sin 10 = 98.48 + 86.82 = 185.30. Only V is turned to the pile axis; the
    // horizontal and vertical sums stay as applied.
    EXPECT_EQ(kb[0].V, 185.30486413468597);
    EXPECT_EQ(kb[0].horizontal, 100.0);
    EXPECT_EQ(kb[0].vertical, 500.0);
    EXPECT_EQ(kb[0].axial, 500.0);
    {
        // With this setting off the axial force is the vertical load times the cosine, 500 cos 10
        // = 492.40, with no share from the horizontal load. The override lasts only to the end of
        // the block, so the later checks see the earlier setting again.
        settings::ScopedOverride o(soil_physics::PY_2026, false);
        EXPECT_EQ(lrfd_combinations(p)[0].axial, 492.403876506104);
    }
    p.pile_batter_angle = -10.0;
    // 98.48 - 86.82 leaves about 11.66.
    EXPECT_LT(lrfd_combinations(p)[0].V, 100.0);  // the angle enters with its sign
    p.pile_batter_angle = 0.0;
    EXPECT_EQ(lrfd_combinations(p)[0].V, 100.0);
    p.pile_batter_angle = 10.0;
    p.options.incl_batter_slope = false;
    kb = lrfd_combinations(p);
    EXPECT_EQ(kb[0].V, 100.0);
    EXPECT_EQ(kb[0].axial, 500.0);
}

TEST(LrfdCombinations, FactoredDistributedLoadsAreNewRecords) {
    Project p;
    LRFDLoad dl = applied_load(1, 0.0);
    dl.use_dist_load = true;
    // A segment holds top depth, top load, bottom depth, bottom load. The factor 1.5 scales the
    // loads 2 and 4 to 3 and 6 and leaves the depths 0 and 5 alone.
    dl.dist_segments = {{0.0, 2.0, 5.0, 4.0}};
    LRFDLoad flag_off = applied_load(1, 0.0);  // flag off: its segments are not used
    flag_off.dist_segments = {{0.0, 9.0, 1.0, 9.0}};
    LRFDLoad ll = applied_load(2, 0.0);
    ll.use_dist_load = true;
    ll.dist_segments = {{1.0, 1.0, 2.0, 1.0}};
    p.lrfd_loads = {dl, flag_off, ll};
    // The factor 0 for LL drops its segment altogether instead of adding one with zero load, so a
    // single segment remains.
    p.lrfd_cases = {lrfd_case({1.5, 0.0})};
    auto kb = lrfd_combinations(p);
    ASSERT_EQ(kb[0].dist.size(), 1u);
    EXPECT_EQ(kb[0].dist[0], (DistLoadSegment{0.0, 3.0, 5.0, 6.0}));
    // Changing the result must not reach back into the project, whose own segment still starts at
    // 2.
    kb[0].dist[0].w_top = 100.0;
    EXPECT_EQ(p.lrfd_loads[0].dist_segments[0].w_top, 2.0);
}

TEST(LrfdCombinations, FormulaText) {
    struct Scenario {
        List load_factors;
        const char* formula;
    };
    // Factors are listed when they are not practically zero: 0.001 appears although it prints as
    // 0.00, while 1e-13 is left out. A negative factor keeps its sign after the plus, and 0.125
    // prints as 0.12.
    const Scenario cases[] = {
        {{1.2, 1.6, 0, 0, 0, 0, 0, 0, 0.5}, "1.20*DL + 1.60*LL + 0.50*Lr"},
        {{1.2, 0, 0, 0, -0.9}, "1.20*DL + -0.90*W"},
        {{0.125, 0.001}, "0.12*DL + 0.00*LL"},
        {{1e-13, 0.0}, ""},
    };
    for (const auto& k : cases) {
        Project p;
        p.lrfd_cases = {lrfd_case(k.load_factors)};
        EXPECT_EQ(lrfd_combinations(p)[0].formula, k.formula);
    }
}

TEST(LrfdCombinations, MapFormKeepsTheKeyOrder) {
    Project p;
    p.lrfd_cases = {lrfd_case({1.0})};
    const Map m = combination_map(lrfd_combinations(p)[0]);
    EXPECT_EQ(m.keys(), (std::vector<std::string>{"name", "phi_flexure", "phi_shear", "V", "horizontal",
                                                  "vertical", "M", "axial", "dist", "formula"}));
    EXPECT_EQ(m.at("name").as_text(), "Strength I");
}

}  // namespace
}  // namespace kelvara::core::special
