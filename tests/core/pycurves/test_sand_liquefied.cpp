/*
 * Checks the liquefied sand curve, a power law in deflection that levels off at an ultimate,
 * through its parameters, print grid, solver record and factory entry. The expected values follow
 * p = Pd * A * (B * y)^C with y in millimetres, where A, B and C depend on depth and Pd on
 * diameter. Most tests build a node with sand_liquefied_node and change single fields to isolate
 * one effect.
 */
#include "core/pycurves/sand_liquefied.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/soil_models/curve_factory.h"
#include "curve_test_util.h"

namespace kelvara::core::pycurves {
using soil_models::build_curve;
namespace {

PyGeom sand_liquefied_node(double b, double x, units::System u = units::System::SI) {
    return PyGeom{.b = b, .x_act = x, .x_eq = x, .sigma_v_eff = 8.0 * x, .gamma_eff_avg = 8.0, .units = u};
}

using curve_test::grid_of;
using curve_test::info_keys;
using curve_test::num;

TEST(LiquefiedSand, SurfaceNodeOfAOneMetrePile) {
    const PyCurve c = liquefied_sand_rollins(sand_liquefied_node(1.0, 0.0));
    EXPECT_EQ(num(c, "A"), 3e-07);
    EXPECT_EQ(num(c, "B"), 2.8);
    EXPECT_EQ(num(c, "C"), 2.85);
    EXPECT_EQ(num(c, "Pd"), 5.6);
    // The smaller of 15 and A * (B * y)^C at 150 mm. Here 3e-07 * (2.8 * 150)^2.85 = 8.98 governs,
    // and multiplying by Pd = 5.6 gives the ultimate of 50.30.
    EXPECT_EQ(num(c, "p03_cap"), 8.982179553635188);
    EXPECT_EQ(c.pu, 50.30020550035705);
    EXPECT_EQ(c.es_initial, 0.0);
    EXPECT_EQ(c.p(0.05), 2.1967173664087007);
    EXPECT_EQ(c.p(-0.05), 2.1967173664087007);
    EXPECT_EQ(c.p(0.0), 0.0);
    // ycap = 179.6 mm lies beyond the deflection cap: the plateau grid.
    const std::vector<double> want(std::begin(LIQ_CEILING_SI), std::end(LIQ_CEILING_SI));
    EXPECT_EQ(grid_of(c), want);
    for (double y : {0.15, 0.2, 10.0}) EXPECT_EQ(c.p(y), c.pu);
}

TEST(LiquefiedSand, DeepNodeLevelsOffBeforeTheCap) {
    const PyCurve c = liquefied_sand_rollins(sand_liquefied_node(0.61, 3.0));
    EXPECT_EQ(num(c, "A"), 0.0013169952307645967);
    EXPECT_EQ(num(c, "B"), 3.261254042111676);
    EXPECT_EQ(num(c, "C"), 1.6143595365465133);
    EXPECT_EQ(num(c, "Pd"), 3.7167310138856875);
    EXPECT_EQ(num(c, "p03_cap"), 15.0);
    EXPECT_EQ(c.pu, 55.750965208285315);
    EXPECT_EQ(c.p(0.05), 18.25076767131226);
    const std::vector<double> grid = grid_of(c);
    ASSERT_EQ(grid.size(), 17u);
    EXPECT_EQ(grid[0], 0.0);
    // Points 0 to 15 divide the levelling deflection evenly, 0.0998576 / 15 = 0.0066572, and the
    // last point lies at 1.05 times it, so the grid shows the start of the plateau.
    EXPECT_EQ(grid[1], 0.006657170468030956);
    EXPECT_EQ(grid[15], 0.09985755702046434);
    EXPECT_EQ(grid[16], 0.10485043487148757);
    // From ycap on the curve is its ultimate.
    EXPECT_EQ(c.p(grid[15] * (1.0 + 1e-12)), c.pu);
    EXPECT_EQ(c.p(0.12), c.pu);

    PyGeom g = sand_liquefied_node(0.61, 3.0);
    g.y_mult = 2.0;
    const PyCurve twice = liquefied_sand_rollins(g);
    // A y_mult of 2 stretches the deflection axis, so 0.1 now gives what 0.05 gave before, and the
    // grid doubles with it.
    EXPECT_EQ(twice.p(0.1), 18.25076767131226);
    const std::vector<double> g2 = grid_of(twice);
    for (std::size_t i = 0; i < grid.size(); ++i) EXPECT_EQ(g2[i], 2.0 * grid[i]);
}

TEST(LiquefiedSand, ContinuousUpToItsUltimate) {
    for (double x : {0.0, 1.0, 3.0, 8.0}) {
        const PyCurve c = liquefied_sand_rollins(sand_liquefied_node(0.9, x));
        double prev = 0.0;
        for (double y = 1e-5; y < 0.3; y *= 1.1) {
            const double p = c.p(y);
            EXPECT_GE(p, prev);
            // A jump anywhere, above all at the plateau, would exceed this bound. On the power law
            // a relative step of 1e-9 in y changes p by at most about 2.85e-9 of itself, well
            // inside 1e-8 of pu.
            EXPECT_NEAR(c.p(y * (1.0 + 1e-9)), p, c.pu * 1e-8);
            prev = p;
        }
    }
}

TEST(LiquefiedSand, DiameterFactor) {
    EXPECT_EQ(detail::pd_rollins(0.3), 1.0128636155181834);
    EXPECT_EQ(detail::pd_rollins(0.3, true), 1.0128636155181834);
    // Below 0.3 m the plain factor is b / 0.3. The printed form multiplies that by the value at
    // 0.3 m: 0.6667 * 1.01286 = 0.67524. From 0.3 m upward both use 3.81 * ln(b) + 5.6.
    EXPECT_EQ(detail::pd_rollins(0.2), 0.6666666666666667);
    EXPECT_EQ(detail::pd_rollins(0.2, true), 0.6752424103454556);
    EXPECT_EQ(liquefied_sand_rollins(sand_liquefied_node(0.2, 3.0)).pu, 10.000000000000002);
    EXPECT_EQ(liquefied_sand_rollins(sand_liquefied_node(0.2, 3.0), true).pu, 10.128636155181834);
    PyGeom g = sand_liquefied_node(0.2, 3.0);
    g.pd_print_form = true;
    EXPECT_EQ(liquefied_sand_rollins(g).pu, 10.128636155181834);
    // The plain factor steps up at 0.3 m; the printed one does not.
    EXPECT_GT(detail::pd_rollins(0.3) - detail::pd_rollins(std::nextafter(0.3, 0.0)), 0.0128);
    EXPECT_LT(detail::pd_rollins(0.3) - detail::pd_rollins(std::nextafter(0.3, 0.0), true), 1e-12);
}

TEST(LiquefiedSand, BuriedNodeUsesTheNormalisedDepth) {
    PyGeom g = sand_liquefied_node(1.0, 10.0);
    g.liq_buried = true;
    g.sigma_v_eff = 40.0;
    const PyCurve c = liquefied_sand_rollins(g);
    // The effective stress sets the depth: 40 / 10 = 4.0 replaces the actual 10.0. The division is
    // by 10, not by the node's unit weight of 8. With zero stress the actual depth is used again,
    // as the last check shows.
    EXPECT_EQ(num(c, "A"), num(liquefied_sand_rollins(sand_liquefied_node(1.0, 4.0)), "A"));
    EXPECT_NEAR(grid_of(c)[15], 0.06783897242485773, 1e-17);
    g.sigma_v_eff = 0.0;
    EXPECT_EQ(num(liquefied_sand_rollins(g), "A"), num(liquefied_sand_rollins(sand_liquefied_node(1.0, 10.0)), "A"));
}

TEST(LiquefiedSand, UsProject) {
    const PyCurve c = liquefied_sand_rollins(sand_liquefied_node(24.0, 120.0, units::System::US));
    EXPECT_EQ(num(c, "Pd"), 3.71423183373704);
    // The formula works in metric units: 24 in is 0.6096 m, giving Pd = 3.714, and 15 * 3.714 =
    // 55.71 kN/m converts to 318.13 lb/in. The grid comes back in inches.
    EXPECT_EQ(c.pu, 318.1323135812034);
    const std::vector<double> grid = grid_of(c);
    EXPECT_EQ(grid[15], 3.8617746380351248);
    EXPECT_EQ(grid[16], 4.054863369936881);
    const PyCurve top = liquefied_sand_rollins(sand_liquefied_node(24.0, 0.0, units::System::US));
    const std::vector<double> want(std::begin(LIQ_CEILING_US), std::end(LIQ_CEILING_US));
    EXPECT_EQ(grid_of(top), want);
}

TEST(LiquefiedSand, VectorRecordAndTag) {
    PyGeom g = sand_liquefied_node(0.61, 3.0);
    g.p_mult = 0.7;
    g.y_mult = 1.5;
    const PyCurve c = liquefied_sand_rollins(g);
    const VecTag& t = *c.p_of_y->tag();
    EXPECT_EQ(t.family, TagFamily::liq);
    // The order is positional and shared by the tag and the solver record. It starts with y_mult
    // and the 1000 that turns metres into millimetres, and ends with p_mult.
    const std::vector<double> prm{1.5, 1000.0, num(c, "A"), num(c, "B"), num(c, "C"), num(c, "Pd"), 1.0, 0.7};
    EXPECT_EQ(t.prm.to_vector(), prm);
    const SolverKeys k = c.solver_keys();
    ASSERT_TRUE(k.vec);
    EXPECT_EQ(k.vec->model, VecModel::liq_rollins);
    EXPECT_EQ(std::vector<double>(k.vec->prm.begin(), k.vec->prm.begin() + k.vec->n), prm);
    EXPECT_TRUE(k.has_p03_cap_or_sur);
    const std::vector<std::string> keys = info_keys(c);
    EXPECT_EQ(keys, (std::vector<std::string>{"A", "B", "C", "Pd", "p03_cap", "grid_cetak", "_vec"}));

    g.p_mult = 0.0;
    const PyCurve zero = liquefied_sand_rollins(g);
    EXPECT_EQ(zero.pu, 0.0);
    EXPECT_EQ(zero.p(0.05), 0.0);
    // The grid depends on where the curve levels off, not on its height, so a zero p_mult removes
    // the resistance but keeps the print points.
    EXPECT_EQ(grid_of(zero), grid_of(c));
}

TEST(LiquefiedSand, BuriedLayerIntegrand) {
    EXPECT_EQ(liq_rollins_F1_buried(0.61), 33.36200942491029);
    EXPECT_EQ(liq_rollins_F1_buried(1.0, "SI"), 50.266552);
    EXPECT_EQ(liq_rollins_F1_buried(1.0, "SI", 40.0), 50.266552);
    EXPECT_EQ(liq_rollins_F1_buried(24.0, "US"), 190.373981946546);
    EXPECT_EQ(liq_rollins_F1_buried(24.0, "US", 40.0), 318.1323135812034);
    // An explicit zero stress differs from an omitted one. Zero applies the depth formulas at the
    // surface, 8.98218 * Pd = 190.50, while omitting it uses 8.97617 * Pd = 190.37. The stress of
    // 40 above reaches the cap of 15 * Pd.
    EXPECT_EQ(liq_rollins_F1_buried(24.0, "US", 0.0), 190.5014374933162);
}

TEST(LiquefiedSand, FactoryBuildsThePlainFactor) {
    const PyCurve f = build_curve("liquefied_sand", Map{{"phi", 30.0}}, sand_liquefied_node(0.2, 3.0));
    // At 0.2 m the two diameter factors differ, so 10.0 instead of 10.13 shows that the factory
    // did not select the printed form.
    EXPECT_EQ(f.pu, 10.000000000000002);
    EXPECT_EQ(f.p(0.02), liquefied_sand_rollins(sand_liquefied_node(0.2, 3.0)).p(0.02));
}

}  // namespace
}  // namespace kelvara::core::pycurves
