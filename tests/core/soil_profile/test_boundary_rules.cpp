/*
 * Checks which material a pile node gets when it lies on or next to a layer boundary: none, an
 * averaged copy, or one of the two neighbours unchanged. Most tests build a two-row table, ask at
 * or near the shared depth, and read the parameters of the returned material. A null result means
 * that the rule does not apply. A lower row marked as a continuation belongs to the same file
 * layer, so its top is not treated as a boundary. The last test covers a separate rule, which
 * compares the top and bottom dimensions of a section.
 */
#include "core/soil_profile/boundary_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/soil_profile/switches.h"
#include "table_fixtures.h"

namespace kelvara::core::soil_profile {
namespace {

using testkit::continues;
using testkit::mat;
using testkit::layers_from;

// Reads a parameter as a real, so integer and real storage compare alike; checks that care about
// the stored type compare a Value instead.
double prm(const MatRef& m, const char* k) { return m->params.at(k).to_double(); }

// The order of the layers matters: small-strain sand must be the lower one, under a different
// model. The depth has a tolerance: 5e-10 below the boundary still counts, 2e-09 does not. A
// missing upper material, a continuation or depth 0 gives false.
TEST(NullSpring, SmallStrainSandBelowAnotherModel) {
    auto sss = mat("small_strain_sand", {{"phi", 35}});
    struct Scenario {
        MatRef top_end, bottom_end;
        double z;
        bool ya;
    };
    const Scenario cases[] = {
        {mat("soft_clay", {{"cu", 20}}), sss, 3.0, true},
        {mat("sand_reese"), sss, 3.0 + 5e-10, true},
        {mat("silt_cemented"), sss, 3.0, true},
        {mat("soft_clay", {{"cu", 20}}), sss, 3.000000002, false},
        {sss, mat("soft_clay", {{"cu", 20}}), 3.0, false},
        {sss, mat("small_strain_sand"), 3.0, false},
        {mat("soft_clay"), continues(sss, {}), 3.0, false},
        {nullptr, sss, 3.0, false},
        {mat("soft_clay"), sss, 0.0, false},
    };
    for (const auto& k : cases) EXPECT_EQ(boundary_null_spring(layers_from({{3.0, k.top_end}, {6.0, k.bottom_end}}), k.z), k.ya);
    EXPECT_FALSE(boundary_null_spring(layers_from({{3.0, sss}}), 0.0));
}

// The result takes the model of the lower layer. Shared values are averaged, cu = (20 + 50) / 2 =
// 35 and eps50 = (0.02 + 0.01) / 2 = 0.015, while k exists in the lower layer alone and stays 500.
TEST(BoundaryAverage, SharedNumericParametersOfTheTwoLayers) {
    auto soft = mat("soft_clay", {{"cu", 20}, {"eps50", 0.02}});
    auto stiff = mat("stiff_clay_fw", {{"cu", 50}, {"eps50", 0.01}, {"k", 500}});
    MatRef r = boundary_avg_mat(layers_from({{3.0, soft}, {6.0, stiff}}), 3.0);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->model_key, "stiff_clay_fw");
    EXPECT_EQ(r->params.at("cu"), Value(35.0));  // a real, though both were integers
    EXPECT_EQ(prm(r, "eps50"), 0.015);
    EXPECT_EQ(r->params.at("k"), Value(500));
    // The average must be written to a copy, because the table still points at the original
    // material.
    EXPECT_EQ(stiff->params.at("cu"), Value(50));

    // A zero eps50 in the upper layer does not enter the mean, so the lower 0.01 stays. With the
    // switch off it counts as a number: (0 + 0.01) / 2 = 0.005.
    auto soft0 = mat("soft_clay", {{"cu", 20}, {"eps50", 0}});
    r = boundary_avg_mat(layers_from({{3.0, soft0}, {6.0, stiff}}), 3.0);
    EXPECT_EQ(prm(r, "eps50"), 0.01);
    EXPECT_EQ(prm(r, "cu"), 35.0);
    {
        settings::ScopedOverride off(BOUNDARY_EPS50_ZERO_DEFAULT, false);
        r = boundary_avg_mat(layers_from({{3.0, soft0}, {6.0, stiff}}), 3.0);
        EXPECT_EQ(prm(r, "eps50"), 0.005);
    }

