/*
 * Pins the Reese A and B factors and the Georgiadis form of A to exact doubles, so even a
 * last-digit change in the arithmetic fails. The tests go from plain chart lookup, through the
 * piecewise law, to the branch record that holds the limits and tables for a loading. A loading
 * text that is not the cyclic one falls back to static.
 */
#include "core/soil_physics/georgiadis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kelvara::core::soil_physics {
namespace {

// Inputs outside the chart take an end value: a negative depth reads 2.83, while 7.3 and NaN both
// read 0.88. In between the value is linear: 2.83 - 0.7 * 0.3 = 2.62 and 2.83 - 0.7 * 0.5 = 2.48.
TEST(ReeseChart, Interpolation) {
    EXPECT_EQ(interp_chart(REESE_AS, 0.0), 2.83);
    EXPECT_EQ(interp_chart(REESE_AS, -1.0), 2.83);
    EXPECT_EQ(interp_chart(REESE_AS, 7.3), 0.88);
    EXPECT_EQ(interp_chart(REESE_AS, 0.5), 2.48);
    EXPECT_EQ(interp_chart(REESE_AS, 0.3), 2.62);
    EXPECT_EQ(interp_chart(REESE_AS, std::numeric_limits<double>::quiet_NaN()), 0.88);
    EXPECT_EQ(reese_AB(7.3, "static"), std::make_pair(0.88, 0.5));
    EXPECT_EQ(reese_AB(7.3, "cyclic"), std::make_pair(0.88, 0.55));
    EXPECT_EQ(reese_AB(0.3, "cyclic"), std::make_pair(0.858, 0.644));
    EXPECT_EQ(reese_AB(0.3, "CYCLIC").first, 2.62);
}

TEST(Georgiadis, LawAtTheExamples) {
    struct Row {
        double x;
        const char* loading;
        double want;
    };
    // The fit starts at x = 0 with 2.8635, whereas -0.1 is answered by the chart with 2.83.
    const Row rows[] = {
        {0.0, "static", 2.8635},
        {0.0, "cyclic", 0.69641},
        {-0.1, "static", 2.83},
        {-0.1, "cyclic", 0.75},
        {1.0, "static", 2.0737438838838838},
        {0.55, "cyclic", 0.9516081625},
        {2.3, "static", 1.31426},
        {4.24, "static", 0.8711},
        {4.54, "static", 0.88},
        {4.5399999, "static", 0.8799999991},  // just below the threshold: still the table
        {9.0, "static", 0.88},
        {4.5833, "cyclic", 0.88},
        {4.5, "cyclic", 0.88154},
        {1.0, "Static", 2.0737438838838838},  // anything but the cyclic text is static
        {1.0, "", 2.0737438838838838},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.x) + r.loading);
        EXPECT_EQ(reese_A_georgiadis(r.x, r.loading), r.want);
    }
    EXPECT_EQ(reese_A_georgiadis(1.0), 2.0737438838838838);
}

TEST(Georgiadis, PiecesAreTheSharedTables) {
    const GeoBranch s = geo_a_branch();
    EXPECT_EQ(s.lower, 0.0);
    EXPECT_EQ(s.upper, 4.54);
    // Comparing addresses proves that the branch is a view of the shared table, not a copy.
    EXPECT_EQ(s.chart.data(), REESE_AS);
    EXPECT_EQ(s.f1.data(), REESE_AS_F1);
    EXPECT_EQ(s.f1.size(), 55u);
    const GeoBranch c = geo_a_branch("cyclic");
    EXPECT_EQ(c.upper, 4.5833);
    EXPECT_EQ(c.chart.data(), REESE_AC);
    EXPECT_EQ(c.f1.data(), REESE_AC_F1);
    EXPECT_EQ(c.f1.size(), 32u);
    EXPECT_EQ(geo_a_branch("bogus").f1.data(), REESE_AS_F1);
    // Strictly rising x rules out duplicates, which would leave interpolation a zero-width
    // interval to divide by.
    for (ChartTable t : {ChartTable(REESE_AS_F1), ChartTable(REESE_AC_F1), ChartTable(REESE_AS),
                         ChartTable(REESE_BS), ChartTable(REESE_AC), ChartTable(REESE_BC)})
        for (std::size_t i = 1; i < t.size(); ++i) EXPECT_LT(t[i - 1].x, t[i].x);
}

}  // namespace
}  // namespace kelvara::core::soil_physics
