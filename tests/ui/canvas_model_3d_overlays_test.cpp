// What the 3D view draws over the model: the axis triad, the loads on the
// load steps, the internal-force diagram after a run, the pile-head and
// tip labels, and the fit that leaves out everything of screen size.
#include <QGraphicsLineItem>
#include <QGraphicsPolygonItem>

#include "canvas_result_fixture.h"
#include "canvas_test_support.h"
#include "drawing/canvas/canvas_text.h"
#include "drawing/canvas/curve_item.h"
#include "drawing/canvas/force_series.h"
#include "drawing/canvas/glyphs.h"
#include "drawing/canvas/load_arrow.h"
#include "drawing/canvas/materials.h"
#include "drawing/canvas/schematic.h"
#include "drawing/canvas/three_d/frame_3d.h"
#include "drawing/canvas/three_d/model_3d.h"

namespace kelvara::drawing::canvas {
namespace {

// Draws small piles and checks what lies over the model by finding items through their data tags,
// tooltips or the start of their text. Expected positions are worked out again from the camera,
// the batter angle and the half block, mostly at yaw 0 and pitch 0, where the screen shows world X
// and Z unchanged. The last test ties the overlays back to the fit, which must ignore labels and
// the triad's anchor but still hold the model.
core::Project pile(double length = 20.0) {
    core::Project p;
    p.pile_total_length = length;
    core::Section s;
    s.type_key = "round_concrete";
    s.bottom = length;
    s.params.set("diameter", 600.0);
    p.sections = {s};
    p.layers = {{.thickness = length}};
    p.pile_head_loads = {core::PileHeadLoad{.load_type = 1, .v1 = 10.0, .v2 = 5.0}};
    return p;
}

// Gives the first text item that matches, or null when there is none, so callers check the pointer
// before they read from it.
CanvasText* text_starting(const QGraphicsScene& scene, const QString& start) {
    for (auto* t : test::items_of<CanvasText>(scene))
        if (t->text().startsWith(start)) return t;
    return nullptr;
}

// The list is the anchor followed by shaft, head and letter for each axis, 1 + 3 × 3 = 10 items,
// which is why axis a is found at 1 + 3a, 2 + 3a and 3 + 3a. The anchor stands at 1.12 times the
// half block of 100, at the depth given as the last argument.
TEST(CanvasModel3dTriad, ThreeArrowsOf32PixelsTurnedByTheCamera) {
    QGraphicsScene scene;
    const three_d::Camera cam(34, 22);
    const std::vector<QGraphicsItem*> items = three_d::add_triad(scene, cam, 100.0, 12.0);
    ASSERT_EQ(items.size(), 10U);
    EXPECT_TRUE(items[0]->flags().testFlag(QGraphicsItem::ItemIgnoresTransformations));
    EXPECT_EQ(items[0]->pos(), cam(-112, -112, 12).point);
    const QPointF o = cam(0, 0, 0).point;
    const char* letters[] = {"X", "Y", "Z"};
    const char* colours[] = {"#C0392B", "#1E8449", "#1F6FB5"};
    const three_d::WorldPoint units[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (std::size_t a = 0; a < 3; ++a) {
        const auto* shaft = dynamic_cast<QGraphicsLineItem*>(items[1 + 3 * a]);
        const auto* head = dynamic_cast<QGraphicsPolygonItem*>(items[2 + 3 * a]);
        const auto* letter = dynamic_cast<CanvasText*>(items[3 + 3 * a]);
        ASSERT_TRUE(shaft && head && letter) << a;
        for (const QGraphicsItem* item : {items[1 + 3 * a], items[2 + 3 * a], items[3 + 3 * a]}) {
            EXPECT_EQ(item->parentItem(), items[0]);
            EXPECT_TRUE(item->data(DATA_TRIAD).toBool());
            EXPECT_FALSE(item->data(DATA_ANNOTATION).isValid());
        }
        EXPECT_NEAR(shaft->line().length(), 32.0, 1e-12);
        // The difference of two projected points gives the direction but is shortened by the tilt,
        // for Z to cos(22°) = 0.927, so it is divided by its length before the 32 pixels are
        // applied.
        const QPointF dir = cam(units[a]).point - o;
        const double n = std::hypot(dir.x(), dir.y());
        EXPECT_NEAR(shaft->line().p2().x(), dir.x() / n * 32, 1e-12) << "along the axis on screen";
        EXPECT_EQ(shaft->pen().color(), QColor(colours[a]));
        EXPECT_EQ(shaft->pen().widthF(), 1.6);
        const QPolygonF tri = head->polygon();
        EXPECT_EQ(tri[0], shaft->line().p2());
        EXPECT_NEAR(QLineF(tri[1], tri[2]).length(), 5.2, 1e-12);
        EXPECT_NEAR(QLineF(shaft->line().p2(), (tri[1] + tri[2]) / 2).length(), 6.5, 1e-12);
        EXPECT_EQ(letter->text(), QString::fromLatin1(letters[a]));
        const QPointF centre = letter->pos() + letter->boundingRect().center();
        EXPECT_NEAR(QLineF(shaft->line().p2(), centre).length(), 7.0, 1e-9) << "7 pixels beyond the tip";
    }
    // An axis seen end-on is left out; a steep one is still 32 pixels long.
    struct Case {
        double yaw, pitch;
        std::size_t items;
    };
    // At pitch 0 the view runs along Y for yaw 0 and 180 and along X for yaw 90, which leaves two
    // axes: 1 + 2 × 3 = 7 items. At pitch 88 the Z axis still has cos(88°) = 0.035 of its length
    // on screen, enough for a direction, so all ten items stay.
    for (const Case& c : {Case{0, 0, 7}, Case{180, 0, 7}, Case{90, 0, 7}, Case{34, 88, 10}}) {
        QGraphicsScene s;
        const auto made = three_d::add_triad(s, three_d::Camera(c.yaw, c.pitch), 100.0, 0.0);
        EXPECT_EQ(made.size(), c.items) << c.yaw << " " << c.pitch;
        for (std::size_t i = 1; i < made.size(); i += 3)
            EXPECT_NEAR(dynamic_cast<QGraphicsLineItem*>(made[i])->line().length(), 32.0, 1e-9);
    }
}

TEST(CanvasModel3dLoads, DrawnOnTheLoadStepsPerpendicularToTheBatteredAxis) {
    core::Project p = pile();
    for (const int step : {-1, 3, 9, 12, 14}) {
        QGraphicsScene scene;
        draw_model_3d(scene, {.project = &p, .step = step});
        EXPECT_TRUE(test::items_with(scene, DATA_LOAD).empty()) << step;
    }
    for (const int step : {10, 11, 13}) {
        QGraphicsScene scene;
        draw_model_3d(scene, {.project = &p, .step = step});
        EXPECT_FALSE(test::items_with(scene, DATA_LOAD).empty()) << step;
        EXPECT_FALSE(test::items_with(scene, DATA_LOAD_FAMILY, "head").empty());
    }
    struct Case {
        double length, batter;
    };
    // B is 49 for a short pile (contact 3) and 91.2 for 20 m (contact 5.5 %).
    for (const Case& c : {Case{5, 0}, Case{20, 0}, Case{20, 10}}) {
        core::Project q = pile(c.length);
        q.options.incl_batter_slope = true;
        q.pile_batter_angle = c.batter;
        const DrawInput in{.project = &q, .step = 10, .camera = {0.0, 0.0}};
        QGraphicsScene scene;
        draw_model_3d(scene, in);
        const double b = three_d::set_up(in)->half_block;
        // The gap to the head is 5.5 % of the half block but at least 3 units: 0.055 × 49 = 2.7
        // becomes 3 for the short pile, while 0.055 × 91.2 = 5.016 stands for the long one.
        const double contact = std::max(3.0, b * 0.055);
        LoadArrow* force = nullptr;
        for (auto* arrow : test::items_of<LoadArrow>(scene))
            if (arrow->toolTip() == QStringLiteral("Pile-head lateral force")) force = arrow;
        ASSERT_NE(force, nullptr);
        const double bat = c.batter * (std::numbers::pi / 180.0);
        // At yaw 0, pitch 0 the screen shows X and Z: the arrow ends contact
        // away from the head, square to the axis, 0.55 B long.
        EXPECT_NEAR(force->line().p2().x(), -contact * std::cos(bat), 1e-9) << c.length;
        EXPECT_NEAR(force->line().p2().y(), contact * std::sin(bat), 1e-9) << c.length;
        // For the 20 m pile the length is 0.55 × 91.2 = 50.16. With a batter of 10° its tip lies
        // at (−5.016·cos 10°, 5.016·sin 10°) = (−4.940, 0.871).
        EXPECT_NEAR(force->line().length(), 0.55 * b, 1e-9) << c.length;
    }
}

// Three load cases go in, but the one that was not run draws nothing, so two cases with a glow and
// a line each give four items. Both share one scale, taken from the largest value of all cases:
// 0.55 × 91.2 / 21 = 2.389 units per unit of moment. The first node of the first case therefore
// lies 50.16 units off the axis, at (−49.67, 6.98) for 8°.
TEST(CanvasModel3dForces, TheDiagramOfTheSchematicHangsOnTheAxisInTheLoadPlane) {
    const std::vector<core::runs::LoadCaseResult> results = {test::result(0, 21, 2.0), test::not_run(1, 21),
                                                             test::result(2, 21, -1.0)};
    core::Project p = pile();
    p.options.incl_batter_slope = true;
    p.pile_batter_angle = 8.0;
    const DrawInput in{.project = &p, .results = &results, .result_kinds = {"moment"}, .step = 14, .camera = {0.0, 0.0}};
    QGraphicsScene scene;
    const DrawOutput out = draw_model_3d(scene, in);
    EXPECT_TRUE(out.complete);
    const std::vector<QGraphicsItem*> curves = test::items_with(scene, DATA_FORCE);
    ASSERT_EQ(curves.size(), 4U) << "a glow and a line for each drawable case";
    const three_d::SetUp v = *three_d::set_up(in);
    const ForceSeries fs = force_series(&results, {"moment"});
    ASSERT_EQ(fs.maximum, 21.0);
    const double skala = v.half_block * 0.55 / fs.maximum;
    const double bat = 8.0 * (std::numbers::pi / 180.0);
    std::vector<CurveItem*> lines;
    for (auto* c : test::items_of<CurveItem>(scene))
        if (c->pen().widthF() == 1.6) lines.push_back(c);
    ASSERT_EQ(lines.size(), 2U);
    for (const CurveItem* line : lines) {
        EXPECT_TRUE(line->pen().isCosmetic());
        EXPECT_NE(line->acceptedMouseButtons(), Qt::NoButton) << "default mouse handling";
    }
    // Node 0 of the first case: 2 × (0 − 10.5) = −21 across the axis at the head.
    bool found = false;
    for (const CurveItem* line : lines) {
        const QPointF first = line->runs().front().front();
        found = found || (std::fabs(first.x() - (-21 * skala * std::cos(bat))) < 1e-9 &&
                          std::fabs(first.y() - (21 * skala * std::sin(bat))) < 1e-9);
    }
    EXPECT_TRUE(found) << "offset square to the battered axis";
    const CanvasText* caption = text_starting(scene, "Moment");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), force_caption("moment", fs.maximum, skala, "SI"));
    // The caption hangs from the pile tip, which the batter moves to (33.40, 237.66); 40 to the
    // left and 12 further down gives (−6.60, 249.66).
    const QPointF tip = three_d::Camera(0, 0)(240 * std::sin(bat), 0, 240 * std::cos(bat)).point;
    EXPECT_NEAR(caption->pos().x(), tip.x() - 40, 1e-9);
    EXPECT_NEAR(caption->pos().y(), tip.y() + 12, 1e-9);
    // The 2D view shows the same caption but for its own scale.
    QGraphicsScene flat;
    draw_schematic(flat, in);
    const CanvasText* flat_caption = text_starting(flat, "Moment");
    ASSERT_NE(flat_caption, nullptr);
    EXPECT_EQ(flat_caption->text().section("(visual", 0, 0), caption->text().section("(visual", 0, 0));

