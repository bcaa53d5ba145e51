// One moment-curvature point, the printed stress columns and the tube yield test.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "core/base/cancel.h"
#include "core/base/errors.h"
#include "core/base/settings.h"
#include "core/moment_curvature/neutral_axis.h"
#include "core/moment_curvature/outlines.h"
#include "core/moment_curvature/steel_candidates.h"
#include "core/moment_curvature/switches.h"
#include "helpers.h"
#include "sections_si.h"

namespace kelvara::core::moment_curvature {
namespace {
// The absolute floor of 0.001 rules up to |P| = 1000, so 800 gives 0.001001, while 5000 gives
// 0.005001 through the relative term.
inline double py_tol(double P) { return std::max(0.001, std::fabs(P) * 1e-6) + 1e-6; }
inline double AB() { return test::AB25; }
}  // namespace
}  // namespace kelvara::core::moment_curvature

namespace kelvara::core::moment_curvature {
namespace {

TEST(MphiPoint, EquilibriumAndFields) {
    const FiberSection s = test::rect_400x600();
    const Concrete conc = test::concrete_si();
    for (double P : {0.0, 800.0, -200.0}) {
        for (bool nt : {false, true}) {
            const double phi = 0.004;
            // The nullopt tolerance makes mphi_point choose its own; the last argument drops
            // concrete tension and comes back as pt.cracked.
            const MPhiPoint pt = mphi_point(s, conc, P, phi, 100, std::nullopt, 100, nt);
            SCOPED_TRACE(P);
            ASSERT_TRUE(pt.converged);
            EXPECT_EQ(pt.phi, phi);
            EXPECT_EQ(pt.EI, pt.M / phi);
            EXPECT_EQ(pt.eps_comp, phi * pt.c);
            // Strain at depth d is phi * (c - d) with compression positive, so the bottom edge of
            // this 0.6 m deep section uses c - 0.6.
            EXPECT_EQ(pt.eps_tens, phi * (pt.c - 0.6));
            EXPECT_EQ(pt.cracked, nt);
            // The reference finder decides the tension flag by the tension
            // edge and stops on its step length (2.54e-8 m).
            const bool edge_limit = phi * (s.conc_tens_edge - pt.c) >= moment_curvature::detail::cracking_strain(s, conc);
            // Recomputing the force at the returned depth needs the same tension flag the finder
            // used; with the loop's nt instead, the concrete tension could differ and the residual
            // would mean nothing.
            const auto [F, M] = section_forces(s, conc, pt.c, phi, 100, edge_limit);
            // The bound is far wider than the default 0.001001 because a finder that stops on step
            // length does not limit the force residual directly.
            EXPECT_LE(std::fabs(F - P), 0.1);
            EXPECT_LT(pt.eps_steel, 0.0);
        }
    }
}

TEST(MphiPoint, DefaultTolerance) {
    EXPECT_EQ(force_tolerance(0.0), 0.001001);
    // The relative term for -1000 is exactly 0.001, equal to the floor, so the sign and this size
    // leave the result unchanged.
    EXPECT_EQ(force_tolerance(-1000.0), 0.001001);
    EXPECT_EQ(force_tolerance(5000.0), 0.005001);
}

TEST(MphiPoint, ZeroCurvature) {
    const FiberSection s = test::rect_400x600();
    const Concrete conc = test::concrete_si();
    const MPhiPoint pt = mphi_point(s, conc, 500.0, 0.0);
    // M / phi has no value at phi = 0, so the stiffness is pinned to zero rather than an infinity
    // or NaN that would spread into later results.
    EXPECT_EQ(pt.EI, 0.0);
    EXPECT_EQ(pt.eps_comp, 0.0);
    EXPECT_EQ(pt.eps_tens, 0.0);
}

TEST(MphiPoint, NegativeCurvatureKeepsTheSignedStiffness) {
    const FiberSection s = test::rect_400x600();
    const Concrete conc = test::concrete_si();
    const MPhiPoint pt = mphi_point(s, conc, 0.0, -0.004, 100, std::nullopt, 100, true);
    // Dividing by the signed curvature matters: using its magnitude would flip the sign of EI
    // whenever M is not zero.
    EXPECT_EQ(pt.EI, pt.M / -0.004);
    EXPECT_EQ(pt.eps_comp, -0.004 * pt.c);
}

TEST(MphiPoint, SliceCountBelowOneIsAnInvalidValue) {
    const FiberSection s = test::rect_400x600();
    const Concrete conc = test::concrete_si();
    EXPECT_THROW(mphi_point(s, conc, 0.0, 0.004, 0), ValueError);
    EXPECT_THROW(mphi_point(s, conc, 0.0, 0.004, -3), ValueError);
}

TEST(MphiPoint, CancelEventStopsBeforeAnyForce) {
    const FiberSection s = test::rect_400x600();
    const Concrete conc = test::concrete_si();
    CANCEL_EVENT.set();
    // The counter is read after the event is set and before the call, so the equality at the end
    // shows that not one force was evaluated.
    const unsigned long long n0 = force_evaluation_count();
    try {
        mphi_point(s, conc, 0.0, 0.004);
        // ADD_FAILURE records the failure without leaving the test, so the event is still cleared
        // below.
        ADD_FAILURE() << "no cancellation";
    } catch (const Cancelled& e) {
        EXPECT_STREQ(e.what(), "Cancelled by the user.");
    }
    // The event outlives this test; left set, it would cancel later mphi_point calls in the same
    // process.
    CANCEL_EVENT.clear();
    EXPECT_EQ(force_evaluation_count(), n0);
}

TEST(MphiPoint, GivenToleranceIsUsedUnchanged) {
    const FiberSection s = test::rect_400x600();
    const Concrete conc = test::concrete_si();
    settings::ScopedOverride off(GENERAL_VORDA_ROOT, false);
    const MPhiPoint loose = mphi_point(s, conc, 800.0, 0.004, 100, 50.0);
    const auto [F, M] = section_forces(s, conc, loose.c, 0.004, 100);
    EXPECT_LE(std::fabs(F - 800.0), 50.0);
    // The lower bound is the real check: a residual between 0.001001 and 50 shows that the search
    // stopped at the given tolerance and did not tighten it to the default.
    EXPECT_GT(std::fabs(F - 800.0), py_tol(800.0));
}

TEST(MphiPoint, ReferenceFinderSwitchOffKeepsTheBisectionRoot) {
    const FiberSection s = test::rect_400x600();
    const Concrete conc = test::concrete_si();
    settings::ScopedOverride off(GENERAL_VORDA_ROOT, false);
    const MPhiPoint pt = mphi_point(s, conc, 0.0, 0.004, 100, std::nullopt, 100, true);
    // py_tol(0.0) stands in for the nullopt above. The comparisons are exact, so mphi_point must
    // follow the same bisection with the same tolerance, iteration limit and bracket.
    const BracketResult k = moment_curvature::detail::bracket_root(s, conc, 0.0, 0.004, 100, py_tol(0.0), 100, true, 0.0, 1.8, 0.6);
    EXPECT_EQ(pt.c, k.c);
    EXPECT_EQ(pt.M, k.M);
}

// --- Printed columns ----------------------------------------------------------------

TEST(MaxCompression, Table) {
    struct Scenario {
        std::vector<double> v;
        double expected;
    };
    // The rows without a positive entry expect the first value, not the maximum: {-3, -1, 0} gives
    // -3 although 0 is larger. An empty column gives zero.
    const std::vector<Scenario> cases{{{}, 0.0},
                                   {{-3.0, -1.0, 0.0}, -3.0},
                                   {{0.0, 5.0, 2.0}, 5.0},
                                   {{-0.5, 0.0, 0.0}, -0.5},
                                   {{2.0, 7.0, 7.0}, 7.0}};
    for (const Scenario& k : cases) EXPECT_EQ(moment_curvature::detail::max_compression(k.v), k.expected);
}

TEST(StressColumns, PrintGridIgnoresTheCallersSliceCount) {
    const FiberSection s = test::rect_400x600();
    const Concrete conc = test::concrete_si();
    const StressColumns a = moment_curvature::detail::stress_columns(s, conc, 0.15, 0.01, 100, true);
    const StressColumns b = moment_curvature::detail::stress_columns(s, conc, 0.15, 0.01, 120, true);
    EXPECT_EQ(a.sig_conc, b.sig_conc);
    EXPECT_EQ(a.sig_steel, b.sig_steel);
    EXPECT_EQ(a.sig_conf, 0.0);
    // Outermost print fibre at 0.003 m: the largest compressive stress.
    EXPECT_EQ(a.sig_conc, conc.stress(0.01 * (0.15 - 0.003), true));
    // The tension bars have yielded.
    EXPECT_EQ(a.sig_steel, -420000.0);
}

TEST(StressColumns, AllInTensionReportsTheOutermostFibre) {
    const FiberSection s = rect_section(0.4, 0.6, {});
    const Concrete conc = test::concrete_si();
    // Outer fibre just short of cracking, inner ones cracked.
    const double phi = 0.001;
    // The top edge strain phi * c is half of eps_r, and depth d lowers it by phi * d, so the fibre
    // at 0.003 m sits at 0.5 * eps_r - 0.000003.
    const double c = conc.eps_r * 0.5 / phi;
    const StressColumns k = moment_curvature::detail::stress_columns(s, conc, c, phi, 100, false);
    EXPECT_LT(k.sig_conc, 0.0);
    EXPECT_EQ(k.sig_conc, conc.stress(phi * (c - 0.003), false));
    EXPECT_EQ(k.sig_steel, 0.0);
}

// The near-tie rule of the steel column.
TEST(StressColumns, SteelColumnNearTies) {
    // Magnitudes 0.005 apart count as a tie and the positive value wins, in either order; a gap of
    // 1.0 is no tie and the larger magnitude wins with its sign.
    EXPECT_EQ(moment_curvature::detail::signed_extreme(std::vector{-100.0, 99.995}), 99.995);
    EXPECT_EQ(moment_curvature::detail::signed_extreme(std::vector{-100.0, 99.0}), -100.0);
    EXPECT_EQ(moment_curvature::detail::signed_extreme(std::vector{100.0, -100.005}), 100.0);
}

TEST(StressColumns, BarsHideTheTubes) {
    const auto st = test::steel_si();
    // Only the outer 0.01 m at each face has width, which puts the tube steel where the strains
    // are largest.
    WidthFn ring([](double d) { return d < 0.01 || d > 0.59 ? 0.4 : 0.0; });
    FiberSection s = rect_section(0.4, 0.6, {{AB(), 0.3, st}});
    s.steel_tubes.push_back({ring, st});
    // The bar at mid-depth stays elastic while the tube fibres yield.
    const StressColumns k = moment_curvature::detail::stress_columns(s, test::concrete_si(), 0.3, 0.05, 100, true);
    // With c at the bar depth of 0.3 the curvature gives the bar no strain, while a tube fibre at
    // 0.003 m reaches 0.05 * 0.297 = 0.01485. A yield stress here would mean that the tube had
    // leaked into the column.
    EXPECT_LT(std::fabs(k.sig_steel), 420000.0);
    FiberSection bare = rect_section(0.4, 0.6, {});
    bare.steel_tubes.push_back({ring, st});
    // The ring is symmetric about c, so its faces yield in opposite senses and the compressive
    // value is the one reported.
    EXPECT_EQ(moment_curvature::detail::stress_columns(bare, test::concrete_si(), 0.3, 0.05, 100, true).sig_steel, 420000.0);
}

TEST(TubeYielded, TubesOnly) {
    const auto st = test::steel(50000.0);
    WidthFn ring([](double d) { return (d > 0.0 && d < 0.5) || (d > 19.5 && d < 20.0) ? 10.0 : 0.0; });
    FiberSection s = rect_section(10.0, 20.0, {});
    // Without tubes the answer is false even at this large curvature.
    EXPECT_FALSE(tube_yielded(s, 10.0, 1.0));
    s.steel_tubes.push_back({ring, st});
    const double ey = st->eps_y;
    // Outer print fibre at depth 0.1: yield when phi*(c - 0.1) reaches ey.
    const double c = 10.0;
    EXPECT_TRUE(tube_yielded(s, c, ey / (c - 0.1)));
    // The bottom print fibre at 19.9 is also 9.9 from c, so both faces stand at 0.9 of the yield
    // strain and neither may trigger.
    EXPECT_FALSE(tube_yielded(s, c, 0.9 * ey / (c - 0.1)));
    // In tension too.
    EXPECT_TRUE(tube_yielded(s, c, ey / (19.9 - c) * 1.0001));
    auto zero_case = std::make_shared<const Steel>(SteelFields{.fy = 0.0, .units = "US"});
    s.steel_tubes = {{ring, zero_case}};
    // A steel with fy = 0 must not report yield, even though the outer fibre strain here is 9.9.
    EXPECT_FALSE(tube_yielded(s, c, 1.0));
}

}  // namespace
}  // namespace kelvara::core::moment_curvature
