/*
 * Checks how strengths and reference depths are read from a layer table. Plain readers such as
 * cohesive_strength and cohesion_at look at one material or row; the sublayer functions treat rows
 * marked as continuing each other as one file layer and interpolate along it; su_global joins
 * these with averaging at boundaries. The last tests cover the depths that liquefied sand and weak
 * rock are measured from. Most expected values are compared exactly, so their arithmetic is
 * written in the order that gives the same bits.
 */
#include "core/soil_profile/strength.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/base/errors.h"
#include "core/soil_profile/sublayers.h"
#include "core/soil_profile/switches.h"
#include "table_fixtures.h"

namespace kelvara::core::soil_profile {
namespace {

using testkit::continues;
using testkit::mat;
using testkit::layers_from;

TEST(CohesiveStrength, ByModel) {
    struct Scenario {
        MatRef m;
        std::optional<double> c;
    };
    // Soil gives its cu, and weak or strong rock half its qu, also when the number is held as
    // text. Zero, negative, empty and missing values all mean no strength, and so do massive and
    // calcareous rock here.
    const Scenario cases[] = {
        {nullptr, std::nullopt},
        {mat("soft_clay", {{"cu", 25}}), 25.0},
        {mat("soft_clay", {{"cu", 0}}), std::nullopt},
        {mat("soft_clay", {{"cu", ""}}), std::nullopt},
        {mat("soft_clay"), std::nullopt},
        {mat("soft_clay", {{"cu", -3.0}}), std::nullopt},
        {mat("weak_rock", {{"qu", 1000}}), 500.0},
        {mat("strong_rock", {{"qu", "800"}}), 400.0},
        {mat("massive_rock", {{"sci", 2000}}), std::nullopt},
        {mat("calcareous_rock", {{"qu", 800}}), std::nullopt},
        {mat("sand_reese", {{"phi", 30}}), std::nullopt},
    };
    for (const auto& k : cases) EXPECT_EQ(cohesive_strength(k.m), k.c) << (k.m ? k.m->model_key : "none");
    // Text that is not a number is an error rather than a missing strength.
    EXPECT_THROW(cohesive_strength(mat("soft_clay", {{"cu", "soft"}})), ValueError);
}

TEST(CuAvg, ThicknessWeightedMeanOfCohesiveRows) {
    auto sand = mat("sand_reese", {{"phi", 30}});
    auto c20 = mat("soft_clay", {{"cu", 20}});
    auto c50 = mat("stiff_clay_fw", {{"cu", 50}});
    // Each cu is weighted by its row's thickness: (20 * 2 + 50 * 3) / 5 = 38.
    EXPECT_EQ(cu_avg_at(layers_from({{2.0, c20}, {5.0, c50}}), 5.0), 38.0);
    // Sand is left out of the thickness as well as the sum. Down to 4.0 there are 2.0 of clay,
    // giving 50 * 2 / 2 = 50 and not 25.
    EXPECT_EQ(cu_avg_at(layers_from({{2.0, sand}, {5.0, c50}}), 4.0), 50.0);
    // The row holding the depth counts only down to it: 1.0 of the second clay, so 90 / 3 = 30.
    EXPECT_EQ(cu_avg_at(layers_from({{2.0, c20}, {5.0, c50}}), 3.0), (20.0 * 2.0 + 50.0 * 1.0) / 3.0);
    // No cohesive thickness lies above 1.5, and the answer is 0.0 instead of a division by zero.
    EXPECT_EQ(cu_avg_at(layers_from({{2.0, sand}, {5.0, c50}}), 1.5), 0.0);
    EXPECT_EQ(cu_avg_at(layers_from({{2.0, c20}}), 0.0), 0.0);
    EXPECT_EQ(cu_avg_at(layers_from({{2.0, c20}}), -1.0), 0.0);
    // The first row starts above the surface at -1.0, and only its part from 0 to 1 is counted:
    // (20 + 50) / 2 = 35.
    SoilLayers top_end({{-1.0, 1.0, c20}, {1.0, 2.0, c50}});
    EXPECT_EQ(cu_avg_at(top_end, 2.0), (20.0 * 1.0 + 50.0 * 1.0) / 2.0);
    EXPECT_THROW(cu_avg_at(layers_from({{2.0, mat("soft_clay", {{"cu", Value(List{1})}})}}), 1.0), TypeError);
}

// A file layer from 2 to 5 held as three rows with cu 100, 115, 130.
SoilLayers split_table() {
    auto sand = mat("sand_reese");
    auto c0 = mat("soft_clay", {{"cu", 100}});
    return layers_from({{2.0, sand}, {3.0, c0}, {4.0, continues(c0, {{"cu", 115}})}, {5.0, continues(c0, {{"cu", 130}})}});
}

TEST(SubLayers, RunAndLinearMaterial) {
    const SoilLayers t = split_table();
    EXPECT_EQ(sublayer_run(t, 0), (std::pair<std::ptrdiff_t, std::ptrdiff_t>{0, 0}));
    // A run is given as its first and last row, both included, and is the same from whichever of
    // its rows the search starts.
    for (std::ptrdiff_t li : {1, 2, 3}) EXPECT_EQ(sublayer_run(t, li), (std::pair<std::ptrdiff_t, std::ptrdiff_t>{1, 3}));
    // The line goes through the run's ends, 100 at depth 2 and 130 at depth 5: at 3.5 it gives 100
    // + 30 * 0.5 = 115.
    EXPECT_EQ(testkit::cu_of(continuous_material(t, 2, 3.5)), 115.0);
    EXPECT_EQ(testkit::cu_of(continuous_material(t, 1, 2.0)), 100.0);
    // A depth below the run is held to its bottom value and is not extrapolated.
    EXPECT_EQ(testkit::cu_of(continuous_material(t, 3, 6.0)), 130.0);
    EXPECT_EQ(continuous_material(t, 0, 1.0), nullptr);
    EXPECT_EQ(continuous_material(SoilLayers(), -1, 1.0), nullptr);
    // Equal ends: nothing to interpolate. Unit weights alone still count.
    auto c = mat("soft_clay", {{"cu", 10}}, 16.0, 18.0);
    // Null tells the caller that no interpolated material is needed, so the row's own one still
    // applies.
    EXPECT_EQ(continuous_material(layers_from({{1.0, c}, {2.0, continues(c, {{"cu", 10}})}}), 0, 1.5), nullptr);
    auto c2 = std::make_shared<SoilMaterial>(*continues(c, {{"cu", 10}}));
    c2->gamma_unsat = 20.0;
    auto g = continuous_material(layers_from({{1.0, c}, {2.0, c2}}), 0, 1.5);
    ASSERT_TRUE(g);
    // The run goes from 0 to 2, so depth 1.5 is 0.75 of the way: 16 + 4 * 0.75 = 19. The saturated
    // weight is 18 at both ends and stays so.
    EXPECT_EQ(g->gamma_unsat, 16.0 + (20.0 - 16.0) * 0.75);
    EXPECT_EQ(g->gamma_sat, 18.0);
    EXPECT_EQ(g->params.at("cu"), Value(10));
}

TEST(SubLayers, UserTablesAreInterpolatedWithTheMidpointShift) {
    // 30 rows from 35 to 75; the first holds the table at 0.5/30, the last at 29.5/30.
    const double top = 1250.0, bot = 1600.0;
    std::vector<LayerRow> rows;
    MatRef first;
    for (int j = 0; j < 30; ++j) {
        // Each row holds the table at its middle, hence j + 0.5. The first row has 1250 + 350 *
        // 0.5 / 30 = 1255.83, although the layer's top value is 1250.
        double p = top + (bot - top) * (j + 0.5) / 30.0;
        if (j == 0) p = 1255.8333333333333;
        if (j == 29) p = 1594.1666666666667;
        Map prm{{"points", List{List{0.0, 0.0}, List{1.0, p}}}};
        MatRef m = j == 0 ? mat("user_py", prm) : continues(first, prm);
        if (j == 0) first = m;
        rows.push_back({35.0 + 40.0 * j / 30.0, 35.0 + 40.0 * (j + 1) / 30.0, m});
    }
    rows.back().z_bot = 75.0;
    const SoilLayers t(rows);
    auto at = [&](std::size_t li, double z) { return continuous_material(t, static_cast<std::ptrdiff_t>(li), z)->params.at("points")[1][1].to_double(); };
    // At the layer's ends the line must be carried half a row beyond the first and last tables,
    // from 1255.83 back to 1250 and from 1594.17 on to 1600.
    EXPECT_EQ(at(0, 35.0), 1250.0);
    // Depth 40 is 5 / 40 = 0.125 of the way down, so 1250 + 350 * 0.125 = 1293.75. Without the
    // half-row shift the result would be a little off.
    EXPECT_EQ(at(3, 40.0), 1293.75);
    EXPECT_EQ(at(29, 75.0), 1600.0);
    // Deflection columns that differ: none.
    Map p0{{"points", List{List{0.0, 0.0}, List{1.0, 10.0}}}};
    Map p1{{"points", List{List{0.0, 0.0}, List{2.0, 20.0}}}};
    // Points are matched by position, so 1.0 against 2.0 in the deflection column leaves no common
    // curve to interpolate.
    EXPECT_EQ(continuous_user_py(*first, p0, p1, 2, 0.5), nullptr);
    // A result equal to the row's own table: none. Two rows: u = 2t - 0.5.
    Map q1{{"points", List{List{0.0, 0.0}, List{1.0, 30.0}}}};
    auto mid = mat("user_py", {{"points", List{List{0.0, 0.0}, List{1.0, 20.0}}}});
    // At t = 0.5, u is 0.5 and the table gives 10 + 20 * 0.5 = 20, just what mid already holds.
    EXPECT_EQ(continuous_user_py(*mid, p0, q1, 2, 0.5), nullptr);
    auto out = continuous_user_py(*mid, p0, q1, 2, 0.75);
    ASSERT_TRUE(out);
    // At t = 0.75, u is 1.0, which is the middle of the second row, so the result is that row's
    // 30.
    EXPECT_EQ(out->params.at("points")[1][1].to_double(), 10.0 + (30.0 - 10.0) * (2 * 0.75 - 0.5));
}

TEST(SuLayer, EnteredStrengthAlongTheFileLayer) {
    const SoilLayers t = split_table();
    EXPECT_EQ(soil_profile::detail::su_layer(t, 2, 3.5), 115.0);
    EXPECT_EQ(soil_profile::detail::su_layer(t, 0, 1.0), 0.0);
    const SoilLayers u = layers_from({{1.0, mat("soft_clay", {{"cu", 33}})}, {2.0, nullptr},
                                  {3.0, mat("soft_clay", {{"cu", "x"}})}});
    EXPECT_EQ(soil_profile::detail::su_layer(u, 0, 0.5), 33.0);
    EXPECT_EQ(soil_profile::detail::su_layer(u, 1, 1.5), 0.0);
    // This differs from cohesive_strength, which throws on the same kind of text.
    EXPECT_EQ(soil_profile::detail::su_layer(u, 2, 2.5), 0.0);  // unreadable: 0.0, no error
}

TEST(CohesionAt, StrengthOfARowAtADepth) {
    // Two results differ from cohesive_strength: an entered cu of 0 is returned as 0.0, and
    // calcareous rock gives half its qu. Only a row with no strength entry, or a model without
    // one, gives none.
    const SoilLayers t = layers_from({{1.0, mat("soft_clay", {{"cu", 0}})},
                                  {2.0, mat("calcareous_rock", {{"qu", 800}})},
                                  {3.0, mat("strong_rock", {{"qu", 800}})},
                                  {4.0, mat("sand_reese")},
                                  {5.0, mat("calcareous_rock")}});
    EXPECT_EQ(soil_profile::detail::cohesion_at(t, 0, 0.5), 0.0);  // present, not none
    EXPECT_EQ(soil_profile::detail::cohesion_at(t, 1, 1.5), 400.0);
    EXPECT_EQ(soil_profile::detail::cohesion_at(t, 2, 2.5), 400.0);
    EXPECT_EQ(soil_profile::detail::cohesion_at(t, 3, 3.5), std::nullopt);
    EXPECT_EQ(soil_profile::detail::cohesion_at(t, 4, 4.5), std::nullopt);
}

TEST(SuGlobal, AveragedOnBoundariesBelowTheSurface) {
    auto c20 = mat("soft_clay", {{"cu", 20}});
    auto c40 = mat("soft_clay", {{"cu", 40}});
    auto sand = mat("sand_reese");
    EXPECT_EQ(soil_profile::detail::su_global(layers_from({{3.0, c20}, {6.0, c40}}), 3.0), 30.0);
    // The tolerance is 1e-09 times the boundary depth, with a factor of at least 1. At 3.0 that is
    // 3e-09, so 2e-09 below is still on the boundary and 1e-08 is not.
    EXPECT_EQ(soil_profile::detail::su_global(layers_from({{3.0, c20}, {6.0, c40}}), 3.0 + 2e-09), 30.0);  // the tolerance grows with depth
    EXPECT_EQ(soil_profile::detail::su_global(layers_from({{3.0, c20}, {6.0, c40}}), 3.0 + 1e-08), 40.0);
    EXPECT_EQ(soil_profile::detail::su_global(layers_from({{3.0, c20}, {6.0, c40}}), 3.0 - 1e-12), 20.0);  // a hair above: the upper row
    // With a strength on one side only, that side's value is taken whole, whether it is the upper
    // or the lower row.
    EXPECT_EQ(soil_profile::detail::su_global(layers_from({{3.0, c20}, {6.0, sand}}), 3.0), 20.0);
    EXPECT_EQ(soil_profile::detail::su_global(layers_from({{3.0, sand}, {6.0, c40}}), 3.0), 40.0);
    EXPECT_EQ(soil_profile::detail::su_global(layers_from({{3.0, c20}, {6.0, c40}}), 0.0), 20.0);  // the surface is no boundary
    SoilLayers gapped({{1.0, 2.0, c20}, {3.0, 4.0, c40}});
    EXPECT_EQ(soil_profile::detail::su_global(gapped, 0.5), 0.0);
    // In a gap between rows, or above the first one, there is no strength. At or below the last
    // bottom the last row goes on.
    EXPECT_EQ(soil_profile::detail::su_global(gapped, 2.5), 0.0);
    EXPECT_EQ(soil_profile::detail::su_global(gapped, 4.0), 40.0);
    EXPECT_EQ(soil_profile::detail::su_global(gapped, 9.0), 40.0);
    EXPECT_EQ(soil_profile::detail::su_global(SoilLayers(), 1.0), 0.0);
    settings::ScopedOverride off(ISO_ALPHA_BOUNDARY_AVERAGE, false);
    EXPECT_EQ(soil_profile::detail::su_global(layers_from({{3.0, c20}, {6.0, c40}}), 3.0), 40.0);
}

// su_global as a scan of every row from the first: the table's search of
// the rows around a depth must find what it finds.
double su_global_by_scan(const SoilLayers& layers, double zz) {
    for (std::size_t j = 0; j < layers.size(); ++j) {
        const LayerRow& r = layers[j];
        // The first matching row wins, which matters where rows overlap. Comparisons with a depth
        // that is not a number are false, so such a row or depth never matches.
        if (!r.material || !(r.z_top <= zz && zz < r.z_bot)) continue;
        if (ISO_ALPHA_BOUNDARY_AVERAGE.get() && j > 0 &&
            std::fabs(zz - r.z_top) <= 1e-09 * std::max(1.0, std::fabs(r.z_top)) && r.z_top > 0) {
            const auto c_lo = soil_profile::detail::cohesion_at(layers, j, zz);
            const auto c_up = soil_profile::detail::cohesion_at(layers, j - 1, zz);
            if (c_lo && c_up) return 0.5 * (*c_lo + *c_up);
            // If only the lower row has a strength, control drops to su_layer below, which reads
            // that row.
            if (c_up) return *c_up;
        }
        return soil_profile::detail::su_layer(layers, j, zz);
    }
    if (!layers.empty() && zz >= layers.back().z_bot) return soil_profile::detail::su_layer(layers, layers.size() - 1, zz);
    return 0.0;
}

TEST(SuGlobal, FindsTheRowAScanOfEveryRowFinds) {
    auto c20 = mat("soft_clay", {{"cu", 20}});
    auto c40 = mat("soft_clay", {{"cu", 40}});
    auto sand = mat("sand_reese");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const SoilLayers tables[] = {
        layers_from({{3.0, c20}, {6.0, c40}, {9.0, sand}, {12.0, c20}}),
        // Rows of no thickness, a gap, a row without material, an overlap.
        SoilLayers({{0.0, 1.0, c20}, {1.0, 1.0, c40}, {1.0, 2.0, nullptr}, {2.5, 4.0, c40}, {3.0, 5.0, c20}}),
        // Tops that do not rise in order, and depths that are not numbers.
        SoilLayers({{2.0, 4.0, c40}, {0.0, 2.0, c20}, {4.0, 6.0, c20}}),
        SoilLayers({{0.0, nan, c20}, {1.0, 3.0, c40}}),
        SoilLayers({{0.0, 1.0, c20}, {1.0, 3.0, c40}, {3.0, 7.0, c20}}),
    };
    const double depths[] = {-1.0, 0.0, 0.5, 1.0, 1.0 + 1e-10, 1.5, 2.0, 2.5, 3.0, 3.0 - 1e-12, 3.0 + 2e-09,
                             4.0,  4.5, 5.0, 6.0, 7.0,         9.0, 12.0, 20.0, nan};
    for (std::size_t t = 0; t < std::size(tables); ++t)
        for (double z : depths) {
            const double fast = soil_profile::detail::su_global(tables[t], z);
            const double plain = su_global_by_scan(tables[t], z);
            // Bits are compared because EXPECT_EQ on doubles would accept 0.0 for -0.0 and would
            // refuse two equal results that are not numbers.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(fast), std::bit_cast<std::uint64_t>(plain))
                << "table " << t << " at " << z;
        }
}

TEST(LiqPeak, ReferenceTopOfALiquefiedRow) {
    auto clay = mat("soft_clay", {{"cu", 20}});
    auto liq = mat("liquefied_sand");
    // Rows 1 to 3 are one file layer with its top at 2.0. Row 4 has the same material but is not
    // marked as continuing, so it counts from its own top at 5.0.
    const SoilLayers t = layers_from({{2.0, clay}, {3.0, liq}, {4.0, continues(liq, {})}, {5.0, continues(liq, {})}, {6.0, liq}});
    for (std::size_t k : {1u, 2u, 3u}) EXPECT_EQ(liq_peak(t, k, "liquefied_sand"), 2.0) << k;
    EXPECT_EQ(liq_peak(t, 4, "liquefied_sand"), 5.0);
    EXPECT_EQ(liq_peak(t, 0, "soft_clay"), 0.0);

    settings::ScopedOverride off(LIQ_BURIAL_PER_LAYER, false);
    const SoilLayers u = layers_from({{2.0, clay}, {3.0, liq}, {4.0, liq}, {5.0, liq}});
    // With the switch off, adjoining rows of the same model count as one stack even without the
    // continuation mark.
    for (std::size_t k : {1u, 2u, 3u}) EXPECT_EQ(liq_peak(u, k, "liquefied_sand"), 2.0) << k;
    const SoilLayers v = layers_from({{2.0, liq}, {3.0, nullptr}, {4.0, liq}});
    // A row without a material ends the stack, so the lower sand starts at its own top, 3.0.
    EXPECT_EQ(liq_peak(v, 2, "liquefied_sand"), 3.0);
}

TEST(TopXr, WeakRockMeasuresFromTheTopOfTheRockStack) {
    auto sand = mat("sand_reese");
    auto strong = mat("strong_rock", {{"qu", 5000}});
    auto massive = mat("massive_rock", {{"sci", 9000}});
    auto weak = mat("weak_rock", {{"qu", 1000}});
    const SoilLayers t = layers_from({{1.0, sand}, {2.0, strong}, {3.0, massive}, {4.0, weak}});
    // The search goes up from row 3 through massive and strong rock and stops at the sand, so the
    // depth is 1.0 and not the weak rock's own top of 3.0.
    EXPECT_EQ(top_xr(t, 3, "weak_rock", 3.0), 1.0);
    // For models other than weak rock the last argument is returned as given, here 7.5, whatever
    // the row's top is.
    EXPECT_EQ(top_xr(t, 1, "strong_rock", 7.5), 7.5);
    EXPECT_EQ(top_xr(t, 3, "soft_clay", 7.5), 7.5);
    EXPECT_EQ(top_xr(layers_from({{1.0, sand}, {2.0, weak}}), 1, "weak_rock", 1.0), 1.0);
    // The row without a material cuts off the strong rock above it, which leaves the weak rock's
    // own top.
    EXPECT_EQ(top_xr(layers_from({{1.0, strong}, {2.0, nullptr}, {3.0, weak}}), 2, "weak_rock", 2.0), 2.0);
}

}  // namespace
}  // namespace kelvara::core::soil_profile
