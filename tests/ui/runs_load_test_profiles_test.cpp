// The load test's measured rows that the Results step draws after F9: made
// beside the analysis, off the window's thread, from every level.
#include <filesystem>

#include <QGraphicsScene>
#include <gtest/gtest.h>

#include "run_action_support.h"
#include "runs_test_host.h"
#include "canvas_test_support.h"
#include "ui_test_support.h"

#include "core/batch/batch.h"
#include "drawing/canvas/measured_points.h"
#include "drawing/canvas/measured_profiles.h"
#include "drawing/canvas/result_panels.h"
#include "support/load_test_levels.h"
#include "ui/document/project_document.h"
#include "ui/main_window/main_window.h"

namespace kelvara::ui::runs {
namespace {

TEST(RunLoadTestProfiles, F9MakesTheMeasuredRowsOfEveryLevelOffTheWindowsThread) {
    const std::filesystem::path examples =
        std::filesystem::path(KELVARA_TEST_DATA).parent_path().parent_path() / "examples";
    testing_support::RecordingHost host;
    common::ScopedDialogHost scope{host};
    main_window::MainWindow win;
    core::Project& p = win.document().project_for_change();
    p = core::batch::load_project((examples / "soft_clay_pile.kelv").string());
    // Levels of this test's own, which no drawing has read yet.
    kelvara::testing::add_load_test_levels(p, 60);
    const std::size_t made = drawing::canvas::profiles_made_here();
    QAction* f9 = kelvara::ui::test::f9_action(win);
    ASSERT_NE(f9, nullptr);
    f9->trigger();
    ASSERT_TRUE(win.document().load_cases());
    ASSERT_EQ(win.step_popups().current_step(), main_window::Step::results);
    EXPECT_EQ(drawing::canvas::profiles_made_here(), made) << "the Results step drew rows made beforehand";
    // The rows are those of the window's project: a drawing of it finds them.
    QGraphicsScene scene;
    const drawing::canvas::DrawInput in{.project = &win.document().project(), .results = win.document().load_cases()};
    drawing::canvas::draw_result_panels(scene, in, {"y", "moment"});
    EXPECT_EQ(drawing::canvas::profiles_made_here(), made);
    const auto dots = drawing::canvas::test::items_of<drawing::canvas::MeasuredPoints>(scene);
    ASSERT_EQ(dots.size(), 2U);
    for (const auto* m : dots) EXPECT_EQ(m->size(), 60U * 40U);
}

}  // namespace
}  // namespace kelvara::ui::runs
