// The result chart's zoom and pan by the parts of its panels' ranges: about
// the anchor, held within the whole range and above the least part.
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ui/canvas/chart_zoom.h"

namespace kelvara::ui::canvas {
namespace {

using Part = std::pair<double, double>;

// Parts are fractions of a whole range that runs from 0 to 1. An empty value list is a valid
// start: asked for two panels, zoom_ranges takes both as {0, 1} and returns them filled in.
ChartRanges of(Part depth, std::vector<Part> values) {
    return ChartRanges{depth, std::move(values)};
}

// The anchor holds the panel under the pointer, then its place across and down as fractions of the
// part in view, not of the whole range; left empty, it zooms about the middles.
struct ZoomCase {
    const char* what;
    ChartRanges from;
    double factor;
    ZoomAnchor at;
    ChartRanges to;
};

TEST(ChartZoom, AStepZoomsTheDepthAndThePointersPanelAboutThePointerAndTheOthersAboutTheirMiddles) {
    // In about a point: factor 2 halves the depth about 0.3, so it starts at 0.3 - 0.3 * 0.5 =
    // 0.15. Halving 0.4 to 0.46 would leave 0.03, so it stops at a width of 0.05 about the middle,
    // 0.43. Zooming out from 0.75 to 1 gives 0.625 to 1.125, which slides back to 0.5 to 1 with
    // its width kept. A factor of NaN or 0 returns the input as it was, one-panel list included.
    const std::vector<ZoomCase> cases = {
        {"in about a point", of({0, 1}, {}), 2.0, {1, 0.25, 0.3}, of({0.15, 0.65}, {{0.25, 0.75}, {0.125, 0.625}})},
        {"in by the keys", of({0, 1}, {}), 2.0, {}, of({0.25, 0.75}, {{0.25, 0.75}, {0.25, 0.75}})},
        {"in at an edge", of({0, 1}, {}), 2.0, {0, 1.0, 0.0}, of({0, 0.5}, {{0.5, 1}, {0.25, 0.75}})},
        {"in about a point of a part",
         of({0.5, 1}, {{0, 0.5}, {0.5, 1}}),
         2.0,
         {0, 0.5, 0.5},
         of({0.625, 0.875}, {{0.125, 0.375}, {0.625, 0.875}})},
        {"out beyond the whole", of({0.2, 0.9}, {{0, 0.7}, {0.3, 1}}), 0.5, {}, of({0, 1}, {{0, 1}, {0, 1}})},
        {"out from a part at the end",
         of({0.75, 1}, {{0.75, 1}, {0, 0.25}}),
         0.5,
         {},
         of({0.5, 1}, {{0.5, 1}, {0, 0.5}})},
        {"in below the least part",
         of({0.4, 0.46}, {{0.4, 0.46}, {0, 1}}),
         2.0,
         {},
         of({0.405, 0.455}, {{0.405, 0.455}, {0.25, 0.75}})},
        {"a pointer beyond the frames",
         of({0, 1}, {}),
         2.0,
         {std::nullopt, 3.0, -1.0},
         of({0, 0.5}, {{0.25, 0.75}, {0.25, 0.75}})},
        {"an anchor of no number (a panel of no size)",
         of({0, 1}, {}),
         2.0,
         {0, std::nan(""), std::nan("")},
         of({0.25, 0.75}, {{0.25, 0.75}, {0.25, 0.75}})},
        {"no number for a factor", of({0.2, 0.6}, {{0.1, 0.2}}), std::nan(""), {}, of({0.2, 0.6}, {{0.1, 0.2}})},
        {"a factor of nothing", of({0.2, 0.6}, {{0.1, 0.2}}), 0.0, {}, of({0.2, 0.6}, {{0.1, 0.2}})},
    };
    for (const ZoomCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ChartRanges got = zoom_ranges(c.from, 2, c.factor, c.at);
        EXPECT_NEAR(got.depth.first, c.to.depth.first, 1e-12);
        EXPECT_NEAR(got.depth.second, c.to.depth.second, 1e-12);
        // Asserted, not expected: the loop indexes both lists by the size of the first.
        ASSERT_EQ(got.values.size(), c.to.values.size());
        for (std::size_t i = 0; i < got.values.size(); ++i) {
            EXPECT_NEAR(got.values[i].first, c.to.values[i].first, 1e-12) << i;
            EXPECT_NEAR(got.values[i].second, c.to.values[i].second, 1e-12) << i;
        }
    }
}

TEST(ChartZoom, APanMovesEveryPartByItsOwnWidthAndHoldsItWithinTheWhole) {
    struct PanCase {
        const char* what;
        ChartRanges from;
        double across, down;
        ChartRanges to;
    };
    // Each move is a fraction of the part's own width: 0.25 down shifts the depth by 0.2 * 0.25 =
    // 0.05, and 0.5 across shifts the panels by 0.2 and 0.05. A part that meets an end keeps its
    // width, so 0.1 to 0.5 stops at 0.6 to 1.
    const std::vector<PanCase> cases = {
        {"right and down", of({0.2, 0.4}, {{0.1, 0.5}, {0.5, 0.6}}), 0.5, 0.25,
         of({0.25, 0.45}, {{0.3, 0.7}, {0.55, 0.65}})},
        {"beyond the ends", of({0.2, 0.4}, {{0.1, 0.5}, {0.5, 0.6}}), 10.0, -10.0, of({0, 0.2}, {{0.6, 1}, {0.9, 1}})},
        {"the whole range stays", of({0, 1}, {}), 0.3, 0.3, of({0, 1}, {{0, 1}, {0, 1}})},
    };
    for (const PanCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ChartRanges got = pan_ranges(c.from, 2, c.across, c.down);
        EXPECT_NEAR(got.depth.first, c.to.depth.first, 1e-12);
        EXPECT_NEAR(got.depth.second, c.to.depth.second, 1e-12);
        ASSERT_EQ(got.values.size(), c.to.values.size());
        for (std::size_t i = 0; i < got.values.size(); ++i) {
            EXPECT_NEAR(got.values[i].first, c.to.values[i].first, 1e-12) << i;
            EXPECT_NEAR(got.values[i].second, c.to.values[i].second, 1e-12) << i;
        }
    }
    EXPECT_TRUE(whole_ranges(pan_ranges(of({0, 1}, {}), 2, 0.3, 0.3)));
    // One panel short of its range at one end is enough for the view not to be whole.
    EXPECT_FALSE(whole_ranges(of({0, 1}, {{0, 1}, {0.1, 1}})));
}

}  // namespace
}  // namespace kelvara::ui::canvas
