// The first clear place of a label in a view's room: the extents and their
// overlap tell what QRectF::intersects tells, for rectangles of every
// kind; the place found for each label of a pass is the one a look at
// every place in turn finds, on crowded rooms of many sizes; and the work
// a pass asks of the taken areas grows in step with its labels, also where
// thousands of them find no place.
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include <QRectF>

#include "drawing/canvas/clear_place.h"
#include "drawing/canvas/taken_areas.h"

namespace kelvara::drawing::canvas {
namespace {

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

TEST(CanvasClearPlace, ExtentsOverlapAsRectanglesIntersect) {
    const std::vector<double> edges = {-INF, -1e300, -40.0, -2.0, -0.5, 0.0, 0.5, 2.0, 14.0, 1e17, INF, NaN};
    const std::vector<double> sizes = {-INF, -30.0, -0.5, 0.0, 0.25, 2.0, 14.0, INF, NaN};
    std::vector<QRectF> rects;
    for (const double x : edges)
        for (const double w : sizes) rects.emplace_back(x, x / 2 + 1.0, w, w == 14.0 ? 3.0 : w);
    for (const QRectF& a : rects)
        for (const QRectF& b : rects)
            ASSERT_EQ(overlap(across(a), across(b)) && overlap(down(a), down(b)), a.intersects(b))
                << a.x() << " " << a.y() << " " << a.width() << " " << a.height() << " against " << b.x() << " "
                << b.y() << " " << b.width() << " " << b.height();
}

// A room of `count` labels of a few sizes on a scene of some other items:
// as the pass asks, the labels rising by their places, each placed label
// taken.
struct Crowd {
    std::vector<QRectF> others;
    std::vector<std::pair<QRectF, double>> labels;  // place, max_left
    QRectF room;
};

Crowd crowd(unsigned seed, int count, bool stacked) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Crowd c;
    c.room = QRectF(-20.0, -40.0, 260.0 + 200.0 * unit(random), 180.0 + 300.0 * unit(random));
    for (int i = 0; i < 12; ++i)
        c.others.emplace_back(c.room.left() + c.room.width() * unit(random), c.room.top() + c.room.height() * unit(random),
                              5.0 + 40.0 * unit(random), 5.0 + 20.0 * unit(random));
    const double widths[] = {60.0, 61.5, 90.0, 120.25};
    double y = c.room.top() - 10.0;
    for (int i = 0; i < count; ++i) {
        // Thin layers stack their labels closer than a label's height.
        y += stacked ? (c.room.height() / count) * (0.5 + unit(random)) : 4.0 + 20.0 * unit(random);
        const double x = stacked ? 6.0 : 6.0 + 30.0 * std::floor(3.0 * unit(random));
        const double w = widths[stacked ? i % 2 : static_cast<int>(4.0 * unit(random)) % 4];
        const double max_left = i % 7 == 3 ? INF : x + 12.0 + 80.0 * unit(random);
        c.labels.push_back({QRectF(x, y, w, 14.0), stacked ? 18.0 : max_left});
    }
    return c;
}

TEST(CanvasClearPlace, EachLabelTakesThePlaceTheLookAtEveryPlaceFinds) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        for (const bool stacked : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "seed " << seed << (stacked ? ", stacked" : ""));
            const Crowd c = crowd(seed, stacked ? 160 : 60, stacked);
            TakenAreas taken(c.others);
            RoomPlaces places(taken, c.room);
            int placed = 0, hidden = 0;
            for (const auto& [from, max_left] : c.labels) {
                const std::optional<QRectF> expected = first_clear_of_every_place(from, max_left, taken, c.room);
                const std::optional<QRectF> found = places.first_clear(from, max_left);
                ASSERT_EQ(found.has_value(), expected.has_value()) << "label at " << from.y();
                if (!found) {
                    ++hidden;
                    continue;
                }
                ASSERT_EQ(*found, *expected) << "label at " << from.y();
                taken.add(*found);
                ++placed;
            }
            EXPECT_GT(placed, 0);
            if (stacked) {
                EXPECT_GT(hidden, 0) << "the room never filled";
            }
        }
    }
}

