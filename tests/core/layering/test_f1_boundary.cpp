/*
 * Checks the resistance integral of one layer and the correction added where two layers meet.
 * simpson_pu integrates pu over a range of equivalent depths, and optional depth and width
 * functions tie each point back to the real profile. d8_boundary_term then corrects an end node,
 * whose strength is blended with the neighbour's by cohesion or by friction angle, the latter
 * weighted at the base by boundary_node_weight. Expected values come from closed forms, a fine
 * trapezoid sum or direct calls of pu_shallow_for_layer. Switch overrides stand after the checks
 * that need the default behaviour.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/base/errors.h"
#include "core/layering/boundary_terms.h"
#include "core/layering/f1_integral.h"
#include "core/pycurves/sand_liquefied.h"
#include "core/pycurves/silt_friction.h"
#include "core/layering/ultimate.h"
#include "core/soil_profile/switches.h"
#include "layer_fixtures.h"

namespace kelvara::core::layering {
using pycurves::liq_rollins_F1_buried;
using soil_profile::MatRef;
namespace {

using testkit::mat;

// Soft clay cu 30, γ 18, b 1: pu = 90 + 33·z up to the cap 270.
TEST(SimpsonPu, LinearResistanceIsIntegratedExactly) {
    const MatRef c = testkit::clay(30.0);
    // The integral of 90 + 33·z from 1 to 4 is 90·3 + 16.5·(16 - 1) = 517.5. The cap of 270 is
    // reached only at z ≈ 5.45, so the integrand stays linear and Simpson's rule has no method
    // error.
    EXPECT_NEAR(detail::simpson_pu(c.get(), 1.0, 1.0, 4.0, 9.81, std::nullopt, "static"), 517.5, 1e-10);
    // The same through the real profile of that very material.
    const SoilLayers t = testkit::layers_from({{10.0, c}});
    EXPECT_NEAR(detail::simpson_pu(c.get(), 1.0, 1.0, 4.0, 9.81, std::nullopt, "static", 800, &t), 517.5, 1e-10);
}

TEST(SimpsonPu, EmptyRangeOddCountAndLoading) {
    const MatRef c = testkit::clay(30.0);
    EXPECT_EQ(detail::simpson_pu(c.get(), 1.0, 2.0, 2.0, 9.81, std::nullopt, "static"), 0.0);
    // The range runs backwards here, yet the bad loading name still throws: the check must come
    // before any early return for a range without length.
    EXPECT_THROW(detail::simpson_pu(c.get(), 1.0, 2.0, 1.0, 9.81, std::nullopt, "Static"), ValueError);
    const MatRef s = testkit::sand(33.0);
    // Simpson's rule needs an even number of intervals, so 801 is raised to 802 and both calls
    // agree exactly. The comparison of 800 with 802 below shows that the count does affect this
    // sand integral, so the equality is not trivial.
    EXPECT_EQ(detail::simpson_pu(s.get(), 1.0, 0.0, 3.0, 9.81, 1.0, "cyclic", 801),
              detail::simpson_pu(s.get(), 1.0, 0.0, 3.0, 9.81, 1.0, "cyclic", 802));
    EXPECT_NE(detail::simpson_pu(s.get(), 1.0, 0.0, 3.0, 9.81, 1.0, "cyclic", 800),
              detail::simpson_pu(s.get(), 1.0, 0.0, 3.0, 9.81, 1.0, "cyclic", 802));
}

TEST(SimpsonPu, WidthAtTheActualDepth) {
    const MatRef c = testkit::clay(30.0);
    // The step at 3 separates the two depth scales: equivalent depths 0 to 2 give width 1, while
    // the actual depths 5 to 7 give width 2.
    auto breadth = [](double z) { return z < 3.0 ? 1.0 : 2.0; };
    auto shifted_depth = [](double z) { return z + 5.0; };
    // The constant width 9.0 matches neither branch of the function, so a result that used it
    // would fail both comparisons.
    const double at_actual = detail::simpson_pu(c.get(), 9.0, 0.0, 2.0, 9.81, std::nullopt, "static", 800, nullptr, "SI",
                                         FnRef(breadth), FnRef(shifted_depth));
    // Without a layer table the stress is the column's; only the width and
    // z_act follow the depth map.
    EXPECT_EQ(at_actual, detail::simpson_pu(c.get(), 2.0, 0.0, 2.0, 9.81, std::nullopt, "static"));
    // With the switch off the width function is asked at the equivalent depth itself, which stays
    // under 3, so the expected width becomes 1.0.
    OVERRIDE_SWITCH(switch_off, F1_ACTUAL_B, false);
    EXPECT_EQ(detail::simpson_pu(c.get(), 9.0, 0.0, 2.0, 9.81, std::nullopt, "static", 800, nullptr, "SI", FnRef(breadth),
                          FnRef(shifted_depth)),
              detail::simpson_pu(c.get(), 1.0, 0.0, 2.0, 9.81, std::nullopt, "static"));
}

TEST(SimpsonPu, ActualDepthStressRule) {
    // The equivalent range [0, 2] of a row that really lies at [4, 6] below
    // a lighter row: the mean unit weight above the actual depth applies.
    const MatRef top_end = testkit::clay(30.0, 14.0), bottom_end = testkit::clay(30.0, 20.0);
    // The stress at actual depth za is 14·4 + 20·(za - 4). At za = 5 that is 76, a mean unit
    // weight of 15.2, which lies between the 14 and 20 of the two rows and so tells the mean apart
    // from either row's own value.
    const SoilLayers t = testkit::layers_from({{4.0, top_end}, {6.0, bottom_end}});
    auto shifted_depth = [](double z) { return z + 4.0; };
    const double f1 = detail::simpson_pu(bottom_end.get(), 1.0, 0.0, 2.0, 9.81, std::nullopt, "static", 800, &t, "SI", nullptr,
                                  FnRef(shifted_depth));
    // pu = (3·cu + γ̄(z+4)·z + 0.5·cu·z)·b with γ̄(za) = σ'v(za)/za.
    double ref = 0.0;
    // The reference is a separate trapezoid sum, needed because the mean unit weight varies with
    // depth and pu is no longer linear. The end points count half.
    const int n = 200000;
    for (int k = 0; k <= n; ++k) {
        const double z = 2.0 * k / n, za = z + 4.0;
        const double gbar = (56.0 + 20.0 * (za - 4.0)) / za;
        const double pu = 90.0 + gbar * z + 15.0 * z;
        ref += (k == 0 || k == n ? 0.5 : 1.0) * pu * (2.0 / n);
    }
    EXPECT_NEAR(f1, ref, 1e-7);
}

TEST(SimpsonPu, BuriedLiquefiedSand) {
    const MatRef liq = mat("liquefied_sand");
    const SoilLayers t = testkit::layers_from({{3.0, testkit::clay(20.0)}, {8.0, liq}});
    auto breadth = [](double) { return 0.61; };
    // The final argument selects the buried integrand. In SI it is constant over depth, so the
    // range from 1 to 6 gives five times the value for width 0.61.
    const double f1 = detail::simpson_pu(liq.get(), 0.61, 1.0, 6.0, 9.81, std::nullopt, "static", 800, &t, "SI",
                                  FnRef(breadth), nullptr, true);
    EXPECT_NEAR(f1, 5.0 * liq_rollins_F1_buried(0.61), 1e-10);
    // In a US project the integrand follows the actual-depth stress.
    const double us_a = detail::simpson_pu(liq.get(), 24.0, 100.0, 200.0, 0.0361, std::nullopt, "static", 800, &t, "US",
                                    nullptr, nullptr, true);
    EXPECT_GT(std::fabs(us_a - 100.0 * liq_rollins_F1_buried(24.0, "US")), 1e-3);
}

TEST(QuadratureCount, SectionBoundariesOfDifferentWidth) {
    Project proj;
    Section s1, s2;
    s1.top = 0.0, s1.bottom = 5.0;
    s2.top = 5.0, s2.bottom = 20.0;
    proj.sections = {s1, s2};
    // Section depths count from the pile head and layer depths from the ground: the joint at 5.0
    // less 1.0 of free length lies at 4.0, exactly where the stepped width changes.
    proj.pile_head_above_ground = 1.0;  // the boundary lies 4.0 below the ground
    auto stepped = [](double z) { return z < 4.0 ? 1.0 : 1.5; };
    auto uniform = [](double) { return 1.0; };
    // The count falls to 100 only when a joint between sections of different width lies strictly
    // inside the range. Equal widths, a joint on either end, no width function or a reversed range
    // keep 800.
    EXPECT_EQ(layering::detail::f1_quadrature_n(proj, FnRef(stepped), 2.0, 6.0), 100);
    EXPECT_EQ(layering::detail::f1_quadrature_n(proj, FnRef(uniform), 2.0, 6.0), 800);
    EXPECT_EQ(layering::detail::f1_quadrature_n(proj, FnRef(stepped), 4.0, 8.0), 800);  // on the layer's top
    EXPECT_EQ(layering::detail::f1_quadrature_n(proj, FnRef(stepped), 0.0, 4.0), 800);  // on its bottom
    EXPECT_EQ(layering::detail::f1_quadrature_n(proj, nullptr, 2.0, 6.0), 800);
    EXPECT_EQ(layering::detail::f1_quadrature_n(proj, FnRef(stepped), 6.0, 2.0), 800);
    // Sections given by their lengths only, end to end from the head.
    Section l1, l2;
    // Without top and bottom the joint is found by adding up lengths: 5.0 from the head is again
    // 4.0 below the ground.
    l1.params.set("length", Value(5.0));
    l2.params.set("length", Value(15.0));
    proj.sections = {l1, l2};
    EXPECT_EQ(layering::detail::f1_quadrature_n(proj, FnRef(stepped), 2.0, 6.0), 100);
    // A single section has no joint to another one, so the count stays at 800 even though the
    // width function still steps at 4.0.
    proj.sections = {s1};
    EXPECT_EQ(layering::detail::f1_quadrature_n(proj, FnRef(stepped), 2.0, 6.0), 800);
}

TEST(BoundaryTerms, EndNodeWeight) {
    struct Scenario {
        double t, zt, w;
    };
    // The weight is not monotonic in t: 6.9, 7.05 and 7.2 give 0.5, 0 and 1. It also depends on
    // zt, since t = 0.9 gives 1.0 at zt = 1.5 but 0.5 at 3.7.
    for (const Scenario k : {Scenario{0.3, 0.0, 0.5}, Scenario{0.6, 0.0, 0.5}, Scenario{1.2, 0.0, 0.5}, Scenario{2.0, 0.0, 0.5},
                          Scenario{6.9, 0.0, 0.5}, Scenario{0.9, 0.0, 1.0}, Scenario{1.65, 0.0, 1.0}, Scenario{1.8, 0.0, 1.0},
                          Scenario{7.2, 0.0, 1.0}, Scenario{7.05, 0.0, 0.0}, Scenario{0.9, 1.5, 1.0}, Scenario{0.9, 3.7, 0.5},
                          Scenario{1.65, 10.0, 0.5}})
        EXPECT_EQ(layering::detail::boundary_node_weight(k.t, k.zt), k.w) << k.t << " " << k.zt;
    // NaN yields weight 0, so it does not spread into the result.
    EXPECT_EQ(layering::detail::boundary_node_weight(NAN, 0.0), 0.0);
}

TEST(BoundaryTerms, FrictionAngleOfAMaterial) {
    EXPECT_FALSE(layering::detail::friction_phi(nullptr));
    EXPECT_FALSE(layering::detail::friction_phi(testkit::clay(20.0).get()));
    // The model decides first: rock yields no angle even when its parameters hold a phi.
    EXPECT_FALSE(layering::detail::friction_phi(mat("weak_rock", Map{{"phi", Value(30.0)}}).get()));
    EXPECT_FALSE(layering::detail::friction_phi(mat("sand_reese").get()));
    // A zero angle counts as absent, the same as a missing one.
    EXPECT_FALSE(layering::detail::friction_phi(mat("api_sand", Map{{"phi", Value(0)}}).get()));
    EXPECT_EQ(layering::detail::friction_phi(testkit::sand(30.0).get()), 30.0);
    // A number stored as text is still read as an angle.
    EXPECT_EQ(layering::detail::friction_phi(mat("silt_cemented", Map{{"phi", Value("25")}}).get()), 25.0);
}

auto unit_width = [](double) { return 1.0; };

TEST(BoundaryTerms, CohesionAveragedAcrossTheBoundary) {
    const SoilLayers t = testkit::layers_from({{3.0, testkit::clay(20.0)}, {8.0, testkit::clay(40.0)}});
    // Upper layer: base node with c = 30, linear in cu below the cap.
    EXPECT_NEAR(layering::detail::d8_boundary_term(t, 0, 0.0, 3.0, FnRef(unit_width), std::nullopt, 9.81, "static"),
                (30.0 - 20.0) * (3.0 * 1.0 + 0.5 * 3.0) * 3.0 / 300.0, 1e-12);
    // Lower layer: top node at its equivalent depth with the real stress.
    EXPECT_NEAR(layering::detail::d8_boundary_term(t, 1, 2.5, 5.0, FnRef(unit_width), std::nullopt, 9.81, "static"), (181.5 - 224.0) * 5.0 / 300.0,
                1e-12);
    // A row index past the end of the table and a layer without thickness both give zero instead
    // of an error.
    EXPECT_EQ(layering::detail::d8_boundary_term(t, 2, 0.0, 1.0, FnRef(unit_width), std::nullopt, 9.81, "static"), 0.0);
    EXPECT_EQ(layering::detail::d8_boundary_term(t, 0, 0.0, 0.0, FnRef(unit_width), std::nullopt, 9.81, "static"), 0.0);
    EXPECT_THROW(layering::detail::d8_boundary_term(t, 0, 0.0, 3.0, FnRef(unit_width), std::nullopt, 9.81, "Cyclic"), ValueError);

    // A rock neighbour contributes qu/2.
    const SoilLayers r = testkit::layers_from({{3.0, testkit::clay(20.0)}, {8.0, mat("weak_rock", Map{{"qu", Value(100.0)}})}});
    // The rock counts with cohesion 50, so the mean at the boundary is (20 + 50) / 2 = 35.
    EXPECT_NEAR(layering::detail::d8_boundary_term(r, 0, 0.0, 3.0, FnRef(unit_width), std::nullopt, 9.81, "static"),
                (35.0 - 20.0) * 4.5 * 3.0 / 300.0, 1e-12);
}

TEST(BoundaryTerms, ClayAndSandNeighbours) {
    // Clay over sand: the sand has no cohesion.
    const SoilLayers cs = testkit::layers_from({{3.0, testkit::clay(20.0)}, {8.0, testkit::sand(30.0)}});
    EXPECT_EQ(layering::detail::d8_boundary_term(cs, 0, 0.0, 3.0, FnRef(unit_width), std::nullopt, 9.81, "static"), 0.0);
    // Sand over clay: a term only with a base weight of 1.0, at φ = 0.
    for (double t : {0.9, 2.0, 7.05}) {
        // The three thicknesses cover base weights 1.0, 0.5 and 0. At 1.0 the node takes the
        // clay's zero angle in full and loses resistance, hence the negative term; at 0.5 no
        // half-and-half angle is formed with a clay, so the term is exactly zero.
        const SoilLayers sc = testkit::layers_from({{t, testkit::sand(30.0)}, {t + 5.0, testkit::clay(20.0)}});
        const double d8 = layering::detail::d8_boundary_term(sc, 0, 0.0, t, FnRef(unit_width), std::nullopt, 9.81, "static");
        if (layering::detail::boundary_node_weight(t, 0.0) == 1.0)
            EXPECT_LT(d8, 0.0) << t;
        else
            EXPECT_EQ(d8, 0.0) << t;
    }
}

TEST(BoundaryTerms, FrictionAngleBlendedAtTheBase) {
    const double g = 19.0;
    for (double t : {0.9, 2.0}) {
        const MatRef s30 = testkit::sand(30.0), s36 = testkit::sand(36.0);
        const SoilLayers ss = testkit::layers_from({{t, s30}, {t + 4.0, s36}});
        // A base weight of 1.0 takes the lower sand's 36 outright, as at t = 0.9; a weight of 0.5
        // takes the mean 33, as at t = 2.0.
        const double phi_w = layering::detail::boundary_node_weight(t, 0.0) == 1.0 ? 36.0 : 33.0;
        const MatRef sw = testkit::sand(phi_w);
        const double sv = g * t;
        // The form (sv / t) * t is kept because the comparison below is exact: shortening it to sv
        // could change the last bit of the stress.
        const double expected_value = (layering::detail::pu_shallow_for_layer(sw.get(), 1.0, t, (sv / t) * t, "static", "SI", false, t) -
                              layering::detail::pu_shallow_for_layer(s30.get(), 1.0, t, (sv / t) * t, "static", "SI", false, t)) *
                             t / 300.0;
        EXPECT_EQ(layering::detail::d8_boundary_term(ss, 0, 0.0, t, FnRef(unit_width), std::nullopt, 9.81, "static"), expected_value) << t;
        // The lower layer's top node always takes the mean, 33.
        const MatRef s33 = testkit::sand(33.0);
        // The top node sits at an equivalent depth above the boundary. Its stress is the mean unit
        // weight over the actual depth t times eq, and t itself is passed on as the actual depth.
        const double eq = 0.7 * t;
        const double top = (layering::detail::pu_shallow_for_layer(s33.get(), 1.0, eq, (sv / t) * eq, "static", "SI", false, t) -
                            layering::detail::pu_shallow_for_layer(s36.get(), 1.0, eq, (sv / t) * eq, "static", "SI", false, t)) *
                           4.0 / 300.0;
        EXPECT_NEAR(layering::detail::d8_boundary_term(ss, 1, eq, 4.0, FnRef(unit_width), std::nullopt, 9.81, "static"), top, 1e-12) << t;
    }
}

TEST(BoundaryTerms, SplitLayerIsCorrectedOnceByItsLastRow) {
    const MatRef c = testkit::clay(20.0);
    auto continues = std::make_shared<SoilMaterial>(*c);
    continues->split_continuation = true;
    // Rows 1 to 3 are one clay layer from 2.0 to 8.0, cut into three; the intact table holds the
    // same layer as a single row.
    const SoilLayers split({{0.0, 2.0, testkit::sand(30.0)},
                              {2.0, 4.0, c},
                              {4.0, 6.0, continues},
                              {6.0, 8.0, continues},
                              {8.0, 10.0, testkit::clay(60.0)}});
    const SoilLayers intact = testkit::layers_from({{2.0, testkit::sand(30.0)}, {8.0, c}, {10.0, testkit::clay(60.0)}});
    EXPECT_EQ(layering::detail::d8_boundary_term(split, 1, 1.5, 2.0, FnRef(unit_width), std::nullopt, 9.81, "static"), 0.0);
    EXPECT_EQ(layering::detail::d8_boundary_term(split, 2, 3.5, 2.0, FnRef(unit_width), std::nullopt, 9.81, "static"), 0.0);
    const double d8 = layering::detail::d8_boundary_term(split, 3, 5.5, 2.0, FnRef(unit_width), std::nullopt, 9.81, "static");
    EXPECT_NE(d8, 0.0);
    // The last row must recover the whole layer: thickness 2 + 2 + 2 = 6, and equivalent top 5.5
    // less the 4.0 of the rows above it, which is 1.5. Those are the arguments given for the
    // intact row, and the match is exact.
    EXPECT_EQ(d8, layering::detail::d8_boundary_term(intact, 1, 1.5, 6.0, FnRef(unit_width), std::nullopt, 9.81, "static"));
    // Row by row when the stored layers are not kept together.
    OVERRIDE_SWITCH(switch_off, D8_PER_ORIGINAL_LAYER, false);
    EXPECT_EQ(layering::detail::d8_boundary_term(split, 1, 1.5, 2.0, FnRef(unit_width), std::nullopt, 9.81, "static"), 0.0);  // equal cu around
}

}  // namespace
}  // namespace kelvara::core::layering
