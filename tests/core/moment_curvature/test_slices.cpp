/*
 * Checks how the steel and the confined core of a section are divided into n equal slices over its
 * depth. Flags on the section and global settings decide which path applies; that path turns a
 * bar's area into a circle, shifts its centre and cuts it into bands. Many expectations rebuild
 * those bands with circle_band_areas and compare with exact equality, so the order of
 * floating-point operations is part of the result. Tables are kept per slice count, which is why
 * some tests ask again with another count.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/base/errors.h"
#include "core/base/settings.h"
#include "core/moment_curvature/outlines.h"
#include "core/moment_curvature/slices.h"
#include "core/moment_curvature/util.h"
#include "helpers.h"

namespace kelvara::core::moment_curvature {
namespace {

using V = std::vector<double>;

// --- Spread bars and strands -------------------------------------------------------

TEST(BarSlices, WhenOrdinaryBarsAreSpread) {
    const auto st = test::steel(60000.0);
    FiberSection s = rect_section(10.0, 20.0, {{1.0, 5.0, st}, {1.0, 15.0, st}});
    // Spreading needs bars, a flag that asks for it and exactly one single-bar area per entry; the
    // steps below supply them in turn.
    EXPECT_FALSE(moment_curvature::detail::bar_slicing_active(s));
    s.manual_bars_sliced = true;
    EXPECT_FALSE(moment_curvature::detail::bar_slicing_active(s)) << "no single-bar areas";
    s.bar_single_areas = {0.5, 0.5};
    EXPECT_TRUE(moment_curvature::detail::bar_slicing_active(s));
    {
        settings::ScopedOverride off(MANUAL_BAR_SLICING, false);
        EXPECT_FALSE(moment_curvature::detail::bar_slicing_active(s));
        // The setting gates manual_bars_sliced alone; rebar_sliced switches spreading on even
        // while the setting is off.
        s.rebar_sliced = true;
        EXPECT_TRUE(moment_curvature::detail::bar_slicing_active(s));
    }
    s.bar_single_areas = {0.5};
    EXPECT_FALSE(moment_curvature::detail::bar_slicing_active(s));
    FiberSection none = rect_section(10.0, 20.0, {});
    none.manual_bars_sliced = true;
    EXPECT_FALSE(moment_curvature::detail::bar_slicing_active(none));
}

TEST(BarSlices, WhichPrestressedEntriesAreSpread) {
    FiberSection s = rect_section(10.0, 20.0, {});
    const auto st = test::steel(60000.0);
    const auto strand = test::strand(270.0);
    const auto bar = test::strand(150.0, "bar");
    const auto cfcc = test::strand(354.0, "cfcc");
    EXPECT_FALSE(moment_curvature::detail::ps_bar_sliced(s, *strand));
    s.prestressed = true;
    EXPECT_TRUE(moment_curvature::detail::ps_bar_sliced(s, *strand));
    EXPECT_TRUE(moment_curvature::detail::ps_bar_sliced(s, *bar));
    EXPECT_TRUE(moment_curvature::detail::ps_bar_sliced(s, *cfcc));
    EXPECT_FALSE(moment_curvature::detail::ps_bar_sliced(s, *st));
    // The switch reaches the cfcc material alone; the prestressing bar keeps being sliced.
    settings::ScopedOverride off(PS_CFCC_SLICING, false);
    EXPECT_FALSE(moment_curvature::detail::ps_bar_sliced(s, *cfcc));
    EXPECT_TRUE(moment_curvature::detail::ps_bar_sliced(s, *bar));
}

TEST(BarSlices, SliceListsOfPrestressedEntries) {
    const auto strand = test::strand(270.0);
    FiberSection s = rect_section(10.0, 10.0, {{0.5, 2.0, strand}, {0.5, 5.0, strand}, {0.2, 8.05, strand},
                                               {0.3, -5.0, strand}, {0.0, 5.0, strand}});
    // The per-entry list covers entry 0 only, so the others fall back to strand_shift. A positive
    // shift moves the circle up: entry 2 goes from 8.05 to 8.0, entry 0 from 2.0 to 1.5.
    s.strand_shift_bar = {0.5};
    s.strand_shift = 0.05;
    // Entry 2 first: its own list, on the very first call.
    const SliceList e2 = moment_curvature::detail::ps_bar_slices(s, 2, 100);
    const double r2 = std::sqrt(0.2 / std::numbers::pi);
    const V bands = moment_curvature::detail::circle_band_areas(8.0, r2, 10.0, 100);
    SliceList expected;
    for (std::size_t j = 0; j < bands.size(); ++j)
        if (bands[j] > 0.0) expected.emplace_back((j + 0.5) * 0.1, bands[j]);
    EXPECT_EQ(e2, expected);
    const SliceList e0 = moment_curvature::detail::ps_bar_slices(s, 0, 100);  // shifted by its own entry
    // The radius is about 0.399, so the circle about 1.5 fills slices 11 to 18, whose outer
    // centres 1.15 and 1.85 add up to 3.0.
    EXPECT_NEAR(e0.front().first + e0.back().first, 2.0 * 1.5, 1e-12);
    EXPECT_TRUE(moment_curvature::detail::ps_bar_slices(s, 3, 100).empty());  // above the section
    EXPECT_TRUE(moment_curvature::detail::ps_bar_slices(s, 4, 100).empty());  // no area
    // The cache is keyed by slice count, not by entry: four entries asked for at 100 slices share
    // one record.
    EXPECT_EQ(s.ps_bar_slice_cache(false)->size(), 1u);
    EXPECT_NE(moment_curvature::detail::ps_bar_slices(s, 2, 50), e2);
    EXPECT_EQ(s.ps_bar_slice_cache(false)->size(), 2u);
}

TEST(BarSlices, ExtremeSlicesOfAStrandCircle) {
    FiberSection s = rect_section(10.0, 10.0, {});
    // Inside one 1/100 slice: that slice's centre twice.
    auto [a, b] = moment_curvature::detail::strand_slice_extreme_depths(s, 1e-4, 5.05);
    EXPECT_DOUBLE_EQ(a, 5.05);
    EXPECT_EQ(a, b);
    // Reaching above depth 0: a negative top.
    std::tie(a, b) = moment_curvature::detail::strand_slice_extreme_depths(s, 0.5, 0.1);
    // Slice indices are not clipped to the section. The radius is about 0.399, so the top edge at
    // -0.299 falls in slice -3, centre -0.25, and the bottom edge in slice 4, centre 0.45.
    EXPECT_LT(a, 0.0);
    EXPECT_GT(b, 0.1);
    // No area: the stored depth twice, unshifted.
    s.strand_shift = 0.3;
    std::tie(a, b) = moment_curvature::detail::strand_slice_extreme_depths(s, 0.0, 4.0);
    EXPECT_EQ(a, 4.0);
    EXPECT_EQ(b, 4.0);
    // The circle is cut about the shifted depth unless the point flag is set.
    std::tie(a, b) = moment_curvature::detail::strand_slice_extreme_depths(s, 1e-4, 5.05);
    EXPECT_NEAR(a, 4.75, 1e-12);
    s.cfcc_cut_at_stored_depth = true;
    std::tie(a, b) = moment_curvature::detail::strand_slice_extreme_depths(s, 1e-4, 5.05);
    EXPECT_NEAR(a, 5.05, 1e-12);
    // Compare with the scan over every slice of the circle.
    const double r = std::sqrt(0.3 / std::numbers::pi);
    // The point flag is still set, so the shift plays no part. With a radius of about 0.309 the
    // edges 2.691 and 3.309 fall in slices 26 and 33, giving 2.65 and 3.35.
    std::tie(a, b) = moment_curvature::detail::strand_slice_extreme_depths(s, 0.3, 3.0);
    EXPECT_DOUBLE_EQ(a, (std::floor((3.0 - r) / 0.1) + 0.5) * 0.1);
    EXPECT_DOUBLE_EQ(b, (std::floor((3.0 + r) / 0.1) + 0.5) * 0.1);
}

// --- Confined core -------------------------------------------------------------------

FiberSection rect_confined(int units_si, bool full) {
    const auto st = test::steel(60000.0);
    FiberSection s = rect_section(18.0, 25.0, {});
    // The core is the 18 by 25 rectangle less 2.5 on every side: 13 wide, from depth 2.5 to 22.5.
    s.rect_confined_slicing = std::pair{18.0, 2.5};
    s.rect_confined_slicing_si = units_si;
    s.rect_confined_full_residual = full;
    s.confined_conc = std::make_shared<const Concrete>(
        Concrete(ConcreteFields{.fc = 5000.0, .units = "US", .confined = true, .fl = 500.0}));
    return s;
}

// The slice at the lower end of the core can carry a residual of 65 on top of its ordinary core
// area, and its cover drops by the same amount, so the two still add up to the gross slice. For
// 100 SI slices, slice 89 has 13 * 0.25 + 65 = 68.25 core and 4.5 - 68.25 = -63.75 cover. Slice
// count, unit flag and full flag together decide whether the residual appears.
TEST(ConfinedSlices, ResidualStripOfTheRectangularCore) {
    struct Case {
        int n;
        bool si;
        bool full;
        int slice;  // -1: no residual
        double core;
        double cover;
    };
    for (const Case& k : {Case{100, false, false, -1, 0, 0}, Case{100, true, false, 89, 68.25, -63.75},
                          Case{100, true, true, -1, 0, 0},
                          Case{96, false, false, 86, 66.35416666666663, -61.66666666666663},
                          Case{96, true, false, 86, 66.35416666666663, -61.66666666666663},
                          Case{96, true, true, 86, 66.35416666666663, -61.66666666666663}}) {
        const FiberSection s = rect_confined(k.si, k.full);
        const auto tab = moment_curvature::detail::confined_table(s, k.n);
        ASSERT_EQ(tab->rows.size(), static_cast<std::size_t>(k.n));
        const double t = 25.0 / k.n;
        for (int j = 0; j < k.n; ++j) {
            const ConfinedRow& r = tab->rows[j];
            const double lo = j * t, hi = (j + 1) * t;
            // Overlap of the slice with the core; the outer max gives zero for slices lying wholly
            // in the cover.
            const double inside = std::max(0.0, std::min(hi, 22.5) - std::max(lo, 2.5));
            if (j == k.slice) {
                EXPECT_EQ(r.core, k.core) << k.n;
                EXPECT_EQ(r.cover, k.cover) << k.n;
            } else {
                EXPECT_EQ(r.core, 13.0 * inside) << k.n << " slice " << j;
            }
            EXPECT_EQ(r.d, (j + 0.5) * t);
            EXPECT_EQ(r.arm, 12.5 - r.d);
        }
    }
}

// A diameter of 24 with cover 3 puts the core between depths 3 and 21, and slices of 0.24 place
// both edges in mid-slice, at 12.5 and 87.5. The slice cut at the top keeps its partial core area,
// while the one cut at the bottom counts wholly as cover.
TEST(ConfinedSlices, RoundCoreZeroesTheSliceCutByItsLowerEdge) {
    auto round = [](double dia, double cover) {
        FiberSection s = circ_section(dia, {});
        s.round_confined_slicing = cover;
        s.confined_conc = std::make_shared<const Concrete>(test::concrete(4000.0));
        return s;
    };
    const FiberSection a = round(24.0, 3.0);
    const auto [gross, core] = moment_curvature::detail::round_confined_core(a, 100);
    EXPECT_EQ(core[87], 0.0);
    EXPECT_GT(core[12], 0.0);
    EXPECT_GT(core[86], 0.0);
    EXPECT_EQ(gross, slice_areas(a, 100)->concrete_part);
    const auto tab = moment_curvature::detail::confined_table(a, 100);
    EXPECT_EQ(tab->rows[87].core, 0.0);
    EXPECT_EQ(tab->rows[87].cover, gross[87]);
    const FiberSection b = round(25.0, 2.5);
    const auto [g2, c2] = moment_curvature::detail::round_confined_core(b, 100);
    // Here the lower edge 22.5 falls exactly between slices 89 and 90, so no slice is cut there
    // and 89 keeps its core area.
    EXPECT_GT(c2[89], 0.0);
    EXPECT_EQ(c2[90], 0.0);
}

// Bars are grouped by the material object they point to, not by its values, so twin forms a second
// group despite equal strength. The fourth entry has a third material but zero area and creates no
// group.
TEST(ConfinedSlices, BarGroupsByMaterialIdentity) {
    const auto st = test::steel(60000.0);
    const auto twin = test::steel(60000.0);  // equal values, another object
    FiberSection s = rect_confined(false, false);
    s.bars = {{2.0, 5.0, st}, {2.0, 20.0, st}, {1.0, 12.0, twin}, {0.0, 12.0, test::steel(1.0)}};
    s.bar_single_areas = {1.0, 1.0, 1.0, 1.0};
    s.bar_shift = {0.2};
    const auto tab = moment_curvature::detail::confined_table(s, 100);
    ASSERT_EQ(tab->groups.size(), 2u);
    EXPECT_EQ(tab->groups[0].mat, st);
    EXPECT_EQ(tab->groups[1].mat, twin);
    const double r = std::sqrt(1.0 / std::numbers::pi);
    const V a = moment_curvature::detail::circle_band_areas(4.8, r, 25.0, 100);
    const V b = moment_curvature::detail::circle_band_areas(20.0, r, 25.0, 100);
    for (std::size_t j = 0; j < 100; ++j) {
        // An entry of area 2.0 with single bars of 1.0 is two bars at one depth, hence one bar's
        // bands times 2. Adding up from zero in entry order keeps the exact comparison valid.
        double expect = 0.0;
        expect += a[j] * 2.0;
        expect += b[j] * 2.0;
        EXPECT_EQ(tab->groups[0].total[j], expect) << j;
    }
    for (const ConfinedRow& row : tab->rows)
        for (const auto& [area, mat] : row.bars) EXPECT_GT(area, 0.0);
    // Another slice count is another entry; the same count the same table.
    EXPECT_EQ(moment_curvature::detail::confined_table(s, 100), tab);
    EXPECT_NE(moment_curvature::detail::confined_table(s, 50), tab);
    // Single-bar areas of another length: every group one circle of its full area.
    FiberSection full = rect_confined(false, false);
    full.bars = {{2.0, 5.0, st}};
    full.bar_single_areas = {1.0, 1.0};
    const V whole = moment_curvature::detail::circle_band_areas(5.0, std::sqrt(2.0 / std::numbers::pi), 25.0, 100);
    EXPECT_EQ(moment_curvature::detail::confined_table(full, 100)->groups[0].total, whole);
}

TEST(ConfinedSlices, PathChoice) {
    FiberSection s = rect_section(1.0, 1.0, {});
    EXPECT_FALSE(moment_curvature::detail::confined_slicing_active(s));
    s.round_confined_slicing = 0.1;
    EXPECT_TRUE(moment_curvature::detail::confined_slicing_active(s));
    settings::ScopedOverride off(ROUND_CONFINED_SLICING, false);
    EXPECT_FALSE(moment_curvature::detail::confined_slicing_active(s));
    EXPECT_THROW(moment_curvature::detail::confined_table(s, 0), ValueError);
}

// --- Manual bar layouts -------------------------------------------------------------

TEST(ManualBars, GroupsAndTheBarFreeCopy) {
    const auto st = test::steel(60000.0);
    const auto twin = test::steel(60000.0);
    // An entry needs a positive area and a single-bar area at its own index: entry 3 drops out for
    // its negative area, entry 4 because the list is one short.
    FiberSection s = rect_section(10.0, 10.0, {{3.0, 2.0, st}, {2.0, 8.0, st}, {1.0, 5.0, twin},
                                               {-1.0, 5.0, st}, {1.0, 6.0, st}});
    s.bar_single_areas = {1.0, 1.0, 1.0, 1.0};  // the last entry has none: left out
    s.manual_bars_sliced = true;
    s.prestrain = 0.0;
    const auto mb = moment_curvature::detail::manual_bar_areas(s, 100);
    ASSERT_EQ(mb->groups.size(), 2u);
    const double r = std::sqrt(1.0 / std::numbers::pi);
    const V a = moment_curvature::detail::circle_band_areas(2.0, r, 10.0, 100);
    const V b = moment_curvature::detail::circle_band_areas(8.0, r, 10.0, 100);
    for (std::size_t j = 0; j < 100; ++j) EXPECT_EQ(mb->groups[0].total[j], (0.0 + a[j] * 3.0) + b[j] * 2.0);
    EXPECT_EQ(mb->groups[1].mat, twin);
    const FiberSection& copy = *mb->duplicate;
    EXPECT_TRUE(copy.bars.empty());
    EXPECT_TRUE(copy.bar_single_areas.empty());
    EXPECT_FALSE(copy.manual_bars_sliced);
    EXPECT_EQ(copy.h, 10.0);
    EXPECT_EQ(moment_curvature::detail::manual_bar_areas(s, 100), mb);
}

TEST(ManualBars, PointEntriesAndShifts) {
    const auto st = test::steel(60000.0);
    FiberSection s = rect_section(10.0, 10.0, {{2.0, 5.05, st}, {1.0, 12.0, st}, {1.0, -3.0, st}, {1.0, 5.0, st},
                                               {1.0, 5.0, st}});
    s.bar_single_areas = {1.0, 1.0, 1.0, 1.0, 1.0};
    s.point_bar_indices = {0, 1, 2};
    s.bar_shift = {0.0, 0.0, 0.0, 0.3, -0.1};
    s.manual_bars_sliced = true;
    // Puts one entry alone into a section of its own. Point indices refer to positions in the bar
    // list, hence 0 after the move.
    auto groups_of = [&](std::size_t keep) {
        FiberSectionFields f = s.fields();
        f.bars = {s.bars[keep]};
        f.bar_single_areas = {1.0};
        f.point_bar_indices.clear();
        f.bar_shift.clear();
        if (keep < 3) f.point_bar_indices = {0};
        f.bar_shift = {s.bar_shift[keep]};
        return moment_curvature::detail::manual_bar_areas(FiberSection(f), 100)->groups[0].total;
    };
    V p = groups_of(0);
    EXPECT_EQ(p[50], 2.0);  // the whole group in the slice holding its depth
    EXPECT_EQ(exact_sum(p), 2.0);
    // Point bars outside the section are held to the nearest end slice: depth 12.0 goes to the
    // last slice, -3.0 to the first.
    EXPECT_EQ(groups_of(1)[99], 1.0);
    EXPECT_EQ(groups_of(2)[0], 1.0);
    const double r = std::sqrt(1.0 / std::numbers::pi);
    EXPECT_EQ(groups_of(3), moment_curvature::detail::circle_band_areas(4.7, r, 10.0, 100));
    // A negative shift moves the circle down and puts the rest in the slice
    // of the nominal bottom, nothing below.
    const V down = groups_of(4);
    const V circle = moment_curvature::detail::circle_band_areas(5.1, r, 10.0, 100);
    // The nominal bottom takes the shift with the opposite sign: 5.0 - 0.1 + 0.564 is 5.464, in
    // slice 54, although the circle about 5.1 reaches 5.664 in slice 56. Slice 54 takes the
    // remainder, so the group still totals 1.0.
    const auto jl = static_cast<std::size_t>(std::trunc(((5.0 - 0.1) + r) / 0.1));
    for (std::size_t j = 0; j < jl; ++j) EXPECT_EQ(down[j], circle[j]);
    EXPECT_EQ(down[jl], 1.0 - neumaier_sum(std::span<const double>(circle.data(), jl)));
    for (std::size_t j = jl + 1; j < 100; ++j) EXPECT_EQ(down[j], 0.0);
}

}  // namespace
}  // namespace kelvara::core::moment_curvature
