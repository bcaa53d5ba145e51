// The canvas materials, soil textures and the load arrow: colour blending
// and the gradient stops to the unit, the texture lattice and marks, and
// the arrow's sizes at several zooms.
#include <cmath>

#include <QGraphicsScene>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QStyleOptionGraphicsItem>

#include "canvas_test_support.h"
#include "drawing/canvas/load_arrow.h"
#include "drawing/canvas/materials.h"
#include "drawing/canvas/soil_texture.h"

namespace kelvara::drawing::canvas {
namespace {

// Pins the canvas colours, soil textures and load arrow to worked numbers, from single functions
// up to pixels painted into a QImage. The colour tests build on one another: the blended earth
// colour of the first is the base of the soil gradient in the second, and this helper turns
// colours into upper-case text for comparison. The texture tests read the marks back from the
// item's path, for which lattice_of recovers the grid points. The arrow tests take the sizes
// first, then the item's tags and bounds, and last what it paints.
QString hex(const QColor& c) { return c.name(QColor::HexRgb).toUpper(); }

TEST(CanvasMaterials, BlendRoundsEachComponentHalfToEven) {
    struct Case {
        const char* first;
        const char* second;
        double amount;
        const char* expected;
    };
    // The second row tells the rounding rules apart: green is (194 + 255) / 2 = 224.5, which goes
    // to the even 224 (E0), where rounding halves up would give 225 (E1). Amounts 0 and 1 must
    // return the two ends exactly.
    const Case cases[] = {
        {"#E7C66B", "#B9B3A7", 0.23, "#DCC279"},  // 220.42, 193.63, 120.8
        {"#DCC279", "#FFFFFF", 0.5, "#EEE0BC"},   // 237.5 and 224.5 go to 238 and 224
        {"#102030", "#F0E0D0", 0.0, "#102030"},
        {"#102030", "#F0E0D0", 1.0, "#F0E0D0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hex(blend(QColor(c.first), QColor(c.second), c.amount)), c.expected) << c.first << " " << c.amount;
    EXPECT_EQ(hex(earth_color(QColor("#E7C66B"))), "#DCC279");
    // Alpha is blended and rounded like the colour components, so a half-transparent mix does not
    // keep the first colour's opacity.
    EXPECT_EQ(blend(QColor(10, 10, 10, 255), QColor(10, 10, 10, 0), 0.5).alpha(), 128);  // 127.5
}

TEST(CanvasMaterials, SoilBrushIsPalestAtTheLayerTop) {
    const QBrush brush = soil_brush(QColor("#E7C66B"), 12.0, 60.0);
    // The gradient belongs to the brush, so g is valid only while brush lives. A brush without a
    // gradient returns null, hence the check before its first use.
    const auto* g = static_cast<const QLinearGradient*>(brush.gradient());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->start(), QPointF(0.0, 12.0));
    EXPECT_EQ(g->finalStop(), QPointF(0.0, 60.0));
    const QGradientStops stops = g->stops();
    ASSERT_EQ(stops.size(), 3);
    // Red falls from 238 through 233 to 228 down the layer. The top stop is the earth colour
    // #DCC279 blended halfway to white, the same result as in the blend test.
    const std::pair<double, const char*> expected[] = {{0.0, "#EEE0BC"}, {0.2, "#E9D8A9"}, {1.0, "#E4CF96"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(stops[i].first, expected[i].first);
        EXPECT_EQ(hex(stops[i].second), expected[i].second);
        EXPECT_EQ(stops[i].second.alpha(), 255);
    }
}

TEST(CanvasMaterials, PileBrushRunsAcrossTheFaceInConcreteOrSteelColours) {
    const char* plain[] = {"#8E9699", "#CFD2D0", "#E4E5DF", "#BCC1BE", "#8D9696"};
    const char* steel[] = {"#6F7F8B", "#BCC6CC", "#E6ECEF", "#8D9BA5", "#64737E"};
    const double positions[] = {0.0, 0.24, 0.43, 0.78, 1.0};
    for (const bool metallic : {false, true}) {
        // The steel brush gets its edges in falling order, 210 then 198. The gradient must start
        // at the first argument as given and not at the smaller one, so a caller can turn the
        // shading round.
        const QBrush brush = metallic ? pile_brush(210.0, 198.0, true) : pile_brush(198.0, 210.0);
        const auto* g = static_cast<const QLinearGradient*>(brush.gradient());
        EXPECT_EQ(g->start(), metallic ? QPointF(210.0, 0.0) : QPointF(198.0, 0.0));
        const QGradientStops stops = g->stops();
        ASSERT_EQ(stops.size(), 5);
        for (int i = 0; i < 5; ++i) {
            EXPECT_DOUBLE_EQ(stops[i].first, positions[i]);
            EXPECT_EQ(hex(stops[i].second), metallic ? steel[i] : plain[i]);
        }
    }
}

TEST(CanvasMaterials, LoadStepsAreLoadingLoadTestAndAnalysis) {
    // The range takes in the neighbours of the three load steps, among them 12, which lies between
    // two of them, and -1.
    for (int step = -1; step < 15; ++step) EXPECT_EQ(is_load_step(step), step == 10 || step == 11 || step == 13) << step;
}

TEST(CanvasMaterials, ASolidFaceLeavesThePaintersAntialiasingAsItFoundIt) {
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The hint is set before painting because a painter is shared: a face that switched it off and
    // did not restore it would leave whatever is drawn next with jagged edges.
    painter.setRenderHint(QPainter::Antialiasing, true);
    SolidFace face(QPolygonF({QPointF(2, 2), QPointF(30, 5), QPointF(10, 35)}));
    face.setBrush(QColor("#336699"));
    face.setPen(Qt::NoPen);
    const QStyleOptionGraphicsItem option;
    face.paint(&painter, &option);
    EXPECT_TRUE(painter.testRenderHint(QPainter::Antialiasing));
    painter.end();
    EXPECT_EQ(image.pixelColor(12, 12), QColor("#336699"));
}

// The lattice points of a texture, from its dash marks (one segment each).
std::vector<QPointF> lattice_of(const Texture& t) {
    std::vector<QPointF> out;
    const QPainterPath& p = t.path();
    // A dash is a moveTo followed by a lineTo, so keeping the moveTo elements gives one point per
    // mark, in the order in which the rows were laid.
    for (int i = 0; i < p.elementCount(); ++i)
        if (p.elementAt(i).isMoveTo()) out.emplace_back(p.elementAt(i).x, p.elementAt(i).y);
    return out;
}

TEST(CanvasTextures, TheLatticeStaggersOddRowsBySixAndAHalfUnits) {
    QGraphicsScene scene;
    const Texture* t = soil_texture(scene, QPolygonF(QRectF(0, 0, 100, 100)), "loess", QColor("#C2B280"));
    ASSERT_NE(t, nullptr);
    const std::vector<QPointF> points = lattice_of(*t);
    // At a step of 13, even rows hold x = 0 to 91, since 104 is past the edge, and odd rows 6.5 to
    // 97.5, so both have 8 points. Index 8 therefore opens the second row.
    ASSERT_EQ(points.size(), 64U);  // 8 rows of 8
    EXPECT_EQ(points.front(), QPointF(0, 0));
    EXPECT_EQ(points[7], QPointF(91, 0));
    EXPECT_EQ(points[8], QPointF(6.5, 13));
    EXPECT_EQ(points[15], QPointF(97.5, 13));
    EXPECT_EQ(points.back(), QPointF(97.5, 91));
}

TEST(CanvasTextures, LatticeStepsKeepAtMost240StepsEachWay) {
    struct Case {
        double w, h, x, y;
    };
    // A width of 2400 needs 2400 / 240 = 10, so the ordinary 13 still holds, while 100000 raises
    // the step to 416.67. The last y step, 141.42, is above both 13 and 1000 / 240 = 4.17, so
    // neither of those limits sets it.
    const Case cases[] = {
        {100, 100, 13, 13},
        {2400, 10, 13, 13},
        {100000, 1000, 100000 / 240.0, std::sqrt(20000.0)},
    };
    for (const Case& c : cases) {
        const LatticeSteps s = lattice_steps(c.w, c.h);
        EXPECT_DOUBLE_EQ(s.x, c.x) << c.w;
        EXPECT_DOUBLE_EQ(s.y, c.y) << c.w;
    }
    QGraphicsScene scene;
    const Texture* t = soil_texture(scene, QPolygonF(QRectF(0, -20, 50, 30)), "silt_cemented", QColor("#C2B280"));
    // The top at -20 is rounded down to a whole step, -2 * 13 = -26, so the first row starts above
    // the polygon. Starting at the polygon's own top would give -20 here.
    EXPECT_EQ(lattice_of(*t).front().y(), -26.0) << "rows lie on whole multiples of the step";
}

TEST(CanvasTextures, TheSoilKindChoosesTheMarks) {
    struct Case {
        const char* key;
        TextureKind kind;
        // The 10 by 10 square is smaller than one step and holds a single lattice point, so the
        // path's element count is that of one mark. A value of -1 skips the count for dots.
        int elements_per_point;
    };
    // "API_Sand" shows that letter case does not matter, and "sand_clay" that sand wins when a key
    // names both.
    const Case cases[] = {
        {"API_Sand", TextureKind::Dots, -1}, {"sand_clay", TextureKind::Dots, -1}, {"gravel", TextureKind::Dots, -1},
        {"soft_clay", TextureKind::Clay, 4},  {"calcareous_rock", TextureKind::Rock, 4},
        {"loess", TextureKind::Dashes, 2},    {"user_py", TextureKind::None, 0},     {"", TextureKind::None, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(texture_kind(c.key), c.kind) << c.key;
        QGraphicsScene scene;
        const Texture* t = soil_texture(scene, QPolygonF(QRectF(0, 0, 10, 10)), c.key, QColor("#E7C66B"));
        ASSERT_NE(t, nullptr) << c.key;
        EXPECT_EQ(scene.items().size(), 1) << "an empty texture is still added";
        if (c.elements_per_point >= 0) {
            EXPECT_EQ(t->path().elementCount(), c.elements_per_point) << c.key;
        }
        EXPECT_EQ(t->data(DATA_MATERIAL).toString(), "soil-texture");
        EXPECT_EQ(t->acceptedMouseButtons(), Qt::NoButton);
        EXPECT_TRUE(t->pen().isCosmetic());
        EXPECT_DOUBLE_EQ(t->pen().widthF(), 0.65);
        EXPECT_EQ(t->pen().color().alpha(), 52);
    }
}

TEST(CanvasTextures, APolygonWithoutFiniteBoundsGetsNoTexture) {
    QGraphicsScene scene;
    const double nan = std::nan("");
    // Both a NaN and an infinite coordinate must be refused before an item is added, as the scene
    // is expected to stay empty. An empty polygon differs: its bounds are finite, so it gets an
    // item.
    EXPECT_EQ(soil_texture(scene, QPolygonF({QPointF(nan, 5), QPointF(0, 0), QPointF(4, 9)}), "soft_clay", Qt::gray), nullptr);
    EXPECT_EQ(soil_texture(scene, QPolygonF({QPointF(0, 0), QPointF(HUGE_VAL, 5)}), "soft_clay", Qt::gray), nullptr);
    EXPECT_TRUE(scene.items().isEmpty());
    const Texture* empty = soil_texture(scene, QPolygonF(), "loess", Qt::gray);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(lattice_of(*empty), std::vector<QPointF>{QPointF(0, 0)}) << "one point, hidden by the empty clip";
    EXPECT_TRUE(empty->clip().isEmpty());
}

TEST(CanvasLoadArrow, SizesFollowTheZoomWithinTheirLimits) {
    struct Case {
        double length, scale, tip, half, wing;
    };
    const Case cases[] = {
        {100, 1.0, 8.5, 1.3, 2.89},
        {100, 0.5, 12.0, 2.6, 4.08},
        {100, 4.0, 2.125, 0.325, 0.7225},
        {10, 1.0, 4.5, 1.125, 1.53},
        {100, 0.0, 12.0, 3.0, 4.08},  // a zero scale counts as 1e-4
    };
    for (const Case& c : cases) {
        const ArrowSizes a = arrow_sizes(c.length, c.scale);
        EXPECT_DOUBLE_EQ(a.tip, c.tip) << c.length << " at " << c.scale;
        EXPECT_DOUBLE_EQ(a.half, c.half) << c.length << " at " << c.scale;
        EXPECT_NEAR(a.wing, c.wing, 1e-12) << c.length << " at " << c.scale;
    }
    const ArrowSizes a = arrow_sizes(100, 1.0);
    // The factors are held in the test, so what these lines pin is the tip: 0.7 * 8.5 = 5.95 back
    // from 100 is 94.05, and 0.7 * 4.5 = 3.15 back from 10 is 6.85.
    EXPECT_DOUBLE_EQ(100 - 0.7 * a.tip, 94.05);
    EXPECT_DOUBLE_EQ(100 - 0.79 * a.tip, 93.285);
    EXPECT_DOUBLE_EQ(100 - 0.65 * a.tip, 94.475);
    EXPECT_DOUBLE_EQ(10 - 0.7 * arrow_sizes(10, 1.0).tip, 6.85);
}

TEST(CanvasLoadArrow, TheVariantTagsTheArrowWhichTakesNoPress) {
    for (const bool dashed : {false, true}) {
        LoadArrow arrow(QPointF(10, 20), QPointF(110, 20), QColor("#98513D"), dashed);
        // The load tests pick out arrows by this tag, so its two values have to stay in step with
        // the dash style.
        EXPECT_EQ(arrow.data(DATA_LOAD).toString(), dashed ? "displacement" : "force");
        EXPECT_EQ(arrow.pen().style(), dashed ? Qt::DashLine : Qt::SolidLine);
        EXPECT_TRUE(arrow.pen().isCosmetic());
        EXPECT_DOUBLE_EQ(arrow.pen().widthF(), 2.6);
        EXPECT_EQ(arrow.acceptedMouseButtons(), Qt::NoButton);
        EXPECT_EQ(arrow.zValue(), 30);
        // The cone is wider than the line, and Qt expects an item to paint inside its bounding
        // rectangle, or traces may remain when it moves. The margin of 12 equals the longest tip.
        EXPECT_EQ(arrow.boundingRect(), arrow.QGraphicsLineItem::boundingRect().adjusted(-12, -12, 12, 12));
    }
}

TEST(CanvasLoadArrow, AnArrowPaintsItsConeAtTheEndAndAZeroLengthOneNothing) {
    QImage image(140, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    LoadArrow zero(QPointF(20, 20), QPointF(20, 20), Qt::red);
    // The green pen is a marker. A line of no length has no direction to turn a cone to, so paint
    // must return before it changes the painter's state.
    painter.setPen(QPen(Qt::green, 3));
    zero.paint(&painter, nullptr);
    EXPECT_EQ(painter.pen().color(), QColor(Qt::green)) << "the painter is left untouched";
    LoadArrow arrow(QPointF(10, 20), QPointF(110, 20), QColor("#98513D"));
    arrow.paint(&painter, nullptr);
    painter.end();
    // At scale 1 the cone is 8.5 long and covers x = 101.5 to 110, so 107 falls inside it. The
    // pixel at y = 26 is 6 off the axis, well beyond the shaft's half width of 1.3.
    EXPECT_NE(image.pixelColor(107, 20), QColor(Qt::white)) << "the cone at the head";
    EXPECT_NE(image.pixelColor(50, 20), QColor(Qt::white)) << "the shaft";
    EXPECT_EQ(image.pixelColor(50, 26), QColor(Qt::white)) << "a 2.6-pixel shaft";
    EXPECT_EQ(image.pixelColor(5, 20), QColor(Qt::white)) << "nothing before the tail";
}

}  // namespace
}  // namespace kelvara::drawing::canvas
