// The frame of the 3D model view: the camera, the set-up values, the face
// painter, the early exits, a failure part-way, input that cannot be drawn
// as it is, and the same drawing made without any widget.
#include <QGraphicsPathItem>
#include <QGraphicsPolygonItem>
#include <QImage>
#include <QPainter>

#include "canvas_test_support.h"
#include "core/base/errors.h"
#include "drawing/canvas/materials.h"
#include "drawing/canvas/section_items.h"
#include "drawing/canvas/three_d/frame_3d.h"
#include "drawing/canvas/three_d/model_3d.h"

namespace kelvara::drawing::canvas {
namespace {

using three_d::Camera;
using three_d::FaceList;
using three_d::WorldPoint;

// Tests the 3D drawing from its smallest parts up to a finished picture: the projection of a
// point, the sizes derived from a project, the stacking of faces, then whole drawings through
// draw_model_3d. Many tests start from pile_in_clay and change one thing, so that an expected
// number can be traced back to a 20 m pile at 12 scene units per metre. Whole drawings are judged
// by the scene together with the returned DrawOutput, where an unset fit means that the view still
// has to be fitted.
core::Section round_section(double top, double bottom, double diameter) {
    core::Section s;
    s.type_key = "round_concrete";
    s.top = top;
    s.bottom = bottom;
    // A size of 0 leaves the key out altogether, which is a different input from a diameter stored
    // as 0.0; the set-up cases below use both.
    if (diameter > 0) s.params.set("diameter", diameter);
    return s;
}

// A 20 m pile of one 600 mm section, its head 1 m above two clay layers.
core::Project pile_in_clay() {
    core::Project p;
    p.pile_total_length = 20.0;
    p.pile_head_above_ground = 1.0;
    p.sections = {round_section(0, 20, 600)};
    p.soils = {core::SoilMaterial{}};
    p.layers = {{.thickness = 8.0, .soil_idx = 0}, {.thickness = 30.0, .soil_idx = 0}};
    return p;
}

// Unwraps the optional that set_up returns. A missing value is recorded as a failure, and a
// default SetUp is handed back so that the caller can go on without reading an empty optional.
three_d::SetUp set_up_of(const core::Project& p) {
    const std::optional<three_d::SetUp> v = three_d::set_up({.project = &p});
    EXPECT_TRUE(v);
    return v.value_or(three_d::SetUp{});
}

// The expected values follow from turning by yaw first and tilting by pitch second. With d =
// y·cos(yaw) − x·sin(yaw), the screen gets x·cos(yaw) + y·sin(yaw) and z·cos(pitch) −
// d·sin(pitch), and the depth is z·sin(pitch) + d·cos(pitch). For (10, 0, 0) at 34° and 22°, d is
// −5.592, which gives 8.290, 2.095 and −5.185.
TEST(CanvasModel3dCamera, ProjectsOrthographicallyFromItsTwoAngles) {
    struct Case {
        double yaw, pitch;
        WorldPoint w;
        double sx, sy, depth;
    };
    const Case cases[] = {
        {0, 0, {3, 4, 5}, 3, 5, 4},
        {90, 0, {3, 4, 5}, 4, 5, -3},
        {34, 22, {0, 0, 100}, 0, 92.718385, 37.460659},
        {34, 22, {10, 0, 0}, 8.290376, 2.094773, -5.184746},
        {34, 22, {0, 10, 0}, 5.591929, -3.105629, 7.686703},
        {250, -88, {0, 0, 0}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const three_d::Projected t = Camera(c.yaw, c.pitch)(c.w);
        EXPECT_NEAR(t.point.x(), c.sx, 1e-6) << c.yaw << " " << c.pitch;
        EXPECT_NEAR(t.point.y(), c.sy, 1e-6) << c.yaw << " " << c.pitch;
        EXPECT_NEAR(t.depth, c.depth, 1e-6) << c.yaw << " " << c.pitch;
    }
    // Equal steps in depth are equally tall wherever they lie.
    const Camera cam(34, 22);
    const double step = cam(40, -7, 130).point.y() - cam(40, -7, 30).point.y();
    EXPECT_DOUBLE_EQ(step, cam(-5, 60, 100).point.y() - cam(-5, 60, 0).point.y());
    EXPECT_NEAR(step, 100 * std::cos(22 * std::numbers::pi / 180), 1e-9);
}

// Traces one chain of sizes in each unit system. In SI, 0.6 m × 12 gives 7.2, and a boost of 14 /
// 7.2 lifts it to the 14 units that a thin pile is drawn at. In US units px is 12 × 0.0254 =
// 0.3048 per inch, so 24 in gives 7.3152 before its own boost.
TEST(CanvasModel3dSetUp, ScalesWidensAndSizesTheBlockInBothUnitSystems) {
    const three_d::SetUp si = set_up_of(pile_in_clay());
    EXPECT_EQ(si.px, 12.0);
    EXPECT_EQ(si.ground_z, 12.0);
    EXPECT_EQ(si.tip_z, 240.0);
    ASSERT_EQ(si.widths_px.size(), 1U);
    EXPECT_DOUBLE_EQ(si.widths_px[0], 7.2);
    EXPECT_DOUBLE_EQ(si.maks, 7.2);
    EXPECT_DOUBLE_EQ(si.scale.boost, 14.0 / 7.2);
    EXPECT_DOUBLE_EQ(si.pw, 14.0);
    // Here the half block is 0.38 of the drawn pile length: 0.38 × 240 = 91.2, and 0.38 × 219.456
    // = 83.39328 for the US pile.
    EXPECT_DOUBLE_EQ(si.half_block, 91.2);

    core::Project us = pile_in_clay();
    us.options.units = "US";
    us.pile_total_length = 720.0;
    us.pile_head_above_ground = 0.0;
    us.sections = {round_section(0, 720, 24)};
    const three_d::SetUp v = set_up_of(us);
    EXPECT_DOUBLE_EQ(v.px, 0.3048);
    EXPECT_DOUBLE_EQ(v.tip_z, 219.456);
    EXPECT_DOUBLE_EQ(v.widths_px[0], 7.3152);
    EXPECT_NEAR(v.scale.boost, 1.913823, 1e-6);
    EXPECT_DOUBLE_EQ(v.pw, 14.0);
    EXPECT_DOUBLE_EQ(v.half_block, 83.39328);
    EXPECT_EQ(v.scale.to_m, 0.0254);
}

// The expected half block is the larger of 0.38 × drawn length and 3.5 × pw. For 15 m that is
// max(68.4, 84) = 84, for 10 m without sizes max(45.6, 42) = 45.6. Where no size can be read, pw
// is 12 and the boost stays 1.
TEST(CanvasModel3dSetUp, SectionSizesLengthsBatterAndSlope) {
    struct Case {
        const char* what;
        void (*change)(core::Project&);
        double pw, boost, half_block, total_len;
    };
    const Case cases[] = {
        {"a wide section", [](core::Project& p) { p.sections = {round_section(0, 20, 2000)}; }, 24.0, 1.0, 91.2, 20},
        {"no sizes", [](core::Project& p) { p.sections = {round_section(0, 20, 0)}; }, 12.0, 1.0, 91.2, 20},
        {"a text where a size belongs",
         [](core::Project& p) { p.sections[0].params.set("diameter", "wide"); }, 12.0, 1.0, 91.2, 20},
        {"the width when the diameter is 0 and the depth empty", [](core::Project& p) {
             p.sections[0].params.set("diameter", 0.0);
             p.sections[0].params.set("depth", "");
             p.sections[0].params.set("width", 2000.0);
         }, 24.0, 1.0, 91.2, 20},
        {"section lengths", [](core::Project& p) {
             // With a total length of 0 the sections' own length values are added, 10 + 5 = 15;
             // the 38 m of soil layers must not be used instead.
             p.pile_total_length = 0.0;
             p.sections = {round_section(0, 10, 2000), round_section(10, 15, 2000)};
             p.sections[0].params.set("length", 10.0);
             p.sections[1].params.set("length", 5.0);
         }, 24.0, 1.0, 84.0, 15},
        {"the soil's thickness", [](core::Project& p) {
             p.pile_total_length = 0.0;
             p.sections = {round_section(0, 10, 0)};
             p.layers = {{.thickness = 3.0}, {.thickness = 7.0}};
         }, 12.0, 1.0, 45.6, 10},
    };
    for (const Case& c : cases) {
        core::Project p = pile_in_clay();
        c.change(p);
        const three_d::SetUp v = set_up_of(p);
        EXPECT_DOUBLE_EQ(v.pw, c.pw) << c.what;
        EXPECT_DOUBLE_EQ(v.scale.boost, c.boost) << c.what;
        EXPECT_DOUBLE_EQ(v.half_block, c.half_block) << c.what;
        EXPECT_EQ(v.total_len, c.total_len) << c.what;
    }
    core::Project p = pile_in_clay();
    p.sections[0].params.set("width", 800.0);
    p.sections[0].params.set("diameter", 0.0);
    EXPECT_EQ(set_up_of(p).dims, std::vector<double>{800.0});
    p.pile_head_above_ground = -2.0;
    EXPECT_EQ(set_up_of(p).ground_z, -24.0) << "the ground above the head";

    // Both angles are stored in the project but have no effect until incl_batter_slope is set.
    // Until then the batter is 0 and the ground has just its two outer columns.
    p.pile_batter_angle = 10.0;
    p.ground_slope_angle = 20.0;
    three_d::SetUp v = set_up_of(p);
    EXPECT_EQ(v.bat, 0.0) << "batter and slope not included";
    EXPECT_FALSE(v.broken);
    EXPECT_EQ(v.columns, (std::vector<int>{-1, 1}));
    p.options.incl_batter_slope = true;
    v = set_up_of(p);
    EXPECT_DOUBLE_EQ(v.bat, 10.0 * std::numbers::pi / 180);
    EXPECT_FALSE(v.broken) << "the same angle on both sides";
    // The left side follows the common slope until it is enabled on its own. With 5° against 20°
    // the ground line has a break, and a middle column 0 joins −1 and 1.
    p.slope_left_enabled = true;
    p.ground_slope_angle_left = 5.0;
    v = set_up_of(p);
    EXPECT_TRUE(v.broken);
    EXPECT_EQ(v.columns, (std::vector<int>{-1, 0, 1}));
}

// Depths are 9 for one face, 5 for four and 1 for the last. The four equal ones must keep the
// order they were added in, so the stack holds far, soil, pile, water, the alpha 254 face and the
// holed one at positions 0 to 5. A sort that is not stable could put soil or water on the wrong
// side of the pile.
TEST(CanvasModel3dPainter, PaintsFarToNearKeepingTheOrderOfEqualDepths) {
    const Camera cam(0, 0);  // depth is world Y
    FaceList faces(cam);
    const QPen edge(Qt::black);
    const auto quad = [](double y) {
        return std::vector<WorldPoint>{{0, y, 0}, {10, y, 0}, {10, y, 10}, {0, y, 10}};
    };
    // The returned index is the place in the list of faces, not in the painted stack: soil is 0
    // here but ends up at position 1, above the far face.
    const std::size_t soil = faces.add(quad(5), edge, QBrush(QColor(0, 0, 255, 40)));
    const std::size_t far = faces.add(quad(9), edge, QBrush(QColor(0, 255, 0, 40)));
    const std::size_t pile = faces.add(quad(5), QPen(Qt::NoPen), QBrush(QColor(255, 0, 0)));
    const std::size_t water = faces.add(quad(5), edge, QBrush(QColor(0, 0, 255, 40)));  // as the soil face
    faces.add(quad(5), QPen(Qt::NoPen), QBrush(QColor(255, 0, 0, 254)));
    QPainterPath holed;
    holed.addRect(0, 0, 10, 10);
    // A path has no world points to take a mean from, so its depth is passed in; at 1.0 it is the
    // nearest face.
    faces.add_path(1.0, holed, edge, QBrush(Qt::gray));
    EXPECT_DOUBLE_EQ(faces.faces()[far].depth, 9.0) << "the mean depth of its points";
    QGraphicsScene scene;
    faces.paint(scene, {water});
    const QList<QGraphicsItem*> stack = scene.items(Qt::AscendingOrder);
    ASSERT_EQ(stack.size(), 6);
    const auto brush_of = [](QGraphicsItem* item) { return dynamic_cast<QAbstractGraphicsShapeItem*>(item)->brush(); };
    EXPECT_EQ(brush_of(stack[0]).color(), QColor(0, 255, 0, 40)) << "the farthest first";
    EXPECT_EQ(brush_of(stack[1]), faces.faces()[soil].brush) << "the soil face added first stays under the pile";
    EXPECT_NE(dynamic_cast<SolidFace*>(stack[2]), nullptr) << "an opaque face without pen";
    EXPECT_EQ(dynamic_cast<SolidFace*>(stack[4]), nullptr) << "alpha 254";
    EXPECT_EQ(dynamic_cast<SolidFace*>(stack[1]), nullptr) << "a visible pen";
    EXPECT_NE(dynamic_cast<QGraphicsPathItem*>(stack[5]), nullptr) << "a holed face is a path, nearest";
    for (int i = 0; i < stack.size(); ++i)
        EXPECT_EQ(stack[i]->data(DATA_WATER).isValid(), i == 3) << "the water face by its index, not its corners: " << i;
    EXPECT_EQ(pile, 2U);
}

TEST(CanvasModel3d, ABlankProjectOrOneWithoutLengthShowsAnEmptySceneAndKeepsTheFitPending) {
    core::Project blank = pile_in_clay();
    blank.is_blank_project = true;
    core::Project nothing;
    // The length has to be cleared by hand, since a project left at its defaults is drawn, as the
    // row for an empty project further down expects.
    nothing.pile_total_length = 0.0;
    for (const core::Project* p : {&blank, &nothing}) {
        QGraphicsScene scene;
        scene.addRect(0, 0, 5, 5);  // what the last drawing left
        const DrawOutput out = draw_model_3d(scene, {.project = p});
        EXPECT_TRUE(scene.items().isEmpty());
        EXPECT_TRUE(out.model_3d);
        EXPECT_FALSE(out.elevation_ruler) << "the rulers are off in 3D";
        EXPECT_FALSE(out.fit);
        EXPECT_TRUE(out.complete);
    }
}

TEST(CanvasModel3d, AFailurePartWayLeavesNoHalfDrawnSceneAndTheFitPending) {
    const core::Project p = pile_in_clay();
    for (const char* failing : {"soil", "pile", "paint", "silhouettes", "annotations"}) {
        three_d::set_step_probe_for_tests([failing](std::string_view name) {
            if (name == failing) throw core::ValueError("a step that fails");
        });
        QGraphicsScene scene;
        const DrawOutput out = draw_model_3d(scene, {.project = &p, .step = 10});
        // Cleared straight after the drawing, because the probe would otherwise go on throwing in
        // later drawings. The line is reached since draw_model_3d turns the exception into a
        // problem text.
        three_d::set_step_probe_for_tests(nullptr);
        EXPECT_TRUE(scene.items().isEmpty()) << failing;
        EXPECT_FALSE(out.complete) << failing;
        EXPECT_EQ(out.problem, QStringLiteral("The 3D model drawing is incomplete: ValueError: a step that fails")) << failing;
        EXPECT_FALSE(out.fit) << failing;
        EXPECT_TRUE(out.section_items.empty()) << failing;
        EXPECT_TRUE(out.triad_items.empty()) << failing;
        EXPECT_TRUE(out.model_3d) << failing;
    }
    // A section length that is no number, read when the pile has no length.
    core::Project text = p;
    // A total length of 0 sends the drawing to the section's length. A diameter given as text is
    // read as no size, but a length given as text ends the drawing.
    text.pile_total_length = 0.0;
    text.sections[0].params.set("length", "twenty");
    QGraphicsScene scene;
    const DrawOutput out = draw_model_3d(scene, {.project = &text});
    EXPECT_FALSE(out.complete);
    EXPECT_TRUE(out.problem.startsWith("The 3D model drawing is incomplete: ValueError")) << out.problem.toStdString();
    EXPECT_TRUE(scene.items().isEmpty());
}

TEST(CanvasModel3d, InputThatCannotBeDrawnAsItIsFallsBackAndStillDrawsTheModel) {
    struct Case {
        const char* what;
        void (*change)(core::Project&);
    };
    const Case cases[] = {
        {"texts where section sizes belong", [](core::Project& p) {
             p.sections[0].type_key = "steel_pipe";
             p.sections[0].params.set("diameter", "wide");
             p.sections[0].params.set("wall_thickness", "thin");
             p.sections.push_back(round_section(20, 25, 500));
             p.sections[1].type_key = "steel_box";
             p.sections[1].params.set("flange_thickness", "x");
             p.sections[1].params.set("depth_bottom", "deep");
         }},
        {"sections of zero span", [](core::Project& p) { p.sections = {round_section(0, 10, 0), round_section(10, 20, 0)}; }},
        {"sections of no or negative length", [](core::Project& p) {
             p.sections = {round_section(0, 0, 600), round_section(5, 2, 600)};
         }},
        {"a pile without sections", [](core::Project& p) { p.sections.clear(); }},
        {"section ends that are not numbers",
         [](core::Project& p) { p.sections = {round_section(std::nan(""), 4, 600), round_section(4, HUGE_VAL, 600)}; }},
        {"a layer of damaged thickness",
         [](core::Project& p) { p.layers.insert(p.layers.begin() + 1, {.thickness = std::nan(""), .soil_idx = 0}); }},
        {"a huge layer", [](core::Project& p) { p.layers.push_back({.thickness = 1e308}); }},
        {"a damaged batter", [](core::Project& p) {
             p.options.incl_batter_slope = true;
             p.pile_batter_angle = std::nan("");
         }},
        {"an empty project", [](core::Project& p) { p = core::Project{}; }},
        {"20 sections and 40 layers", [](core::Project& p) {
             p.sections.clear();
             for (int i = 0; i < 20; ++i) p.sections.push_back(round_section(i, i + 1, 900 - 10 * i));
             p.layers.clear();
             for (int i = 0; i < 40; ++i) p.layers.push_back({.thickness = 0.5, .soil_idx = i % 2 == 0 ? 0 : -1});
         }},
    };
    for (const Case& c : cases) {
        // At ±88° the view runs almost along the pile, and 240 units of depth shrink to
        // 240·cos(88°) = 8.4 on screen, so a flat rectangle could come out of the fit here.
        for (const double pitch : {88.0, -88.0, 22.0}) {
            core::Project p = pile_in_clay();
            c.change(p);
            QGraphicsScene scene;
            const DrawOutput out = draw_model_3d(scene, {.project = &p, .step = 10, .camera = {137.0, pitch}});
            EXPECT_TRUE(out.complete) << c.what << ": " << out.problem.toStdString();
            EXPECT_TRUE(test::all_finite(scene)) << c.what;
            ASSERT_TRUE(out.fit) << c.what;
            EXPECT_FALSE(out.fit->rect.isEmpty()) << c.what << " " << pitch;
        }
    }
    core::Project many = pile_in_clay();
    // Picks the row of 20 sections by its place in the table, so a row added before it shifts the
    // index.
    cases[9].change(many);
    QGraphicsScene scene;
    const DrawOutput out = draw_model_3d(scene, {.project = &many});
    EXPECT_EQ(out.section_items.size(), 20U);
}

// A length of 1e308 is finite, but 12 units per metre take it past the largest double, about
// 1.8e308, to infinity; −HUGE_VAL is infinite from the start. A soil layer of 1e308 still allows a
// drawing, while a pile length or head height like that does not.
TEST(CanvasModel3d, APileTooLargeToDrawIsReportedInsteadOfDrawnAtInfinity) {
    for (const auto& [length, head, diameter] : {std::tuple{1e308, 0.0, 600.0}, {20.0, 1e308, 600.0}, {20.0, -HUGE_VAL, 600.0}}) {
        core::Project p = pile_in_clay();
        p.pile_total_length = length;
        p.pile_head_above_ground = head;
        p.sections[0].params.set("diameter", diameter);
        QGraphicsScene scene;
        const DrawOutput out = draw_model_3d(scene, {.project = &p});
        EXPECT_FALSE(out.complete) << length << " " << head;
        EXPECT_TRUE(out.problem.contains("too large or not a number")) << out.problem.toStdString();
        EXPECT_TRUE(scene.items().isEmpty());
        EXPECT_FALSE(out.fit);
    }
}

// The report figures draw the same model off screen: no view, no widget.
TEST(CanvasModel3d, TheFigureOfAReportIsDrawnWithoutAnyWidget) {
    const core::Project p = pile_in_clay();
    QGraphicsScene scene;
    const DrawOutput out = draw_model_3d(scene, {.project = &p});
    ASSERT_TRUE(out.fit);
    QImage image(1000, 650, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        // The painter has a block of its own so that it has finished with the image before the
        // image is checked.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The fitted rectangle centred on the picture, as a view shows it.
        const QSizeF drawn = out.fit->rect.size().scaled(QSizeF(1000, 650), Qt::KeepAspectRatio);
        // The spare space is halved between the two sides. A fitted rectangle of 400 × 650 keeps
        // its size and starts at x = (1000 − 400) / 2 = 300, y = 0.
        const QRectF target(QPointF((1000 - drawn.width()) / 2, (650 - drawn.height()) / 2), drawn);
        scene.render(&painter, target, out.fit->rect, Qt::KeepAspectRatio);
    }
    EXPECT_TRUE(test::saved_and_drawn(image, QStringLiteral("canvas_3d_report_figure")));
}

}  // namespace
}  // namespace kelvara::drawing::canvas
