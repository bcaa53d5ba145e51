// Side-resistance couples: the four-node law and its use in the
// finite-difference solve.
#include <gtest/gtest.h>

#include <cmath>

#include "core/base/errors.h"
#include "core/base/settings.h"
#include "core/solver/side_resistance.h"
#include "helpers.h"

namespace kelvara::core::solver {
namespace {

using test::linear_curve;
using test::same_bits;
using test::make_pile;

TEST(SideCouples, PerimeterFactors) {
    const double ref[8] = {0.0980171403295606, 0.47139673682599764, 0.773010453362737, 0.9569403357322089,
                           0.9951847266721969, 0.881921264348355, 0.6343932841636455, 0.2902846772544624};
    for (int m = 0; m < 8; ++m) EXPECT_NEAR(SIDE_SEG[m], ref[m], 1e-15) << m;
}

// One pair (nodes 1 and 2) below the yield of every perimeter factor: each
// mobilisation is A_j times the sum of the squared factors, 4, so
// m = -200 theta. Slopes at nodes 0..3 of y = (4, 2.5, 1.2, 0.4) e-3 at
// h = 0.5: 2.5e-3, -2.8e-3, -2.1e-3, -1.2e-3; friction f b^2 at nodes 1..4:
// 10, 45, 120, 0; Q = 0.0625*10*(-0.5) + 0.4375*45*0.56 + 0.4375*120*0.42
// = 32.7625; q = (pi/8) Q / h, kept positive as the lower slope is negative.
TEST(SideCouples, ThreeIncrementsByHand) {
    const std::vector<double> w =
        detail::side_dipole_load({0.0, 10.0, 20.0, 30.0}, {1.0, 1.0, 1.5, 2.0}, 0.5, {0.004, 0.0025, 0.0012, 0.0004});
    const double q = (M_PI / 8.0) * 32.7625 / 0.5;
    ASSERT_EQ(w.size(), 4u);
    EXPECT_EQ(w[0], 0.0);
    EXPECT_NEAR(w[1], -q, 1e-12 * q);
    EXPECT_NEAR(w[2], q, 1e-12 * q);
    EXPECT_EQ(w[3], 0.0);
}

TEST(SideCouples, WhichNodesCarryLoad) {
    const double h = 0.5;
    for (std::size_t N : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u}) {
        std::vector<double> f(N + 1, 20.0), b(N + 1, 0.8), y(N + 1);
        for (std::size_t i = 0; i <= N; ++i) y[i] = 0.01 * std::pow(0.7, static_cast<double>(i));
        const std::vector<double> w = detail::side_dipole_load(f, b, h, y);
        ASSERT_EQ(w.size(), N + 1);
        EXPECT_EQ(w[0], 0.0) << N;  // the head is in no pair
        if (N <= 2) {
            for (double v : w) EXPECT_EQ(v, 0.0) << N;
            continue;
        }
        if (N % 2 == 0) {
            EXPECT_EQ(w[N - 1], 0.0) << N;  // the pair reaching the tip is skipped
            EXPECT_EQ(w[N], 0.0) << N;
        } else {
            EXPECT_EQ(w[N], 0.0) << N;
        }
        // Every pair is a pure couple.
        for (std::size_t a = 1; a + 1 <= N; a += 2) EXPECT_EQ(w[a], -w[a + 1]) << N << " " << a;
        EXPECT_NE(w[1], 0.0) << N;
    }
}

TEST(SideCouples, NoDeflectionOrNoFrictionGivesNoLoad) {
    const std::vector<double> zero_case(8, 0.0), f(8, 30.0), b(8, 1.0);
    std::vector<double> y(8);
    for (int i = 0; i < 8; ++i) y[i] = 0.002 * (7 - i);
    EXPECT_EQ(detail::side_dipole_load(f, b, 0.5, zero_case), zero_case);
    EXPECT_EQ(detail::side_dipole_load(zero_case, b, 0.5, y), zero_case);
    // Friction only outside the friction nodes of the first pair (1 ... 4):
    // that pair stays unloaded.
    std::vector<double> f2(8, 0.0);
    f2[5] = f2[6] = f2[7] = 30.0;
    const std::vector<double> w = detail::side_dipole_load(f2, b, 0.5, y);
    EXPECT_EQ(w[1], 0.0);
    EXPECT_EQ(w[2], 0.0);
    EXPECT_NE(w[3], 0.0);
}

// Below saturation the load resists rotation whatever its direction: upper
// node pushed back, lower node forward, the same for the mirrored shape.
TEST(SideCouples, UnsaturatedLoadIsTheSameForMirroredShapes) {
    const std::vector<double> f(6, 25.0), b(6, 0.6);
    std::vector<double> y(6), ym(6);
    for (int i = 0; i < 6; ++i) {
        y[i] = 1e-3 * (5 - i);
        ym[i] = -y[i];
    }
    const std::vector<double> w = detail::side_dipole_load(f, b, 1.0, y);
    EXPECT_EQ(w, detail::side_dipole_load(f, b, 1.0, ym));
    EXPECT_LT(w[1], 0.0);
    EXPECT_GT(w[2], 0.0);
}

// A large negative slope saturates every factor to +1; the same slope
// mirrored (positive) adds +1 only for the saturated factors and A s^2 for
// the others, so large rotations do not mirror.
TEST(SideCouples, SaturationIsOneSided) {
    const std::vector<double> f(4, 10.0), b(4, 1.0);
    // Slopes -0.1 at nodes 0 ... 3 (deflection 0 outside the pile): A = +5.
    const std::vector<double> y{0.4, -0.2, 0.2, -0.4};
    const std::vector<double> w = detail::side_dipole_load(f, b, 1.0, y);
    // A_0 = 5 saturates the factors with 5 s >= 1 for all four nodes.
    double m_neg = 0.0;
    for (double s : SIDE_SEG) m_neg += (5.0 * s >= 1.0 ? 1.0 : std::min(1.0, 5.0 * s)) * s;
    const double Q = (0.0625 * 10.0 + 0.4375 * 10.0 + 0.4375 * 10.0) * m_neg;
    EXPECT_NEAR(w[2], (M_PI / 8.0) * Q, 1e-12);
    std::vector<double> ym(4);
    for (int i = 0; i < 4; ++i) ym[i] = -y[i];
    const std::vector<double> wm = detail::side_dipole_load(f, b, 1.0, ym);
    EXPECT_NE(std::fabs(wm[2]), std::fabs(w[2]));
}

TEST(SideCouples, ZeroLowerSlopeCountsAsNonNegative) {
    // Lower node 2: theta = (y3 - y1) / 2h = 0; the upper nodes rotate.
    const std::vector<double> f(5, 10.0), b(5, 1.0);
    const std::vector<double> y2{0.0, 0.002, 0.0, 0.002, 0.001};
    const std::vector<double> w2 = detail::side_dipole_load(f, b, 1.0, y2);
    // theta_0 = 0.001 -> m_0 = -0.2; Q = 0.0625*10*(-0.2) + 0.0625*10*m_3,
    // theta_3 = (0.001 - 0)/2 = 0.0005 -> m_3 = -0.1; Q = -0.1875 < 0; the
    // zero lower slope negates q: w_a = +q' with q' = (pi/8) Q < 0.
    const double Q = 0.0625 * 10.0 * (-0.2) + 0.0625 * 10.0 * (-0.1);
    EXPECT_NEAR(w2[1], (M_PI / 8.0) * Q, 1e-15);
    EXPECT_NEAR(w2[2], -(M_PI / 8.0) * Q, 1e-15);
}

TEST(SideCouples, IterationLoadReadsTheFirstNodesOnly) {
    const std::vector<double> f{0.0, 10.0, 20.0, 30.0, 99.0, 99.0}, b{1.0, 1.0, 1.5, 2.0, 7.0};
    const std::vector<double> y{0.004, 0.0025, 0.0012, 0.0004, 5.0};
    const detail::SideLoad r = detail::iteration_side_load(f, b, y, 3, 0.5);
    EXPECT_EQ(r.w_eq, detail::side_dipole_load({0.0, 10.0, 20.0, 30.0}, {1.0, 1.0, 1.5, 2.0}, 0.5,
                                               {0.004, 0.0025, 0.0012, 0.0004}));
    EXPECT_EQ(r.wdip, r.w_eq);
    EXPECT_FALSE(r.msid);
}

TEST(SideCouples, OnlyTheDipoleFourNodeFormExists) {
    const std::vector<double> v(6, 1.0);
    {
        settings::ScopedOverride o(SIDE_FOUR_NODE, false);
        EXPECT_THROW(detail::side_dipole_load(v, v, 1.0, v), NotImplementedError);
    }
    settings::ScopedOverride o(SIDE_DIPOLE, false);
    EXPECT_THROW(detail::iteration_side_load(v, v, v, 5, 1.0), NotImplementedError);
}

// In the solve the load of a pass comes from the deflection it starts from:
// from zero in the first pass, so one pass is the plain solve.
TEST(SideResistanceSolve, FirstPassFromRestIsThePlainSolve) {
    SolveArgs a = make_pile(20, 10.0, 5.0e4, linear_curve(2.0e3), {BC_SHEAR_MOMENT, 80.0, 0.0});
    a.max_iter = 1;
    const SolveResult ordinary = solve_pile(a);
    a.side_resist = std::vector<double>(21, 40.0);
    const SolveResult side = solve_pile(a);
    EXPECT_TRUE(same_bits(ordinary.y, side.y));
}

TEST(SideResistanceSolve, ZeroFrictionChangesNothing) {
    SolveArgs a = make_pile(20, 10.0, 5.0e4, test::softening(2.0e3, 40.0), {BC_SHEAR_MOMENT, 80.0, 0.0});
    const SolveResult ordinary = solve_pile(a);
    a.side_resist = std::vector<double>(21, 0.0);
    const SolveResult side = solve_pile(a);
    ASSERT_TRUE(side.converged);
    EXPECT_TRUE(same_bits(ordinary.y, side.y));
    EXPECT_TRUE(same_bits(ordinary.shear, side.shear));
    EXPECT_TRUE(same_bits(ordinary.moment, side.moment));
}

// Friction resists the rotation of the pile: the head moves less, and the
// reported shear carries the couples of the last pass.
TEST(SideResistanceSolve, FrictionStiffensTheRotatingPile) {
    SolveArgs a = make_pile(20, 10.0, 5.0e4, linear_curve(2.0e3), {BC_SHEAR_MOMENT, 80.0, 0.0});
    const SolveResult ordinary = solve_pile(a);
    a.side_resist = std::vector<double>(21, 40.0);
    const SolveResult side = solve_pile(a);
    ASSERT_TRUE(side.converged) << side.abort_reason;
    EXPECT_LT(std::fabs(side.y[0]), std::fabs(ordinary.y[0]));
    // The shear integrates distributed load, soil reaction and the couples.
    const double h = side.h;
    double sh = side.shear[0];
    // Recompute the couples of the last pass from its starting deflection:
    // close to the final one for a converged run.
    const std::vector<double> w = detail::side_dipole_load(std::vector<double>(21, 40.0), a.b, h, side.y);
    for (std::size_t m = 1; m < 21; ++m) {
        sh += 0.5 * ((side.soil_p[m - 1] + w[m - 1]) + (side.soil_p[m] + w[m])) * h;
        EXPECT_NEAR(side.shear[m], sh, 1e-6 * 80.0) << m;
    }
}

}  // namespace
}  // namespace kelvara::core::solver
