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

}  // namespace
}  // namespace kelvara::drawing::canvas
