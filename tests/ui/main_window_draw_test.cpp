#include <cmath>
#include <memory>
#include <stdexcept>

#include <QAction>
#include <QPixmap>
#include <QApplication>
#include <QCoreApplication>
#include <QGraphicsScene>
#include <QResizeEvent>
#include <gtest/gtest.h>

#include "core/runs/load_case_result.h"
#include "main_window_hook_counters.h"
#include "ui/common/icons.h"
#include "ui/main_window/canvas_view.h"
#include "ui/main_window/main_window.h"

namespace kelvara::ui::main_window {
namespace {

using hook_counters::HookCalls;

class DrawTest : public ::testing::Test {
protected:
    DrawTest() : calls(std::make_shared<HookCalls>()), win(hook_counters::counting_hooks(calls)) {}
    void reset() { *calls = HookCalls{}; }

    std::shared_ptr<HookCalls> calls;
    MainWindow win;
};

TEST_F(DrawTest, ThreeDModeDrawsOnlyTheThreeDViewWhateverTheStep) {
    win.set_active(2, false);
    win.canvas_3d = true;
    reset();
    win.draw();
    EXPECT_EQ(calls->draw_3d, 1);
    EXPECT_EQ(calls->draw[2], 0);
    EXPECT_EQ(calls->draw_geometry, 0);
    EXPECT_TRUE(win.view->model_3d);
}

TEST_F(DrawTest, TwoDModeUsesTheStepsDrawHookOrTheModelDrawing) {
    win.view->model_3d = true;
    reset();
    win.draw();  // step 0 has no hook
    EXPECT_EQ(calls->draw_geometry, 1);
    EXPECT_FALSE(win.view->model_3d);
    win.set_active(4, false);
    reset();
    win.draw();
    EXPECT_EQ(calls->draw[4], 1);
    EXPECT_EQ(calls->draw_geometry, 0);
}

TEST(DrawDispatch, AFailingDrawingIsLoggedOncePerCallAndNeverReachesTheCaller) {
    WindowHooks hooks = default_window_hooks();
    hooks.steps[3].draw = [](MainWindow&) { throw std::runtime_error("2d broke"); };
    hooks.draw_3d = [](MainWindow&) { throw std::runtime_error("3d broke"); };
    MainWindow win(hooks);
    win.set_active(3, false);
    hook_counters::LogCapture log;
    EXPECT_NO_THROW(win.draw());
    win.canvas_3d = true;
    EXPECT_NO_THROW(win.draw());
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("draw() panel 'geometry' gagal"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("2d broke"), std::string::npos);
    EXPECT_NE(lines[1].find("draw() mode 3D gagal"), std::string::npos) << lines[1];
}

TEST_F(DrawTest, ZoomInThenOutGivesBackTheScale) {
    const double before = win.view->zoom_factor();
    win.zoom(1.2);
    EXPECT_NEAR(win.view->zoom_factor(), before * 1.2, 1e-12);
    win.zoom(1 / 1.2);
    EXPECT_NEAR(win.view->zoom_factor(), before, 1e-12);
}

TEST_F(DrawTest, LoadFlagsFollowTheTablesWithoutAnUndoStepOrModifiedMark) {
    auto& o = win.proj.options;
    o.use_dist_load_single = o.use_soil_move_separate = o.use_conc_load_single = true;
    win.proj.distributed_loads.clear();
    win.proj.soil_movements.clear();
    win.proj.concentrated_loads.clear();
    for (auto& load : win.proj.pile_head_loads) {
        load.dist_segments.clear();
        load.soil_move_points.clear();
        load.conc_loads.clear();
    }
    win.sync_load_flags();
    EXPECT_FALSE(o.use_dist_load_single || o.use_dist_load_separate || o.use_soil_move_single ||
                 o.use_soil_move_separate || o.use_conc_load_single || o.use_conc_load_separate);

    win.proj.distributed_loads.emplace_back();
    ASSERT_FALSE(win.proj.pile_head_loads.empty());
    win.proj.pile_head_loads[0].dist_segments.emplace_back();
    win.sync_load_flags();
    EXPECT_TRUE(o.use_dist_load_separate);
    EXPECT_FALSE(o.use_dist_load_single);
    EXPECT_FALSE(win.modified);
    EXPECT_TRUE(win.undo_stack.empty());
    EXPECT_TRUE(win.redo_stack.empty());
}

TEST_F(DrawTest, AResizeOnTheResultsStepAfterARunPostsOneRedraw) {
    struct Case {
        int step;
        bool with_results;
        int redraws;
    };
    const Case cases[] = {{14, true, 1}, {14, false, 0}, {13, true, 0}};
    for (const Case& c : cases) {
        win.set_active(c.step, false);
        win.results = c.with_results ? std::make_shared<const MainWindow::LoadResults>(1) : nullptr;
        QCoreApplication::processEvents();
        reset();
        QResizeEvent ev(QSize(1000, 700), win.size());
        QCoreApplication::sendEvent(&win, &ev);
        EXPECT_EQ(calls->draw[14] + calls->draw_geometry, 0) << "nothing drawn before the loop turns";
        QCoreApplication::processEvents();
        EXPECT_EQ(calls->draw[14] + calls->draw_geometry, c.redraws) << "step " << c.step;
    }
}

TEST_F(DrawTest, ApplyingTheThemeTintsEveryThemedActionAndSetsTheCanvas) {
    auto* action = new QAction(&win);
    QPixmap other(4, 4);
    other.fill(Qt::red);
    action->setIcon(QIcon(other));
    win.themed_actions.push_back({action, QStringLiteral("play"), 18});
    win.apply_theme();
    win.apply_theme();
    EXPECT_EQ(action->icon().cacheKey(), common::load_icon("play", "#25303A", 18).cacheKey());
    EXPECT_EQ(win.scene->backgroundBrush().color(), QColor("#FDFDFD"));
    EXPECT_EQ(win.view->grid_minor, QColor(40, 60, 80, 15));
    EXPECT_EQ(win.view->grid_major, QColor(40, 60, 80, 42));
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
    EXPECT_GE(shown.height(), 1000 + 2 * (0.08 * 1000 + 20) - 1);
    EXPECT_LT(shown.height(), 1000 + 2 * (0.08 * 1000 + 20) + 40);
}

}  // namespace
}  // namespace kelvara::ui::main_window
