// The plot kit's rules without widgets: colours and markers by position,
// marker thinning, the legend's corner and the plain tick texts.
#include <gtest/gtest.h>

#include "drawing/plots/series_rules.h"

namespace {

using namespace kelvara::drawing::plots;

// Checks the charting rules as plain functions, with tables of cases and no widget. Colours repeat
// after six positions and markers after ten. Marker thinning, the ranking of corners and the tick
// texts depend only on their arguments, so the cases can run in any order. A negative position
// counts back from the end of the marker list: -1 is the last marker and -10 the first, where a
// bare C++ remainder would be negative.
TEST(PlotRules, ColoursAndMarkersCycleByPosition) {
    EXPECT_EQ(series_color(0), "#0A4D8C");
    EXPECT_EQ(series_color(1), "#B5462E");
    EXPECT_EQ(series_color(6), "#0A4D8C");
    EXPECT_EQ(series_symbol(0), Marker::triangle_down);
    EXPECT_EQ(series_symbol(1), Marker::triangle_up);
    EXPECT_EQ(series_symbol(7), Marker::star);
    EXPECT_EQ(series_symbol(10), Marker::triangle_down);
    EXPECT_EQ(series_symbol(11), Marker::triangle_up);
    EXPECT_EQ(series_symbol(-1), Marker::plus);
    EXPECT_EQ(series_symbol(-10), Marker::triangle_down);
}

TEST(PlotRules, LongCurvesKeepTwentySixToFiftyOneMarkers) {
    struct Case {
        std::size_t n, step, markers, last;
    };
    // The steps listed equal n / 26 rounded down, but at least 1. For 52 points that is 2, marking
    // 0, 2, ... 50: 26 markers, with the last point, 51, left unmarked. For 1000 points it is 38,
    // and the 27th marker falls on 26 * 38 = 988.
    const Case cases[] = {
        {0, 1, 0, 0},     {1, 1, 1, 0},     {26, 1, 26, 25}, {27, 1, 27, 26},
        {51, 1, 51, 50},  {52, 2, 26, 50},  {100, 3, 34, 99}, {1000, 38, 27, 988},
    };
    for (const Case& tc : cases) {
        EXPECT_EQ(marker_step(tc.n), tc.step) << tc.n;
        const auto at = marker_positions(tc.n);
        EXPECT_EQ(at.size(), tc.markers) << tc.n;
        // back() on an empty vector is undefined, and zero points give no markers.
        if (!at.empty()) {
            EXPECT_EQ(at.back(), tc.last) << tc.n;
        }
    }
}

// 101 points along the diagonal, which fill the left-bottom and right-top corners and leave the
// other two empty.
std::vector<PlotPoint> rising_line() {
    std::vector<PlotPoint> pts;
    for (int i = 0; i <= 100; ++i) pts.emplace_back(i / 100.0, i / 100.0);
    return pts;
}

TEST(PlotRules, LegendGoesToTheEmptiestCorner) {
    struct Case {
        const char* what;
        std::vector<PlotPoint> points;
        bool inverted;
        LegendCorner corner;
    };
    // Ties go to the earlier corner in the order right-top, left-top, right-bottom, left-bottom,
    // so the rising line gets left-top although right-bottom is just as empty. In "bounds
    // included" the counts in that order are 3, 3, 2 and 1. Were 0.55 not counted as right,
    // right-top would hold a single point and win the tie instead. Data with no extent in x or y
    // falls back to right-top.
    const Case cases[] = {
        {"no points", {}, false, LegendCorner::right_top},
        {"rising line", rising_line(), false, LegendCorner::left_top},
        {"rising line, depth downwards", rising_line(), true, LegendCorner::right_top},
        {"one point in every corner", {{0, 0}, {0, 1}, {1, 0}, {1, 1}}, false, LegendCorner::right_top},
        {"a single point", {{3, 4}}, false, LegendCorner::right_top},
        {"a single point, inverted", {{3, 4}}, true, LegendCorner::right_top},
        {"all points at one x", {{2, 0}, {2, 5}, {2, 10}}, false, LegendCorner::right_top},
        // Right-top full, left-top full: u = 0.55 counts as right, v = 0.3 as bottom.
        {"bounds included",
         {{0, 0}, {1, 1}, {0.55, 0.3}, {0.55, 1}, {0.55, 1}, {0, 1}, {0, 1}, {0, 1}, {1, 0}},
         false,
         LegendCorner::left_bottom},
        // With depth downwards the smallest y values are the top ones.
        {"small y at the top", {{0, 0}, {0, 0.1}, {1, 0}, {1, 0.05}, {0, 1}}, true, LegendCorner::right_bottom},
    };
    for (const Case& tc : cases) EXPECT_EQ(emptiest_corner(tc.points, tc.inverted), tc.corner) << tc.what;
}

TEST(PlotRules, CornersRankFromEmptiestToFullestWithTiesInTheUsualOrder) {
    using C = LegendCorner;
    // left-bottom 3, right-top 2, left-top 1, right-bottom 0
    const std::vector<PlotPoint> points = {{0, 0}, {0, 0}, {0, 0}, {1, 1}, {1, 1}, {0, 1}, {1, 0.5}};
    // The point at (1, 0.5) is at mid-height and counts for no corner, which leaves right-bottom
    // at 0.
    EXPECT_EQ(corners_by_emptiness(points, false),
              (std::array<C, 4>{C::right_bottom, C::left_top, C::right_top, C::left_bottom}));
    EXPECT_EQ(corners_by_emptiness({}, false), (std::array<C, 4>{C::right_top, C::left_top, C::right_bottom, C::left_bottom}));
    // rising line: left-bottom and right-top hold one point each
    EXPECT_EQ(corners_by_emptiness({{0, 0}, {1, 1}}, false),
              (std::array<C, 4>{C::left_top, C::right_bottom, C::right_top, C::left_bottom}));
}

TEST(PlotRules, ExponentTicksBecomePlainDecimals) {
    struct Case {
        double value;
        const char* text;
        double spacing;
        const char* expected;
    };
    // Whether a text is rewritten depends on its exponent, but the digits come from the value:
    // "1.23457e+06" has lost some that 1234567 still has. The spacing sets the decimals, one for
    // 0.25 and three for 0.002; a spacing of zero or less gives none. Very small and very large
    // values, here 5e-5 and 2e15, keep their exponent.
    const Case cases[] = {
        {2e6, "2e+06", 5e5, "2000000"},
        {1234567.0, "1.23457e+06", 1.0, "1234567"},
        {1.25e5, "1.25e+05", 0.25, "125000.0"},
        {1.25e5, "1.25E+05", 0.002, "125000.000"},
        {3e5, "3e+05", 20.0, "300000"},
        {0.0, "0e+00", 0.5, "0.0"},
        {5e-5, "5e-05", 1e-5, "5e-05"},
        {2e15, "2e+15", 1e15, "2e+15"},
        {1e-4, "1e-04", 1e-5, "0.00010"},
        {2e6, "2e+06", 0.0, "2000000"},
        {2e6, "2e+06", -3.0, "2000000"},
        {2e6, "2000000", 0.25, "2000000"},
        {0.5, "0.5", 0.25, "0.5"},
    };
    for (const Case& tc : cases)
        EXPECT_EQ(plain_tick_texts({tc.value}, {tc.text}, 1.0, tc.spacing), std::vector<std::string>{tc.expected})
            << tc.text << " at " << tc.spacing;
    // The display scale multiplies both the values and the spacing; pairs
    // beyond the shorter list are dropped.
    EXPECT_EQ(plain_tick_texts({2.0, 4.0, 6.0}, {"2e+00", "4e+00"}, 1e6, 0.5),
              (std::vector<std::string>{"2000000", "4000000"}));
}

}  // namespace