    // Being shared and numeric is not enough: phi becomes (30 + 34) / 2 = 32, but k keeps the
    // lower 200 instead of the mean 150.
    auto s1 = mat("sand_reese", {{"phi", 30}, {"k", 100}, {"alpha", 0}});
    auto s2 = mat("sand_reese", {{"phi", 34}, {"k", 200}, {"alpha", 0.5}, {"n", 0.3}});
    r = boundary_avg_mat(layers_from({{3.0, s1}, {6.0, s2}}), 3.0);
    EXPECT_EQ(prm(r, "phi"), 32.0);
    EXPECT_EQ(prm(r, "k"), 200.0);
    EXPECT_EQ(prm(r, "alpha"), 0.5);  // a zero marker: the lower value stays
    EXPECT_EQ(prm(r, "n"), 0.3);
    {
        // The extra braces end the life of the override together with this check. Without the zero
        // marker, alpha is the plain mean (0 + 0.5) / 2 = 0.25.
        settings::ScopedOverride off(BOUNDARY_ZERO_MARKER, false);
        r = boundary_avg_mat(layers_from({{3.0, s1}, {6.0, s2}}), 3.0);
        EXPECT_EQ(prm(r, "alpha"), 0.25);
    }
}

// A shared name alone does not cause averaging: clay and sand both have k, and clay and weak rock
// both have cu, yet neither pair gives a result. Booleans do not count as numbers. A missing
// neighbour, or a depth that is no inner boundary, also gives null.
TEST(BoundaryAverage, NothingToAverage) {
    auto clay = mat("soft_clay", {{"cu", 20}, {"k", 5}});
    auto sand = mat("sand_reese", {{"phi", 30}, {"k", 100}});
    EXPECT_FALSE(boundary_avg_mat(layers_from({{3.0, clay}, {6.0, sand}}), 3.0));
    EXPECT_FALSE(boundary_avg_mat(layers_from({{3.0, mat("weak_rock", {{"cu", 1}})}, {6.0, clay}}), 3.0));
    EXPECT_FALSE(boundary_avg_mat(layers_from({{3.0, clay}, {6.0, mat("weak_rock", {{"cu", 1}})}}), 3.0));
    auto t1 = mat("soft_clay", {{"flag", true}});
    auto t2 = mat("soft_clay", {{"flag", false}});
    EXPECT_FALSE(boundary_avg_mat(layers_from({{3.0, t1}, {6.0, t2}}), 3.0));
    EXPECT_FALSE(boundary_avg_mat(layers_from({{3.0, clay}, {6.0, continues(clay, {{"cu", 30}})}}), 3.0));
    EXPECT_FALSE(boundary_avg_mat(layers_from({{3.0, nullptr}, {6.0, clay}}), 3.0));
    EXPECT_FALSE(boundary_avg_mat(layers_from({{3.0, clay}, {6.0, clay}}), 4.0));
    EXPECT_FALSE(boundary_avg_mat(layers_from({{3.0, clay}}), 0.0));
}

// The third argument is the depth tolerance and the fourth asks for exact mode. A node 7e-13 below
// the boundary passes the tolerance but is refused in exact mode, unless the switch turns that
// mode off.
TEST(BoundaryAverage, ExactModeAveragesOnlyOnTheBoundaryDepth) {
    auto a = mat("soft_clay", {{"cu", 20}});
    auto b = mat("soft_clay", {{"cu", 40}});
    const SoilLayers t = layers_from({{1.0, a}, {2.0, b}});
    EXPECT_EQ(prm(boundary_avg_mat(t, 1.0), "cu"), 30.0);
    EXPECT_EQ(prm(boundary_avg_mat(t, 1.0, 1e-09, true), "cu"), 30.0);
    EXPECT_EQ(prm(boundary_avg_mat(t, 1.0 + 7e-13), "cu"), 30.0);
    EXPECT_FALSE(boundary_avg_mat(t, 1.0 + 7e-13, 1e-09, true));
    settings::ScopedOverride off(BOUNDARY_EXACT_AVERAGE, false);
    EXPECT_TRUE(boundary_avg_mat(t, 1.0 + 7e-13, 1e-09, true));
}

// An unknown model gives an empty set rather than an error, just like a known model without such
// parameters.
TEST(ZeroMarkers, RegistryNamesPlusSmallStrainSandOptions) {
    EXPECT_EQ(soil_profile::detail::zero_choice_params("stiff_clay_fw"), (std::set<std::string>{"eps50", "k"}));
    EXPECT_EQ(soil_profile::detail::zero_choice_params("small_strain_sand"), (std::set<std::string>{"G0", "e", "Cu"}));
    EXPECT_TRUE(soil_profile::detail::zero_choice_params("weak_rock").empty());
    EXPECT_TRUE(soil_profile::detail::zero_choice_params("no_such_model").empty());
}

TEST(OneUlpRule, NodeJustAboveABoundaryAveragesOnlyItsStrength) {
    auto soft = mat("soft_clay", {{"cu", 15}, {"eps50", 0.02}});
    auto stiff = mat("stiff_clay_fw", {{"cu", 40}});
    const SoilLayers t = layers_from({{1.8, soft}, {5.0, stiff}});
    // In doubles 6 * 0.3 is 1.7999999999999998, one step below 1.8, so the node falls just inside
    // the upper layer. The upper model is kept and its cu becomes (15 + 40) / 2 = 27.5. A node
    // exactly on 1.8, or 2e-09 above it, is not covered.
    MatRef r = boundary_ulp_mat(t, 6 * 0.3);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->model_key, "soft_clay");
    EXPECT_EQ(prm(r, "cu"), 27.5);
    EXPECT_EQ(prm(r, "eps50"), 0.02);
    EXPECT_FALSE(boundary_ulp_mat(t, 1.8));
    EXPECT_FALSE(boundary_ulp_mat(t, 1.8 - 2e-09));

