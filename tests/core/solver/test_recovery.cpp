/*
 * Solves small piles and checks how the reported shear, moment, slope and soil reaction follow
 * from the deflections, and how the info is kept. A test takes the arguments of a pile, usually
 * changes one load, support or end condition, solves, and rebuilds the expected values from the
 * other columns of the same result. Exact comparisons repeat a formula in a fixed order of
 * operations, since another grouping could round differently; tolerances serve where rounding may
 * differ. Two tests also solve under changed settings, held in a scope so that the override ends
 * with it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>

#include "core/base/settings.h"
#include "core/section_props/switches.h"
#include "helpers.h"

namespace kelvara::core::solver {
namespace {

using test::linear_curve;
using test::make_pile;

// The load column has one entry per node, 21 for 20 increments, and is always set: the shear tests
// dereference it to rebuild the net load. With h = 10 / 20 = 0.5, the load of 4 on nodes 0 to 5
// reaches down to depth 2.5.
SolveArgs base_pile(HeadBC bc = {1, 80.0, 20.0}) {
    SolveArgs a = make_pile(20, 10.0, 3000.0, test::softening(800.0, 40.0), bc);
    a.w_dist = std::vector<double>(21, 0.0);
    for (int m = 0; m <= 5; ++m) (*a.w_dist)[m] = 4.0;
    return a;
}

TEST(Recovery, InfoKeysAndUnsetColumns) {
    const SolveResult r = solve_pile(base_pile());
    ASSERT_TRUE(r.converged);
    EXPECT_EQ(r.info.keys(), (std::vector<std::string>{"N", "length", "R", "R_matriks", "accel_n", "accel_last_it",
                                                       "max_dy_previous", "max_dy_min", "convergence_tol",
                                                       "deflection_limit", "max_iter", "iter_akhir",
                                                       "max_dy_min_semua", "singular_node", "singular_pivot"}));
    EXPECT_TRUE(r.stress.is_none() && r.curvature.is_none() && r.ei.is_none());
    EXPECT_EQ(r.info.at("N"), Value(20));
    EXPECT_EQ(r.info.at("length"), Value(10.0));
    ASSERT_TRUE(r.w_dist);
    EXPECT_EQ((*r.w_dist)[3], 4.0);
    for (std::size_t m = 0; m < r.depth.size(); ++m) EXPECT_EQ(r.depth[m], static_cast<double>(m) * r.h);
}

// The info is made on its first read, from what the solve left: the same
// entries in a copy or a moved result read after the original is gone, an
// entry set on one copy alone and after the solver's.
TEST(Recovery, InfoMadeOnFirstReadOutlivesTheSolveAndStaysPerCopy) {
    std::optional<SolveResult> original = solve_pile(base_pile());
    ASSERT_TRUE(original->converged);
    SolveResult copy = *original;
    SolveResult moved = std::move(*original);
    original.reset();
    // This is the first read of either info, made once the original is destroyed, so nothing in it
    // may depend on that object.
    for (const SolveResult* r : {&copy, &moved}) {
        ASSERT_EQ(r->info.size(), 15u);
        EXPECT_EQ(r->info.at("R_matriks"), value_list(r->diagnostics.R_matrix));
        EXPECT_EQ(r->info.at("iter_akhir").as_list().size(), r->diagnostics.history.size());
        EXPECT_EQ(r->info.at("max_iter"), Value(r->diagnostics.max_iter));
    }
    // The info of the source has already been read here, so the new entry must land behind the 15
    // existing ones without showing through to the source.
    SolveResult noted = copy;
    noted.info.set("converged_relaxed", Value(1.5));
    EXPECT_EQ(noted.info.keys().back(), "converged_relaxed");
    EXPECT_EQ(noted.info.size(), 16u);
    EXPECT_FALSE(copy.info.contains("converged_relaxed"));
    EXPECT_FALSE(moved.info.contains("converged_relaxed"));
}

TEST(Recovery, ShearIsTheHeadShearPlusTheIntegratedLoad) {
    const SolveArgs a = base_pile();
    const SolveResult r = solve_pile(a);
    EXPECT_NEAR(r.shear[0], 80.0, 1e-8);
    for (std::size_t m = 1; m < r.shear.size(); ++m) {
        const double net0 = (*a.w_dist)[m - 1] + r.soil_p[m - 1], net1 = (*a.w_dist)[m] + r.soil_p[m];
        // The shear is a running sum of trapezoids from the head: net loads of 4 and 2 at
        // neighbouring nodes add 0.5 * (4 + 2) * 0.5 = 1.5.
        EXPECT_EQ(r.shear[m], r.shear[m - 1] + ((0.5 * (net0 + net1)) * r.h)) << m;
    }
    for (std::size_t m = 0; m < r.y.size(); ++m) {
        EXPECT_EQ(r.soil_p[m], (-r.es[m]) * (r.y[m] - 0.0));
        // The central difference needs a neighbour on both sides, so only interior nodes are held
        // to it; the end values are compared with themselves.
        EXPECT_EQ(r.slope[m], m == 0 || m + 1 == r.y.size() ? r.slope[m] : (r.y[m + 1] - r.y[m - 1]) / (2.0 * r.h));
    }
    EXPECT_NEAR(r.moment[0], 20.0, 1e-8);
    EXPECT_NEAR(r.moment[20], 0.0, 1e-8);
}

TEST(Recovery, ConcentratedForceShiftsTheShear) {
    SolveArgs a = base_pile();
    a.conc_loads = std::vector<ConcLoad>{{8, -30.0, 0.0, std::nullopt}};
    const SolveResult r = solve_pile(a);
    ASSERT_TRUE(r.converged);
    for (std::size_t m = 1; m < r.shear.size(); ++m) {
        const double net0 = (*a.w_dist)[m - 1] + r.soil_p[m - 1], net1 = (*a.w_dist)[m] + r.soil_p[m];
        const double trap = (0.5 * (net0 + net1)) * r.h;
        // The shear at the loaded node is the mean of the values on either side of the jump, so
        // the force of -30 enters as -15 on the step from 7 to 8 and -15 on the step from 8 to 9.
        const double step = m == 8 || m == 9 ? -15.0 : 0.0;
        EXPECT_NEAR(r.shear[m] - r.shear[m - 1], trap + step, 1e-9) << m;
    }
}

TEST(Recovery, ConcentratedMomentAddsToTheShearAroundIt) {
    SolveArgs a = base_pile();
    a.conc_loads = std::vector<ConcLoad>{{10, 0.0, 12.0, std::nullopt}};
    const SolveResult with = solve_pile(a);
    ASSERT_TRUE(with.converged);
    // The integrated shear, rebuilt, plus Mc/(2h) at node 10 and Mc/(4h) at 9 and 11.
    const double F = 12.0 / (2.0 * with.h);
    double sh = with.shear[0];
    for (std::size_t m = 1; m < with.shear.size(); ++m) {
        sh = sh + ((0.5 * (((*a.w_dist)[m - 1] + with.soil_p[m - 1]) + ((*a.w_dist)[m] + with.soil_p[m]))) * with.h);
        // These additions stay local and are not carried down the running sum. With h = 0.5, F is
        // 12 and the three nodes get 6, 12 and 6; times h they sum to 12, the applied moment.
        const double extra = m == 10 ? F : (m == 9 || m == 11) ? 0.5 * F : 0.0;
        EXPECT_NEAR(with.shear[m], sh + extra, 1e-9) << m;
    }
}

// A force on the head node switches the interior shear from the running sum to V = dM/dz + Px *
// slope, with Px zero here.
TEST(Recovery, EndForcesMakeTheShearComeFromTheMoments) {
    SolveArgs a = base_pile({1, 50.0, 0.0});
    a.conc_loads = std::vector<ConcLoad>{{0, 30.0, 0.0, std::nullopt}};
    const SolveResult r = solve_pile(a);
    ASSERT_TRUE(r.converged);
    const std::size_t N = r.y.size() - 1;
    for (std::size_t m = 1; m < N; ++m)
        EXPECT_EQ(r.shear[m], ((r.moment[m + 1] - r.moment[m - 1]) / (2.0 * r.h)) + (0.0 * r.slope[m])) << m;
    EXPECT_NEAR(r.shear[0], 50.0, 1e-8);  // the stencil head shear: the force on the head node is not in it
    {
        // With the switch off, node 5 no longer carries the central difference of the moments,
        // which shows that the rule above hangs on it.
        settings::ScopedOverride o(CONC_BOX, false);
        const SolveResult lin = solve_pile(a);
        EXPECT_NE(lin.shear[5], ((lin.moment[6] - lin.moment[4]) / (2.0 * lin.h)));
    }
}

TEST(Recovery, DeflectionAndSlopeHeadTakesTheOneSidedShear) {
    SolveArgs a = base_pile({BC_DEFL_SLOPE, 0.01, 0.0});
    a.Px = 100.0;
    const SolveResult r = solve_pile(a);
    ASSERT_TRUE(r.converged);
    EXPECT_NEAR(r.y[0], 0.01, 1e-12);
    EXPECT_NEAR(r.slope[0], 0.0, 1e-12);
    // The head has no node above it, so dM/dz takes the three-point forward difference, still
    // exact for a quadratic: moments 0, 1, 4 at h = 1 give (0 + 4 - 4) / 2 = 0. The thrust term is
    // added as at interior nodes.
    EXPECT_EQ(r.shear[0],
              ((((-3.0 * r.moment[0]) + (4.0 * r.moment[1])) - r.moment[2]) / (2.0 * r.h)) + (100.0 * r.slope[0]));
}

TEST(Recovery, TipRotationalSpring) {
    SolveArgs a = make_pile(10, 5.0, 2000.0, linear_curve(256.0), {1, 60.0, 0.0});
    a.tip_moment_curve = TipCurve{{0.0, 0.0}, {0.05, 2.0}, {0.5, 5.0}};
    const SolveResult r = solve_pile(a);
    ASSERT_TRUE(r.converged) << r.abort_reason << " " << r.iterations << " " << r.max_dy;
    const std::size_t N = 10;
    // The tip rotation is the backward counterpart of that difference, using the last three
    // deflections.
    const double th = (((3.0 * r.y[N]) - (4.0 * r.y[N - 1])) + r.y[N - 2]) / (2.0 * r.h);
    const double k = tip_secant(*a.tip_moment_curve, th);
    // A zero stiffness would make the expected moment zero and the next check empty.
    ASSERT_NE(k, 0.0);
    EXPECT_EQ(r.moment[N], (-k) * th);

    // The 2022 rule: the spring enters the tip shear, the moment stays.
    SolveResult older;
    {
        settings::ScopedThaw thaw;
        section_props::use_behaviour_2022();
        older = solve_pile(a);
    }
    // The environment belongs to the whole process and outlasts the scope above, so the variable
    // is cleared before later tests can read it.
    unsetenv("KELVARA_PERILAKU");
    EXPECT_NE(older.moment[N], (-k) * th);
    double sh = older.shear[N - 1] + ((0.5 * (older.soil_p[N - 1] + older.soil_p[N])) * older.h);
    const double th2 = (((3.0 * older.y[N]) - (4.0 * older.y[N - 1])) + older.y[N - 2]) / (2.0 * older.h);
    // The spring moment enters as a force over one increment: with h = 0.5, a moment of 1 takes 2
    // off the tip shear.
    sh = sh - ((tip_secant(*a.tip_moment_curve, th2) * th2) / older.h);
    EXPECT_EQ(older.shear[N], sh);
}

TEST(Recovery, SoilMovementAndItsForce) {
    SolveArgs a = make_pile(20, 10.0, 3000.0, linear_curve(256.0), {BC_DEFL_SLOPE, 0.0, 0.0});
    a.soil_move = std::vector<double>(21, 0.0);
    // The movement grows linearly from 0 at the held head to 0.002 at the tip, so the springs load
    // the pile through the difference between soil and pile displacement.
    for (int m = 0; m <= 20; ++m) (*a.soil_move)[m] = 0.002 * m / 20.0;
    const SolveResult r = solve_pile(a);
    ASSERT_TRUE(r.converged);
    for (std::size_t m = 0; m <= 20; ++m) EXPECT_EQ(r.soil_p[m], (-r.es[m]) * (r.y[m] - (*a.soil_move)[m]));
    EXPECT_GT(r.y[20], 0.0);  // the soil drags the pile along
    a.soil_move_force = std::vector<double>(21, 0.0);
    const SolveResult g = solve_pile(a);
    // The reported reaction is still measured from the moved soil, even though the zero force
    // column keeps the movement from loading the pile.
    EXPECT_EQ(g.soil_p[20], (-g.es[20]) * (g.y[20] - (*a.soil_move)[20]));
    EXPECT_NEAR(g.y[20], 0.0, 1e-12);  // no force from the movement: nothing moves
}

TEST(Recovery, NodeWithoutSoilReportsANegativeZeroReaction) {
    SolveArgs a = make_pile(10, 5.0, 2000.0, linear_curve(256.0), {1, 60.0, 0.0});
    a.curves[0] = pycurves::PyCurve{};
    const SolveResult r = solve_pile(a);
    ASSERT_TRUE(r.converged);
    // The sign of the zero depends on this: -0.0 times a positive deflection is -0.0, while a
    // negative one would give +0.0. An equality check cannot tell the two apart, hence signbit.
    EXPECT_GT(r.y[0], 0.0);
    EXPECT_EQ(r.es[0], 0.0);
    EXPECT_TRUE(std::signbit(r.soil_p[0]));
}

}  // namespace
}  // namespace kelvara::core::solver
