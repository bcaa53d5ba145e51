// The runs of a result curve: consecutive finite points, split where a
// value is no number, runs of one point left out, and the rectangle the
// kept points span.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "drawing/canvas/curve_item.h"

namespace kelvara::drawing::canvas {
namespace {

TEST(CanvasCurveRuns, SplitAtPointsThatAreNoNumbers) {
    const double nan = NAN;
    const double inf = INFINITY;
    struct Case {
        const char* name;
        std::vector<QPointF> points;
        std::vector<std::vector<QPointF>> runs;
        QRectF bounds;
    };
    const Case cases[] = {
        {"no points", {}, {}, QRectF()},
        {"one point is no run", {{1, 2}}, {}, QRectF()},
        {"one run", {{0, 0}, {2, 1}, {-1, 3}}, {{{0, 0}, {2, 1}, {-1, 3}}}, QRectF(QPointF(-1, 0), QPointF(2, 3))},
        {"a gap splits the curve", {{0, 0}, {1, 1}, {nan, 2}, {2, 3}, {3, 4}},
         {{{0, 0}, {1, 1}}, {{2, 3}, {3, 4}}}, QRectF(QPointF(0, 0), QPointF(3, 4))},
        {"a lone point between gaps is dropped and not bounded", {{0, 0}, {1, 1}, {nan, 0}, {50, 50}, {1, inf}, {2, 2}, {3, 3}},
         {{{0, 0}, {1, 1}}, {{2, 2}, {3, 3}}}, QRectF(QPointF(0, 0), QPointF(3, 3))},
        {"leading and trailing gaps", {{nan, nan}, {4, 5}, {6, 7}, {inf, 1}},
         {{{4, 5}, {6, 7}}}, QRectF(QPointF(4, 5), QPointF(6, 7))},
        {"nothing finite", {{nan, 1}, {2, nan}}, {}, QRectF()},
    };
    for (const Case& c : cases) {
        const Polyline line = finite_runs(c.points);
        ASSERT_EQ(line.runs.size(), c.runs.size()) << c.name;
        for (std::size_t r = 0; r < c.runs.size(); ++r)
            EXPECT_EQ(std::vector<QPointF>(line.runs[r].begin(), line.runs[r].end()), c.runs[r]) << c.name;
        EXPECT_EQ(line.bounds, c.bounds) << c.name;
    }
}

// A curve cut at the columns 0..10: what lies inside is kept to the bit,
// a segment that leaves ends at the edge it crosses, and the pen lifts
// until the line comes back, where it starts again at the edge.
TEST(CanvasCurveRuns, CutAtTheColumnsOfAFrame) {
    const double nan = NAN;
    struct Case {
        const char* name;
        std::vector<QPointF> points;
        std::vector<std::vector<QPointF>> runs;
    };
    const Case cases[] = {
        {"inside, kept as it is", {{0, 0}, {0.1 + 0.2, 1}, {10, 2}}, {{{0, 0}, {0.1 + 0.2, 1}, {10, 2}}}},
        {"out and back", {{5, 0}, {15, 1}, {15, 2}, {5, 3}}, {{{5, 0}, {10, 0.5}}, {{10, 2.5}, {5, 3}}}},
        {"across both sides in one segment", {{-10, 0}, {20, 3}}, {{{0, 1}, {10, 2}}}},
        {"from far off into the frame", {{3116, 0}, {-3116, 1}, {5, 2}},
         {{{10, 3106.0 / 6232}, {0, 0.5}}, {{0, 1 + 3116.0 / 3121}, {5, 2}}}},
        {"wholly outside on either side", {{11, 0}, {12, 1}, {nan, nan}, {-1, 2}, {-2, 3}}, {}},
        {"a gap stays a gap", {{1, 0}, {2, 1}, {nan, 2}, {3, 3}, {4, 4}}, {{{1, 0}, {2, 1}}, {{3, 3}, {4, 4}}}},
        {"on the edge is inside", {{10, 0}, {10, 1}}, {{{10, 0}, {10, 1}}}},
    };
    for (const Case& c : cases) {
        const Polyline line = finite_runs(cut_at_columns(c.points, 0.0, 10.0));
        ASSERT_EQ(line.runs.size(), c.runs.size()) << c.name;
        for (std::size_t r = 0; r < c.runs.size(); ++r) {
            ASSERT_EQ(static_cast<std::size_t>(line.runs[r].size()), c.runs[r].size()) << c.name;
            for (std::size_t k = 0; k < c.runs[r].size(); ++k) {
                EXPECT_NEAR(line.runs[r][static_cast<qsizetype>(k)].x(), c.runs[r][k].x(), 1e-12) << c.name;
                EXPECT_NEAR(line.runs[r][static_cast<qsizetype>(k)].y(), c.runs[r][k].y(), 1e-12) << c.name;
            }
        }
    }
    // Inside, to the bit.
    const std::vector<QPointF> kept = cut_at_columns({{0.1 + 0.2, 0.7}, {9.999999999999998, 1.3}}, 0.0, 10.0);
    EXPECT_EQ(kept, (std::vector<QPointF>{{0.1 + 0.2, 0.7}, {9.999999999999998, 1.3}}));
}

}  // namespace
}  // namespace kelvara::drawing::canvas
