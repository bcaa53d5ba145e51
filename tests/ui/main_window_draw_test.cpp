/*
 * Checks how the window turns its state into drawings: which hook runs in 2D and in 3D, what a
 * scene builder is given, what becomes of its output and when a redraw is posted. Zoom, load
 * flags, theme colours and the fit of the canvas are covered as well. The hooks are passed in when
 * the window is built, and they count or record their calls. Since set_3d() draws by itself, tests
 * that count calls clear the record just before the action they measure.
 */
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include <QAction>
#include <QPixmap>
#include <QApplication>
#include <QCoreApplication>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QResizeEvent>
#include <gtest/gtest.h>

#include "core/runs/load_case_result.h"
#include "core/runs/load_scope.h"
#include "main_window_hook_counters.h"
#include "ui/common/icons.h"
#include "ui/main_window/canvas_view.h"
#include "ui/main_window/main_window.h"
#include "ui/panels/base/placeholder_panel.h"
#include "ui_test_support.h"

namespace kelvara::ui::main_window {
namespace {

using hook_counters::HookCalls;

class DrawTest : public ::testing::Test {
protected:
    DrawTest() : calls(std::make_shared<HookCalls>()), win(hook_counters::counting_parts(calls)) {}
    // Overwrites the shared counters in place. Pointing calls at a new object would leave the
    // window's hooks counting in the old one.
    void reset() { *calls = HookCalls{}; }

