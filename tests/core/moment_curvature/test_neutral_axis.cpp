// Neutral-axis solvers: bracket and bisection, cracking threshold, the
// reference program's finder and the roots built on it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/base/errors.h"
#include "core/base/settings.h"
#include "core/moment_curvature/neutral_axis.h"
#include "core/moment_curvature/outlines.h"
#include "core/moment_curvature/switches.h"
#include "helpers.h"
#include "sections_si.h"

namespace kelvara::core::moment_curvature {
namespace {

// Bars are given as area, depth from the compression face and material: one unit of steel area
// near each face of a section 20 deep.
FiberSection rc_us() {
    const auto st = test::steel(60000.0);
    return rect_section(12.0, 20.0, {{1.0, 2.0, st}, {1.0, 18.0, st}});
}

TEST(BracketRoot, WideningMovesOnlyTheUpperEndUnderCompression) {
    const FiberSection s = rc_us();
    const Concrete conc = test::concrete(4000.0);
    // A thrust beyond the section: the bracket widens to its depth limit.
    const BracketResult k = moment_curvature::detail::bracket_root(s, conc, 1e12, 1e-4, 100, 1e-3, 0, false, 0.0, 60.0, 20.0);
    // Under compression the lower end must stay at 0. The iteration limit of 0 leaves only the
    // widening to be seen.
    EXPECT_EQ(k.lo, 0.0);
    // The start value 60 is (2^2 - 1) * 20, and 28 doublings of that power of two lead to 2^30.
    EXPECT_EQ(k.hi, 1073741823.0 * 20.0);  // after 28 steps hi = (2^30 - 1) h
    // Without a bisection step the result is just the middle of the bracket, with M left at 0.0,
    // so callers must look at converged before using the moment.
    EXPECT_EQ(k.c, 0.5 * (k.lo + k.hi));
    EXPECT_EQ(k.M, 0.0);
    EXPECT_FALSE(k.converged);
}

TEST(BracketRoot, TensileThrustMovesBothEnds) {
    const FiberSection s = rc_us();
    const Concrete conc = test::concrete(4000.0);
    // The start value -40 fits the formula below with k = 0: -(3 - 1) * 20. After 28 steps the
    // power is 2^28 = 268435456.
    const BracketResult k = moment_curvature::detail::bracket_root(s, conc, -1e12, 1e-4, 100, 1e-3, 0, false, -40.0, 60.0, 20.0);
    // lo after k steps is -(3 * 2^k - 1) h.
    EXPECT_EQ(k.lo, -(3.0 * 268435456.0 - 1.0) * 20.0);
    EXPECT_FALSE(k.converged);
}

TEST(BracketRoot, BisectionMeetsTheTolerance) {
    const FiberSection s = rc_us();
    const Concrete conc = test::concrete(4000.0);
    const double P = 100000.0, phi = 2e-4;
    const BracketResult k = moment_curvature::detail::bracket_root(s, conc, P, phi, 100, 1e-3, 100, false, 0.0, 60.0, 20.0);
    // ASSERT stops the test here, since the comparisons below mean nothing for an unconverged
    // depth.
    ASSERT_TRUE(k.converged);
    // Integrating again at the returned depth with the same 100 slices must give the same moment
    // to the last bit, so k.M belongs to k.c and not to a neighbouring iterate.
    const auto [F, M] = section_forces(s, conc, k.c, phi, 100);
    EXPECT_LE(std::fabs(F - P), 1e-3);
    EXPECT_EQ(M, k.M);
    EXPECT_THROW(moment_curvature::detail::bracket_root(s, conc, P, phi, 0, 1e-3, 100, false, 0.0, 60.0, 20.0), ValueError);
}

TEST(CrackingStrain, PrecompressionRaisesTheThreshold) {
    const Concrete conc = test::concrete(4000.0);
    FiberSection s = rc_us();
    EXPECT_EQ(moment_curvature::detail::cracking_strain(s, conc), std::fabs(conc.eps_r));
    s.f_pc = 500.0;
    // Precompression has to be undone before the concrete sees tension: 500 / 3604996.53 adds
    // 0.000139 to the 0.000115 of |eps_r|.
    EXPECT_EQ(moment_curvature::detail::cracking_strain(s, conc), std::fabs(conc.eps_r) + 500.0 / conc.Ec);
    // A negative f_pc does not lower the threshold; the plain |eps_r| stands.
    s.f_pc = -500.0;
    EXPECT_EQ(moment_curvature::detail::cracking_strain(s, conc), std::fabs(conc.eps_r));
    // Ec is zeroed after construction. The precompression term would divide by it, so the function
    // leaves the term out.
    Concrete zero_case = conc;
    zero_case.Ec = 0.0;
    s.f_pc = 500.0;
    EXPECT_EQ(moment_curvature::detail::cracking_strain(s, zero_case), std::fabs(conc.eps_r));
}

// --- Reference-program finder on plain residuals ---------------------------------

struct Computation {
    // Every depth the finder asks for, in order. It grows across runs, so a test that reuses the
    // object clears it first.
    std::vector<double> c;
    std::function<double(double)> f;
    std::function<double(double)> fn() {
        // The returned function holds a pointer to this object, which must therefore outlive the
        // finder's run.
        return [this](double x) {
            c.push_back(x);
            return f(x);
        };
    }
};

TEST(VordaRoot, IterationLimits) {
    Computation h{{}, [](double x) { return x - 3.0; }};
    // The finder starts at h/2 = 5. One iteration evaluates c, c - d and c + d with d = 1e-7, and
    // c_M is the last depth evaluated, 5 + 1e-7, not the new estimate of the root.
    const VordaRootResult r1 = moment_curvature::detail::vorda_root(h.fn(), 10.0, false, 1);
    EXPECT_FALSE(r1.converged);
    EXPECT_EQ(r1.c_M, 5.0 + 1e-7);
    EXPECT_EQ(h.c.size(), 4u);  // the start and one iteration

    h.c.clear();
    // With no iterations allowed only the start is evaluated, so c and c_M are both the mid-depth
    // and the result counts as unconverged.
    const VordaRootResult r0 = moment_curvature::detail::vorda_root(h.fn(), 10.0, false, 0);
    EXPECT_EQ(r0.c, 5.0);
    EXPECT_FALSE(r0.converged);
    EXPECT_EQ(r0.c_M, 5.0);
    EXPECT_EQ(h.c.size(), 1u);
}

TEST(VordaRoot, RootAtMidDepthConvergesAtOnce) {
    Computation h{{}, [](double x) { return 2.0 * (x - 5.0); }};
    const VordaRootResult r = moment_curvature::detail::vorda_root(h.fn(), 10.0, false, 5);
    EXPECT_TRUE(r.converged);
    EXPECT_EQ(r.c, 5.0);
    // Even an exact hit at 5.0 leaves c_M one probe step further on, because the slope probes run
    // before the finder stops.
    EXPECT_EQ(r.c_M, 5.0 + 1e-7);
    // Order of evaluation: start, then F(c), F(c - d), F(c + d).
    ASSERT_EQ(h.c.size(), 4u);
    EXPECT_EQ(h.c[2], 5.0 - 1e-7);
    EXPECT_EQ(h.c[3], 5.0 + 1e-7);
}

TEST(VordaRoot, LinearResidualInMetres) {
    // The third argument says that depths are in metres.
    const VordaRootResult r = moment_curvature::detail::vorda_root([](double x) { return 1e5 * (x - 0.123); }, 0.6, true);
    EXPECT_TRUE(r.converged);
    EXPECT_NEAR(r.c, 0.123, 1e-9);
}

// Runs checked bit for bit against the iteration worked by hand, among them
// runs that take the bisection fallback and one that never converges.
TEST(VordaRoot, WorkedRuns) {
    struct Scenario {
        std::function<double(double)> F;
        double h;
        bool si;
        int maxit;
        double c;
        bool ok;
        double c_M;
    };
    // Its slope flattens quickly away from the root at 3, so a Newton step from too far out
    // overshoots. Mid-depth 3.1 (h = 6.2) still converges; 3.2 (h = 6.4) runs off to about -8
    // million.
    auto sigmoid = [](double x) { return (x - 3.0) / (0.1 + std::fabs(x - 3.0)); };
    // The jump at 4 makes two roots, and the start at 5 finds 6, not 2. With h = 6.2 the converged
    // c is 3.05 while c_M is 3.0000001, so the two can lie well apart. In the metric run c_M
    // exceeds c by only about 2.54e-9, which is 1e-7 inch in metres.
    const std::vector<Scenario> cases{
        {[](double x) { return x * x * x - 2.0 * x - 5.0; }, 10.0, false, 1000, 0x1.0c1a4350819e3p+1, true,
         0x1.0c1a4427a6b78p+1},
        {[](double x) { return (x < 4.0 ? x - 2.0 : x - 6.0) * 1000.0; }, 10.0, false, 50, 0x1.8000000000000p+2, true,
         0x1.80000067fb4a7p+2},
        {[](double x) { return x < 0.3 ? (x * x - 0.04) * 1e4 : (x * x - 0.04) * 1e4 - 2000.0; }, 0.9, true, 1000,
         0x1.f5a7cecdb684ap-2, true, 0x1.f5a7cef95c64fp-2},
        {sigmoid, 6.2, false, 1000, 0x1.86666667c9dffp+1, true, 0x1.800000d770955p+1},
        {sigmoid, 6.4, false, 1000, -0x1.e88f68d6cc0fep+22, false, -0x1.e88f68d6cc093p+22},
    };
    for (const Scenario& k : cases) {
        SCOPED_TRACE(k.h);
        const VordaRootResult r = moment_curvature::detail::vorda_root(k.F, k.h, k.si, k.maxit);
        // Exact comparison on purpose: a change in the order of operations inside the iteration
        // alters the last bits and must show here.
        EXPECT_EQ(r.c, k.c);
        EXPECT_EQ(r.converged, k.ok);
        EXPECT_EQ(r.c_M, k.c_M);
    }
}

TEST(VordaRoot, FlatResidualNeverConverges) {
    Computation h{{}, [](double) { return 1.0; }};
    const VordaRootResult r = moment_curvature::detail::vorda_root(h.fn(), 10.0, false, 50);
    EXPECT_FALSE(r.converged);
    // Every iteration takes the midpoint of the last two depths: h/2 throughout.
    EXPECT_EQ(r.c, 5.0);
    // One evaluation at the start and three in each of the 50 iterations, 151 in all. The zero
    // slope must not end the run early.
    EXPECT_EQ(h.c.size(), 1u + 3u * 50u);
}

// --- On sections ------------------------------------------------------------------

TEST(VordaPointRoot, ConfirmsAConvergedRootAndKeepsItsMoment) {
    const FiberSection s = test::rect_400x600();
    const Concrete conc = test::concrete_si();
    const double phi = 0.01, P = 500.0;
    const MPhiPoint pt = mphi_point(s, conc, P, phi, 100, std::nullopt, 100, true);
    ASSERT_TRUE(pt.converged);
    // 123.0 is no real moment of this section. Getting it back shows that a confirmed root returns
    // the caller's depth and moment untouched, without a new integration.
    const auto [c, M, ok] = moment_curvature::detail::vorda_point_root(s, conc, P, phi, 100, true, pt.c, 123.0, true);
    EXPECT_TRUE(ok);
    EXPECT_EQ(c, pt.c);
    EXPECT_EQ(M, 123.0);
}

TEST(VordaPointRoot, ZeroSlicesIsAnInvalidValue) {
    const FiberSection s = test::rect_400x600();
    const Concrete conc = test::concrete_si();
    EXPECT_THROW(moment_curvature::detail::vorda_point_root(s, conc, 0.0, 0.01, 0, false, 0.1, 5.0, true), ValueError);
}

TEST(CrackedSlices, CountsCrackedSlicesWithConcreteOnly) {
    const FiberSection s = test::rect_400x600();
    const Concrete conc = test::concrete_si();
    const double phi = 0.01;
    // Neutral axis at mid-depth: slices deeper than c - eps_r/phi have cracked.
    const double c = 0.3;
    // With the neutral axis at mid-depth only the lower 50 slices are in tension, and those
    // nearest the axis have not reached eps_r, hence a count strictly between 0 and 50.
    const int n = moment_curvature::detail::cracked_slice_count(s, conc, c, phi, 100);
    int cracked_slices = 0;
    // Slices are 0.6 / 100 = 0.006 thick and judged by the strain at their centre, so slice 0 sits
    // at 0.003.
    for (int j = 0; j < 100; ++j)
        if (phi * (c - (j + 0.5) * 0.006) < conc.eps_r) ++cracked_slices;
    EXPECT_EQ(n, cracked_slices);
    EXPECT_GT(n, 0);
    EXPECT_LT(n, 50);
    // A neutral axis at depth 10 puts the whole section in compression.
    EXPECT_EQ(moment_curvature::detail::cracked_slice_count(s, conc, 10.0, phi, 100), 0);
    EXPECT_THROW(moment_curvature::detail::cracked_slice_count(s, conc, c, phi, 0), ValueError);
}

TEST(NewtonRootPoint, ZeroCurvatureGivesThePointBack) {
    const FiberSection s = test::rect_400x600();
    const Concrete conc = test::concrete_si();
    const MPhiPoint pt = mphi_point(s, conc, 100.0, 0.0);
    // Without curvature there is no neutral-axis depth to improve, so the point comes back as it
    // is.
    const MPhiPoint r = moment_curvature::detail::newton_root_point(s, conc, 100.0, 0.0, 100, pt);
    EXPECT_EQ(r.c, pt.c);
    EXPECT_EQ(r.M, pt.M);
    // The slice count is checked before the early return for zero curvature, so a bad count is
    // refused here too.
    EXPECT_THROW(moment_curvature::detail::newton_root_point(s, conc, 100.0, 0.0, 0, pt), ValueError);
}

// Below cracking the finder from mid-depth lands on the uncracked root; a
// point solved on the cracked branch is re-solved there.
TEST(NewtonRootPoint, PointOnTheOtherBranchIsReplaced) {
    const FiberSection s = test::rect_400x600();
    const Concrete conc = test::concrete_si();
    const double phi = 3e-4;
    // The cracked-branch point of the bisection alone (the point's own
    // reference finder would move it to the uncracked root).
    const MPhiPoint is_cracked = [&] {
        // The override lasts only as long as this lambda runs; the calls further down see the
        // switch at its former value.
        settings::ScopedOverride off(GENERAL_VORDA_ROOT, false);
        return mphi_point(s, conc, 0.0, phi, 100, std::nullopt, 100, true);
    }();
    // Guards the setup: if the bisection had landed on the uncracked root near mid-depth, the test
    // would have nothing to replace.
    ASSERT_LT(is_cracked.c, 0.2);
    const MPhiPoint r = moment_curvature::detail::newton_root_point(s, conc, 0.0, phi, 100, is_cracked);
    // The finder gives two depths: c_n, the root, and c_M, the last depth it evaluated.
    const auto [c_n, c_M] = moment_curvature::detail::newton_root(s, conc, 0.0, phi, 100, true);
    EXPECT_EQ(r.c, c_n);
    // The moment is integrated at c_M, while strains and stresses are taken at c_n. Using one
    // depth for both would change the last digits.
    EXPECT_EQ(r.M, section_forces(s, conc, c_M, phi, 100, false).second);
    EXPECT_EQ(r.EI, r.M / phi);
    EXPECT_EQ(r.eps_comp, phi * c_n);
    // The tension strain is taken at the bottom face, 0.6 deep, and is negative below the neutral
    // axis.
    EXPECT_EQ(r.eps_tens, phi * (c_n - 0.6));
    EXPECT_EQ(r.sig_conc, moment_curvature::detail::stress_columns(s, conc, c_n, phi, 100, false).sig_conc);
    // Curvature, flag, steel strain and cracked mark stay those of the point.
    EXPECT_EQ(r.phi, is_cracked.phi);
    EXPECT_EQ(r.converged, is_cracked.converged);
    EXPECT_EQ(r.eps_steel, is_cracked.eps_steel);
    // The mark stays true although the depth is now that of the uncracked root, so it tells how
    // the point was first solved, not which root it holds.
    EXPECT_TRUE(r.cracked);
    // The uncracked point itself stands.
    const MPhiPoint intact = mphi_point(s, conc, 0.0, phi);
    const MPhiPoint u = moment_curvature::detail::newton_root_point(s, conc, 0.0, phi, 100, intact);
    EXPECT_EQ(u.c, intact.c);
    EXPECT_EQ(u.M, intact.M);
}

TEST(NewtonRoot, RequiredConvergenceRaisesArithmeticError) {
    const FiberSection s = test::rect_400x600();
    const Concrete conc = test::concrete_si();
    // A thrust the section cannot carry: no root, the finder never settles.
    EXPECT_THROW(moment_curvature::detail::newton_root(s, conc, 1e9, 1e-3, 100, true), ArithmeticError);
    // With the last argument false the same run returns its unconverged depth without an error.
    EXPECT_NO_THROW(moment_curvature::detail::newton_root(s, conc, 1e9, 1e-3, 100, false));
}

// --- Uncracked root under tension and step searches ---------------------------------

TEST(UncrackedTensionRoot, OnlyUnderTensionAndPositiveCurvature) {
    const FiberSection s = test::rect_400x600();
    const Concrete conc = test::concrete_si();
    // An empty result stands for every refusal: no thrust, compression, no curvature, and further
    // down a prestressed section.
    EXPECT_FALSE(moment_curvature::detail::rc_uncracked_tension_point(s, conc, 0.0, 1e-4, 100));
    EXPECT_FALSE(moment_curvature::detail::rc_uncracked_tension_point(s, conc, 100.0, 1e-4, 100));
    EXPECT_FALSE(moment_curvature::detail::rc_uncracked_tension_point(s, conc, -100.0, 0.0, 100));
    FiberSection ps = s;
    ps.prestressed = true;
    EXPECT_FALSE(moment_curvature::detail::rc_uncracked_tension_point(ps, conc, -100.0, 1e-4, 100));
}

TEST(UncrackedTensionRoot, SmallTensionHasAnUncrackedRoot) {
    const FiberSection s = test::rect_400x600();
    const Concrete conc = test::concrete_si();
    const double P = -100.0, phi = 2e-5;
    const auto pt = moment_curvature::detail::rc_uncracked_tension_point(s, conc, P, phi, 100);
    ASSERT_TRUE(pt);
    EXPECT_TRUE(pt->converged);
    EXPECT_FALSE(pt->cracked);
    EXPECT_EQ(pt->EI, pt->M / phi);
    // The forces are integrated again with concrete tension counted; neglecting it would describe
    // the cracked branch instead.
    const auto [F, M] = section_forces(s, conc, pt->c, phi, 100, false);
    EXPECT_LE(std::fabs(F - P), 0.001 + 1e-6 + 1e-4);
    EXPECT_EQ(M, pt->M);
    // No concrete fibre has cracked at that root.
    EXPECT_GE(phi * (pt->c - s.conc_tens_edge), conc.eps_r);
    // A load beyond the uncracked tension capacity has none.
    EXPECT_FALSE(moment_curvature::detail::rc_uncracked_tension_point(s, conc, -1e5, phi, 100));
}

TEST(GNewton, StepSearchBounds) {
    const FiberSection s = test::rect_400x600();
    Concrete conc = test::concrete_si();
    // A zero or negative grid has no steps to search and gives 0.
    EXPECT_EQ(moment_curvature::detail::newton_grid_step(s, conc, 0.0, 0.0), 0);
    EXPECT_EQ(moment_curvature::detail::newton_grid_step(s, conc, 0.0, -1.0), 0);
    const double grid = 4.9212598425196856e-05;
    const long long g = moment_curvature::detail::newton_grid_step(s, conc, 0.0, grid);
    EXPECT_GT(g, 0);
    EXPECT_LT(g, 200);
    // g is uncracked by the finder, g + 1 cracked.
    auto is_cracked = [&](long long gg) {
        const double phi = gg * grid;
        const double c = moment_curvature::detail::newton_root(s, conc, 0.0, phi).first;
        return phi * (s.conc_tens_edge - c) >= moment_curvature::detail::cracking_strain(s, conc);
    };
    EXPECT_FALSE(is_cracked(g));
    EXPECT_TRUE(is_cracked(g + 1));
    // The last argument caps the search. Step 1 is known to be uncracked since g > 0, so a cap of
    // 1 is returned itself.
    EXPECT_EQ(moment_curvature::detail::newton_grid_step(s, conc, 0.0, grid, 100, 1), 1);
}

TEST(GNewton, TwoStepsWithoutBisection) {
    const FiberSection s = test::rect_400x600();
    const Concrete conc = test::concrete_si();
    const double grid = 4.9212598425196856e-05;
    const long long g = moment_curvature::detail::newton_grid_step(s, conc, 0.0, grid);
    // A grid whose first step lies below the switch and whose second beyond.
    const double g2 = (g + 0.5) * grid / 1.5;
    // For g = 10 the new grid is 10.5 / 1.5 = 7 old steps: its first step lies at 7, below the
    // switch, and its second at 14, beyond it.
    EXPECT_EQ(moment_curvature::detail::newton_grid_step(s, conc, 0.0, g2, 100, 2), 1);
}

TEST(BranchGridStep, StepSearchBounds) {
    const FiberSection s = test::rect_400x600();
    const Concrete conc = test::concrete_si();
    EXPECT_EQ(moment_curvature::detail::branch_grid_step(s, conc, 0.0, 0.0), 0);
    const long long g = moment_curvature::detail::branch_grid_step(s, conc, 0.0, 4.9212598425196856e-05);
    // Unlike the finder's search above, 0 is an accepted answer here, as is the upper bound of
    // 200.
    EXPECT_GE(g, 0);
    EXPECT_LE(g, 200);
}

TEST(CrackMomentFiber, ReturnsTheFirstCurvatureThatReachesEpsR) {
    const FiberSection s = test::rect_400x600();
    const Concrete conc = test::concrete_si();
    // The curvature found is fed back through the ordinary point solver, so both must agree on the
    // strain at the tension edge of the concrete.
    const auto [Mcr, phi_cr] = moment_curvature::detail::crack_moment_fiber(s, conc, 0.0, 100);
    const MPhiPoint pt = mphi_point(s, conc, 0.0, phi_cr);
    // Tensile strain is negative, so at or below eps_r means cracked.
    EXPECT_LE(pt.phi * (pt.c - s.conc_tens_edge), conc.eps_r);
    // Close to the kinematic estimate |eps_r| / (h/2) of a section cracking
    // at mid-depth.
    EXPECT_NEAR(phi_cr / (std::fabs(conc.eps_r) / 0.3), 1.0, 0.05);
    EXPECT_GT(Mcr, 0.0);
}

TEST(DeepTensionStrandBasis, ExampleAndRefusals) {
    const auto sd = test::strand(270.0, "strand", "SI");
    FiberSection s = rect_section(0.45, 0.45, {{0.0005, 0.1, sd}, {0.0005, 0.35, sd}});
    s.prestressed = true;
    const Concrete conc = test::concrete_si();
    const double grid = 4.9212598425196856e-05;
    // Refused are a section without tension, a zero grid, a section that is not prestressed and,
    // below, one with an ordinary steel bar among its strands.
    EXPECT_FALSE(moment_curvature::detail::deep_tension_strand_basis(s, conc, 0.0, grid, 100));
    EXPECT_FALSE(moment_curvature::detail::deep_tension_strand_basis(s, conc, -100.0, 0.0, 100));
    FiberSection rc = s;
    rc.prestressed = false;
    EXPECT_FALSE(moment_curvature::detail::deep_tension_strand_basis(rc, conc, -100.0, grid, 100));
    FiberSection mix_hash = s;
    // A single ordinary bar is enough for the refusal, even at a tension of 10000.
    mix_hash.bars.push_back({0.0005, 0.2, test::steel_si()});
    EXPECT_FALSE(moment_curvature::detail::deep_tension_strand_basis(mix_hash, conc, -1e4, grid, 100));
    // A tension the concrete cannot take in bond: the strands alone carry it.
    const double P = -1000.0;
    const auto b = moment_curvature::detail::deep_tension_strand_basis(s, conc, P, grid, 100);
    ASSERT_TRUE(b);
    // Two strands of 0.0005 add up to the area of 0.001. The strain is the axial force over the
    // strands' elastic stiffness, negative because the section is stretched.
    EXPECT_EQ(*b, -std::fabs(P) / (0.001 * sd->E));
}

}  // namespace
}  // namespace kelvara::core::moment_curvature