    // The rock's qu counts as twice a shear strength: 100 / 2 = 50, the mean with 40 is 45, and
    // doubled again this gives 90.
    auto weak = mat("weak_rock", {{"qu", 100}});
    auto clay = mat("soft_clay", {{"cu", 40}});
    r = boundary_ulp_mat(layers_from({{1.8, weak}, {5.0, clay}}), 6 * 0.3);
    EXPECT_EQ(r->model_key, "weak_rock");
    EXPECT_EQ(prm(r, "qu"), 90.0);

    // Sand has no strength to average, so the very same upper material comes back, not a copy and
    // not null.
    auto sand = mat("sand_reese");
    EXPECT_EQ(boundary_ulp_mat(layers_from({{1.8, sand}, {5.0, clay}}), 6 * 0.3), sand);
    EXPECT_FALSE(boundary_ulp_mat(layers_from({{1.8, soft}, {5.0, continues(soft, {{"cu", 40}})}}), 6 * 0.3));
    EXPECT_FALSE(boundary_ulp_mat(layers_from({{1.8, soft}, {5.0, nullptr}}), 6 * 0.3));
}

// Here the upper model wins, unlike in boundary_avg_mat, and the result also carries the row index
// of the upper layer, 1 in this table. Both layers have k, yet the upper 7 stays; cu and eps50 are
// averaged.
TEST(PrintedBoundary, UpperModelWithTheSharedAverage) {
    auto upper = mat("soft_clay", {{"cu", 20}, {"eps50", 0.02}, {"k", 7}, {"only_up", 1}});
    auto lower = mat("stiff_clay_fw", {{"cu", 50}, {"eps50", 0.01}, {"k", 500}});
    const SoilLayers t = layers_from({{5.0, mat("sand_reese")}, {12.0, upper}, {20.0, lower}});
    auto r = printed_boundary_upper(t, 12.0, {3.0, 6.0, 12.0});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->second, 1u);
    EXPECT_EQ(r->first->model_key, "soft_clay");
    EXPECT_EQ(prm(r->first, "cu"), 35.0);
    EXPECT_EQ(prm(r->first, "eps50"), 0.015);
    EXPECT_EQ(r->first->params.at("k"), Value(7));
    EXPECT_EQ(r->first->params.at("only_up"), Value(1));
    EXPECT_FALSE(r->first->params.contains("only_low"));

    // The rule holds for the deepest depth in the list, so an entry of 12.05 below the boundary
    // cancels it. An empty list, or a depth off the boundary, gives no result.
    EXPECT_FALSE(printed_boundary_upper(t, 12.0, {3.0, 6.0, 12.0, 12.05}));
    EXPECT_FALSE(printed_boundary_upper(t, 12.0, {30.0, 12.0}));  // any deeper depth, in any order
    EXPECT_FALSE(printed_boundary_upper(t, 12.0, {}));
    EXPECT_FALSE(printed_boundary_upper(t, 11.0, {11.0}));

    // Nothing averaged: the upper material itself; a missing lower one too.
    auto sand = mat("sand_reese", {{"phi", 30}});
    r = printed_boundary_upper(layers_from({{5.0, upper}, {9.0, sand}}), 5.0, {5.0});
    EXPECT_EQ(r->first, upper);
    r = printed_boundary_upper(layers_from({{5.0, upper}, {9.0, nullptr}}), 5.0, {5.0});
    EXPECT_EQ(r->first, upper);
    EXPECT_FALSE(printed_boundary_upper(layers_from({{5.0, nullptr}, {9.0, sand}}), 5.0, {5.0}));
    EXPECT_FALSE(printed_boundary_upper(layers_from({{5.0, upper}, {9.0, continues(upper, {})}}), 5.0, {5.0}));
}

