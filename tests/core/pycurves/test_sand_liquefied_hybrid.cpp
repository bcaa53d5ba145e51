/*
 * Checks the hybrid p-y curve for liquefied sand, which follows the lower of two source curves:
 * the dilative one from liquefied_sand_rollins and the static soft_clay_matlock one for the
 * residual strength. The tests build a node, pass a residual strength, a blow count and an eps50
 * to liquefied_sand_hybrid, and compare the outcome with the two source curves or with fixed
 * numbers. Without a residual strength the dilative curve stands alone. Most comparisons are
 * exact, so the order of floating-point operations matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/pycurves/clay_soft.h"
#include "core/soil_models/curve_factory.h"
#include "core/pycurves/sand_liquefied.h"
#include "curve_test_util.h"

namespace kelvara::core::pycurves {
using soil_models::build_curve;
namespace {

// x is in metres for both unit systems. The US node converts it to inches, so x = 3.0 becomes
// 118.11. The stress is unit weight times depth, 8.0 * 3.0 = 24 in SI.
PyGeom sand_liquefied_hybrid_node(double x = 3.0, units::System u = units::System::SI) {
    const bool us = u == units::System::US;
    const double b = us ? 24.0 : 0.6;
    const double xx = us ? x * 39.37007874015748 : x;
    return PyGeom{.b = b,
                  .x_act = xx,
                  .x_eq = xx,
                  .sigma_v_eff = us ? 0.03 * xx : 8.0 * x,
                  .gamma_eff_avg = us ? 0.03 : 8.0,
                  .units = u};
}

using curve_test::grid_of;
using curve_test::info_keys;
using curve_test::num;

// The residual curve's node: the node's depths, static, level ground.
PyGeom residual_node(const PyGeom& g) {
    // Loading, multipliers and the buried flag are left at PyGeom's defaults even if g changed
    // them. BuriedNodes needs this, as its g has liq_buried set.
    return PyGeom{.b = g.b, .x_act = g.x_act, .x_eq = g.x_eq, .sigma_v_eff = g.sigma_v_eff,
                  .gamma_eff_avg = g.gamma_eff_avg, .units = g.units};
}

TEST(LiquefiedSandHybrid, ResidualStrengthFromTheBlowCount) {
    struct Case {
        double N, si, us;
    };
    // The rows sit on the edges of the rule: 4.99 gives no strength and 5.0 does, and beyond 16
    // the value stays constant. The two columns are kPa and psi, 4.2100 / 0.61062 = 6.895.
    const Case cases[] = {{4.99, 0.0, 0.0},
                          {5.0, 4.21003606716, 0.6106174097222221},
                          {10.0, 11.864996143559999, 1.720881506944444},
                          {16.0, 35.55019793555999, 5.156148173611109},
                          {16.0001, 35.550196164, 5.156147916666667},
                          {20.0, 35.550196164, 5.156147916666667}};
    for (const Case& k : cases) {
        EXPECT_EQ(num(liquefied_sand_hybrid(sand_liquefied_hybrid_node(), 0.0, k.N, 0.01), "Sur"), k.si) << k.N;
        EXPECT_EQ(num(liquefied_sand_hybrid(sand_liquefied_hybrid_node(3.0, units::System::US), 0.0, k.N, 0.01), "Sur"), k.us) << k.N;
    }
    // An entered residual strength wins; ε50 still follows the blow count.
    const PyCurve c = liquefied_sand_hybrid(sand_liquefied_hybrid_node(), 7.5, 10.0, 0.0);
    EXPECT_EQ(num(c, "Sur"), 7.5);
    EXPECT_EQ(num(c, "eps50"), 0.015564655186941879);
}

TEST(LiquefiedSandHybrid, Eps50Fallback) {
    struct Case {
        double N, eps50;
    };
    // eps50 falls as the blow count rises and is held between 0.05 and 0.0005. At 25.01 it is
    // still just above the floor, at 25.0138 it rests on it.
    const Case cases[] = {{0.0, 0.05},
                          {5.0, 0.048911016164387415},
                          {10.0, 0.015564655186941879},
                          {25.01, 0.0005004301004326142},
                          {25.0138, 0.0005},
                          {40.0, 0.0005}};
    for (const Case& k : cases) {
        EXPECT_EQ(num(liquefied_sand_hybrid(sand_liquefied_hybrid_node(), 0.0, k.N, 0.0), "eps50"), k.eps50) << k.N;
        // A negative entry counts as not entered, just like zero.
        EXPECT_EQ(num(liquefied_sand_hybrid(sand_liquefied_hybrid_node(), 0.0, k.N, -1.0), "eps50"), k.eps50) << k.N;
    }
    EXPECT_EQ(num(liquefied_sand_hybrid(sand_liquefied_hybrid_node(), 0.0, 10.0, 0.02), "eps50"), 0.02);
}

TEST(LiquefiedSandHybrid, WithoutResidualStrengthItIsTheDilativeCurve) {
    const PyCurve c = liquefied_sand_hybrid(sand_liquefied_hybrid_node(), 0.0, 0.0, 0.0);
    const PyCurve dil = liquefied_sand_rollins(sand_liquefied_hybrid_node(), true);
    EXPECT_EQ(num(c, "Sur"), 0.0);
    EXPECT_EQ(num(c, "eps50"), 0.05);
    EXPECT_EQ(c.pu, dil.pu);
    EXPECT_EQ(c.es_initial, 0.0);
    for (double y : {1e-4, 0.01, 0.05, 0.2, -0.03}) EXPECT_EQ(c.p(y), dil.p(y));
    // With one source curve there is no minimum to take, so the tag wraps that single curve and
    // has no parameters of its own.
    const VecTag& t = *c.p_of_y->tag();
    EXPECT_EQ(t.family, TagFamily::p1);
    EXPECT_TRUE(t.prm.empty());
    ASSERT_EQ(t.sub.size(), 1u);
    EXPECT_EQ((*t.sub[0])(0.05), dil.p(0.05));
    EXPECT_FALSE(c.info.contains("_vec"));
    // The grid ends at the dilative curve's peak and half again.
    const std::vector<double> grid = grid_of(c), dgrid = grid_of(dil);
    ASSERT_EQ(grid.size(), 17u);
    // Kept as 15 steps of a fifteenth, because the exact comparison depends on the rounding of
    // this product and quotient.
    EXPECT_EQ(grid[15], (15 * dgrid[15]) / 15.0);
    EXPECT_EQ(grid[16], 1.5 * dgrid[15]);
    const std::vector<std::string> keys = info_keys(c);
    EXPECT_EQ(keys, (std::vector<std::string>{"Sur", "eps50", "grid_cetak"}));
}

TEST(LiquefiedSandHybrid, LowerOfTheTwoCurvesAndItsCrossing) {
    const PyGeom g = sand_liquefied_hybrid_node(2.0);
    const PyCurve c = liquefied_sand_hybrid(g, 3.0, 0.0, 0.02);
    const PyCurve dil = liquefied_sand_rollins(g, true);
    const PyCurve res = soft_clay_matlock(residual_node(g), 3.0, 0.02, 0.5);
    // Steps of 15 % give about 78 samples, dense near zero and reaching past the crossing.
    for (double y = 1e-5; y < 0.5; y *= 1.15) EXPECT_EQ(c.p(y), std::min(dil.p(y), res.p(y))) << y;
    const VecTag& t = *c.p_of_y->tag();
    EXPECT_EQ(t.family, TagFamily::minp2);
    ASSERT_EQ(t.sub.size(), 2u);
    EXPECT_EQ((*t.sub[1])(0.001), res.p(0.001));

    // The residual curve rises faster and crosses under the dilative one.
    const std::vector<double> grid = grid_of(c);
    ASSERT_EQ(grid.size(), 17u);
    const double yc = grid[8];
    EXPECT_GT(yc, 0.0);
    EXPECT_NEAR(dil.p(yc), res.p(yc), dil.pu * 1e-9);
    // Here y50 = 2.5 * 0.02 * 0.6 = 0.03. The residual curve 0.5 * pu * (y / y50)^(1/3) either
    // reaches the dilative peak at the cubed expression or flattens at 8 * y50 = 0.24, and yu is
    // the nearer of the two.
    const double y50 = (2.5 * 0.02) * g.b;
    const double yu = std::min(8.0 * y50, y50 * std::pow((2.0 * dil.pu) / res.pu, 3.0));
    // Point 8 is the crossing, and seven equal steps lead from there to yu.
    EXPECT_EQ(grid[15], yc + ((yu - yc) * 7) / 7.0);
    EXPECT_EQ(grid[16], 1.5 * yu);
    for (std::size_t i = 1; i < grid.size(); ++i) EXPECT_GT(grid[i], grid[i - 1]);
    // Continuous through the crossing.
    EXPECT_NEAR(c.p(yc * (1.0 + 1e-9)), c.p(yc * (1.0 - 1e-9)), dil.pu * 1e-8);

    // The residual curve is the static one whatever the loading.
    PyGeom cyc = g;
    cyc.loading = Loading::Cyclic;
    const PyCurve cc = liquefied_sand_hybrid(cyc, 3.0, 0.0, 0.02);
    for (double y : {0.001, 0.01, 0.1}) EXPECT_EQ(cc.p(y), c.p(y)) << y;
}

TEST(LiquefiedSandHybrid, BuriedNodes) {
    PyGeom g = sand_liquefied_hybrid_node(5.0);
    g.liq_buried = true;
    const PyCurve c = liquefied_sand_hybrid(g, 0.0, 0.0, 0.0);
    PyGeom top = sand_liquefied_hybrid_node(0.0);
    top.sigma_v_eff = 0.0;
    // The node lies at 5 m under a stress of 40, yet peaks like one at the surface.
    EXPECT_EQ(c.pu, liquefied_sand_rollins(top, true).pu);
    // The residual curve keeps the node's own depths.
    const PyCurve r = liquefied_sand_hybrid(g, 20.0, 0.0, 0.02);
    const PyCurve res = soft_clay_matlock(residual_node(g), 20.0, 0.02, 0.5);
    for (double y : {0.001, 0.05}) EXPECT_EQ(r.p(y), std::min(liquefied_sand_rollins(top, true).p(y), res.p(y)));

    // A buried US node with a stress uses its normalised depth.
    PyGeom us = sand_liquefied_hybrid_node(5.0, units::System::US);
    us.liq_buried = true;
    PyGeom want = us;
    EXPECT_EQ(liquefied_sand_hybrid(us, 0.0, 0.0, 0.0).pu, liquefied_sand_rollins(want, true).pu);
    us.sigma_v_eff = 0.0;
    PyGeom us_top = us;
    us_top.liq_buried = false;
    // Without a stress the buried US node matches one at zero depth. x_eq keeps its 196.85 in, so
    // the match comes from x_act.
    us_top.x_act = 0.0;
    EXPECT_EQ(liquefied_sand_hybrid(us, 0.0, 0.0, 0.0).pu, liquefied_sand_rollins(us_top, true).pu);
}

TEST(LiquefiedSandHybrid, DegenerateInput) {
    PyGeom g = sand_liquefied_hybrid_node();
    g.p_mult = 0.0;
    const PyCurve c = liquefied_sand_hybrid(g, 5.0, 10.0, 0.0);
    EXPECT_EQ(c.pu, 0.0);
    EXPECT_EQ(c.p(0.05), 0.0);
    // The key stays in the map with a none value, so at() and get() still find it.
    EXPECT_TRUE(c.info.get("grid_cetak")->is_none());
    // A residual strength below the residual curve's floor is reported as entered.
    const PyCurve tiny = liquefied_sand_hybrid(sand_liquefied_hybrid_node(), 1e-12, 0.0, 0.02);
    EXPECT_EQ(num(tiny, "Sur"), 1e-12);
    // However small, a positive strength keeps the two-curve form.
    EXPECT_EQ(tiny.p_of_y->tag()->family, TagFamily::minp2);
}

TEST(LiquefiedSandHybrid, FactoryReadsTheStrengthFields) {
    const Map p{{"pu_res", 4.0}, {"n160cs", 12.0}, {"eps50", 0.01}};
    const PyCurve f = build_curve("liquefied_sand_hybrid", p, sand_liquefied_hybrid_node());
    const PyCurve d = liquefied_sand_hybrid(sand_liquefied_hybrid_node(), 4.0, 12.0, 0.01);
    EXPECT_TRUE(f.info == d.info);
    for (double y : {0.001, 0.02, 0.3}) EXPECT_EQ(f.p(y), d.p(y));
    // Null parameters act like a zero blow count with nothing entered, hence 0.05.
    EXPECT_EQ(num(build_curve("liquefied_sand_hybrid", nullptr, sand_liquefied_hybrid_node()), "eps50"), 0.05);
}

}  // namespace
}  // namespace kelvara::core::pycurves
