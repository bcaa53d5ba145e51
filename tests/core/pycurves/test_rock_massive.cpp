/*
 * Checks the massive-rock p-y curve from its rock constants to the finished hyperbola. Strength,
 * index and overburden give the Hoek-Brown constants mb, s and a, and from these come a shallow
 * wedge resistance pus and a deep resistance pud; the smaller one becomes pu. The modulus and the
 * pile stiffness give the initial slope Ki, and the curve is p = y / (1/Ki + y/pu). The tests pin
 * these intermediate values through the info map, then cover unit systems, multipliers, missing
 * input and overflow.
 */
#include "core/pycurves/rock_massive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "core/base/errors.h"
#include "core/soil_models/curve_factory.h"
#include "curve_test_util.h"

namespace kelvara::core::pycurves {
using soil_models::build_curve;
namespace {

using curve_test::grid_of;
using curve_test::info_keys;
using curve_test::num;

PyGeom deep_node() {
    PyGeom g{.b = 0.9, .x_act = 6.0, .x_eq = 6.0, .sigma_v_eff = 72.0, .gamma_eff_avg = 12.0};
    // The node lies 2.0 below the rock top, so the stress there is 72 - 12 * 2 = 48, the
    // sigma_v_rock_top expected further down.
    g.x_layer = 2.0;
    g.ep_ip = 2e6;
    return g;
}

TEST(MassiveRock, InstantaneousMohrCoulomb) {
    // These are the constants for mi = 10 and GSI = 50: the exponents are (GSI - 100) / 28 and
    // (GSI - 100) / 9.
    const double mb50 = 10.0 * std::exp(-50.0 / 28.0), s50 = std::exp(-50.0 / 9.0);
    const detail::HoekMc h = detail::hoek_mc_instant(10000.0, mb50, s50, 0.5, 100.0);
    EXPECT_NEAR(h.phi * 180.0 / std::numbers::pi, 48.14, 0.005);
    EXPECT_NEAR(h.c, 163.08, 0.005);
    // Check by hand: s1 = 100 + 10000 * sqrt(1.67677 * 100 / 10000 + 0.003866) = 100 + 10000 *
    // 0.143644 = 1536.44. The friction angle and cohesion belong to the tangent at this stress.
    EXPECT_NEAR(h.s1, 1536.44, 0.005);
    // At low GSI the cohesion comes out negative and is kept.
    const detail::HoekMc l = detail::hoek_mc_instant(10000.0, 10.0 * std::exp(-90.0 / 28.0), std::exp(-90.0 / 9.0), 0.6, 50.0);
    EXPECT_NEAR(l.phi * 180.0 / std::numbers::pi, 53.56, 0.005);
    EXPECT_NEAR(l.c, -27.54, 0.005);
    // A negative minor stress counts as zero.
    const detail::HoekMc z = detail::hoek_mc_instant(10000.0, mb50, s50, 0.5, -30.0);
    const detail::HoekMc z0 = detail::hoek_mc_instant(10000.0, mb50, s50, 0.5, 0.0);
    EXPECT_EQ(z.phi, z0.phi);
    EXPECT_EQ(z.c, z0.c);
}

TEST(MassiveRock, HoekBrownParameters) {
    struct Case {
        double gsi, a;
    };
    // At 25 and 1 the exponent follows 0.65 - GSI / 200, giving 0.525 and 0.645. At 30 that
    // formula meets the constant 0.5 used for the higher indices, so there is no jump there.
    for (const Case& k : {Case{50.0, 0.5}, Case{25.0, 0.525}, Case{1.0, 0.645}, Case{30.0, 0.5}, Case{90.0, 0.5}})
        EXPECT_EQ(num(massive_rock(deep_node(), 20000.0, 10.0, 0.25, k.gsi, 5e6, 0.0), "a"), k.a) << k.gsi;
    const PyCurve c = massive_rock(deep_node(), 20000.0, 10.0, 0.25, 50.0, 5e6, 0.0);
    EXPECT_EQ(num(c, "mb"), 1.6767724875179706);
    EXPECT_EQ(num(c, "s"), 0.0038659201394728076);
}

TEST(MassiveRock, DeepNodeToTheDigit) {
    const PyCurve c = massive_rock(deep_node(), 20000.0, 10.0, 0.25, 50.0, 5e6, 0.0);
    struct Entry {
        const char* key;
        double v;
    };
    // The order matters as well as the values, because the loop compares the key at each position.
    // Em comes from the intact modulus: 5e6 / 100 * exp(50 / 21.7) = 500782. pL is the major
    // stress at a minor stress of 72: 72 + 20000 * sqrt(0.0099023) = 2062.2.
    const Entry want[] = {{"Em", 500781.7967917223},
                          {"mb", 1.6767724875179706},
                          {"s", 0.0038659201394728076},
                          {"a", 0.5},
                          {"pL", 2062.2061294788036},
                          {"pus", 20146.668690896735},
                          {"pud", 2665.1643687332357},
                          {"Ki", 1497965.062361544},
                          {"H_socket", 2.0},
                          {"sigma_v_rock_top", 48.0},
                          {"sigma_v_wedge_coeff", 48.0},
                          {"C1", 1625.0086778951033},
                          {"C2", 7474.131774425397},
                          {"C3", 15960.214426754592},
                          {"C4", 77.5911641079309},
                          {"C5", 0.0},
                          {"phi_us_deg", 55.00354186459077},
                          {"c_us", 211.71207921625268}};
    const std::vector<std::string> keys = info_keys(c);
    // Eighteen values plus the print grid. Asserted first, so that the indexing below stays inside
    // the vector.
    ASSERT_EQ(keys.size(), 19u);
    for (std::size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(keys[i], want[i].key);
        EXPECT_EQ(num(c, want[i].key), want[i].v) << want[i].key;
    }
    EXPECT_EQ(keys[18], "grid_cetak");
    // The deep resistance governs here: pud = 2665 is far below pus = 20147.
    EXPECT_EQ(c.pu, 2665.1643687332357);
    EXPECT_EQ(c.es_initial, 1497965.062361544);
    // By the hyperbola, 0.001 / (1/1497965 + 0.001/2665.16) = 0.001 / 1.04278e-6 = 958.97.
    EXPECT_EQ(c.p(0.001), 958.971652429116);
    EXPECT_EQ(c.p(-0.02), 2447.4412281926757);
    const std::vector<double> grid = grid_of(c);
    ASSERT_EQ(grid.size(), 17u);
    EXPECT_EQ(grid[0], 0.0);
    EXPECT_EQ(grid[15], 0.04270055854891459);
    EXPECT_EQ(grid[16], 0.0512406702586975);
    EXPECT_FALSE(c.p_of_y->tag().has_value());
    EXPECT_FALSE(c.info.contains("_vec"));
}

TEST(MassiveRock, ShallowWedgeWithNegativeCohesionGoverns) {
    // Only 0.2 below the rock top and with GSI = 10, the wedge is weak enough to govern: 367
    // against 1267 for the deep resistance.
    PyGeom g{.b = 0.9, .x_act = 0.7, .x_eq = 0.7, .sigma_v_eff = 3.0, .gamma_eff_avg = 12.0};
    g.x_layer = 0.2;
    const PyCurve c = massive_rock(g, 20000.0, 10.0, 0.25, 10.0, 0.0, 3e5);
    // The negative cohesion is carried on into the wedge, which makes C1 negative too. The total
    // pus still comes out positive.
    EXPECT_EQ(num(c, "c_us"), -1.1945385331330165);
    EXPECT_EQ(num(c, "C1"), -1.9323518143917575);
    EXPECT_EQ(num(c, "C5"), 0.6248934696657129);
    EXPECT_EQ(num(c, "sigma_v_rock_top"), 0.5999999999999996);
    EXPECT_EQ(num(c, "pus"), 367.3123035745375);
    EXPECT_EQ(num(c, "pud"), 1266.5605730630489);
    EXPECT_EQ(c.pu, 367.3123035745375);
    // No pile stiffness: Ki is the rock-mass modulus.
    EXPECT_EQ(num(c, "Ki"), 300000.0);
    EXPECT_EQ(c.p(0.001), 165.13061497906705);

    // At the top of the rock the wedge has no depth.
    g.x_layer = 0.0;
    g.sigma_v_eff = 6.0;
    g.x_act = 0.5;
    // C1 and C4 vanish with the wedge depth, yet the remaining terms leave a positive pus, so the
    // curve at the rock surface is not a zero curve.
    const PyCurve top = massive_rock(g, 20000.0, 10.0, 0.25, 50.0, 0.0, 3e5);
    EXPECT_EQ(num(top, "C1"), 0.0);
    EXPECT_EQ(num(top, "C4"), 0.0);
    EXPECT_EQ(num(top, "pus"), 1195.164855328958);
    EXPECT_EQ(top.p(0.001), 239.80596876710382);
}

TEST(MassiveRock, UsProject) {
    PyGeom g{.b = 24.0, .x_act = 240.0, .x_eq = 240.0, .sigma_v_eff = 9.0, .gamma_eff_avg = 0.04,
             .units = units::System::US};
    g.x_layer = 60.0;
    // When it is set, this depth takes the place of x_layer in the wedge: H_socket comes out as
    // 62, not 60.
    g.x_layer_axis = 62.0;
    g.gamma_layer = 0.045;
    g.ep_ip = 5e10;
    const PyCurve c = massive_rock(g, 3000.0, 12.0, 0.3, 35.0, 0.0, 8e5);
    EXPECT_EQ(c.pu, 8611.116096622565);
    EXPECT_EQ(num(c, "Ki"), 546579.385262829);
    EXPECT_EQ(num(c, "pus"), 60332.472850290964);
    EXPECT_EQ(num(c, "H_socket"), 62.0);
    EXPECT_EQ(c.p(0.1), 7439.1162797852985);
}

TEST(MassiveRock, ModulusAndStiffnessRules) {
    PyGeom g = deep_node();
    // Erm wins over the intact modulus.
    EXPECT_EQ(num(massive_rock(g, 20000.0, 10.0, 0.25, 50.0, 5e6, 7e5), "Em"), 7e5);
    // EpIp given to the builder takes the place of the node's.
    const PyCurve a = massive_rock(g, 20000.0, 10.0, 0.25, 50.0, 5e6, 0.0);
    PyGeom g8 = g;
    g8.ep_ip = 8e6;
    const PyCurve b = massive_rock(g8, 20000.0, 10.0, 0.25, 50.0, 5e6, 0.0);
    // The last argument overrides the 2e6 stored on the node and must give the same Ki as a node
    // that holds 8e6 itself.
    EXPECT_EQ(num(massive_rock(g, 20000.0, 10.0, 0.25, 50.0, 5e6, 0.0, 8e6), "Ki"), num(b, "Ki"));
    // Ki grows with the pile stiffness to the power 0.284; pu does not change.
    EXPECT_NEAR(num(b, "Ki") / num(a, "Ki"), std::pow(4.0, 0.284), 1e-12);
    EXPECT_EQ(b.pu, a.pu);
    // Without pile stiffness Ki is Em; without modulus the fallback.
    g.ep_ip = 0.0;
    EXPECT_EQ(num(massive_rock(g, 20000.0, 10.0, 0.25, 50.0, 5e6, 0.0), "Ki"), 500781.7967917223);
    for (units::System u : {units::System::SI, units::System::US}) {
        g.units = u;
        // Em is recorded as 0 while Ki falls back to 1000000, the same number in both unit
        // systems. A zero slope would otherwise leave 1/Ki in the hyperbola undefined.
        const PyCurve n = massive_rock(g, 20000.0, 10.0, 0.25, 50.0, 0.0, 0.0);
        EXPECT_EQ(num(n, "Em"), 0.0);
        EXPECT_EQ(num(n, "Ki"), 1000000.0);
    }
}

TEST(MassiveRock, HyperbolaAndPrintGrid) {
    PyGeom g = deep_node();
    const PyCurve c = massive_rock(g, 20000.0, 10.0, 0.25, 50.0, 5e6, 0.0);
    const double Ki = num(c, "Ki"), pu = c.pu;
    const std::vector<double> grid = grid_of(c);
    // The grid is spaced by load level, not by deflection. Solving the hyperbola for p = f * pu
    // gives y = f / (1 - f) * pu / Ki, so the last fraction, 0.96, lands at 24 * pu / Ki.
    const double f[] = {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.85, 0.9, 0.915, 0.93, 0.94, 0.95, 0.96};
    for (int i = 1; i < 16; ++i) EXPECT_NEAR(c.p(grid[i]) / pu, f[i], 1e-12) << i;
    EXPECT_EQ(grid[16], 1.2 * grid[15]);
    EXPECT_NEAR(grid[15], 24.0 * pu / Ki, 1e-15);
    double prev = 0.0;
    for (double y = 1e-7; y < 10.0; y *= 1.2) {
        const double p = c.p(y);
        EXPECT_GT(p, prev);
        // The hyperbola only approaches pu, so over this range p stays strictly below it. At 1e300
        // the 1/Ki term is lost in rounding and p equals pu.
        EXPECT_LT(p, pu);
        EXPECT_NEAR(c.p(y * (1.0 + 1e-9)), p, pu * 1e-8);
        prev = p;
    }
    EXPECT_EQ(c.p(1e300), pu);

    g.p_mult = 2.0;
    g.y_mult = 4.0;
    const PyCurve m = massive_rock(g, 20000.0, 10.0, 0.25, 50.0, 5e6, 0.0);
    EXPECT_EQ(m.pu, 2.0 * pu);
    EXPECT_EQ(m.es_initial, (2.0 * Ki) / 4.0);
    for (double y : {0.0001, 0.01, 0.5}) EXPECT_DOUBLE_EQ(m.p(4.0 * y), 2.0 * c.p(y));
    const std::vector<double> g4 = grid_of(m);
    for (int i = 0; i < 17; ++i) EXPECT_DOUBLE_EQ(g4[i], 4.0 * grid[i]);
    // The info map keeps the value before multipliers, unlike es_initial, which is scaled by 2 /
    // 4.
    EXPECT_EQ(num(m, "Ki"), Ki);
}

TEST(MassiveRock, ZeroCurveAndFloors) {
    // A strength or mi that is zero or negative gives the zero curve before any rock constants are
    // recorded, hence the single info entry.
    for (const auto& [sci, mi] : {std::pair{0.0, 10.0}, std::pair{20000.0, 0.0}, std::pair{-5.0, 10.0}}) {
        const PyCurve z = massive_rock(deep_node(), sci, mi, 0.25, 50.0, 5e6, 0.0);
        EXPECT_EQ(z.pu, 0.0);
        EXPECT_EQ(z.es_initial, 0.0);
        EXPECT_EQ(z.p(0.01), 0.0);
        ASSERT_EQ(z.info.size(), 1u);
        EXPECT_EQ(z.solver_keys().vec->model, VecModel::zero);
        EXPECT_FALSE(z.p_of_y->tag().has_value());
    }
    // The factory's defaults: no strength, the zero curve; it never passes a pile stiffness.
    EXPECT_EQ(build_curve("massive_rock", nullptr, deep_node()).pu, 0.0);
    // Leaving out nu and GSI gives the same Ki as the deep node, so the factory's defaults must
    // agree with 0.25 and 50. The pile stiffness comes from the node.
    const Map p{{"sci", 20000.0}, {"Ei_intact", 5e6}};
    const PyCurve f = build_curve("massive_rock", p, deep_node());
    EXPECT_EQ(num(f, "Ki"), 1497965.062361544);
    EXPECT_EQ(f.es_line_scaled, 0.0);
}

// A strength past 1e154 still gives a finite wedge; an index or a Poisson's
// ratio that puts the rock constants or the initial modulus past the largest
// double is refused by name.
TEST(MassiveRock, HugeParameters) {
    // The square of each of these strengths would pass the largest double of about 1.8e308, so a
    // formula that squares the strength directly would turn infinite.
    for (double sci : {1e160, 1e200, 1e300}) {
        const PyCurve c = massive_rock(deep_node(), sci, 10.0, 0.25, 50.0, 5e6, 0.0);
        EXPECT_TRUE(std::isfinite(c.pu) && c.pu > 0.0) << sci;
        EXPECT_TRUE(std::isfinite(num(c, "c_us"))) << sci;
        EXPECT_TRUE(std::isfinite(c.es_initial)) << sci;
    }
    struct Case {
        double nu, gsi;
        const char* message;
    };
    // For GSI = 7000 the exponent of s is 6900 / 9 = 767, beyond the 709.78 that exp can take,
    // while mb with 6900 / 28 = 246 is still finite. A large negative nu overflows because Ki
    // contains exp(-2 nu).
    const Case cases[] = {
        {0.25, 1e100, "Massive rock: the geological strength index GSI (entered 1e+100) gives no finite rock-mass "
                      "constants."},
        {0.25, 7000.0, "Massive rock: the geological strength index GSI (entered 7000.0) gives no finite rock-mass "
                       "constants."},
        {-1e100, 50.0, "Massive rock: Poisson's ratio nu (entered -1e+100) and the rock-mass modulus "
                       "500781.7967917223 give no finite initial modulus."},
    };
    for (const Case& k : cases) {
        try {
            massive_rock(deep_node(), 20000.0, 10.0, k.nu, k.gsi, 5e6, 0.0);
            // Not fatal, so the remaining cases still run after a missing exception.
            ADD_FAILURE() << k.message;
        } catch (const ValueError& e) {
            EXPECT_EQ(std::string(e.what()), k.message);
        }
    }
}

}  // namespace
}  // namespace kelvara::core::pycurves
