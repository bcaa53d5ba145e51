// The 3D view drawn for a picture of a given size (a report figure): layers
// that show apart at that size are drawn as the view draws them, each its
// own slab and label, and runs of layers too thin to show apart are one
// slab each, no more slabs than the picture has pixels down its side, over
// the same block.
#include <QGraphicsPolygonItem>
#include <QGraphicsScene>
#include <gtest/gtest.h>

#include <vector>

#include "drawing/canvas/canvas_text.h"
#include "drawing/canvas/three_d/model_3d.h"

namespace kelvara::drawing::canvas {
namespace {

core::Project layered(int count, double thickness) {
    core::Project p;
    p.pile_total_length = 30.0;
    core::Section s;
    s.type_key = "round_concrete";
    s.top = 0.0;
    s.bottom = 30.0;
    s.params.set("diameter", 900.0);
    p.sections = {s};
    p.soils = {core::SoilMaterial{}, core::SoilMaterial{}, core::SoilMaterial{}};
    for (int i = 0; i < count; ++i) p.layers.push_back({.thickness = thickness, .soil_idx = i % 3});
    return p;
}

struct Drawn {
    std::vector<QPolygonF> faces;
    QRectF extent;
    std::vector<QString> labels;
};

Drawn drawn(const core::Project& p, std::optional<int> picture) {
    QGraphicsScene scene;
    DrawInput in{.project = &p, .step = 0};
    in.picture_long_side = picture;
    EXPECT_TRUE(draw_model_3d(scene, in).complete);
    Drawn out;
    for (const QGraphicsItem* item : scene.items(Qt::AscendingOrder)) {
        if (const auto* face = dynamic_cast<const QGraphicsPolygonItem*>(item)) {
            out.faces.push_back(face->polygon());
            out.extent |= face->polygon().boundingRect();
        }
        if (const auto* text = dynamic_cast<const CanvasText*>(item)) out.labels.push_back(text->text());
    }
    return out;
}

TEST(Model3dForAPicture, LayersThatShowApartAreDrawnAsTheViewDrawsThem) {
    for (const auto& [count, thickness] : {std::pair{3, 4.0}, std::pair{40, 0.75}}) {
        SCOPED_TRACE(count);
        const core::Project p = layered(count, thickness);
        const Drawn view = drawn(p, std::nullopt);
        const Drawn picture = drawn(p, 1500);
        EXPECT_EQ(picture.faces, view.faces);
        EXPECT_EQ(picture.labels, view.labels);
    }
}

TEST(Model3dForAPicture, RunsOfLayersTooThinToShowApartAreOneSlabEach) {
    const core::Project p = layered(5000, 0.02);
    const Drawn view = drawn(p, std::nullopt);
    const Drawn picture = drawn(p, 1500);
    // A slab has five faces or more; the view draws every layer's.
    ASSERT_GT(view.faces.size(), 5u * 5000u);
    EXPECT_LT(picture.faces.size(), 5u * 1500u + (view.faces.size() - 5u * 5000u));
    EXPECT_EQ(picture.extent, view.extent);
    EXPECT_LT(picture.labels.size(), 100u) << "layers too thin to show are named";
}

}  // namespace
}  // namespace kelvara::drawing::canvas
