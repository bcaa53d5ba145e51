// Pictures of the canvas drawings in the build's screens folder, for a
// person to look at after a build: the 2D schematic of every example
// project, a battered pile on sloping ground on the loading step, and the
// result panels and the schematic's internal-force diagram after a run.
#include <QDir>

#include "canvas_test_support.h"
#include "core/batch/batch.h"
#include "core/runs/runs.h"
#include "drawing/canvas/materials.h"
#include "drawing/canvas/result_panels.h"
#include "drawing/canvas/schematic.h"

namespace kelvara::drawing::canvas {
namespace {

using test::picture;
using test::saved_and_drawn;

core::Project canvas_screens_example(const char* name) {
    return core::batch::load_project(
        QDir::cleanPath(QStringLiteral(KELVARA_RESOURCES "/../examples/") + QString::fromLatin1(name)).toStdString());
}

TEST(CanvasScreens, TheSchematicOfEveryExampleProject) {
    for (const char* name : {"soft_clay_pile", "layered_sand_clay", "rc_pile_nonlinear", "lrfd_pipe", "special_analyses"}) {
        const core::Project p = canvas_screens_example((std::string(name) + ".kelv").c_str());
        QGraphicsScene scene;
        const DrawOutput out = draw_schematic(scene, {.project = &p, .step = 3});
        EXPECT_TRUE(out.complete) << name << ": " << out.problem.toStdString();
        ASSERT_TRUE(out.fit) << name;
        EXPECT_TRUE(saved_and_drawn(picture(scene, out), QStringLiteral("canvas_2d_") + QString::fromLatin1(name))) << name;
    }
}

TEST(CanvasScreens, ABatteredPileOnSlopingGroundWithItsLoads) {
    core::Project p = canvas_screens_example("layered_sand_clay.kelv");
    p.options.incl_batter_slope = true;
    p.pile_batter_angle = 12.0;
    p.ground_slope_angle = 15.0;
    p.slope_left_enabled = true;
    p.ground_slope_angle_left = 5.0;
    p.pile_head_above_ground = 2.0;
    p.distributed_loads = {{.x_top = 1.0, .w_top = 10.0, .x_bottom = 8.0, .w_bottom = -6.0}};
    p.concentrated_loads = {{.depth = 12.0, .lateral = 40.0, .moment = -20.0}};
    p.soil_movements = {{.depth = 14.0, .movement = 5.0}, {.depth = 18.0, .movement = 12.0}};
    QGraphicsScene scene;
    const DrawOutput out = draw_schematic(scene, {.project = &p, .step = 10, .loading = {.head_row = 2}});
    EXPECT_TRUE(out.complete);
    EXPECT_TRUE(saved_and_drawn(picture(scene, out), QStringLiteral("canvas_2d_batter_slope_loads")));
    // Closer, as the loading panel keeps the loads in view: the load zone
    // with every load item.
    ASSERT_TRUE(out.load_zone);
    QRectF zone = *out.load_zone;
    for (const QGraphicsItem* item : test::items_with(scene, DATA_LOAD)) zone |= item->sceneBoundingRect();
    DrawOutput closer = out;
    closer.fit = FitRequest{zone.adjusted(-10, -10, 10, 10)};
    EXPECT_TRUE(saved_and_drawn(picture(scene, closer), QStringLiteral("canvas_2d_loads_closeup")));
}

TEST(CanvasScreens, ResultPanelsAndTheInternalForceDiagramAfterARun) {
    core::Project p = canvas_screens_example("soft_clay_pile.kelv");
    const core::runs::RunAllResult run = core::runs::run_all(p);
    ASSERT_FALSE(run.results.empty());
    {
        QGraphicsScene scene;
        const DrawInput in{.project = &p, .results = &run.results, .view_size = QSizeF(1400, 700)};
        const DrawOutput out = draw_result_panels(scene, in);
        EXPECT_TRUE(out.complete);
        EXPECT_TRUE(saved_and_drawn(picture(scene, out, 1400, 700), QStringLiteral("canvas_result_panels")));
    }
    {
        QGraphicsScene scene;
        const DrawInput in{.project = &p, .results = &run.results, .result_kinds = {"moment"}, .step = 14};
        const DrawOutput out = draw_schematic(scene, in);
        EXPECT_TRUE(out.complete);
        EXPECT_TRUE(saved_and_drawn(picture(scene, out), QStringLiteral("canvas_2d_moment_diagram")));
    }
}

}  // namespace
}  // namespace kelvara::drawing::canvas
