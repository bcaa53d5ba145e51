// The soil block of the 3D view: slabs in table order with their colours
// and labels, skipped layers, the block closed under its deepest layer,
// the sloped and broken ground, the water plane, and the annotations drawn
// from them (ground outline, layer labels, water-table marker).
#include <QGraphicsLineItem>
#include <QGraphicsPolygonItem>

#include "canvas_test_support.h"
#include "drawing/canvas/canvas_text.h"
#include "drawing/canvas/materials.h"
#include "drawing/canvas/three_d/frame_3d.h"
#include "drawing/canvas/three_d/model_3d.h"
#include "drawing/common/palette.h"

namespace kelvara::drawing::canvas {
namespace {

using three_d::Face;
using three_d::Frame3d;

// Checks the soil block at two levels. SoilStep runs add_soil_block alone on a frame, so that
// faces, brushes and labels can be read by index, while the later tests draw the whole model and
// search the scene for the lines, texts and markers made from them. Faces come in a fixed order
// that the indices rely on: the slabs from the top down, each with its four sides before its top,
// then the bottom, then the water. Expected points are worked out with the frame's own camera and
// half_block, in model units of 12 to the metre with depth positive downwards.
core::Project soil_project(std::vector<core::Layer> layers) {
    core::Project p;
    p.pile_total_length = 20.0;
    p.sections.clear();
    p.soils = {core::SoilMaterial{}};
    p.layers = std::move(layers);
    return p;
}

// The soil step of one drawing, on its own.
struct SoilStep {
    // The input points at the member p, not at the argument, so a temporary project may be passed
    // in. The result of set_up is dereferenced unchecked, so the project must be one it accepts.
    explicit SoilStep(const core::Project& project, CameraAngles3d camera = {})
        : p(project), in{.project = &p, .camera = camera}, f(scene, in, *three_d::set_up(in)) {
        three_d::add_soil_block(f);
    }
    const std::vector<Face>& faces() const { return f.faces.faces(); }
    QRgb brush(std::size_t i) const { return faces()[i].brush.color().rgba(); }
    // Reads the face as a polygon; std::get throws if it holds another shape. The polygons are not
    // closed by a repeated point, so a quadrilateral counts 4.
    qsizetype corners(std::size_t i) const { return std::get<QPolygonF>(faces()[i].shape).size(); }

