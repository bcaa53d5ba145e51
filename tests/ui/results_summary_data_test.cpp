// The summary charts' data: panels of the four-chart and single-chart
// modes, groups of load cases and their legend names and colours, the
// measured load-test points, the ground-line deflection, and the cases
// that did not run.
#include <cmath>

#include <gtest/gtest.h>

#include "results_dialogs_support.h"
#include "ui/dialogs/summary_charts/summary_data.h"

namespace kelvara::ui::dialogs::summary_charts {
namespace {

using test::hand_case;
using Points = std::vector<std::pair<double, double>>;

// The kind of head, its second value and the axial load are what the charts group cases by; scale
// sets the size of the results, so cases of one group can still differ in shear.
core::runs::LoadCaseResult grouped(int index, double scale, std::int64_t bc, double v2, double axial) {
    core::runs::LoadCaseResult lc = hand_case(index, 5, scale, axial);
    lc.bc_type = bc;
    lc.v2 = v2;
    return lc;
}

TEST(SummaryData, FourPanelsOfOneGroupEachInItsOwnColour) {
    const core::Project p;
    // The larger case is given first on purpose: scale 2 has a head shear of 20 and scale 1 of 10,
    // so the points come out in order only if the chart sorts them.
    const std::vector<core::runs::LoadCaseResult> r{hand_case(1, 5, 2.0), hand_case(2, 5, 1.0),
                                                    test::not_run_case(3, 5)};
    const auto charts = summary_charts(p, &r);
    ASSERT_EQ(charts.size(), 4u);
    const char* names[] = {"Top deflection", "Max moment", "Max shear", "Head rotation"};
    const char* colours[] = {"#0A4D8C", "#B5462E", "#2E7D52", "#C8821A"};
    // With a single group the curve takes the name and colour of its chart, and no legend is
    // needed.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(charts[i].x_title, "Pile-head shear (kN)");
        ASSERT_EQ(charts[i].series.size(), 1u);
        EXPECT_EQ(charts[i].series[0].name, names[i]);
        EXPECT_EQ(charts[i].series[0].colour, colours[i]);
        EXPECT_FALSE(charts[i].legend);
        ASSERT_EQ(charts[i].series[0].points.size(), 2u) << "the case that did not run is left out";
        EXPECT_EQ(charts[i].series[0].points[0].first, 10.0) << "ascending by head shear";
    }
    EXPECT_EQ(charts[0].y_title, "Top deflection (m)");
    EXPECT_EQ(charts[3].y_title, "Head rotation (rad)");
    EXPECT_EQ(charts[1].series[0].points, (Points{{10.0, 4.0}, {20.0, 8.0}}));
}

TEST(SummaryData, GroupsOfHeadKindSecondValueAndAxialLoad) {
    const core::Project p;
    // The second values of the first two cases differ by 1e-10 and must fall into one group, shown
    // as 100. The other two share that value but carry an axial load of 500, which makes the
    // second group.
    const std::vector<core::runs::LoadCaseResult> r{
        grouped(1, 1.0, 1, 100.0000000001, 0.0), grouped(2, 2.0, 1, 100.0000000002, 0.0),
        grouped(3, 1.0, 1, 100.0, 500.0), grouped(4, 3.0, 1, 100.0, 500.0)};
    const auto charts = summary_charts(p, &r);
    ASSERT_EQ(charts[1].series.size(), 2u);
    EXPECT_EQ(charts[1].series[0].name, "Head type 1, value 2 = 100, axial 0 kN");
    EXPECT_EQ(charts[1].series[1].name, "Head type 1, value 2 = 100, axial 500 kN");
    // The first group keeps the colour the moment chart has for a single curve, and the second
    // takes the next one in the order of the four charts.
    EXPECT_EQ(charts[1].series[0].colour, "#B5462E");
    EXPECT_EQ(charts[1].series[1].colour, "#2E7D52");
    EXPECT_TRUE(charts[1].legend);
}

TEST(SummaryData, MeasuredPointsGoBesideTheHeadDeflection) {
    core::Project p;
    // Both switches are on here; the end of the test turns off the second alone, and the measured
    // points go.
    p.load_test.enabled = true;
    p.options.use_load_test_data = true;
    core::LoadTestLevel a, b;
    a.x = -30.0;
    a.y = 0.03;
    b.x = 10.0;
    b.y = -0.01;
    // The points are given out of order and with mixed signs. They are drawn by size, so (-30,
    // 0.03) and (10, -0.01) become (10, 0.01) and (30, 0.03), ascending by load.
    p.load_test.points = {a, b};
    const std::vector<core::runs::LoadCaseResult> r{hand_case(1, 5)};
    const auto four = summary_charts(p, &r);
    ASSERT_EQ(four[0].series.size(), 2u);
    EXPECT_EQ(four[0].series[0].name, "Computed");
    EXPECT_EQ(four[0].series[1].name, "Measured (load test)");
    EXPECT_EQ(four[0].series[1].colour, "#E8B23A");
    EXPECT_EQ(four[0].series[1].points, (Points{{10.0, 0.01}, {30.0, 0.03}}));
    EXPECT_EQ(four[1].series.size(), 1u);
    // The curve is called "Computed" on this chart too, although no measured points stand beside
    // it here.
    EXPECT_EQ(four[1].series[0].name, "Computed");
    const auto mmax = summary_charts(p, &r, "topy_mmax");
    ASSERT_EQ(mmax.size(), 1u);
    EXPECT_EQ(mmax[0].series.size(), 1u) << "never against the moment";
    EXPECT_EQ(mmax[0].x_title, "Max moment (kN\u00b7m)");
    // Without results the measured points still show.
    const auto none = summary_charts(p, nullptr, "topy_v");
    ASSERT_EQ(none[0].series.size(), 1u);
    EXPECT_EQ(none[0].series[0].name, "Measured (load test)");
    p.options.use_load_test_data = false;
    EXPECT_EQ(summary_charts(p, &r)[0].series.size(), 1u);
}

TEST(SummaryData, DeflectionAtTheGroundLine) {
    struct Case {
        std::vector<double> depth, y;
        double z, expected;
    };
    // No points give 0, and a depth outside the range takes the nearest end: -1 gives 3 and 9
    // gives 1. Between points it is linear: at 1.25, 2 + 0.25 * (1 - 2) = 1.75. Where depth 1
    // appears twice, the first value, 2, is taken.
    for (const Case& c : {Case{{}, {}, 1.0, 0.0}, Case{{0, 1, 2}, {3, 2, 1}, 0.0, 3.0},
                          Case{{0, 1, 2}, {3, 2, 1}, -1.0, 3.0}, Case{{0, 1, 2}, {3, 2, 1}, 1.25, 1.75},
                          Case{{0, 1, 2}, {3, 2, 1}, 9.0, 1.0}, Case{{0, 1, 1, 2}, {3, 2, 5, 1}, 1.0, 2.0}})
        EXPECT_EQ(interp_y(c.depth, c.y, c.z), c.expected) << c.z;
    core::Project p;
    // The ground line lies 1.5 below the pile head, so the deflection is read at that depth and
    // not at the head.
    p.pile_head_above_ground = 1.5;
    const std::vector<core::runs::LoadCaseResult> r{hand_case(1, 5)};
    const auto ground = summary_charts(p, &r, "groundy_v");
    ASSERT_EQ(ground.size(), 1u);
    EXPECT_NEAR(ground[0].series[0].points[0].second, 0.035, 1e-15);
}

TEST(SummaryData, AnUnknownKeyOrNoResultsDrawNoCurve) {
    const core::Project p;
    // An unknown key gives no chart at all, while no key gives the four charts with their axes but
    // without curves, even when the results pointer is null.
    EXPECT_TRUE(summary_charts(p, nullptr, "nope").empty());
    const auto none = summary_charts(p, nullptr);
    ASSERT_EQ(none.size(), 4u);
    for (const SummaryChart& c : none) EXPECT_TRUE(c.series.empty());
}

}  // namespace
}  // namespace kelvara::ui::dialogs::summary_charts
