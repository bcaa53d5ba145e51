// The drawing's screen-size labels at every scale of the view: clear of
// each other and of the triad and the section badges where the view shows
// the drawing small, where its drawing put them where the view is large
// enough, and back there when the view grows again; in a canvas zoomed out
// and on the picture the PNG export makes.
#include <QApplication>
#include <QGraphicsLineItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsScene>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "canvas_test_support.h"
#include "support/label_collisions.h"
#include "drawing/canvas/canvas_text.h"
#include "drawing/canvas/label_spacing.h"
#include "drawing/canvas/materials.h"
#include "drawing/canvas/three_d/model_3d.h"
#include "drawing/canvas/schematic.h"
#include "ui/main_window/canvas_view.h"

namespace kelvara::drawing::canvas {
namespace {

// A pile through three thin layers with the water table among them: the
// layer labels, the water table's, the pile head's and the badge crowd
// together on a small view.
core::Project crowded_project() {
    core::Project p;
    p.pile_total_length = 12.0;
    core::Section s;
    s.type_key = "round_concrete";
    s.top = 0.0;
    s.bottom = 12.0;
    s.params.set("diameter", 600.0);
    p.sections = {s};
    p.soils = {core::SoilMaterial{}, core::SoilMaterial{}};
    p.layers = {{.thickness = 0.5, .soil_idx = 0}, {.thickness = 0.5, .soil_idx = 1}, {.thickness = 20.0, .soil_idx = 0}};
    p.water_table_depth = 0.8;
    return p;
}

using kelvara::testing::label_collisions;

std::vector<QPointF> label_places(const QGraphicsScene& scene) {
    std::vector<QPointF> out;
    for (const QGraphicsItem* item : test::items_with(scene, DATA_SPACED_LABEL, true)) out.push_back(item->pos());
    return out;
}

using Builder = DrawOutput (*)(QGraphicsScene&, const DrawInput&);

TEST(LabelSpacing, LabelsStandClearAtEveryScaleAndWhereDrawnWhereTheViewHoldsThem) {
    const core::Project p = crowded_project();
    for (const auto& [what, build] : {std::pair<const char*, Builder>{"2D", draw_schematic}, {"3D", draw_model_3d}}) {
        SCOPED_TRACE(what);
        QGraphicsScene scene;
        build(scene, {.project = &p, .step = 3});
        const std::vector<QPointF> drawn = label_places(scene);
        ASSERT_GE(drawn.size(), 4u);
        // Unspaced, a small view runs the labels together.
        EXPECT_FALSE(label_collisions(scene, 0.25).empty());
        for (const double scale : {0.25, 0.5, 1.0, 2.0}) {
            SCOPED_TRACE(scale);
            space_labels(scene, scale);
            for (const auto& [a, b] : label_collisions(scene, scale))
                ADD_FAILURE() << a.toStdString() << " touches " << b.toStdString();
        }
        // Large enough, every label where its drawing put it.
        EXPECT_FALSE(space_labels(scene, 40.0));
        EXPECT_EQ(label_places(scene), drawn);
    }
}

TEST(LabelSpacing, ACanvasZoomedOutKeepsItsLabelsApart) {
    const core::Project p = crowded_project();
    QGraphicsScene scene;
    draw_schematic(scene, {.project = &p, .step = 3});
    ui::main_window::CanvasView view(&scene);
    view.set_elev_ruler(0.0);
    view.resize(320, 240);
    view.show();
    view.fit_now();
    for (int step = 0; step < 4; ++step) {
        view.zoom_by(0.7);
        QApplication::processEvents();
        SCOPED_TRACE(view.zoom_factor());
        // Clear of each other and of the origin marker the view draws.
        ASSERT_EQ(view.label_marks().size(), 1u);
        for (const auto& [a, b] : label_collisions(scene, view.zoom_factor(), {}, view.label_marks()))
            ADD_FAILURE() << a.toStdString() << " touches " << b.toStdString();
    }
}


// A pile through thin layers over a thick one, the water table near the
// head: at every scale of the view, each layer's label shown keeps its top
// within its own layer's band (wholly inside where the band holds it), and
// the pile head's label stays at the head's level, beside neither the
// water table nor a layer it does not name.
TEST(LabelSpacing, LayerLabelsKeepToTheirLayersAndTheHeadsToItsLevel) {
    core::Project p = crowded_project();
    p.layers = {{.thickness = 0.5, .soil_idx = 0}, {.thickness = 0.4, .soil_idx = 1},
                {.thickness = 0.6, .soil_idx = 0}, {.thickness = 20.0, .soil_idx = 1}};
    p.water_table_depth = 0.6;
    QGraphicsScene scene;
    draw_schematic(scene, {.project = &p, .step = 13});
    // The layers' bands in the scene, top to bottom.
    std::vector<std::pair<double, double>> bands;
    for (const QGraphicsItem* face : test::items_with(scene, DATA_MATERIAL, QStringLiteral("soil"))) {
        const QRectF r = static_cast<const QGraphicsPolygonItem*>(face)->polygon().boundingRect();
        bands.emplace_back(r.top(), r.bottom());
    }
    std::sort(bands.begin(), bands.end());
    ASSERT_EQ(bands.size(), 4u);
    const QGraphicsItem* head = nullptr;
    for (const QGraphicsItem* item : test::items_with(scene, DATA_SPACED_LABEL, true))
        if (dynamic_cast<const CanvasText*>(item)->text().startsWith(QStringLiteral("Pile head"))) head = item;
    ASSERT_NE(head, nullptr);
    const double head_y = head->pos().y();
    for (const double scale : {0.25, 0.5, 1.0, 2.0, 4.0, 8.0}) {
        SCOPED_TRACE(scale);
        space_labels(scene, scale);
        int shown = 0;
        for (const QGraphicsItem* item : test::items_with(scene, DATA_SPACED_LABEL, true)) {
            const auto* t = dynamic_cast<const CanvasText*>(item);
            if (!t->isVisible() || !t->text().startsWith(u'L')) continue;
            ++shown;
            const std::size_t i = static_cast<std::size_t>(t->text().mid(1, t->text().indexOf(u':') - 1).toInt() - 1);
            ASSERT_LT(i, bands.size());
            const auto [top, bottom] = bands[i];
            // In the view's pixels: its text's height is at screen size.
            const double h = t->boundingRect().height();
            const double at = t->pos().y() * scale;
            EXPECT_GE(at, top * scale - 0.01) << t->text().toStdString();
            EXPECT_LE(at, std::max(top * scale + 3.0 * scale, bottom * scale - h) + 0.01)
                << t->text().toStdString() << " below its layer's band";
        }
        EXPECT_GT(shown, 0);
        EXPECT_DOUBLE_EQ(head->pos().y(), head_y) << "the pile head's label left the head's level";
        EXPECT_TRUE(head->isVisible());
        for (const auto& [a, b] : label_collisions(scene, scale))
            ADD_FAILURE() << a.toStdString() << " touches " << b.toStdString();
    }
    // The 3D view's pile head label keeps to the head's level too.
    QGraphicsScene model;
    draw_model_3d(model, {.project = &p, .step = 13});
    const QGraphicsItem* head_3d = nullptr;
    for (const QGraphicsItem* item : test::items_with(model, DATA_SPACED_LABEL, true))
        if (dynamic_cast<const CanvasText*>(item)->text().startsWith(QStringLiteral("Pile head"))) head_3d = item;
    ASSERT_NE(head_3d, nullptr);
    const double head_3d_y = head_3d->pos().y();
    for (const double scale : {0.25, 0.5, 1.0, 2.0}) {
        space_labels(model, scale);
        EXPECT_DOUBLE_EQ(head_3d->pos().y(), head_3d_y) << "3D, at " << scale;
        for (const auto& [a, b] : label_collisions(model, scale))
            ADD_FAILURE() << "3D, at " << scale << ": " << a.toStdString() << " touches " << b.toStdString();
    }
}

// In a view that shows only part of the scene (the canvas, the PNG
// export's picture), at every scale: each label whole inside that part and
// clear of the others; a layer's label in its layer's band, or below it
// with a line from the label to the band where the band has no room; and
// once the view holds them apart again, no such line left.
TEST(LabelSpacing, InARoomLabelsStayWholeAndThoseLedAwayHaveALineToTheirBand) {
    core::Project p = crowded_project();
    p.layers = {{.thickness = 0.2, .soil_idx = 0}, {.thickness = 0.1, .soil_idx = 1},
                {.thickness = 0.1, .soil_idx = 0}, {.thickness = 20.0, .soil_idx = 1}};
    p.water_table_depth = 0.25;
    QGraphicsScene scene;
    draw_schematic(scene, {.project = &p, .step = 3});
    bool any_led = false;
    for (const double scale : {0.5, 1.0, 2.0}) {
        SCOPED_TRACE(scale);
        // The drawing's width and a little more, as a narrow canvas shows it.
        const QRectF room(0.0, -40.0 * scale, 400.0 * scale + 120.0, 600.0 * scale);
        space_labels(scene, scale, 1.0, {}, room);
        int shown = 0;
        for (const QGraphicsItem* item : test::items_with(scene, DATA_SPACED_LABEL, true)) {
            const auto* t = dynamic_cast<const CanvasText*>(item);
            if (!t->isVisible()) continue;
            ++shown;
            const QRectF at = t->boundingRect().translated(t->pos() * scale);
            EXPECT_TRUE(room.contains(at)) << t->text().toStdString() << " cut by the room";
            const QVariant band = t->data(DATA_LABEL_BAND);
            if (!band.isValid() || !t->text().startsWith(u'L')) continue;
            const double top = band.toPointF().x() * scale;
            const double bottom = band.toPointF().y() * scale;
            if (at.top() <= std::max(top, bottom - at.height()) + 0.01) continue;
            // The layer's part of the soil block.
            const QRectF layer = t->data(DATA_LABEL_AREA).toRectF();
            ASSERT_FALSE(layer.isEmpty()) << t->text().toStdString();
            bool led = false;
            for (const QGraphicsItem* leader : test::items_with(scene, DATA_LABEL_LEADER, true)) {
                const QLineF line = static_cast<const QGraphicsLineItem*>(leader)->line();
                led = led || (at.adjusted(-1, -1, 1, 1).contains(line.p1() * scale) &&
                              layer.adjusted(-0.01, -0.01, 0.01, 0.01).contains(line.p2()));
            }
            EXPECT_TRUE(led) << t->text().toStdString() << " below its band, with no line to it";
            any_led = any_led || led;
        }
        EXPECT_GE(shown, 5);
        for (const auto& [a, b] : label_collisions(scene, scale))
            ADD_FAILURE() << a.toStdString() << " touches " << b.toStdString();
    }
    EXPECT_TRUE(any_led) << "no label was led at any scale";
    space_labels(scene, 40.0);
    EXPECT_TRUE(test::items_with(scene, DATA_LABEL_LEADER, true).empty());
}

}  // namespace
}  // namespace kelvara::drawing::canvas
