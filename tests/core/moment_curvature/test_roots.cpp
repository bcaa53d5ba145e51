#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/base/settings.h"
#include "core/moment_curvature/outlines.h"
#include "core/moment_curvature/roots.h"
#include "core/moment_curvature/slices.h"
#include "helpers.h"

namespace kelvara::core::moment_curvature {
namespace {

// --- Tension fibre depth ---------------------------------------------------------------

TEST(TensionFibreDepth, DeepestSliceHoldingConcrete) {
    const FiberSection rect = rect_section(10.0, 20.0, {});
    for (int n : {0, -3}) EXPECT_EQ(concrete_tension_fiber_depth(rect, n), 20.0);
    FiberSection flat = rect_section(10.0, 20.0, {});
    flat.h = 0.0;
    EXPECT_EQ(concrete_tension_fiber_depth(flat, 10), 20.0);
    EXPECT_EQ(rect.area_cache(false), nullptr) << "no areas computed for refused counts";
    EXPECT_EQ(flat.area_cache(false), nullptr);
    EXPECT_EQ(concrete_tension_fiber_depth(rect, 100), 99.5 * (20.0 / 100));
    // Concrete inside a casing ends above the bottom face; gaps do not matter.
    FiberSectionFields f;
    f.h = 20.0;
    f.width_of = WidthFn([](double d) { return (d < 4.0 || (d > 8.0 && d < 15.0)) ? 5.0 : 0.0; });
    f.conc_tens_edge = 19.0;
    EXPECT_EQ(concrete_tension_fiber_depth(FiberSection(f), 10), 7.5 * 2.0);
    // A bare pipe: no concrete slice at all.
    f.width_of = WidthFn([](double) { return 0.0; });
    EXPECT_EQ(concrete_tension_fiber_depth(FiberSection(f), 10), 19.0);
    // A ring reaches into its last slice.
    WidthFn ring([](double) { return 0.0; });
    ring.circles = {{10.0, 10.0, 1.0}, {10.0, 8.0, -1.0}};
    f.width_of = ring;
    EXPECT_EQ(concrete_tension_fiber_depth(FiberSection(f), 10), 9.5 * 2.0);
}

// --- Largest root with carbon-fibre strands ---------------------------------------------

// Bars only: a carbon-fibre cable that ruptures in compression makes F(c)
// drop, so the thrust is met once before and once after the rupture.
FiberSection two_root_section() {
    FiberSectionFields f;
    f.h = 20.0;
    f.width_of = WidthFn([](double) { return 0.0; });
    f.bars = {{0.1, 5.0, test::strand(354.0, "cfcc")}, {0.05, 15.0, test::steel(600000.0)}};
    return FiberSection(f);
}

TEST(CfccRoot, TheDeepestRootWins) {
    const FiberSection s = two_root_section();
    const Concrete conc = test::concrete(4000.0);
    const double P = 20000.0, phi = 1e-3, tol = 1e-3;
    const auto r = moment_curvature::detail::largest_cfcc_root(s, conc, P, phi, 100, false, 0.0, 60.0, tol, 200);
    ASSERT_TRUE(r.has_value());
    EXPECT_GT(r->first, 25.0);
    const auto [F, M] = section_forces(s, conc, r->first, phi, 100);
    EXPECT_LE(std::fabs(F - P), tol);
    EXPECT_EQ(M, r->second);
    // Searched below the rupture only, the shallow root comes back.
    const auto low = moment_curvature::detail::largest_cfcc_root(s, conc, P, phi, 100, false, 0.0, 20.0, tol, 200);
    ASSERT_TRUE(low.has_value());
    EXPECT_LT(low->first, 20.0);
    EXPECT_GT(low->first, 10.0);
}

TEST(CfccRoot, NothingToSearch) {
    const Concrete conc = test::concrete(4000.0);
    const FiberSection s = two_root_section();
    for (double phi : {0.0, -1e-3}) EXPECT_FALSE(moment_curvature::detail::largest_cfcc_root(s, conc, 0.0, phi, 100, false, 0, 60, 1, 50));
    EXPECT_FALSE(moment_curvature::detail::largest_cfcc_root(s, conc, 2e4, 1e-3, 100, false, 30.0, 30.0, 1e-3, 50));
    const FiberSection plain = rect_section(10.0, 20.0, {{1.0, 15.0, test::steel(60000.0)}});
    EXPECT_FALSE(moment_curvature::detail::largest_cfcc_root(plain, conc, 0.0, 1e-4, 100, false, 0, 60, 1, 50));
    // Neither call evaluated a force.
    EXPECT_EQ(s.area_cache(false), nullptr);
    EXPECT_EQ(plain.area_cache(false), nullptr);
}

TEST(CfccRoot, NoIterationsJudgeTheLeftEnd) {
    const FiberSection s = two_root_section();
    const Concrete conc = test::concrete(4000.0);
    const auto r = moment_curvature::detail::largest_cfcc_root(s, conc, 2e4, 1e-3, 100, false, 0.0, 60.0, 1e-3, 0);
    EXPECT_FALSE(r.has_value());
}

// Under net tension with no root of non-negative depth, the pieces are cut
// again at the concrete cracking depths: one width probe per slice.
TEST(CfccRoot, TensionRefinementRunsOnlyWhenItMay) {
    int probes = 0;
    FiberSectionFields f = two_root_section().fields();
    f.width_of = WidthFn([&probes](double) {
        ++probes;
        return 0.0;
    });
    const FiberSection s(f);
    const Concrete conc = test::concrete(4000.0);
    slice_areas(s, 50);
    struct Case {
        double P;
        bool neglect;
        int probes;
    };
    for (const Case& k : {Case{-1e9, false, 50}, Case{-1e9, true, 0}, Case{1e9, false, 0}}) {
        probes = 0;
        EXPECT_FALSE(moment_curvature::detail::largest_cfcc_root(s, conc, k.P, 1e-3, 50, k.neglect, -60.0, 60.0, 1e-3, 60));
        EXPECT_EQ(probes, k.probes) << k.P << " " << k.neglect;
    }
}

// --- Neutral axis with spalled cover ------------------------------------------------------

TEST(SpalledRoot, Trigger) {
    const FiberSection s = rect_section(10.0, 20.0, {});
    const Concrete conc = test::concrete(4000.0);
    EXPECT_FALSE(moment_curvature::detail::spalling_active(s, conc, 100.0, 0.0));
    EXPECT_FALSE(moment_curvature::detail::spalling_active(s, conc, 100.0, -1.0));
    EXPECT_FALSE(moment_curvature::detail::spalling_active(s, conc, 38.0, 1e-4));  // exactly eps_term
    EXPECT_TRUE(moment_curvature::detail::spalling_active(s, conc, 38.000001, 1e-4));
}

Concrete spalling(double fc) {
    Concrete c = test::concrete(fc);
    c.spall = true;
    return c;
}

TEST(SpalledRoot, PlainSectionsTryNewtonFirst) {
    const auto st = test::steel(60000.0);
    const FiberSection s = rect_section(12.0, 20.0, {{1.0, 2.0, st}, {1.0, 18.0, st}});
    const Concrete conc = spalling(4000.0);
    const double P = 50000.0, phi = 8e-4, tol = 1e-3;
    const RootResult r = moment_curvature::detail::spalled_root(s, conc, P, phi, 100, false, 6.0, tol, 100);
    EXPECT_TRUE(r.converged);
    const auto [F, M] = section_forces(s, conc, r.c, phi, 100);
    EXPECT_LE(std::fabs(F - P), tol);
    EXPECT_EQ(M, r.M);
}

// Prestressed sections without cables trace the teeth before any Newton.
TEST(SpalledRoot, TeethTraceFindsACrossingAboveC0) {
    const auto st = test::steel(60000.0);
    FiberSection s = rect_section(12.0, 20.0, {{1.0, 2.0, st}, {1.0, 18.0, st}});
    s.prestressed = true;
    s.prestrain = -1e-9;
    const Concrete conc = spalling(4000.0);
    const double phi = 2e-3, tol = 1e-3;
    const double t = 20.0 / 100;
    const double e0 = (conc.eps_term - 0.0) / phi + 0.5 * t;
    // A thrust met inside the fourth tooth.
    const double c_mid = e0 + 3.5 * t;
    const double P = section_forces(s, conc, c_mid, phi, 100).first;
    const RootResult r = moment_curvature::detail::spalled_root(s, conc, P, phi, 100, false, 0.5 * e0, tol, 100);
    EXPECT_TRUE(r.converged);
    EXPECT_GE(r.c, c_mid - 0.5 * t);
    EXPECT_LE(std::fabs(section_forces(s, conc, r.c, phi, 100).first - P), tol);
    // With no iterations a bracketing tooth gives its upper end, and says
    // that the tolerance was not met there.
    const RootResult z = moment_curvature::detail::spalled_root(s, conc, P, phi, 100, false, 0.5 * e0, tol, 0);
    const double teeth = (z.c - e0) / t;
    EXPECT_FALSE(z.converged);
    EXPECT_NEAR(teeth, std::round(teeth), 1e-9);
    EXPECT_GE(teeth, 4.0 - 1e-9);
}

TEST(SpalledRoot, LastResortIsTheGivenRoot) {
    const FiberSection s = rect_section(12.0, 20.0, {});
    const Concrete conc = spalling(4000.0);
    settings::ScopedOverride off(PLAIN_SPALL_NEWTON, false);
    // A thrust beyond the section's capacity: nothing brackets it.
    const RootResult r = moment_curvature::detail::spalled_root(s, conc, 1e12, 8e-4, 100, false, 6.0, 1e-3, 50);
    EXPECT_EQ(r.c, 6.0);
    EXPECT_FALSE(r.converged);
    EXPECT_EQ(r.M, section_forces(s, conc, 6.0, 8e-4, 100).second);
}

}  // namespace
}  // namespace kelvara::core::moment_curvature
