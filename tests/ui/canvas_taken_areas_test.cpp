// The label spacing pass's areas, found by their rows of pixels: the first
// area a place touches is the one a look at every area in turn finds, for
// areas on the rows' edges, spanning many rows, turned inside out, empty,
// endless or no number.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include <QRectF>

#include "drawing/canvas/taken_areas.h"

namespace kelvara::drawing::canvas {
namespace {

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

const QRectF* every_in_turn(const std::vector<QRectF>& areas, const QRectF& r) {
    const auto hit = std::find_if(areas.begin(), areas.end(), [&r](const QRectF& a) { return a.intersects(r); });
    return hit == areas.end() ? nullptr : &*hit;
}

TEST(CanvasTakenAreas, TheFirstHitIsTheOneEveryAreaInTurnFinds) {
    const std::vector<QRectF> areas = {
        QRectF(0, 0, 100, 14),          QRectF(10, 32, 50, 32),      QRectF(0, 31.9, 10, 0.2),
        QRectF(200, 90, -40, -30),      QRectF(0, 5000, 300, 12),    QRectF(0, -3000, 40, 6000),
        QRectF(50, 63.5, 0, 10),        QRectF(-INF, 100, INF, 20),  QRectF(0, NaN, 10, 10),
        QRectF(300, -1e300, 10, 2e300), QRectF(5, 1e17, 10, 10),     QRectF(20, 14, 30, 18),
        QRectF(60, 64, 30, 0.5),        QRectF(-5e3, -40.25, 1e4, 8.5),
    };
    TakenAreas taken;
    std::vector<QRectF> added;
    const std::vector<QRectF> places = {
        QRectF(0, 0, 5, 5),      QRectF(40, 13.9, 20, 4),  QRectF(0, 32, 5, 1),     QRectF(170, 61, 5, 5),
        QRectF(100, 70, 5, 5),   QRectF(0, 5011.5, 5, 5),  QRectF(45, 60, 10, 10),  QRectF(500, 105, 5, 5),
        QRectF(2, 1e17, 3, 3),   QRectF(301, 7e299, 1, 1), QRectF(60, 64.2, 2, 0.1), QRectF(0, -40, 1, 1),
        QRectF(0, NaN, 5, 5),    QRectF(-INF, 0, INF, 1),  QRectF(0, 2000, 5, 5),   QRectF(95, 14, 3, 2),
        QRectF(400, 400, 5, 5),  QRectF(30, 40, -10, -9),
    };
    for (const QRectF& area : areas) {
        taken.add(area);
        added.push_back(area);
        for (const QRectF& place : places) {
            const QRectF* expected = every_in_turn(added, place);
            const QRectF* found = taken.first_hit(place);
            EXPECT_EQ(found == nullptr ? -1 : found - taken.all().data(), expected == nullptr ? -1 : expected - added.data())
                << added.size() << " areas, place at " << place.x() << ", " << place.y();
        }
    }
}

}  // namespace
}  // namespace kelvara::drawing::canvas
