/*
 * Checks how reinforcing bars become a list of area, depth and material records: rings, grids,
 * hand-entered rows, bars that stick out of the section, and the small shift between a bar's
 * nominal circle and one of its area. Depth d runs down from the top face, so bars above mid-depth
 * have the smaller d. The protruding-bar tests take expected depths from bar_edge_slice_depth,
 * whose own values are pinned to literal numbers before them; if both fail, start with the slice
 * test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "core/base/numtext.h"
#include "core/fiber_builders/layouts.h"

namespace kelvara::core::fiber_builders {
namespace {

namespace mc = moment_curvature;

// The static pointer makes every call return the same object, so a test can compare e.mat with
// steel() by address. A fresh object per call would fail that check even at equal strength.
MaterialPtr steel() {
    static const MaterialPtr s = std::make_shared<const mc::Steel>(mc::SteelFields{.fy = 400000.0});
    return s;
}

std::vector<double> depths(const Bars& b) {
    std::vector<double> d;
    for (const auto& e : b) d.push_back(e.d);
    return d;
}

std::string r7(double x) { return format_float(x, ".7f"); }

// --- Circle ------------------------------------------------------------------

TEST(CircleBars, RingStartsOnTheHorizontalAxisAndUsesTheSine) {
    // Bar i of n sits at angle 2πi/n and depth 300 - 100·sin(angle). For four bars the sine is 0,
    // 1, 0, -1, which gives 300, 200, 300, 400.
    EXPECT_EQ(depths(fiber_builders::detail::circle_bars(600, 100, 4, 1.0, 0.0, steel())), (std::vector<double>{300.0, 200.0, 300.0, 400.0}));
    EXPECT_EQ(depths(fiber_builders::detail::circle_bars(600, 100, 6, 1.0, 0.0, steel())),
              (std::vector<double>{300.0, 213.39745962155615, 213.39745962155612, 300.0, 386.60254037844385,
                                   386.60254037844385}));
    EXPECT_EQ(depths(fiber_builders::detail::circle_bars(600, 100, 1, 1.0, 25.0, steel())), (std::vector<double>{275.0}));
    EXPECT_TRUE(fiber_builders::detail::circle_bars(600, 100, 0, 1.0, 0.0, steel()).empty());
    EXPECT_TRUE(fiber_builders::detail::circle_bars(600, 100, -2, 1.0, 0.0, steel()).empty());
    EXPECT_TRUE(fiber_builders::detail::circle_bars(600, 0, 4, 1.0, 0.0, steel()).empty());
}

TEST(CircleBars, BundlesAreLaidOutBarByBar) {
    // The two bars of a bundle sit half a diameter of arc to either side of their position: 10/100
    // = 0.1 rad, so the first pair is at 300 ± 100·sin(0.1) = 309.98 and 290.02. A quarter turn
    // on, both are at 300 - 100·cos(0.1) = 200.50.
    const Bars b2 = fiber_builders::detail::circle_bars(600, 100, 4, 2.0, 0.0, steel(), 2, 20);
    EXPECT_EQ(depths(b2), (std::vector<double>{309.9833416646828, 290.0166583353172, 200.49958347219743,
                                                200.49958347219743, 290.0166583353172, 309.9833416646828,
                                                399.5004165278026, 399.5004165278026}));
    for (const auto& e : b2) {
        EXPECT_EQ(e.area, 2.0);
        EXPECT_EQ(e.mat, steel());  // the very law handed in
    }
    // Indices 2, 5, 8 and 11 are the inner bars of the four bundles. They lie 20·√3/2 = 17.32
    // nearer the centre, at radius 82.68, so the top one is at 300 - 82.68 = 217.32.
    const Bars b3 = fiber_builders::detail::circle_bars(600, 100, 4, 1.0, 0.0, steel(), 3, 20);
    ASSERT_EQ(b3.size(), 12u);
    EXPECT_EQ(b3[2].d, 300.0);
    EXPECT_EQ(b3[5].d, 217.32050807568876);
    EXPECT_EQ(b3[8].d, 300.0);
    EXPECT_EQ(b3[11].d, 382.67949192431126);
    // An inner bar that would cross the centre sits at it.
    const Bars small = fiber_builders::detail::circle_bars(600, 10, 4, 1.0, 0.0, steel(), 3, 15);
    EXPECT_EQ(small[5].d, 300.0);
    // No diameter, a bar wider than the ring, or four bars: one record per position.
    EXPECT_EQ(fiber_builders::detail::circle_bars(600, 100, 4, 1.0, 0.0, steel(), 2, 0.0).size(), 4u);
    EXPECT_EQ(fiber_builders::detail::circle_bars(600, 100, 4, 1.0, 0.0, steel(), 3, 200.0).size(), 4u);
    EXPECT_EQ(fiber_builders::detail::circle_bars(600, 100, 4, 1.0, 0.0, steel(), 4, 20.0).size(), 4u);
}

// --- Grid ----------------------------------------------------------------------

TEST(GridBars, SingleBarsAndRaisedCounts) {
    // Records come as top layer, bottom layer, then the side layers, with the bars of a layer
    // merged into one area. Three across and three down give 3, 3 and 2, as the middle layer has
    // one bar per side. The top depth is cover plus bar radius, 0.05 + 0.0125.
    const Bars g = fiber_builders::detail::grid_perimeter_bars(0.45, 0.6, 0.05, 0.025, 3, 3, 1.0, 0.0, steel());
    ASSERT_EQ(g.size(), 3u);
    EXPECT_EQ(g[0].area, 3.0);
    EXPECT_EQ(r7(g[0].d), "0.0625000");
    EXPECT_EQ(g[1].area, 3.0);
    EXPECT_EQ(r7(g[1].d), "0.5375000");
    EXPECT_EQ(g[2].area, 2.0);
    EXPECT_EQ(r7(g[2].d), "0.3000000");
    EXPECT_EQ(fiber_builders::detail::grid_perimeter_bars(0.45, 0.6, 0.05, 0.025, 3, 1, 1.0, 0.0, steel()).size(), 2u);
    EXPECT_EQ(fiber_builders::detail::grid_perimeter_bars(0.45, 0.6, 0.05, 0.025, 0, 0, 1.0, 0.0, steel())[0].area, 1.0);
    EXPECT_EQ(fiber_builders::detail::grid_perimeter_bars(0.45, 0.6, 0.05, 0.025, 2.9, 2, 1.0, 0.0, steel())[0].area, 2.0);
    // Cover plus radius, 0.3025, is more than half the depth and half the width, so there is no
    // room for a grid.
    EXPECT_TRUE(fiber_builders::detail::grid_perimeter_bars(0.45, 0.6, 0.29, 0.025, 3, 3, 1.0, 0.0, steel()).empty());
    const Bars up = fiber_builders::detail::grid_perimeter_bars(0.45, 0.6, 0.05, 0.025, 3, 3, 1.0, 0.05, steel());
    EXPECT_EQ(r7(up[0].d), "0.0125000");
}

TEST(GridBars, TriangleBundlesOfThree) {
    const double a_bar = 3.0;
    // a_bar is here the area of a whole bundle, hence the division by 3 below. A layer splits into
    // two records, the lower two bars of its triangles and the single upper one. At mid-depth the
    // upper bars lie 0.025/√3 = 0.0144338 above 0.3, at 0.2855662, and the lower ones half that
    // distance below it, at 0.3072169.
    const Bars g = fiber_builders::detail::grid_perimeter_bars(0.45, 0.6, 0.05, 0.025, 3, 3, a_bar, 0.0, steel(), 3);
    const std::pair<double, const char*> want[] = {{6, "0.0985844"}, {3, "0.0769338"}, {6, "0.5158494"},
                                                   {3, "0.4941987"}, {4, "0.3072169"}, {2, "0.2855662"}};
    ASSERT_EQ(g.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(g[i].area, want[i].first * (a_bar / 3.0)) << i;
        EXPECT_EQ(r7(g[i].d), want[i].second) << i;
    }
    const Bars flat = fiber_builders::detail::grid_perimeter_bars(0.45, 0.6, 0.05, 0.0, 3, 3, a_bar, 0.0, steel(), 3);
    ASSERT_EQ(flat.size(), 3u);
    EXPECT_EQ(flat[0].area, 3 * a_bar);
}

// --- Manual table ----------------------------------------------------------------

Map manual_section(double offset, bool enabled) {
    Map row;
    row["x"] = 50.0;
    row["y"] = 200.0;
    Map p;
    p["rebar_layout"] = List{Value(row)};
    p["offset"] = offset;
    p["offset_enabled"] = enabled;
    return p;
}

TEST(ManualBars, OffsetOnlyWhenEnabled) {
    EXPECT_EQ(r7(fiber_builders::detail::manual_rebar_bars(manual_section(25, false), "SI", 0.6, steel())[0].d), "0.1000000");
    const Bars b = fiber_builders::detail::manual_rebar_bars(manual_section(25, true), "SI", 0.6, steel());
    EXPECT_EQ(b[0].d, (0.6 / 2.0 - 0.2) - 0.025);
    EXPECT_EQ(b[0].area, 0.79 * 0.00064516);  // the section has no bar size: "US Std. #8"
}

TEST(ManualBars, RowAreasAndSizes) {
    // sized_row gets no fields and stands for a row with neither area nor size, so it follows the
    // section's #5. The custom row's area of 0 counts as not given and falls to bar_area, 700.
    Map custom_row, sized_row, area_row;
    custom_row["area"] = 0;
    custom_row["bar_size"] = "custom";
    area_row["area"] = 500;
    Map p;
    p["bar_size"] = "US Std. #5";
    p["bar_area"] = 700;
    p["rebar_layout"] = List{Value(custom_row), Value(sized_row), Value(area_row)};
    const Bars b = fiber_builders::detail::manual_rebar_bars(p, "US", 24, steel());
    EXPECT_EQ(b[0].area, 700);   // the section's own bar
    EXPECT_EQ(b[1].area, 0.31);  // the section's size for a row without one
    EXPECT_EQ(b[2].area, 500);
    EXPECT_EQ(b[1].d, 12.0);
    Map empty;
    EXPECT_TRUE(fiber_builders::detail::manual_rebar_bars(empty, "US", 24, steel()).empty());
}

// --- Slice placement and second ring ----------------------------------------------

TEST(SlicePlacement, EdgeChosenAndSlices) {
    // The depth is cut into 100 slices by default, 0.006 each here, and the result is the centre
    // of the slice holding the chosen bar edge. The upper edge 0.0075 is in slice 1, centre 0.009;
    // the lower edge 0.0325 is in slice 5, centre 0.033.
    EXPECT_NEAR(*fiber_builders::detail::bar_edge_slice_depth(0.02, 0.0125, 0.6, true), 0.009, 1e-15);
    EXPECT_NEAR(*fiber_builders::detail::bar_edge_slice_depth(0.02, 0.0125, 0.6, false), 0.033, 1e-15);
    // The upper edge, -0.0175, is outside the section, so the other edge, 0.0075, is used instead.
    // In the next check both are outside.
    EXPECT_NEAR(*fiber_builders::detail::bar_edge_slice_depth(-0.005, 0.0125, 0.6, true), 0.009, 1e-15);
    EXPECT_EQ(fiber_builders::detail::bar_edge_slice_depth(-0.02, 0.0125, 0.6, true), std::nullopt);
    EXPECT_NEAR(*fiber_builders::detail::bar_edge_slice_depth(0.61, 0.0125, 0.6, false), 0.597, 1e-15);
    EXPECT_EQ(fiber_builders::detail::bar_edge_slice_depth(1.0, 0.0, 1.0, true, 10), std::nullopt);  // an edge at h is outside
    EXPECT_EQ(*fiber_builders::detail::bar_edge_slice_depth(0.0, 0.0, 1.0, true, 10), 0.05);
    EXPECT_EQ(*fiber_builders::detail::bar_edge_slice_depth(0.3, 0.0, 1.0, true, 10), 0.25);  // 0.3/0.1 is just below 3
    EXPECT_EQ(fiber_builders::detail::bar_edge_slice_depth(0.3, 0.0, 1.0, true, 0), fiber_builders::detail::bar_edge_slice_depth(0.3, 0.0, 1.0, true));
}

TEST(SecondRing, PlacedOnTheInnerRadiusOrNotAtAll) {
    Map p;
    p["ring2"] = true;
    p["ring2_num_bars"] = 8;
    p["ring2_dist"] = 100;
    // The second ring's radius is the first ring's 0.2375 less 100 mm, so 0.1375. Bar 2 of 8 is at
    // 90°, which puts it at 0.3 - 0.1375 = 0.1625.
    const Bars b = fiber_builders::detail::second_ring_bars(p, "SI", 0.6, 0.2375, 1.0, 0.0, steel(), 1, 0.025);
    ASSERT_EQ(b.size(), 8u);
    EXPECT_EQ(b[2].d, 0.6 / 2.0 - (0.2375 - 0.1) * std::sin((2.0 * std::numbers::pi * 2) / 8));
    EXPECT_EQ(fiber_builders::detail::second_ring_bars(p, "SI", 0.6, 0.2375, 1.0, 0.0, steel(), 2, 0.025).size(), 16u);
    const std::pair<const char*, Value> none[] = {{"ring2_dist", Value(237.5)}, {"ring2_dist", Value(0)},
                                                  {"ring2_num_bars", Value(-1)}, {"ring2_num_bars", Value("x")},
                                                  {"plain_no_rebars", Value(true)}, {"ring2", Value(false)}};
    for (const auto& [k, v] : none) {
        Map q = p;
        q[k] = v;
        EXPECT_TRUE(fiber_builders::detail::second_ring_bars(q, "SI", 0.6, 0.2375, 1.0, 0.0, steel(), 1, 0.025).empty()) << k;
    }
    Map q = p;
    q["ring2_num_bars"] = 7.9;
    EXPECT_EQ(fiber_builders::detail::second_ring_bars(q, "SI", 0.6, 0.2375, 1.0, 0.0, steel(), 1, 0.025).size(), 7u);
}

// --- Protruding bars -------------------------------------------------------------

Bars at(std::initializer_list<double> ds) {
    Bars b;
    // Areas number the bars 1, 2, 3 in input order, so a test can still recognise a bar after it
    // was moved and reordered.
    double a = 1.0;
    for (double d : ds) b.push_back({a++, d, steel()});
    return b;
}

TEST(ProtrudingBars, InsideAndTangentBarsAreKept) {
    const double r = 0.0125, h = 0.6;
    EXPECT_TRUE(fiber_builders::detail::drop_protruding_bars({}, 0.025, h).bars.empty());
    const Settled s = fiber_builders::detail::drop_protruding_bars(at({r, h - r, 0.3}), 0.025, h);
    EXPECT_EQ(depths(s.bars), (std::vector<double>{r, h - r, 0.3}));
    EXPECT_EQ(s.dropped, 0);
    // Half out without an offset: kept where it is.
    EXPECT_EQ(depths(fiber_builders::detail::drop_protruding_bars(at({-r / 2, h + r / 2}), 0.025, h).bars),
              (std::vector<double>{-r / 2, h + r / 2}));
}

TEST(ProtrudingBars, OffsetDropsHalfOutBarsAndRelocatesEntirelyOutOnes) {
    const double r = 0.0125, h = 0.6;
    // An offset of either sign brings in the stricter rule: a bar whose centre is outside while
    // its outline still reaches the face is dropped. The bar at -r, which only touches the face,
    // is dropped too.
    for (double off : {0.05, -0.05}) {
        const Settled s = fiber_builders::detail::drop_protruding_bars(at({-r / 2, -r, 0.3}), 0.025, h, off);
        EXPECT_EQ(depths(s.bars), (std::vector<double>{0.3}));
        EXPECT_EQ(s.dropped, 2);
    }
    // Going 2e-9 past touching makes the bar entirely out, so it is moved, not dropped. Its new
    // depth comes from the upper edge of the bar at 0.3: 0.2875 is in slice 47, centre 0.285.
    const Settled s = fiber_builders::detail::drop_protruding_bars(at({0.3, -r - 2e-9}), 0.025, h, 0.05);
    ASSERT_EQ(s.bars.size(), 2u);
    EXPECT_EQ(s.bars[1].d, *fiber_builders::detail::bar_edge_slice_depth(0.3, r, h, true));
    EXPECT_EQ(s.bars[1].area, 2.0);  // its own area, not the neighbour's
    EXPECT_EQ(s.dropped, 0);
}

TEST(ProtrudingBars, NearestInwardNeighbourThatYieldsASlice) {
    const double r = 0.0125, h = 0.6, x0 = 0.1;
    // The nearest inward neighbour of the bar at -3r is the one at -2r, but both its edges are
    // outside and give no slice, so the search goes on to x0. There the edge 0.0875 gives slice
    // 14, centre 0.087.
    const Bars in = at({-3 * r, -2 * r, x0});
    const Settled s = fiber_builders::detail::drop_protruding_bars(in, 0.025, h);
    const double slot = *fiber_builders::detail::bar_edge_slice_depth(x0, r, h, true);
    // Kept bars come first and moved ones follow. The indices 1 and 2 below are therefore places
    // in the settled list; in the input those bars were 0 and 1.
    EXPECT_EQ(depths(s.bars), (std::vector<double>{x0, slot, slot}));
    EXPECT_EQ(s.bars[1].area, 1.0);
    EXPECT_EQ(fiber_builders::detail::moved_bar_indices(in, s.bars), (std::vector<long long>{1, 2}));
    // Bottom side, and a bar with nothing further in.
    const Settled b = fiber_builders::detail::drop_protruding_bars(at({0.5, h + 3 * r}), 0.025, h);
    EXPECT_EQ(b.bars[1].d, *fiber_builders::detail::bar_edge_slice_depth(0.5, r, h, false));
    const Settled lone = fiber_builders::detail::drop_protruding_bars(at({-3 * r}), 0.025, h);
    EXPECT_TRUE(lone.bars.empty());
    EXPECT_EQ(lone.dropped, 1);
    EXPECT_TRUE(fiber_builders::detail::moved_bar_indices(at({0.1, 0.2}), at({0.1, 0.2})).empty());
}

TEST(ProtrudingBars, ZeroDiameter) {
    // Without a diameter the limit is the face itself, with a small tolerance: -0.5e-9 stays where
    // it is, while bars 2e-9 out at either face are moved behind the kept ones.
    const Settled s = fiber_builders::detail::drop_protruding_bars(at({-2e-9, 0.3, 0.6 + 2e-9, -0.5e-9}), 0.0, 0.6);
    ASSERT_EQ(s.bars.size(), 4u);
    EXPECT_EQ(s.bars[0].d, 0.3);
    EXPECT_EQ(s.bars[1].d, -0.5e-9);
}

// --- Shifts ----------------------------------------------------------------------

TEST(BarShifts, Nominal) {
    EXPECT_TRUE(fiber_builders::detail::nominal_bar_shifts(0.0, {1.0}).empty());
    EXPECT_TRUE(fiber_builders::detail::nominal_bar_shifts(std::nullopt, {1.0}).empty());
    EXPECT_TRUE(fiber_builders::detail::nominal_bar_shifts(-1.0, {1.0}).empty());
    // The shift is the nominal radius less the radius of a circle with the bar's area: 0.5 -
    // √(0.79/π) = 0.5 - 0.5014627. A bar without area gets 0 but keeps its place, so shifts and
    // areas stay in step.
    const auto s = fiber_builders::detail::nominal_bar_shifts(1.0, {0.79, 0.0, 0.79});
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(format_float(s[0], ".7f"), "-0.0014627");
    EXPECT_EQ(s[1], 0.0);
    EXPECT_NEAR(fiber_builders::detail::nominal_bar_shifts(2.0, {std::numbers::pi})[0], 0.0, 1e-15);
}

TEST(BarShifts, Manual) {
    Map a, b, c;
    a["diameter"] = 25;
    a["bar_size"] = "US Std. #5";
    b["diameter"] = 0;
    b["bar_size"] = "US Std. #5";
    c["bar_size"] = "custom";
    Map p;
    p["rebar_layout"] = List{Value(a), Value(b), Value(c)};
    // In a row, a positive diameter beats the size, a zero one falls back to it, and a custom row
    // with neither gets no shift.
    const auto s = fiber_builders::detail::manual_bar_shifts(p, "SI", {0.0004, 0.0002, 0.0004});
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0], 0.025 / 2.0 - std::sqrt(0.0004 / std::numbers::pi));
    EXPECT_EQ(s[1], (0.625 * 0.0254) / 2.0 - std::sqrt(0.0002 / std::numbers::pi));
    EXPECT_EQ(s[2], 0.0);
    // Shifts are matched to areas by position, so when the counts differ no pairing can be relied
    // on and the list is empty.
    EXPECT_TRUE(fiber_builders::detail::manual_bar_shifts(p, "SI", {0.0004, 0.0002}).empty());  // a row was dropped
    Map empty;
    EXPECT_TRUE(fiber_builders::detail::manual_bar_shifts(empty, "SI", {}).empty());
}

}  // namespace
}  // namespace kelvara::core::fiber_builders