// The same place, a size that is no number counting as the same.
bool same(const std::optional<QRectF>& a, const std::optional<QRectF>& b) {
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    const auto is = [](double x, double y) { return x == y || (std::isnan(x) && std::isnan(y)); };
    return is(a->x(), b->x()) && is(a->y(), b->y()) && is(a->width(), b->width()) && is(a->height(), b->height());
}

TEST(CanvasClearPlace, LabelsOfNoSizeOrPlaceAreLookedForPlaceByPlace) {
    TakenAreas taken({QRectF(0, 0, 50, 14), QRectF(0, 16, 50, NaN), QRectF(-INF, 60, INF, 5)});
    const QRectF room(-10, -10, 300, 300);
    RoomPlaces places(taken, room);
    for (const QRectF& from : {QRectF(0, 0, 0, 0), QRectF(0, 0, NaN, 14), QRectF(NaN, 0, 20, 14),
                               QRectF(0, 0, 20, 14), QRectF(60, 0, 20, 14), QRectF(0, 40, 20, 14)}) {
        EXPECT_TRUE(same(places.first_clear(from, 200.0), first_clear_of_every_place(from, 200.0, taken, room)))
            << from.x() << " " << from.y() << " " << from.width();
    }
}

// The areas a pass looks at, a label, for 3,000 labels of thin layers
// whose places run down a room of that height, of which it holds a few
// dozen in each of a few columns.
double looks_a_label(double height) {
    constexpr int COUNT = 3000;
    const QRectF room(0.0, 0.0, 900.0, height);
    TakenAreas taken({QRectF(200.0, 30.0, 40.0, 40.0)});
    RoomPlaces places(taken, room);
    for (int i = 0; i < COUNT; ++i) {
        const QRectF from(6.0, height * i / COUNT, 110.0 + (i % 3), 14.0);
        if (const std::optional<QRectF> found = places.first_clear(from, 400.0)) taken.add(*found);
    }
    return static_cast<double>(taken.looks()) / COUNT;
}

TEST(CanvasClearPlace, ALabelWithoutAPlaceLooksAtAsManyAreasInALargerRoom) {
    // Looking at every place, a label that found none looked at a number
    // of areas that grew with the square of the labels the room held: a
    // room four times the height, sixteen times as many.
    const double small = looks_a_label(200.0);
    const double large = looks_a_label(800.0);
    EXPECT_LT(large, 4.0 * small) << small << " areas a label in the small room, " << large << " in the large one";
}

// The areas a pass looks at, a label, for labels that each go down past
// `rows` rows blocked across by small areas before they find a place in
// the row below them, one beside the other: each label asked every row
// of all the areas in it again (on a plot choice, the diagram's markers
// down the pile, for every layer's label).
double looks_past_blocked_rows(int rows) {
    constexpr int LABELS = 120;
    constexpr double ROW = 20.0;
    std::vector<QRectF> blocks;
    for (int r = 0; r < rows; ++r) {
        for (int i = 0; i < 60; ++i) blocks.emplace_back(10.0 * i, ROW * r, 6.0, 14.0);
        blocks.emplace_back(600.0, ROW * r, 100000.0, 14.0);
    }
    const QRectF room(0.0, 0.0, 100000.0, ROW * rows + 100.0);
    TakenAreas taken(blocks);
    RoomPlaces places(taken, room);
    const std::size_t before = taken.looks();
    for (int i = 0; i < LABELS; ++i) {
        const QRectF from(0.0, 0.0, 30.0, 14.0);
        const std::optional<QRectF> found = places.first_clear(from, INF);
        EXPECT_TRUE(found.has_value());
        if (found) taken.add(*found);
    }
    return static_cast<double>(taken.looks() - before) / LABELS;
}

TEST(CanvasClearPlace, ALabelLooksAgainOnlyAtTheAreasTakenSinceInARowAskedBefore) {
    // Asking every row of all its areas, four times the rows blocked took
    // four times the looks a label.
    const double few = looks_past_blocked_rows(8);
    const double many = looks_past_blocked_rows(32);
    EXPECT_LT(many, 2.0 * few) << few << " areas a label past 8 rows, " << many << " past 32";
}

}  // namespace
}  // namespace kelvara::drawing::canvas