// A bottom value of 0 means that none was given, so the section counts as prismatic. A bottom
// value without a top value, or one that is infinite or not a number, does not. When wall_top is
// present it takes precedence over wall_thickness: 0.03 against a bottom of 0.02 is a taper.
// Numeric text compares by value, so 600 equals "600".
TEST(PrismaticSection, BottomValuesAgainstTopValues) {
    struct Scenario {
        Map p;
        bool ya;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Scenario cases[] = {
        {{}, true},
        {{{"diameter", 0.6}, {"diameter_bottom", 0}}, true},
        {{{"diameter", 0.6}, {"diameter_bottom", 0.6}}, true},
        {{{"diameter", 0.6}, {"diameter_bottom", ""}}, true},
        {{{"diameter", 0.6}, {"diameter_bottom", 0.5}}, false},
        {{{"wall_thickness", 0.02}, {"wall_bottom", 0.02}}, true},
        {{{"wall_top", 0.03}, {"wall_thickness", 0.02}, {"wall_bottom", 0.02}}, false},
        {{{"width_top", 0.4}, {"width_bottom", 0.4}}, true},
        {{{"diameter_bottom", 0.5}}, false},
        {{{"diameter", 0.6}, {"diameter_bottom", "wide"}}, false},
        {{{"diameter", 0.6}, {"diameter_bottom", inf}}, false},
        {{{"diameter", "big"}, {"diameter_bottom", 0.6}}, false},
        {{{"diameter", 600}, {"diameter_bottom", "600"}}, true},
    };
    for (const auto& k : cases) {
        Section s;
        s.params = k.p;
        EXPECT_EQ(is_prismatic_section(s), k.ya) << k.p.size();
    }
}

}  // namespace
}  // namespace kelvara::core::soil_profile
