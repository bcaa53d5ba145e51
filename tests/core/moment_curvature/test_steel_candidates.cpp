/*
 * Checks the strains and stresses that a section's steel reports for a zero-strain depth c and a
 * curvature phi. steel_candidates lists strains phi * (c - depth) plus prestrain with their
 * materials, tension being negative; critical_steel_strain gives the most tensile one or zero, and
 * steel_stresses gives the stresses. Point bars and sliced layouts are sampled at different
 * depths, so expected counts come from the slice tables themselves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/moment_curvature/outlines.h"
#include "core/moment_curvature/slices.h"
#include "core/moment_curvature/steel_candidates.h"
#include "helpers.h"

namespace kelvara::core::moment_curvature {
namespace {

using V = std::vector<double>;

// The algebraically largest value wins unless the smallest exceeds it in magnitude by more than a
// small margin, which these cases place between 0.00005 and 0.0002. So -1.00005 loses to 1.0 and
// even to -1.0, while -1.0002 beats -1.0.
TEST(SignedExtreme, WorkedCases) {
    struct Case {
        V values;
        double best;
    };
    for (const Case& k : {Case{{1.0, -1.00005}, 1.0}, Case{{-1.0, 0.99995}, 0.99995}, Case{{-1.0, -1.00005}, -1.0},
                          Case{{1.0, 1.00005}, 1.00005}, Case{{-1.0, -1.0002}, -1.0002}, Case{{-0.5}, -0.5},
                          Case{{-0.0}, 0.0}, Case{{}, 0.0}}) {
        EXPECT_EQ(moment_curvature::detail::signed_extreme(k.values), k.best);
    }
    // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign needs a check of its own.
    EXPECT_FALSE(std::signbit(moment_curvature::detail::signed_extreme(V{-0.0})));
    EXPECT_FALSE(std::signbit(moment_curvature::detail::signed_extreme(V{})));
}

TEST(SteelCandidates, NoBarsNoCandidates) {
    const FiberSection s = rect_section(10.0, 20.0, {});
    EXPECT_EQ(moment_curvature::detail::critical_steel_strain(s, 5.0, 1e-4, 100), 0.0);
    EXPECT_TRUE(moment_curvature::detail::steel_stresses(s, 5.0, 1e-4, 100).empty());
}

TEST(SteelCandidates, MostTensileStrainOfPointBars) {
    const auto st = test::steel(60000.0);
    FiberSection s = rect_section(10.0, 20.0, {{1.0, 2.0, st}, {1.0, 18.0, st}});
    s.prestrain = 0.0005;
    // The bar at 18.0 governs: 1e-4 * -13 + 0.0005 = -0.0008.
    EXPECT_EQ(moment_curvature::detail::critical_steel_strain(s, 5.0, 1e-4, 100), 1e-4 * (5.0 - 18.0) + 0.0005);
    // All compressed: +0.0, also for a strain of exactly -0.0.
    const double k = moment_curvature::detail::critical_steel_strain(s, 100.0, 1e-4, 100);
    EXPECT_EQ(k, 0.0);
    EXPECT_FALSE(std::signbit(k));
    FiberSection z = rect_section(10.0, 20.0, {{1.0, 2.0, st}});
    // The bar lies at the zero-strain depth and phi is negative, so the raw product is -0.0.
    EXPECT_FALSE(std::signbit(moment_curvature::detail::critical_steel_strain(z, 2.0, -1e-4, 10)));
}

TEST(SteelCandidates, CablesAtTheirRuptureStrain) {
    const auto cf = test::strand(354.0, "cfcc");
    FiberSection s = rect_section(10.0, 20.0, {{0.2, 10.0, cf}});
    s.prestrain = -cf->knee;  // phi = 0: both extreme strains exactly -knee
    ASSERT_EQ(steel_candidates(s, 5.0, 0.0, 100).size(), 1u);
    EXPECT_EQ(moment_curvature::detail::critical_steel_strain(s, 5.0, 0.0, 100), -cf->knee);
    EXPECT_EQ(moment_curvature::detail::steel_stresses(s, 5.0, 0.0, 100), (V{cf->stress(-cf->knee), cf->stress(-cf->knee)}));
    // One representable step past the knee is enough to drop the cable from the candidates, which
    // leaves zero strain and no stresses.
    s.prestrain = -std::nextafter(cf->knee, 1.0);
    EXPECT_TRUE(steel_candidates(s, 5.0, 0.0, 100).empty());
    EXPECT_EQ(moment_curvature::detail::critical_steel_strain(s, 5.0, 0.0, 100), 0.0);
    EXPECT_TRUE(moment_curvature::detail::steel_stresses(s, 5.0, 0.0, 100).empty());
}

// Point bars are printed at the two outermost slices of one bar's circle,
// or of the entry's whole area when the single-bar areas do not fit.
TEST(SteelCandidates, PrintedStressesOfPointBars) {
    const auto st = test::steel(60000.0);
    FiberSection s = rect_section(10.0, 20.0, {{2.0, 18.0, st}});
    const double c = 5.0, phi = 1e-4;
    auto at = [&](double area) {
        const auto [d0, d1] = moment_curvature::detail::strand_slice_extreme_depths(s, area, 18.0);
        return V{st->stress(phi * (c - d0)), st->stress(phi * (c - d1))};
    };
    EXPECT_EQ(moment_curvature::detail::steel_stresses(s, c, phi, 100), at(2.0));
    s.bar_single_areas = {0.5};
    EXPECT_EQ(moment_curvature::detail::steel_stresses(s, c, phi, 100), at(0.5));
    s.bar_single_areas = {0.0};
    // A single-bar area of zero does not count as one; the entry's full area is used instead.
    EXPECT_EQ(moment_curvature::detail::steel_stresses(s, c, phi, 100), at(2.0));
    // Keeps the comparisons above meaningful: area 0.5 reaches slice centres 17.7 and 18.3, area
    // 2.0 reaches 17.3 and 18.7.
    EXPECT_NE(at(0.5), at(2.0));
}

// Sliced layouts: each group at the slices where it has area, then every
// bar at its centre again.
TEST(SteelCandidates, SlicedLayoutsCountBarsTwice) {
    const auto st = test::steel(60000.0);
    FiberSection s = rect_section(10.0, 20.0, {{1.0, 18.0, st}});
    s.bar_single_areas = {1.0};
    s.manual_bars_sliced = true;
    const auto groups = moment_curvature::detail::manual_bar_areas(s, 100)->groups;
    std::size_t slices = 0;
    for (double a : groups[0].total) slices += a > 0.0;
    const auto candidates = steel_candidates(s, 5.0, 1e-4, 100);
    // The circle of radius 0.564 about 18.0 covers slices 87 to 92, each 0.2 deep, so six slice
    // strains and one centre strain are expected.
    ASSERT_EQ(candidates.size(), slices + 1);
    EXPECT_EQ(candidates.back().first, 1e-4 * (5.0 - 18.0));
    double most = 0.0;
    for (const auto& [e, m] : candidates) most = std::min(most, e);
    EXPECT_EQ(moment_curvature::detail::critical_steel_strain(s, 5.0, 1e-4, 100), most);
    // Slice 92 has its centre at 18.5, which gives -0.00135 against -0.0013 at the bar's centre.
    EXPECT_LT(most, candidates.back().first);  // the deepest slice lies below the centre
    EXPECT_EQ(moment_curvature::detail::steel_stresses(s, 5.0, 1e-4, 100).size(), candidates.size());
    // The confined table likewise.
    FiberSection k = rect_section(18.0, 25.0, {{1.0, 22.0, st}});
    k.rect_confined_slicing = std::pair{18.0, 2.5};
    k.confined_conc = std::make_shared<const Concrete>(test::concrete(5000.0));
    std::size_t rows = 0;
    for (const ConfinedRow& r : moment_curvature::detail::confined_table(k, 100)->rows) rows += r.bars.size();
    // rows counts the bar areas stored slice by slice; the extra candidate is the bar's centre.
    EXPECT_EQ(steel_candidates(k, 5.0, 1e-4, 100).size(), rows + 1);
}

}  // namespace
}  // namespace kelvara::core::moment_curvature