    for (const auto* none : {static_cast<const std::vector<core::runs::LoadCaseResult>*>(nullptr), &results}) {
        // With values of zero the maximum is 0, and the scale divides by the maximum, so neither
        // curves nor a caption may appear, just as when there are no results.
        const std::vector<core::runs::LoadCaseResult> zeros = {test::result(0, 5, 0.0)};
        QGraphicsScene s;
        draw_model_3d(s, {.project = &p, .results = none == nullptr ? nullptr : &zeros});
        EXPECT_TRUE(test::items_with(s, DATA_FORCE).empty());
        EXPECT_EQ(text_starting(s, "Deflection"), nullptr);
    }
}

TEST(CanvasModel3dAnnotations, PileHeadAndTipLabelsFollowTheAxis) {
    core::Project p = pile();
    p.options.incl_batter_slope = true;
    p.pile_batter_angle = 10.0;
    const DrawInput in{.project = &p};
    QGraphicsScene scene;
    draw_model_3d(scene, in);
    const three_d::Camera cam(34, 22);
    const double bat = 10.0 * (std::numbers::pi / 180.0);
    const CanvasText* head = text_starting(scene, "Pile head");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->text(), QStringLiteral("Pile head (z = 0)"));
    EXPECT_EQ(head->pos(), QPointF(30, -8));
    const CanvasText* tip = text_starting(scene, "Tip");
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->text(), QStringLiteral("Tip  (20 m)")) << "two spaces";
    EXPECT_EQ(tip->pos(), cam(240 * std::sin(bat), 0, 240 * std::cos(bat)).point + QPointF(8, -4));
    core::Project us = pile(480.0);
    us.options.units = "US";
    // The same scene is drawn again, which empties it first, so head and tip must not be used
    // after this line. The new length of 480 in is shown as 480 / 12 = 40 ft.
    draw_model_3d(scene, {.project = &us});
    EXPECT_EQ(text_starting(scene, "Tip")->text(), QStringLiteral("Tip  (40 ft)"));
}

