/*
 * Checks two helpers for load input. Distributed loads are converted between a list of depth and
 * load points and a list of segments, each holding a depth and load at both ends, and the round
 * trip shows which points survive. generate_thrusts spreads a number of axial thrusts between two
 * limits, optionally forcing an exact zero into the list, and refuses counts it cannot serve.
 */
#include "core/project/load_forms.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/base/errors.h"

namespace kelvara::core::project {
namespace {

using Pts = std::vector<std::pair<double, double>>;

std::vector<DistLoadPoint> points(const Pts& p) {
    std::vector<DistLoadPoint> out;
    for (auto [d, w] : p) out.push_back(DistLoadPoint{d, w});
    return out;
}

Pts as_pairs(const std::vector<DistLoadPoint>& p) {
    Pts out;
    for (const auto& pt : p) out.emplace_back(pt.depth, pt.w);
    return out;
}

TEST(DistLoadForms, PointsThroughSegmentsAndBack) {
    struct Case {
        Pts in;
        std::size_t segments;
        Pts back;
    };
    // Two neighbouring points at one depth form no segment, so a load step survives only as the
    // end of one segment and the start of the next. In the third case the middle value 15 at depth
    // 5 is lost. Points are not sorted: 10 to 0 stays in that order. A lone point vanishes.
    const Case cases[] = {
        {{{0, 10}, {5, 10}, {5, 20}, {10, 20}}, 2, {{0, 10}, {5, 10}, {5, 20}, {10, 20}}},
        {{{0, 10}, {5, 10}, {5, 10}, {10, 20}}, 2, {{0, 10}, {5, 10}, {10, 20}}},
        {{{0, 0}, {2, 10}, {5, 10}, {5, 15}, {5, 20}, {8, 20}}, 3, {{0, 0}, {2, 10}, {5, 10}, {5, 20}, {8, 20}}},
        {{{0, 0}, {0, 10}, {5, 10}}, 1, {{0, 10}, {5, 10}}},
        {{{10, 5}, {0, 5}}, 1, {{10, 5}, {0, 5}}},
        {{{1, 1}}, 0, {}},
        {{}, 0, {}},
    };
    for (const auto& c : cases) {
        auto segs = dist_segments_from_points(points(c.in));
        EXPECT_EQ(segs.size(), c.segments);
        EXPECT_EQ(as_pairs(dist_points_from_segments(segs)), c.back);
    }
}

TEST(DistLoadForms, GapsAndTolerance) {
    std::vector<DistLoadSegment> gap = {{0, 1, 5, 1}, {7, 2, 10, 3}};
    EXPECT_EQ(as_pairs(dist_points_from_segments(gap)), (Pts{{0, 1}, {5, 1}, {7, 2}, {10, 3}}));
    // The way back does not keep the gap: points at 5 and 7 become neighbours and yield a third
    // segment between them, running from 1 to 2.
    EXPECT_EQ(dist_segments_from_points(dist_points_from_segments(gap)).size(), 3u);

    // Ends at most about 1e-9 apart with equal loads merge into one point; 2e-9 apart they stay
    // two.
    std::vector<DistLoadSegment> near = {{0, 1, 5, 1}, {5 + 0.9e-09, 1, 10, 1}};
    EXPECT_EQ(dist_points_from_segments(near).size(), 3u);
    std::vector<DistLoadSegment> apart = {{0, 1, 5, 1}, {5 + 2e-09, 1, 10, 1}};
    EXPECT_EQ(dist_points_from_segments(apart).size(), 4u);
}

TEST(GenerateThrusts, Examples) {
    using V = std::vector<double>;
    EXPECT_EQ(generate_thrusts(5, -0.9, 0.9, false), (V{-0.9, -0.45, 0.0, 0.45000000000000007, 0.9}));
    // With the zero case, (n - 1) / 4 rounded down intervals lie below zero and the rest above.
    // For n = 5 that is one step to 0 and three of 0.3; for n = 20 zero lands at index 4.
    EXPECT_EQ(generate_thrusts(5, -0.9, 0.9, true), (V{-0.9, 0.0, 0.3, 0.6, 0.9}));
    V nine = generate_thrusts(9, -0.9, 0.9);
    ASSERT_EQ(nine.size(), 9u);
    EXPECT_EQ((V{nine[0], nine[1], nine[2]}), (V{-0.9, -0.45, 0.0}));
    V thirteen = generate_thrusts(13, -0.9, 0.9);
    EXPECT_EQ((V{thirteen[0], thirteen[1], thirteen[2], thirteen[3]}), (V{-0.9, -0.6, -0.3, 0.0}));
    EXPECT_EQ(thirteen.back(), 0.8999999999999999);
    V twenty = generate_thrusts(20, -0.9, 0.9);
    EXPECT_EQ(twenty.size(), 20u);
    EXPECT_EQ(twenty[4], 0.0);
    EXPECT_EQ(generate_thrusts(10, -0.5, 0.8)[3], 0.1142857142857143);
    EXPECT_EQ(generate_thrusts(10, -1500, 12000)[3], 1714.2857142857142);
    // Here 3 / 4 rounds down to 0, so no negative value is produced and the list starts at zero.
    EXPECT_EQ(generate_thrusts(4, -0.9, 0.9).front(), 0.0);
    EXPECT_EQ(generate_thrusts(1, -0.9, 0.9, false), (V{0.9}));
    EXPECT_EQ(generate_thrusts(1, -0.9, 0.9, true), (V{0.0}));
    // The named settings give the same lists; unnamed ones are the record's defaults.
    EXPECT_EQ(generate_thrusts({.n = 10, .vmin = -1500, .vmax = 12000}), generate_thrusts(10, -1500, 12000));
    EXPECT_EQ(generate_thrusts({.n = 5, .zero_case = false}), generate_thrusts(5, -0.9, 0.9, false));
    EXPECT_EQ(generate_thrusts(ThrustGeneration{}), twenty);
    EXPECT_EQ(generate_thrusts(0, -1, 1, false), (V{1}));
    // A fractional count is cut down, 2.9 to 2.
    EXPECT_EQ(generate_thrusts(2.9, -1, 1, false), (V{-1, 1}));
    // A range lying wholly above zero is started from zero instead of vmin.
    EXPECT_EQ(generate_thrusts(5, 0.2, 1.0), (V{0.0, 0.25, 0.5, 0.75, 1.0}));
    EXPECT_EQ(generate_thrusts(1000, -1, 1).size(), 1000u);
}

TEST(GenerateThrusts, TooManyValues) {
    try {
        generate_thrusts(1001, -1, 1);
        FAIL();
    } catch (const ValueError& e) {
        EXPECT_STREQ(e.what(), "At most 1000 axial thrust values can be generated (got 1001).");
    }
    // NaN must be refused before it becomes a count, since converting it to an integer is
    // undefined.
    EXPECT_THROW(generate_thrusts(std::nan(""), -1, 1), ValueError);
}

}  // namespace
}  // namespace kelvara::core::project
