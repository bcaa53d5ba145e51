/*
 * Checks the loess curve, a hyperbola with r = y/yref and p/pu = r/(1 + r·(1 + 0.1·e^-r)). Its
 * ultimate is 0.409 times the cone resistance and the width, first reduced near the head and then
 * divided for cyclic loading. The multipliers act on evaluation and on the grid, but not on the
 * stored info. Later tests cover zero, negative and overflowing input and the route through the
 * factory.
 */
#include "core/pycurves/loess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/soil_models/curve_factory.h"
#include "curve_test_util.h"

namespace kelvara::core::pycurves {
using soil_models::build_curve;
namespace {

// The default depth lies inside the reduced zone of a 0.6 pile, which ends at twice the width.
PyGeom loess_node(double x = 0.3, double b = 0.6) {
    return PyGeom{.b = b, .x_act = x, .x_eq = x, .sigma_v_eff = 10.0 * x, .gamma_eff_avg = 10.0};
}

using curve_test::grid_of;
using curve_test::info_keys;

TEST(Loess, WorkedNodeToTheDigit) {
    const PyCurve c = loess(loess_node(), 2000.0, 12345.0);
    // z = 0.3 m of a 0.6 m pile: the cone resistance times 0.625.
    EXPECT_EQ(c.info.get("pu")->to_double(), 306.74999999999994);
    // The initial slope is pu over the reference deflection: 306.75/0.0029718 = 103220.27.
    EXPECT_EQ(c.info.get("Ei")->to_double(), 103220.27054310516);
    EXPECT_EQ(c.pu, 306.74999999999994);
    EXPECT_EQ(c.es_initial, 103220.27054310516);
    EXPECT_EQ(c.p(0.001), 75.86762052173829);
    EXPECT_EQ(c.p(-0.01), 235.8460961415851);
    EXPECT_EQ(c.p(0.1), 297.89709415587555);
    EXPECT_EQ(c.p(0.0), 0.0);
    // k plays no part.
    EXPECT_EQ(loess(loess_node(), 2000.0, 0.0).p(0.01), c.p(0.01));
    const std::vector<std::string> keys = info_keys(c);
    EXPECT_EQ(keys, (std::vector<std::string>{"pu", "Ei", "grid_cetak", "loess"}));
    EXPECT_EQ(c.info.get("loess")->as_bool(), true);
    EXPECT_FALSE(c.p_of_y->tag().has_value());
}

TEST(Loess, ConeResistanceReducedNearTheHead) {
    struct Case {
        double x_act;
        std::optional<double> x_head;
        double factor;
    };
    // b = 0.6: the reduction vanishes at 1.2 m.
    const Case cases[] = {{0.0, std::nullopt, 0.5},  {0.6, std::nullopt, 0.75}, {1.2, std::nullopt, 1.0},
                          {5.0, std::nullopt, 1.0},  {0.0, 0.6, 0.75},           {0.3, 1.5, 1.0}};
    for (const Case& k : cases) {
        PyGeom g = loess_node(k.x_act);
        g.x_head = k.x_head;
        const PyCurve c = loess(g, 1000.0, 0.0);
        // The cone resistance is reduced first, then multiplied; the grouping is needed for an
        // exact match.
        EXPECT_EQ(c.info.get("pu")->to_double(), (0.409 * (1000.0 * k.factor)) * 0.6) << k.x_act;
    }
}

TEST(Loess, CyclicDegradationCountsAtMostTenCycles) {
    struct Case {
        Loading loading;
        std::int64_t n;
        double divisor;
    };
    // The divisor is 1 + 0.24·log10(N) with N held between 1 and 10, so 1000 cycles give 1.24 just
    // as 10 do. Static loading ignores the count.
    const Case cases[] = {{Loading::Static, 50, 1.0},         {Loading::Cyclic, 0, 1.0},
                          {Loading::Cyclic, 1, 1.0},          {Loading::Cyclic, 2, 1.0 + 0.24 * std::log10(2.0)},
                          {Loading::Cyclic, 10, 1.24},        {Loading::Cyclic, 1000, 1.24}};
    for (const Case& k : cases) {
        // Depth 3 is below the reduced zone, so only the cycles change pu.
        PyGeom g = loess_node(3.0);
        g.loading = k.loading;
        g.n_cycles = k.n;
        EXPECT_EQ(loess(g, 1000.0, 0.0).info.get("pu")->to_double(), (409.0 * 0.6) / k.divisor) << k.n;
    }
}

TEST(Loess, ShapeOfTheCurve) {
    for (units::System u : {units::System::SI, units::System::US}) {
        PyGeom g = loess_node(3.0, u == units::System::US ? 24.0 : 0.6);
        // Both depths are replaced, since the helper's 3.0 would be 3 inches in US units, inside
        // the reduced zone.
        g.x_act = g.x_eq = u == units::System::US ? 120.0 : 3.0;
        g.units = u;
        // The same length in both systems: 0.117 in · 0.0254 = 0.0029718 m.
        const double yref = u == units::System::US ? 0.117 : 0.0029718;
        const PyCurve c = loess(g, 1000.0, 0.0);
        const double pu = c.pu;
        // At one reference deflection p is pu/(2 + 0.1/e).
        EXPECT_NEAR(c.p(yref) / pu, 1.0 / 2.0368, 2e-5);
        // At fifty reference deflections the exponential term has vanished, leaving 50/(1 + 50).
        EXPECT_NEAR(c.p(50.0 * yref) / pu, 50.0 / 51.0, 1e-12);
        const std::vector<double> grid = grid_of(c);
        ASSERT_EQ(grid.size(), 17u);
        EXPECT_EQ(grid.back(), yref * 50.0);
        EXPECT_EQ(grid[4], yref);
        // Increasing, below pu, continuous, with the initial slope es_initial.
        double prev = 0.0;
        // Steps of 10 percent cover four decades around the reference deflection evenly on a log
        // scale.
        for (double y = yref / 100.0; y < 100.0 * yref; y *= 1.1) {
            const double p = c.p(y);
            EXPECT_GT(p, prev);
            EXPECT_LT(p, pu);
            EXPECT_NEAR(c.p(y * (1.0 + 1e-9)), p, p * 1e-8);
            prev = p;
        }
        EXPECT_NEAR(c.p(1e-9 * yref) / (1e-9 * yref), c.es_initial, c.es_initial * 1e-8);
    }
}

TEST(Loess, MultipliersAndDegenerateInput) {
    PyGeom g = loess_node(3.0);
    const PyCurve plain = loess(g, 1500.0, 0.0);
    g.p_mult = 2.0;
    g.y_mult = 4.0;
    const PyCurve m = loess(g, 1500.0, 0.0);
    EXPECT_EQ(m.pu, 2.0 * plain.pu);
    // Multipliers 2 and 4 halve the slope, and as powers of two they allow exact comparison.
    EXPECT_EQ(m.es_initial, (2.0 * plain.es_initial) / 4.0);
    EXPECT_TRUE(m.info.get("pu")->to_double() == plain.info.get("pu")->to_double());
    for (double y : {0.001, 0.01, 0.2}) EXPECT_EQ(m.p(4.0 * y), 2.0 * plain.p(y));
    const std::vector<double> gp = grid_of(plain), gm = grid_of(m);
    for (std::size_t i = 0; i < gp.size(); ++i) EXPECT_EQ(gm[i], gp[i] * 4.0);

    g.y_mult = -1.0;
    // A negative y-multiplier stores none instead of a grid, so the grid helper must not be used
    // on it.
    EXPECT_TRUE(loess(g, 1500.0, 0.0).info.get("grid_cetak")->is_none());

    const PyCurve zero = loess(loess_node(), 0.0, 0.0);
    EXPECT_EQ(zero.pu, 0.0);
    EXPECT_EQ(zero.es_initial, 0.0);
    EXPECT_EQ(zero.p(0.05), 0.0);
    const PyCurve neg = loess(loess_node(), -500.0, 0.0);
    // The ultimate keeps its negative sign, but the reaction is held at zero.
    EXPECT_LT(neg.pu, 0.0);
    EXPECT_EQ(neg.p(0.05), 0.0);
    EXPECT_EQ(neg.p(1e300), 0.0);
}

TEST(Loess, UnboundedScaledDeflectionGivesTheUltimate) {
    // 1/5e-324 overflows to infinity, as does 1e300/1e-300. A plain hyperbola would then divide
    // infinity by infinity and give NaN, so the curve has to return its limit pu.
    for (double ym : {5e-324, 1e-300}) {
        PyGeom g = loess_node(3.0);
        g.y_mult = ym;
        const PyCurve c = loess(g, 1000.0, 0.0);
        EXPECT_DOUBLE_EQ(c.p(1.0), c.pu);
        EXPECT_EQ(c.p_of_y->operator()(1e300), c.pu);
        g.p_mult = 0.0;
        // A zero p-multiplier must give zero here as well, not a product of zero and infinity.
        EXPECT_EQ(loess(g, 1000.0, 0.0).p_of_y->operator()(1.0), 0.0);
    }
}

TEST(Loess, FactoryReadsConeResistance) {
    const Map p{{"qc", 1800.0}, {"k", 5.0}};
    const PyCurve f = build_curve("loess", p, loess_node(2.0));
    const PyCurve d = loess(loess_node(2.0), 1800.0, 5.0);
    EXPECT_EQ(f.pu, d.pu);
    EXPECT_EQ(f.es_initial, d.es_initial);
    EXPECT_EQ(f.p(0.01), d.p(0.01));
    // A null parameter map is accepted and acts as a cone resistance of zero.
    EXPECT_EQ(build_curve("loess", nullptr, loess_node()).pu, 0.0);
}

}  // namespace
}  // namespace kelvara::core::pycurves