TEST(CanvasModel3dAnnotations, TheFitLeavesOutWhatKeepsItsScreenSize) {
    QGraphicsScene scene;
    EXPECT_TRUE(three_d::fit_request(scene).rect.isEmpty()) << "nothing to fit";
    // Drawn without a pen, because the width of a pen would enlarge the bounding rectangle and the
    // exact comparison below would not hold.
    scene.addRect(0, 0, 100, 50, Qt::NoPen);
    tag_annotation(scene.addRect(5000, 5000, 10, 10));
    scene.addRect(-9000, 0, 10, 10)->setFlag(QGraphicsItem::ItemIgnoresTransformations);
    const FitRequest fit = three_d::fit_request(scene);
    // The margin is 0.12 × 100 + 20 = 32 on each side, which gives a rectangle from (−32, −32) of
    // 164 × 114. The items at 5000 and −9000 would stretch it far beyond that if they counted.
    EXPECT_EQ(fit.rect, QRectF(0, 0, 100, 50).adjusted(-32, -32, 32, 32)) << "12 % of the larger side and 20";
    EXPECT_FALSE(fit.set_scene_rect);

    // The triad's children count, sized in pixels about its anchor.
    const core::Project p = pile();
    QGraphicsScene model;
    const DrawOutput out = draw_model_3d(model, {.project = &p, .step = 10});
    ASSERT_TRUE(out.fit);
    QRectF counted;
    for (const QGraphicsItem* item : model.items())
        if (!item->data(DATA_ANNOTATION).toBool() && !item->flags().testFlag(QGraphicsItem::ItemIgnoresTransformations))
            counted |= item->sceneBoundingRect();
    EXPECT_TRUE(out.fit->rect.contains(counted));
    EXPECT_TRUE(out.fit->rect.contains(out.triad_items[1]->sceneBoundingRect()));
}

}  // namespace
}  // namespace kelvara::drawing::canvas
