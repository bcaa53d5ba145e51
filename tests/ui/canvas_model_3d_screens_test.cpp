// Pictures of the 3D model view in the build's screens folder, for a person
// to look at after a build: every example project from the default camera
// and from two others, a battered pile on sloping ground with its loads,
// the internal-force diagram after a run, and the off-screen figure the
// reports take, drawn without any widget.
#include <QDir>
#include <QImage>
#include <QPainter>

#include "canvas_test_support.h"
#include "core/batch/batch.h"
#include "core/runs/runs.h"
#include "drawing/canvas/three_d/model_3d.h"

namespace kelvara::drawing::canvas {
namespace {

using test::picture;
using test::saved_and_drawn;

// Draws each project into a scene of its own with draw_model_3d, expects the output to report
// itself complete, and hands the rendered picture to saved_and_drawn under a name that tells the
// case. The first test loads the stored examples as they are; two others build on mixed_pile,
// which loads an example and replaces its sections, slopes and loads. For a close-up the same
// scene is rendered again with a copy of the output whose fit is narrowed to the pile's sections.
// The last test has to run the analysis first, because the diagram is drawn from its results.
core::Project example(const char* name) {
    return core::batch::load_project(
        QDir::cleanPath(QStringLiteral(KELVARA_RESOURCES "/../examples/") + QString::fromLatin1(name)).toStdString());
}

TEST(CanvasModel3dScreens, EveryExampleProjectFromThreeCameras) {
    struct View {
        const char* name;
        CameraAngles3d camera;
    };
    // Angles are yaw, then pitch; the empty braces leave the camera at its own defaults. Five
    // projects by three views give fifteen pictures, such as canvas_3d_soft_clay_pile_side.
    const View views[] = {{"default", {}}, {"side", {0.0, 0.0}}, {"steep", {250.0, 70.0}}};
    for (const char* name : {"soft_clay_pile", "layered_sand_clay", "rc_pile_nonlinear", "lrfd_pipe", "special_analyses"}) {
        const core::Project p = example((std::string(name) + ".kelv").c_str());
        for (const View& v : views) {
            QGraphicsScene scene;
            const DrawOutput out = draw_model_3d(scene, {.project = &p, .step = 3, .camera = v.camera});
            EXPECT_TRUE(out.complete) << name << ": " << out.problem.toStdString();
            // An incomplete drawing is recorded and the loop goes on, but a missing fit ends the
            // test, so the pictures still to come are not written.
            ASSERT_TRUE(out.fit) << name;
            EXPECT_TRUE(saved_and_drawn(picture(scene, out),
                                        QStringLiteral("canvas_3d_%1_%2").arg(QString::fromLatin1(name),
                                                                             QString::fromLatin1(v.name))))
                << name << " " << v.name;
        }
    }
}

core::Section canvas_model_3d_screens_section(const char* type, double top, double bottom, core::Map params) {
    core::Section s;
    s.type_key = type;
    s.top = top;
    s.bottom = bottom;
    s.params = std::move(params);
    return s;
}

// Sections of every kind of outline down a battered pile on ground that
// slopes differently on its two sides, with loads of every family.
core::Project mixed_pile() {
    core::Project p = example("layered_sand_clay.kelv");
    // The ground angles below count only while this option is on, so the short-pile test can turn
    // it off and leave them set.
    p.options.incl_batter_slope = true;
    p.pile_batter_angle = 12.0;
    p.ground_slope_angle = 15.0;
    p.slope_left_enabled = true;
    p.ground_slope_angle_left = 5.0;
    p.pile_head_above_ground = 2.0;
    // The sections abut, each top being the bottom before it, from 0 down to 30. The last one
    // narrows from 900 to 450, which brings a taper into the picture.
    p.sections = {
        canvas_model_3d_screens_section("steel_pipe", 0, 6, {{"diameter", core::Value(1500.0)}, {"wall_thickness", core::Value(150.0)}}),
        canvas_model_3d_screens_section("steel_box", 6, 11, {{"depth", core::Value(1100.0)}, {"flange_width", core::Value(800.0)},
                                     {"flange_thickness", core::Value(120.0)}, {"web_thickness", core::Value(90.0)}}),
        canvas_model_3d_screens_section("steel_h_weak", 11, 16, {{"depth", core::Value(700.0)}, {"flange_width", core::Value(600.0)}}),
        canvas_model_3d_screens_section("rect_concrete", 16, 22, {{"width", core::Value(800.0)}, {"depth", core::Value(600.0)}}),
        canvas_model_3d_screens_section("round_concrete", 22, 30, {{"diameter", core::Value(900.0)}, {"diameter_bottom", core::Value(450.0)}}),
    };
    // The two ends have opposite signs, so the load changes sides: a straight line from 10 at 1.0
    // to -6 at 8.0 crosses zero at 5.375.
    p.distributed_loads = {{.x_top = 1.0, .w_top = 10.0, .x_bottom = 8.0, .w_bottom = -6.0}};
    p.concentrated_loads = {{.depth = 12.0, .lateral = 40.0, .moment = -20.0}};
    p.soil_movements = {{.depth = 14.0, .movement = 5.0}, {.depth = 18.0, .movement = 12.0}};
    return p;
}

TEST(CanvasModel3dScreens, ABatteredPileOfMixedSectionsOnSlopingGroundWithItsLoads) {
    const core::Project p = mixed_pile();
    // std::pair deduces const char* for both names, so the list has one element type although the
    // literals differ in length.
    for (const auto& [name, camera] : {std::pair{"default", CameraAngles3d{}}, std::pair{"below", CameraAngles3d{120.0, -30.0}}}) {
        QGraphicsScene scene;
        const DrawOutput out = draw_model_3d(scene, {.project = &p, .step = 10, .camera = camera});
        EXPECT_TRUE(out.complete) << out.problem.toStdString();
        EXPECT_TRUE(saved_and_drawn(picture(scene, out), QStringLiteral("canvas_3d_mixed_sections_") + QString::fromLatin1(name)));
        // Closer, on the pile's sections.
        QRectF pile;
        // Uniting with a null rectangle gives the other one, so the scene's origin is not drawn
        // into the bounds. With no section items the rectangle would stay null and the close-up
        // would show a 20 by 20 square around the origin.
        for (const auto& [item, index] : out.section_items) pile |= item->sceneBoundingRect();
        // Only the fit differs in the copy; the scene is not drawn again.
        DrawOutput closer = out;
        closer.fit = FitRequest{pile.adjusted(-10, -10, 10, 10)};
        EXPECT_TRUE(saved_and_drawn(picture(scene, closer), QStringLiteral("canvas_3d_mixed_sections_closeup_") +
                                                                QString::fromLatin1(name)));
    }
}

TEST(CanvasModel3dScreens, TheOutlinesOfEveryShapeOnAShortPile) {
    core::Project p = mixed_pile();
    p.options.incl_batter_slope = false;
    p.pile_head_above_ground = 0.0;
    p.pile_total_length = 10.0;
    const double tops[] = {0, 2, 4, 6, 8};
    // tops has exactly five entries, one for each section of mixed_pile. The sixth section is
    // therefore added after this loop, since tops[5] would be read past the end. The sections
    // become 0 to 2, 2 to 4 and so on to 10.
    for (std::size_t i = 0; i < p.sections.size(); ++i) {
        p.sections[i].top = tops[i];
        p.sections[i].bottom = tops[i] + 2;
    }
    p.sections.push_back(canvas_model_3d_screens_section("steel_c", 10, 11, {{"depth", core::Value(900.0)}, {"flange_width", core::Value(500.0)}}));
    // Lengthened from 10 so that the pile reaches the bottom of the section just added, at 11.
    p.pile_total_length = 11.0;
    QGraphicsScene scene;
    const DrawOutput out = draw_model_3d(scene, {.project = &p, .step = 3, .camera = {20.0, 35.0}});
    EXPECT_TRUE(out.complete);
    QRectF pile;
    for (const auto& [item, index] : out.section_items) pile |= item->sceneBoundingRect();
    DrawOutput closer = out;
    closer.fit = FitRequest{pile.adjusted(-10, -10, 10, 10)};
    EXPECT_TRUE(saved_and_drawn(picture(scene, closer), QStringLiteral("canvas_3d_outlines")));
}

TEST(CanvasModel3dScreens, TheInternalForceDiagramAfterARun) {
    core::Project p = example("layered_sand_clay.kelv");
    const core::runs::RunAllResult run = core::runs::run_all(p);
    ASSERT_FALSE(run.results.empty());
    QGraphicsScene scene;
    // The input only points at the project and the results, so both must outlive this call.
    const DrawOutput out =
        draw_model_3d(scene, {.project = &p, .results = &run.results, .result_kinds = {"moment"}, .step = 14});
    EXPECT_TRUE(out.complete);
    EXPECT_TRUE(saved_and_drawn(picture(scene, out), QStringLiteral("canvas_3d_moment_diagram")));
}

}  // namespace
}  // namespace kelvara::drawing::canvas