    // Declared before win because the constructor passes it to counting_parts(), and members are
    // initialised in the order of their declaration.
    std::shared_ptr<HookCalls> calls;
    MainWindow win;
};

TEST_F(DrawTest, ThreeDModeDrawsOnlyTheThreeDViewWhateverTheStep) {
    win.step_popups().set_active(Step::sections, false);
    win.view().set_3d(true);
    reset();
    win.view().draw();
    EXPECT_EQ(calls->draw_3d, 1);
    EXPECT_EQ(calls->draw[2], 0);
    EXPECT_EQ(calls->draw_geometry, 0);
    EXPECT_TRUE(win.view().canvas()->model_3d);
}

TEST_F(DrawTest, TwoDModeUsesTheStepsDrawHookOrTheModelDrawing) {
    // Set to the wrong value on purpose, so that the check below shows draw() clearing it and not
    // merely a default.
    win.view().canvas()->model_3d = true;
    reset();
    win.view().draw();  // step 0 has no hook
    EXPECT_EQ(calls->draw_geometry, 1);
    EXPECT_FALSE(win.view().canvas()->model_3d);
    win.step_popups().set_active(Step::soil_params, false);
    reset();
    win.view().draw();
    // The counters are indexed by step, 4 being soil_params. A step that has its own hook replaces
    // the model drawing, so draw_geometry stays at zero.
    EXPECT_EQ(calls->draw[4], 1);
    EXPECT_EQ(calls->draw_geometry, 0);
}

// A Geometry panel whose drawing fails.
class FailingDrawPanel : public panels::PlaceholderPanel {
public:
    explicit FailingDrawPanel(panels::PanelHost& host) : PlaceholderPanel(Step::geometry, host, true) {}
    drawing::canvas::DrawOutput draw(QGraphicsScene&, const drawing::canvas::DrawInput&) override {
        throw std::runtime_error("2d broke");
    }
};

TEST(DrawDispatch, AFailingDrawingIsLoggedOncePerCallAndNeverReachesTheCaller) {
    WindowParts parts;
    // Only the Geometry panel and the 3D builder are replaced here, one failing drawing for each
    // mode.
    parts.panels[Step::geometry] = [](panels::PanelHost& host) { return std::make_unique<FailingDrawPanel>(host); };
    parts.drawings.model_3d = [](QGraphicsScene&, const drawing::canvas::DrawInput&) -> drawing::canvas::DrawOutput {
        throw std::runtime_error("3d broke");
    };
    MainWindow win(std::move(parts));
    win.step_popups().set_active(Step::geometry, false);
    // Capturing starts after the window is built and the step is set, so the two lines expected
    // below come from the two calls that follow.
    hook_counters::LogCapture log;
    EXPECT_NO_THROW(win.view().draw());
    EXPECT_NO_THROW(win.view().set_3d(true));  // draws the 3D view
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("draw() panel 'geometry' gagal"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("2d broke"), std::string::npos);
    EXPECT_NE(lines[1].find("draw() mode 3D gagal"), std::string::npos) << lines[1];
}

// The canvas' drawings are scene builders of const inputs: what they read
// comes from the document, the active step and the camera, and what they
// hand back (section items, the fit) the window applies to its view.
TEST(DrawInputs, TheSceneBuildersReadTheDocumentTheStepAndTheCamera) {
    // Declared before the window because its builders hold this vector by reference, so it must
    // outlive them.
    std::vector<drawing::canvas::DrawInput> seen;
    WindowParts parts;
    parts.drawings.model_2d = [&seen](QGraphicsScene& scene, const drawing::canvas::DrawInput& in) {
        seen.push_back(in);
        scene.clear();  // as every scene builder starts
        drawing::canvas::DrawOutput out;
        // The scene owns the rectangle. The pointer handed back in section_items is good only
        // until the scene is cleared again.
        QGraphicsItem* bar = scene.addRect(QRectF(0, 0, 10, 40));
        out.section_items.emplace_back(bar, 3);
        out.fit = drawing::canvas::FitRequest{QRectF(0, 0, 10, 40), false};
        return out;
    };
    parts.drawings.model_3d = [&seen](QGraphicsScene&, const drawing::canvas::DrawInput& in) {
        seen.push_back(in);
        return drawing::canvas::DrawOutput{};
    };
    MainWindow win(std::move(parts));
    test::set_load_cases(win.document(), 2);
    win.document().update_results([](document::Results& r) { r.kinds = std::vector<std::string>{"moment"}; });
    win.step_popups().set_active(Step::geometry, false);
    // Raised by hand so that there is a pending fit for the drawing's FitRequest to settle.
    win.view().set_fit_pending(true);
    seen.clear();
    win.view().draw();
    ASSERT_EQ(seen.size(), 1u);
    const drawing::canvas::DrawInput& in = seen.front();
    // Compared by address: the builder gets the document's own project, not a copy of it.
    EXPECT_EQ(in.project, &win.document().project());
    EXPECT_EQ(in.results, win.document().load_cases());
    EXPECT_EQ(in.result_kinds, std::vector<std::string>{"moment"});
    EXPECT_EQ(in.step, common::step_index(Step::geometry));
    EXPECT_EQ(in.px_per_m, CanvasView::PX_PER_M);
    EXPECT_FALSE(win.view().fit_pending()) << "the drawing's fit was applied";
    int marked = 0;
    // Items without a section index compare unequal to 3 and add nothing, so the sum is 1 only if
    // the bar alone was marked.
    for (QGraphicsItem* item : win.view().scene().items()) marked += section_index_of(*item) == std::optional<int>(3);
    EXPECT_EQ(marked, 1);

    win.view().set_3d(true);
    // Turns the camera away from its starting angles; otherwise a builder given a default camera
    // could pass the two checks at the end.
    win.view().rotate_3d(10.0, 0.0);
    seen.clear();
    win.view().draw();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.front().camera.yaw, win.view().camera().yaw);
    EXPECT_EQ(seen.front().camera.pitch, win.view().camera().pitch);
}

TEST_F(DrawTest, ZoomInThenOutGivesBackTheScale) {
    const double before = win.view().canvas()->zoom_factor();
    win.view().zoom(1.2);
    EXPECT_NEAR(win.view().canvas()->zoom_factor(), before * 1.2, 1e-12);
    // The tolerance is needed because 1.2 * (1 / 1.2) may miss 1 by a rounding error.
    win.view().zoom(1 / 1.2);
    EXPECT_NEAR(win.view().canvas()->zoom_factor(), before, 1e-12);
}

TEST_F(DrawTest, LoadFlagsFollowTheTablesWithoutAnUndoStepOrModifiedMark) {
    // The reference stays bound to the live options, so the checks below read what
    // sync_load_flags() wrote. It would dangle if the project object were replaced in between.
    auto& o = win.document().project_for_change().options;
    // One flag of each kind is switched on although the tables are emptied next, so the sync has
    // something to clear.
    o.use_dist_load_single = o.use_soil_move_separate = o.use_conc_load_single = true;
    win.document().project_for_change().distributed_loads.clear();
    win.document().project_for_change().soil_movements.clear();
    win.document().project_for_change().concentrated_loads.clear();
    for (auto& load : win.document().project_for_change().pile_head_loads) {
        load.dist_segments.clear();
        load.soil_move_points.clear();
        load.conc_loads.clear();
    }
    core::runs::sync_load_flags(win.document().project_for_change());
    EXPECT_FALSE(o.use_dist_load_single || o.use_dist_load_separate || o.use_soil_move_single ||
                 o.use_soil_move_separate || o.use_conc_load_single || o.use_conc_load_separate);

    win.document().project_for_change().distributed_loads.emplace_back();
    ASSERT_FALSE(win.document().project().pile_head_loads.empty());
    // Now both the common table and the first load's own table have an entry. The separate flag
    // wins and the single one stays off, so the two are not set together.
    win.document().project_for_change().pile_head_loads[0].dist_segments.emplace_back();
    core::runs::sync_load_flags(win.document().project_for_change());
    EXPECT_TRUE(o.use_dist_load_separate);
    EXPECT_FALSE(o.use_dist_load_single);
    // Edits through project_for_change() leave no trace in the undo history; a step is recorded
    // only where push_undo() is called.
    EXPECT_FALSE(win.document().modified());
    EXPECT_TRUE(win.document().undo_stack().empty());
    EXPECT_TRUE(win.document().redo_stack().empty());
}

TEST_F(DrawTest, AResizeOnTheResultsStepAfterARunPostsOneRedraw) {
    struct Case {
        Step step;
        bool with_results;
        int redraws;
    };
    // A redraw needs both conditions, the results step and existing results; each of the other two
    // rows drops one of them.
    const Case cases[] = {{Step::results, true, 1}, {Step::results, false, 0}, {Step::analysis, true, 0}};
    for (const Case& c : cases) {
        win.step_popups().set_active(c.step, false);
        test::set_load_cases(win.document(), c.with_results ? std::optional<std::size_t>(1) : std::nullopt);
        // Runs whatever the step change or the new load cases have posted, so that it is not
        // counted as the resize's redraw.
        QCoreApplication::processEvents();
        reset();
        QResizeEvent ev(QSize(1000, 700), win.size());
        // sendEvent() delivers at once, so a drawing made directly in the resize handler would
        // already show in the next check. Both counters are added so that a redraw is caught
        // whichever hook it uses.
        QCoreApplication::sendEvent(&win, &ev);
        EXPECT_EQ(calls->draw[14] + calls->draw_geometry, 0) << "nothing drawn before the loop turns";
        QCoreApplication::processEvents();
        EXPECT_EQ(calls->draw[14] + calls->draw_geometry, c.redraws) << "step " << common::step_index(c.step);
    }
}

TEST_F(DrawTest, ApplyingTheThemeTintsEveryThemedActionAndSetsTheCanvas) {
    // Every icon of the menus and the toolbar painted over, as another
    // theme would have left it.
    const std::vector<ThemedAction>& themed = win.frame().themed_actions;
    ASSERT_FALSE(themed.empty());
    QPixmap other(4, 4);
    other.fill(Qt::red);
    for (const ThemedAction& t : themed) t.action->setIcon(QIcon(other));
    win.apply_theme();
    // Applied twice to show that a second pass ends in the same icons.
    win.apply_theme();
    for (const ThemedAction& t : themed) {
        // Equal cache keys mean the same icon data, not just a similar look, so this also relies
        // on load_icon() handing out the same icon for the same name, colour and size.
        EXPECT_EQ(t.action->icon().cacheKey(), common::load_icon(t.icon_name, "#25303A", t.size).cacheKey())
            << t.icon_name.toStdString();
    }
    EXPECT_EQ(win.view().scene().backgroundBrush().color(), QColor("#FDFDFD"));
    // The fourth number is the alpha value: major lines use the same colour as minor ones, only
    // less transparent.
    EXPECT_EQ(win.view().canvas()->grid_minor, QColor(40, 60, 80, 15));
    EXPECT_EQ(win.view().canvas()->grid_major, QColor(40, 60, 80, 42));
    EXPECT_FALSE(qApp->styleSheet().isEmpty());
}

TEST(CanvasView, FitNowLeavesAnEmptySceneAloneAndFitsAModelWithAMargin) {
    QGraphicsScene scene;
    CanvasView view(&scene);
    view.resize(400, 400);
    const QTransform before = view.transform();
    view.fit_now();
    EXPECT_EQ(view.transform(), before);
    scene.addRect(QRectF(0, 0, 100, 1000));
    view.fit_now();
    const QRectF shown = view.mapToScene(view.viewport()->rect()).boundingRect();
    // The margin on each side is 0.08 * 1000 + 20 = 100, so about 1200 units must be visible. The
    // height decides, as the model is ten times taller than wide. One unit below and 40 above are
    // allowed, since a pixel covers about three units at this scale.
    EXPECT_GE(shown.height(), 1000 + 2 * (0.08 * 1000 + 20) - 1);
    EXPECT_LT(shown.height(), 1000 + 2 * (0.08 * 1000 + 20) + 40);
}

}  // namespace
}  // namespace kelvara::ui::main_window
