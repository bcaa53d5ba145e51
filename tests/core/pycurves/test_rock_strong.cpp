/*
 * Checks the strong-rock p-y curve, which rises along two straight lines and then drops to a
 * residual resistance. The tests fix its corner points, its function tag and its grid, then the
 * residual's limits, the zero-strength case and the multipliers. Results are read both through
 * PyCurve and, for zero strength, straight from the curve function. A brittle drop means the curve
 * is continuous only up to its peak, so the rising check stops there.
 */
#include "core/pycurves/rock_strong.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/soil_models/curve_factory.h"
#include "curve_test_util.h"

namespace kelvara::core::pycurves {
using soil_models::build_curve;
namespace {

PyGeom node(double sv = 100.0, double b = 0.5) {
    return PyGeom{.b = b, .x_act = 5.0, .x_eq = 5.0, .sigma_v_eff = sv, .gamma_eff_avg = 20.0};
}

using curve_test::grid_of;
using curve_test::info_keys;
using curve_test::num;

TEST(StrongRock, WorkedNodeToTheDigit) {
    const PyCurve c = strong_rock(node(), 2000.0);
    // Half the strength 2000 gives su = 1000, and times b = 0.5 that is pu = 500. The first line
    // has slope 2000 * su up to y1 = 0.0004 * b = 0.0002, where p = 400; the second has slope 100
    // * su.
    EXPECT_EQ(num(c, "su"), 1000.0);
    EXPECT_EQ(num(c, "pu"), 500.0);
    EXPECT_EQ(num(c, "es1"), 2000000.0);
    EXPECT_EQ(num(c, "es2"), 100000.0);
    EXPECT_EQ(num(c, "y1"), 0.0002);
    EXPECT_EQ(c.pu, 500.0);
    EXPECT_EQ(c.es_initial, 2000000.0);
    const VecTag& t = *c.p_of_y->tag();
    EXPECT_EQ(t.family, TagFamily::strong);
    // The drop sits a relative 1e-12 past 0.0012, so a deflection rounded just above the peak
    // still gets 400 + 100000 * 0.001 = 500. The residual 25 is half the stress times the width:
    // 100 * 0.5 / 2.
    EXPECT_EQ(t.prm.to_vector(),
              (std::vector<double>{1.0, 0.0002, 2000000.0, 0.0012000000000012003, 25.0, 400.0, 100000.0, 1.0, 500.0}));
    struct Probe {
        double y, p;
    };
    const Probe probes[] = {{0.0001, 200.0}, {0.0002, 400.0}, {0.0006, 440.0},           {0.0012, 500.0},
                            {0.0012000000000012003, 500.0},   {0.0013, 25.0},            {0.01, 25.0},
                            {-0.0006, 440.0}};
    for (const Probe& k : probes) EXPECT_EQ(c.p(k.y), k.p) << k.y;
    const std::vector<double> grid = grid_of(c);
    ASSERT_EQ(grid.size(), 17u);
    EXPECT_EQ(grid[0], 0.0);
    EXPECT_EQ(grid[1], 0.0002);
    EXPECT_EQ(grid[16], 0.0012000000000000001);
    // Sixteen even points run from y1 to the peak; the grid does not enter the residual part.
    for (int k = 0; k <= 15; ++k) EXPECT_NEAR(grid[k + 1], 0.0002 + k * (0.001 / 15.0), 1e-18);
    const std::vector<std::string> keys = info_keys(c);
    EXPECT_EQ(keys, (std::vector<std::string>{"su", "pu", "es1", "es2", "y1", "grid_cetak"}));
}

TEST(StrongRock, ContinuousUpToTheDrop) {
    const PyCurve c = strong_rock(node(), 2000.0);
    for (double y : {0.0002, 0.0007, 0.0011})
        EXPECT_NEAR(c.p(y * (1.0 + 1e-12)), c.p(y * (1.0 - 1e-12)), 500.0 * 1e-9) << y;
    double prev = 0.0;
    for (double y = 1e-6; y <= 0.0012; y *= 1.05) {
        EXPECT_GE(c.p(y), prev);
        prev = c.p(y);
    }
}

TEST(StrongRock, ResidualAboveTheUltimateStaysAtIt) {
    // Half of 3000 times 0.5 would be 750, so the residual is held at pu = 500 and no drop occurs.
    const PyCurve c = strong_rock(node(3000.0), 2000.0);
    EXPECT_EQ(c.p(0.0013), 500.0);
    EXPECT_EQ(c.p(0.5), 500.0);
    // A negative stress leaves no residual resistance.
    EXPECT_EQ(strong_rock(node(-50.0), 2000.0).p(0.0013), 0.0);
}

TEST(StrongRock, NoStrengthAndMultipliers) {
    const PyCurve z = strong_rock(node(), 0.0);
    EXPECT_EQ(z.pu, 0.0);
    EXPECT_EQ(z.es_initial, 0.0);
    EXPECT_TRUE(z.info.get("grid_cetak")->is_none());
    for (double y : {1e-6, 0.01, 1e300}) {
        EXPECT_EQ(z.p(y), 0.0);
        EXPECT_EQ((*z.p_of_y)(y), 0.0);
    }
    PyGeom tiny = node();
    tiny.y_mult = 5e-324;
    // The scaled deflection is infinite here, and infinity times a zero slope would be NaN, so the
    // function itself must return zero.
    EXPECT_EQ((*strong_rock(tiny, 0.0).p_of_y)(1.0), 0.0);

    PyGeom g = node();
    g.p_mult = 2.0;
    g.y_mult = 4.0;
    const PyCurve plain = strong_rock(node(), 2000.0);
    const PyCurve m = strong_rock(g, 2000.0);
    EXPECT_EQ(m.pu, 1000.0);
    EXPECT_EQ(m.es_initial, 1000000.0);
    // The deflections cover the first line, the second line, the peak and the residual, so each
    // part is tested with the multipliers.
    for (double y : {0.0001, 0.0006, 0.0012, 0.002}) EXPECT_EQ(m.p(4.0 * y), 2.0 * plain.p(y));
    const std::vector<double> gp = grid_of(plain), gm = grid_of(m);
    for (std::size_t i = 0; i < gp.size(); ++i) EXPECT_EQ(gm[i], 4.0 * gp[i]);
    EXPECT_EQ(num(m, "pu"), 500.0);

    // The factory leaves the curve as built.
    const PyCurve f = build_curve("strong_rock", Map{{"qu", 2000.0}}, g);
    // es_initial still carries the multipliers, 2000000 * 2 / 4 = 1000000.
    EXPECT_EQ(f.es_initial, m.es_initial);
    EXPECT_EQ(f.es_line_scaled, 0.0);
}

}  // namespace
}  // namespace kelvara::core::pycurves