    // Members are built in the order declared here, whatever the initialiser list says: in takes
    // the address of p, and f is built from scene and in. Moving f up would build it from members
    // that do not exist yet.
    core::Project p;
    QGraphicsScene scene;
    DrawInput in;
    Frame3d f;
};

double tangent(double deg) { return std::tan(deg * (std::numbers::pi / 180.0)); }

QColor with_alpha(QColor c, int a) {
    c.setAlpha(a);
    return c;
}
QRgb rgba(QColor c, int a) { return with_alpha(c, a).rgba(); }
// Expected colours pass through the same earth_color as the drawing, so tests using this check
// which colour was chosen. The mixing itself is pinned by the literal numbers in the palette test
// below.
QRgb earth(std::string_view hex) { return earth_color(colour(hex)).rgba(); }

TEST(CanvasModel3dSoil, SlabColoursComeFromTheMaterialOrThePaletteWithHalvesToEven) {
    std::vector<core::Layer> layers(8, core::Layer{.thickness = 1.0, .soil_idx = std::nullopt});
    const SoilStep s(soil_project(layers));
    // Per layer: four sides, one top; the last one closes the block.
    ASSERT_EQ(s.faces().size(), 8U * 5 + 1);
    const QColor first(220, 194, 121);
    EXPECT_EQ(s.brush(0), rgba(first, 48)) << "front face";
    EXPECT_EQ(s.brush(1), rgba(with_alpha(first, 40).darker(104), 40)) << "right face";
    EXPECT_EQ(s.brush(4), rgba(first.lighter(115), 54)) << "top face";
    // Half to even takes 140.5 to 140; rounding half up would give 141 and fail here.
    const QColor eighth(166, 140, 120);  // green 140.5 before rounding
    EXPECT_EQ(s.brush(7 * 5), rgba(eighth, 48));
    // Index 40 follows the eight slabs of five faces. The bottom takes the colour of the deepest
    // layer, at a fainter alpha than that layer's front.
    EXPECT_EQ(s.brush(8 * 5), rgba(eighth, 40)) << "the bottom face";
    for (std::size_t i = 0; i < s.faces().size(); ++i) {
        EXPECT_EQ(s.faces()[i].pen.color(), QColor(91, 94, 87, 70));
        EXPECT_TRUE(s.faces()[i].pen.isCosmetic());
        EXPECT_EQ(s.corners(i), 4) << "level ground: quadrilaterals";
    }
}

TEST(CanvasModel3dSoil, MaterialsShareColoursAndTheDefaultColourTakesThePalette) {
    // With three materials, index 9 names none. Materials 2 and 1 sit in rows 1 and 3, so a colour
    // picked by row can be told from one picked by material.
    core::Project p = soil_project({{.thickness = 1, .soil_idx = 0}, {.thickness = 1, .soil_idx = 2}, {.thickness = 1, .soil_idx = 0},
                                    {.thickness = 1, .soil_idx = 1}, {.thickness = 1, .soil_idx = 9}});
    p.soils.resize(3);
    p.soils[0].color = "#336699";
    p.soils[1].color = "";
    // The blanks around the value must not keep it from being recognised as the default colour.
    p.soils[2].color = " #e7c66b ";
    for (std::size_t i = 0; i < 10; ++i) p.layers.push_back({.thickness = 1, .soil_idx = std::nullopt});
    const SoilStep s(p);
    // The front face: the base colour at alpha 48.
    const auto dasar = [&s](std::size_t layer) { return qRgba(qRed(s.brush(layer * 5)), qGreen(s.brush(layer * 5)), qBlue(s.brush(layer * 5)), 255); };
    // A layer's front face is at five times its row only because every layer here has thickness
    // and the ground is level. Skipped layers or broken ground would shift the indices.
    EXPECT_EQ(dasar(0), earth("#336699"));
    EXPECT_EQ(dasar(2), dasar(0)) << "the same material";
    EXPECT_EQ(dasar(1), earth(drawing::common::SOIL_CHIPS[2])) << "default colour, any case";
    EXPECT_EQ(dasar(3), earth(drawing::common::SOIL_CHIPS[1])) << "empty colour";
    // A valid material picks the palette entry of its own index, as material 2 does in row 1;
    // without one the row decides. The palette repeats after ten, so row 14 gets entry 4 as well.
    EXPECT_EQ(dasar(4), earth(drawing::common::SOIL_CHIPS[4])) << "no such material: its row";
    EXPECT_EQ(dasar(14), dasar(4)) << "ten rows apart";
    EXPECT_EQ(s.f.soil_labels[4].second, QString::fromUtf8("L5 \u00B7 (unassigned)"));
    EXPECT_EQ(s.f.soil_labels[1].second, QString::fromUtf8("L2 \u00B7 Soil 1"));
}

TEST(CanvasModel3dSoil, LayersWithoutThicknessAreSkippedAndTheBlockStillCloses) {
    // A negative thickness must not lift what follows: the drawn layers reach 3 and then 5 m. Had
    // the -2 been added in, the second slab would start at 1 m and the block end at 3 m.
    const SoilStep s(soil_project({{.thickness = 3.0}, {.thickness = 0.0}, {.thickness = -2.0}, {.thickness = 2.0},
                                   {.thickness = 0.0}}));
    ASSERT_EQ(s.f.soil_labels.size(), 2U);
    EXPECT_TRUE(s.f.soil_labels[1].second.startsWith("L4 ")) << "a drawn layer keeps its table row";
    ASSERT_EQ(s.faces().size(), 5U + 5 + 1) << "closed under the deepest drawn layer";
    // Index 9 is the top of the second drawn slab, the last of its five faces, and 10 is the
    // bottom.
    const QPolygonF top2 = std::get<QPolygonF>(s.faces()[9].shape);
    const QPolygonF bottom = std::get<QPolygonF>(s.faces()[10].shape);
    // The second slab starts where the first ends; the bottom lies 5 m down.
    const three_d::Camera& cam = s.f.camera;
    const double b = s.f.half_block;
    EXPECT_EQ(top2[0], cam(-b, -b, 3.0 * 12).point);
    EXPECT_EQ(bottom[0], cam(-b, -b, 5.0 * 12).point);
    EXPECT_EQ(qAlpha(s.brush(10)), 40);

    const SoilStep none(soil_project({}));
    EXPECT_TRUE(none.faces().empty());
    EXPECT_TRUE(none.f.soil_labels.empty());
    core::Project wet = soil_project({});
    wet.water_table_depth = 1.0;
    const SoilStep water(wet);
    EXPECT_EQ(water.faces().size(), 1U) << "the water plane without soil";
}

TEST(CanvasModel3dSoil, SlopedGroundBreaksAtThePileAxis) {
    core::Project p = soil_project({{.thickness = 4.0}, {.thickness = 6.0}});
    p.options.incl_batter_slope = true;
    p.ground_slope_angle = 20.0;
    p.water_table_depth = 2.0;
    {
        const SoilStep even(p);
        // Five faces for the first slab, five and the bottom for the second, and one water plane.
        EXPECT_EQ(even.faces().size(), 5U + 6 + 1);
        EXPECT_EQ(even.corners(0), 4) << "one inclined plane";
        const QPolygonF front = std::get<QPolygonF>(even.faces()[0].shape);
        const double b = even.f.half_block;
        // Depth along the slope is x times the tangent. With a half block of 100, say, 20 degrees
        // gives -36.4 at the left edge, above the ground level at the axis, and 36.4 at the right.
        EXPECT_EQ(front[0], even.f.camera(-b, -b, -b * tangent(20)).point) << "shallower against the load";
        EXPECT_EQ(front[1], even.f.camera(b, -b, b * tangent(20)).point) << "deeper in the load direction";
    }
    p.slope_left_enabled = true;
    // A negative angle on the left makes the ground fall away there too, as -b times a negative
    // tangent is positive. The axis becomes a ridge, with both outer edges deeper than it.
    p.ground_slope_angle_left = -10.0;
    const SoilStep broken(p);
    // Per layer: a hexagon front and back, two quads on top; two water quads.
    ASSERT_EQ(broken.faces().size(), 6U + 8 + 2);
    EXPECT_EQ(broken.corners(0), 6);
    EXPECT_EQ(broken.corners(1), 4);
    EXPECT_EQ(broken.corners(2), 6);
    EXPECT_EQ(broken.f.water_faces, (std::vector<std::size_t>{14, 15}));
    const three_d::Camera& cam = broken.f.camera;
    const double b = broken.f.half_block;
    // The top of the first slab meets the axis at the ground, and folds there.
    const QPolygonF front = std::get<QPolygonF>(broken.faces()[0].shape);
    // The polygon runs along the top from left to right first, so its second point is the one on
    // the axis.
    EXPECT_EQ(front[1], cam(0, -b, 0).point);
    EXPECT_EQ(front[0], cam(-b, -b, -b * tangent(-10)).point);
    EXPECT_EQ(front[2], cam(b, -b, b * tangent(20)).point);
}

TEST(CanvasModel3dSoil, ALayerIsLabelledOnTheBlockEdgeFurthestRightOnScreen) {
    const core::Project p = soil_project({{.thickness = 4.0}});
    // Four of the yaws bring each vertical edge of the block to the right in turn; yaw 0 is the
    // tie.
    struct Case {
        double yaw;
        double x_sign, y_sign;  // the edge expected
    };
    // At yaw 0 the edges at +X tie on screen: the first of them, (+B, -B).
    for (const Case& c : {Case{34, 1, 1}, Case{0, 1, -1}, Case{120, -1, 1}, Case{200, -1, -1}, Case{300, 1, -1}}) {
        const SoilStep s(p, {c.yaw, 22.0});
        const double b = s.f.half_block;
        ASSERT_EQ(s.f.soil_labels.size(), 1U);
        // The label is anchored at mid-depth of the layer: half of 4 m, times 12, is 24.
        EXPECT_EQ(s.f.soil_labels[0].first, s.f.camera(c.x_sign * b, c.y_sign * b, 24.0).point) << c.yaw;
    }
}

std::vector<QGraphicsLineItem*> lines_in(const QGraphicsScene& scene, const QColor& color) {
    std::vector<QGraphicsLineItem*> out;
    for (auto* l : test::items_of<QGraphicsLineItem>(scene))
        if (l->pen().color() == color) out.push_back(l);
    return out;
}

// Gives the first match, or null where there is none. Callers looking for a layer keep the blank
// after its number, since "L1" alone would also match "L10".
CanvasText* canvas_model_3d_soil_text_starting(const QGraphicsScene& scene, const QString& start) {
    for (auto* t : test::items_of<CanvasText>(scene))
        if (t->text().startsWith(start)) return t;
    return nullptr;
}

TEST(CanvasModel3dSoil, TheGroundOutlineFoldsWhereTheGroundBreaks) {
    core::Project p = soil_project({{.thickness = 4.0}});
    p.options.incl_batter_slope = true;
    p.ground_slope_angle = 10.0;
    QGraphicsScene scene;
    draw_model_3d(scene, {.project = &p});
    EXPECT_EQ(lines_in(scene, QColor("#716A5E")).size(), 4U);
    p.slope_left_enabled = true;
    p.ground_slope_angle_left = 0.0;
    const DrawInput in{.project = &p};
    draw_model_3d(scene, in);
    const auto lines = lines_in(scene, QColor("#716A5E"));
    // The front and back edges are now two lines each, which with the two side edges and the fold
    // makes seven. The scene still held the first drawing's four, so the count also shows that
    // drawing again replaces the old picture.
    ASSERT_EQ(lines.size(), 7U);
    // Set up again from the same input to get the camera and block size that the drawing used,
    // which the scene does not give.
    const three_d::SetUp v = *three_d::set_up(in);
    const three_d::Camera cam(v.yaw, v.pitch);
    const double b = v.half_block;
    bool fold = false;
    for (const auto* l : lines)
        fold = fold || (l->line().p1() == cam(0, -b, 0).point && l->line().p2() == cam(0, b, 0).point);
    EXPECT_TRUE(fold) << "the fold across the block at the axis";
}

TEST(CanvasModel3dSoil, LayerLabelsHangRightOfTheBlockAtLeast14Apart) {
    // Thin layers: their anchors lie closer than 14 scene units.
    core::Project p = soil_project({{.thickness = 0.5}, {.thickness = 0.5}, {.thickness = 10.0}});
    p.soils[0].name = "Clay";
    const DrawInput in{.project = &p};
    QGraphicsScene scene;
    draw_model_3d(scene, in);
    // Built only for its anchors and texts. They match the scene because the project and the
    // default camera are the same.
    const SoilStep s(p);
    ASSERT_EQ(s.f.soil_labels.size(), 3U);
    // Far above any anchor, so that the first label is not pushed down.
    double last = -1e9;
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& [anchor, text] = s.f.soil_labels[i];
        const CanvasText* label = canvas_model_3d_soil_text_starting(scene, text);
        ASSERT_NE(label, nullptr) << i;
        // Each label is pushed down from where the one before it ended up, not from that one's
        // anchor. With anchors at 0, 6 and 10 the labels would stand at 0, 14 and 28.
        const double y = std::max(anchor.y(), last + 14);
        EXPECT_EQ(label->pos(), QPointF(anchor.x() + 15, y - 6)) << i;
        EXPECT_TRUE(label->data(DATA_ANNOTATION).toBool());
        last = y;
    }
    EXPECT_DOUBLE_EQ(canvas_model_3d_soil_text_starting(scene, "L1 ")->pos().y() + 6, s.f.soil_labels[0].first.y()) << "the first at its anchor";
    EXPECT_EQ(lines_in(scene, QColor("#9AA4A6")).size(), 3U) << "one leader each";
    // Leaders take no mouse button, so a press on one goes to the item beneath.
    for (const auto* l : lines_in(scene, QColor("#9AA4A6"))) EXPECT_EQ(l->acceptedMouseButtons(), Qt::NoButton);
}

TEST(CanvasModel3dSoil, TheWaterPlaneIsMarkedOnceAtItsLeftmostCorner) {
    core::Project p = soil_project({{.thickness = 4.0}, {.thickness = 6.0}});
    QGraphicsScene scene;
    // No water table is set yet, so neither a plane nor a marker may appear.
    draw_model_3d(scene, {.project = &p});
    EXPECT_TRUE(test::items_with(scene, DATA_WATER).empty());
    EXPECT_EQ(canvas_model_3d_soil_text_starting(scene, "GWT"), nullptr);
    for (const bool broken : {false, true}) {
        // Zero is a water table at the surface and must be drawn, unlike one that is not set.
        p.water_table_depth = 0.0;
        // The angles are set in both rounds and only this option changes, so the first round also
        // shows that they are ignored while it is off.
        p.options.incl_batter_slope = broken;
        p.ground_slope_angle = 15.0;
        p.slope_left_enabled = true;
        p.ground_slope_angle_left = -5.0;
        draw_model_3d(scene, {.project = &p});
        const auto water = test::items_with(scene, DATA_WATER);
        ASSERT_EQ(water.size(), broken ? 2U : 1U);
        // Starts far to the right so that the first corner replaces it. The corners are in item
        // coordinates and are compared with scene positions below, which holds while the water
        // items stay at the scene's origin.
        QPointF left(1e9, 0);
        for (const auto* item : water)
            for (const QPointF& pt : dynamic_cast<const QGraphicsPolygonItem*>(item)->polygon())
                if (pt.x() < left.x()) left = pt;
        const CanvasText* label = canvas_model_3d_soil_text_starting(scene, "GWT");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QString::fromUtf8("GWT · 0 m"));
        EXPECT_EQ(label->pos(), left - QPointF(60, 17));
        int markers = 0;
        for (const auto* poly : test::items_of<QGraphicsPolygonItem>(scene))
            if (poly->flags().testFlag(QGraphicsItem::ItemIgnoresTransformations)) {
                // The marker is recognised by its flag for keeping its size under zoom. Such an
                // item has to be placed by its position, which is why pos() is compared here and
                // not its polygon.
                ++markers;
                EXPECT_EQ(poly->pos(), left);
            }
        // Broken ground has two water faces but still gets a single marker, at the leftmost corner
        // of both together.
        EXPECT_EQ(markers, 1);
    }
}

}  // namespace
}  // namespace kelvara::drawing::canvas
