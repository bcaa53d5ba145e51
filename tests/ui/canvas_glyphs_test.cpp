// The glyph kit: load pens, moment arcs, screen-size labels and captions,
// tags, the water-table marker, the slope tangents and the length scale;
// and the pile-section items' hover look.
#include <QGraphicsPathItem>
#include <QGraphicsSceneHoverEvent>
#include "drawing/canvas/canvas_text.h"
#include <QGraphicsView>

#include "canvas_test_support.h"
#include "drawing/canvas/glyphs.h"
#include "drawing/canvas/load_arrow.h"
#include "drawing/canvas/materials.h"
#include "drawing/canvas/section_items.h"

namespace kelvara::drawing::canvas {
namespace {

// These tests call the glyph helpers on a scene or on loose items, then read pens, flags, z
// values, data tags and geometry back from the resulting items instead of comparing pixels. Tests
// that draw start with a fresh scene, so item counts also show that nothing extra was added. The
// slope and length tests need no scene: they set fields on a project and compare the numbers
// returned. The last test sends hover events straight to section items, in the order attach,
// enter, leave, because leaving must bring back the look given to attach.
TEST(CanvasGlyphs, LoadPensAreCosmeticWithRoundCaps) {
    const QPen plain = load_pen(QColor("#98513D"));
    EXPECT_TRUE(plain.isCosmetic());
    EXPECT_EQ(plain.capStyle(), Qt::RoundCap);
    EXPECT_EQ(plain.style(), Qt::SolidLine);
    EXPECT_DOUBLE_EQ(plain.widthF(), 1.0);
    EXPECT_EQ(load_pen(Qt::red, 1.0, true).style(), Qt::DashLine);
    EXPECT_DOUBLE_EQ(load_pen(Qt::red, 1.6).widthF(), 1.6) << "not rounded to a whole pixel";
}

TEST(CanvasGlyphs, AMomentArcIsAPathAndAHeadOverItsLastFourSegments) {
    QGraphicsScene scene;
    std::vector<QPointF> points;
    // Five points make exactly four segments, from (0, 0) to (40, 8), so the head's line must join
    // the first point to the last.
    for (int i = 0; i < 5; ++i) points.emplace_back(10.0 * i, 2.0 * i);
    add_moment_path(scene, points, QColor("#98513D"));
    const auto paths = test::items_of<QGraphicsPathItem>(scene);
    const auto arrows = test::items_of<LoadArrow>(scene);
    ASSERT_EQ(paths.size(), 1U);
    ASSERT_EQ(arrows.size(), 1U);
    // The total rules out items of other types, which the two typed lists would miss.
    EXPECT_EQ(scene.items().size(), 2);
    EXPECT_EQ(paths[0]->data(DATA_LOAD).toString(), "moment");
    EXPECT_EQ(paths[0]->zValue(), 30);
    EXPECT_EQ(paths[0]->acceptedMouseButtons(), Qt::NoButton);
    EXPECT_DOUBLE_EQ(paths[0]->pen().widthF(), 1.6);
    EXPECT_EQ(paths[0]->brush().style(), Qt::NoBrush);
    EXPECT_EQ(arrows[0]->data(DATA_LOAD).toString(), "moment-tip");
    EXPECT_EQ(arrows[0]->line(), QLineF(points.front(), points.back())) << "five points: the head spans them all";
}

TEST(CanvasGlyphs, LabelsAndCaptionsKeepTheirSizeOnScreen) {
    QGraphicsScene scene;
    CanvasText* label = add_load_label(scene, "V", 30, 40, QColor("#98513D"));
    EXPECT_EQ(label->pos(), QPointF(30, 40));
    EXPECT_TRUE(label->flags() & QGraphicsItem::ItemIgnoresTransformations);
    EXPECT_EQ(label->zValue(), 35);
    EXPECT_EQ(label->acceptedMouseButtons(), Qt::NoButton);
    EXPECT_EQ(label->font().pointSize(), 8);
    EXPECT_EQ(label->font().weight(), QFont::DemiBold);
    EXPECT_TRUE(label->data(DATA_ANNOTATION).toBool());
    // An unset key gives an invalid QVariant, so this shows the label carries no load tag at all,
    // not merely a false one.
    EXPECT_FALSE(label->data(DATA_LOAD).isValid());

    CanvasText* caption = add_halo_text(scene, "Pile head (z = 0)", canvas_font(8), Qt::black, 5, 6);
    EXPECT_EQ(caption->zValue(), 21.0);
    EXPECT_NE(caption->acceptedMouseButtons(), Qt::NoButton) << "captions keep the default mouse handling";
    ASSERT_EQ(caption->childItems().size(), 1);
    auto* box = dynamic_cast<QGraphicsRectItem*>(caption->childItems().front());
    ASSERT_NE(box, nullptr);
    const QRectF r = caption->boundingRect();
    // The box is inset by 1 at the left and right and by 3 at the top and bottom: text measuring
    // 100 by 20 gets a box at (1, 3) measuring 98 by 14.
    EXPECT_EQ(box->rect(), QRectF(1.0, 3.0, r.width() - 2.0, r.height() - 6.0));
    EXPECT_EQ(box->brush().color(), QColor(255, 255, 255, 185));
    // A child normally paints over its parent; without this flag the translucent box would veil
    // the text.
    EXPECT_TRUE(box->flags() & QGraphicsItem::ItemStacksBehindParent);
    EXPECT_TRUE(box->data(DATA_ANNOTATION).toBool());
}

TEST(CanvasGlyphs, AnAnnotationTagReachesTheChildrenButNotTheirChildren) {
    // The parent lives on the stack and owns the two heap items below it, so its destructor
    // deletes them.
    QGraphicsRectItem parent;
    auto* child = new QGraphicsRectItem(&parent);
    auto* grandchild = new QGraphicsRectItem(child);
    // The helper hands back its argument, which lets calls be chained as the DATA_FORCE check
    // does.
    EXPECT_EQ(tag_annotation(&parent), &parent);
    EXPECT_TRUE(parent.data(DATA_ANNOTATION).toBool());
    EXPECT_TRUE(child->data(DATA_ANNOTATION).toBool());
    EXPECT_FALSE(grandchild->data(DATA_ANNOTATION).isValid());
    EXPECT_TRUE(tag(&parent, DATA_FORCE)->data(DATA_FORCE).toBool());
    EXPECT_EQ(no_click(&parent), &parent);
    EXPECT_EQ(parent.acceptedMouseButtons(), Qt::NoButton);
}

TEST(CanvasGlyphs, TheWaterMarkerIsThreeScreenSizedItemsOnTheWaterLine) {
    QGraphicsScene scene;
    add_water_symbol(scene, 368, 36);
    ASSERT_EQ(scene.items().size(), 3);
    for (const QGraphicsItem* item : scene.items()) {
        EXPECT_EQ(item->pos(), QPointF(368, 36));
        EXPECT_EQ(item->zValue(), 40);
        EXPECT_TRUE(item->flags() & QGraphicsItem::ItemIgnoresTransformations);
    }
    const auto polys = test::items_of<QGraphicsPolygonItem>(scene);
    ASSERT_EQ(polys.size(), 1U);
    // These are local coordinates around the item's position with y growing downwards: the polygon
    // is 8 wide and 7 high, and its lowest edge at y = 0 rests on the water line.
    EXPECT_EQ(polys[0]->polygon().boundingRect(), QRectF(-4, -7, 8, 7));
    std::vector<QLineF> bars;
    for (const auto* l : test::items_of<QGraphicsLineItem>(scene)) bars.push_back(l->line());
    // Sorting by height frees the comparison from the order in which the scene lists its items.
    std::sort(bars.begin(), bars.end(), [](const QLineF& a, const QLineF& b) { return a.y1() < b.y1(); });
    EXPECT_EQ(bars, (std::vector<QLineF>{QLineF(-5, 1.5, 5, 1.5), QLineF(-3, 3.9, 3, 3.9)}));
}

TEST(CanvasGlyphs, SlopeTangentsOfTheGroundOnBothSides) {
    // One row of project settings with the two tangents expected from it; an empty left leaves the
    // project's own left angle untouched.
    struct Case {
        bool incl;
        double right;
        std::optional<double> left;
        bool left_on;
        bool with_load;
        double tan_right, tan_left;
    };
    const double t20 = std::tan(20 * (M_PI / 180));
    const double t10 = std::tan(10 * (M_PI / 180));
    // With the batter and slope option off, both tangents are 0 whatever the angles. Angles are
    // held to 60 degrees either way, so 75 gives tan 60 = 1.732 and -90 gives -1.732. The left
    // side repeats the right until it is enabled, after which its own angle counts, even 0. A
    // slope against the load flips both signs: 20 and 10 become -tan 20 and -tan 10.
    const Case cases[] = {
        {false, 30, 10.0, true, true, 0.0, 0.0},
        {true, 30, std::nullopt, false, true, 0.5773502691896257, 0.5773502691896257},
        {true, 75, std::nullopt, false, true, 1.7320508075688767, 1.7320508075688767},
        {true, -90, std::nullopt, false, true, -1.7320508075688767, -1.7320508075688767},
        {true, 20, 10.0, false, true, t20, t20},
        {true, 20, 10.0, true, true, t20, t10},
        {true, 20, 0.0, true, true, t20, 0.0},
        {true, 20, 10.0, true, false, -t20, -t10},
        {true, std::nan(""), std::nullopt, false, true, 0.0, 0.0},  // a damaged angle draws level ground
    };
    for (const Case& c : cases) {
        core::Project p;
        p.options.incl_batter_slope = c.incl;
        p.ground_slope_angle = c.right;
        if (c.left) p.ground_slope_angle_left = *c.left;
        p.slope_left_enabled = c.left_on;
        p.slope_in_direction_of_loading = c.with_load;
        const auto [r, l] = slope_tangents(p);
        EXPECT_DOUBLE_EQ(r, c.tan_right) << c.right;
        EXPECT_DOUBLE_EQ(l, c.tan_left) << c.right;
    }
}

TEST(CanvasGlyphs, TheLengthScaleIsTwelveUnitsPerMetreInBothSystems) {
    core::Project p;
    // In US units a length counts in inches, so its factor is 12 * 0.0254 = 0.3048; "metric" gives
    // the same factor as "SI".
    for (const auto& [units, px] : {std::pair{"SI", 12.0}, {"US", 12.0 * 0.0254}, {"metric", 12.0}}) {
        p.options.units = units;
        EXPECT_DOUBLE_EQ(length_px(p, PX_PER_M), px) << units;
    }
    EXPECT_DOUBLE_EQ(length_px(p, 12.0), 12.0);
}

TEST(CanvasSectionItems, HoverLightsASectionUpAndLeavingRestoresItsLook) {
    QGraphicsScene scene;
    QPen pen(QColor("#57616A"), 0.9);
    pen.setCosmetic(true);
    const QBrush brush = pile_brush(198, 210);
    auto* rect = new SectionRect(QRectF(198, 0, 12, 120));
    rect->setPen(pen);
    rect->setBrush(brush);
    // The index and resting look are handed over here; the brush and pen match those already set,
    // so the item looks the same before hovering and after leaving.
    EXPECT_EQ(rect->attach(2, brush, pen), rect);
    scene.addItem(rect);
    EXPECT_TRUE(rect->acceptHoverEvents());
    EXPECT_EQ(rect->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(section_item_index(rect), 2);
    QGraphicsRectItem other;
    // A plain rectangle has no section index, and the lookup reports that as an empty optional
    // rather than as 0, which is a valid index.
    EXPECT_EQ(section_item_index(&other), std::nullopt);

    QGraphicsView view(&scene);
    view.resize(300, 200);
    view.show();
    QGraphicsSceneHoverEvent enter(QEvent::GraphicsSceneHoverEnter);
    // The event goes directly to the item, so the test does not depend on where the real mouse
    // pointer is.
    scene.sendEvent(rect, &enter);
    EXPECT_EQ(rect->brush().color(), QColor("#BBD8F2"));
    EXPECT_EQ(rect->pen().color(), QColor("#1F6FB5"));
    EXPECT_DOUBLE_EQ(rect->pen().widthF(), 2.0);
    EXPECT_FALSE(rect->pen().isCosmetic()) << "the 2D outline follows the zoom";
    QGraphicsSceneHoverEvent leave(QEvent::GraphicsSceneHoverLeave);
    scene.sendEvent(rect, &leave);
    EXPECT_EQ(rect->brush(), brush);
    // Whole pens are compared, so the 0.9 width and the cosmetic flag must return along with the
    // colour.
    EXPECT_EQ(rect->pen(), pen);

    // An empty path is enough, since the events are sent to the item without any hit test.
    auto* outline = new SectionSilhouette(QPainterPath());
    outline->attach(0, QBrush(Qt::NoBrush), pen);
    scene.addItem(outline);
    scene.sendEvent(outline, &enter);
    // The fill has the rectangle's hover colour but an alpha of 150, so what lies beneath the
    // silhouette still shows through.
    EXPECT_EQ(outline->brush().color(), QColor(0xBB, 0xD8, 0xF2, 150));
    EXPECT_TRUE(outline->pen().isCosmetic()) << "the 3D outline keeps 2 pixels at any zoom";
    scene.sendEvent(outline, &leave);
    // The resting look had no fill, so leaving must remove the hover fill completely.
    EXPECT_EQ(outline->brush().style(), Qt::NoBrush);
}

}  // namespace
}  // namespace kelvara::drawing::canvas
