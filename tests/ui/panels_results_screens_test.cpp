// Pictures of the Analysis and Results / Graphics steps after F9 on an
// example, in the build's screens folder for a person to look at; each is
// read back and must show its panel with data drawn (the result chart in
// the load cases' colours).
#include <filesystem>

#include <QAction>
#include <QGraphicsScene>
#include <QLabel>
#include <gtest/gtest.h>

#include "run_action_support.h"
#include "canvas_test_support.h"
#include "core/batch/batch.h"
#include "tools_test_support.h"
#include "drawing/canvas/result_kinds.h"
#include "ui/main_window/main_window.h"
#include "ui/panels/analysis/analysis_panel.h"
#include "ui/panels/results/results_panel.h"

namespace kelvara::ui::panels {
namespace {

using main_window::Step;

// Counts exact matches only: a pixel that antialiasing blends with its background is not counted,
// so thin lines and text give fewer hits than they cover. Alpha is ignored on the image's side, so
// the colour passed in should be opaque.
int pixels_of(const QImage& image, const QColor& colour) {
    int hits = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) hits += QColor(image.pixel(x, y)) == colour ? 1 : 0;
    return hits;
}

// Handling one event can post another, as a resize leads to a layout and then a repaint, so one
// pass may not be enough. The rounds are bounded and wait for no timer or other thread.
void panels_results_screens_settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

TEST(ResultsScreens, TheAnalysisAndResultsStepsAfterARun) {
    ui::test::ScriptedHost host;
    const common::ScopedDialogHost scope(host);
    main_window::MainWindow win;
    // Two levels up from the data folder: /r/tests/data gives /r, then /r/examples.
    const std::filesystem::path dir = std::filesystem::path(KELVARA_TEST_DATA).parent_path().parent_path() / "examples";
    win.document().project_for_change() = core::batch::load_project((dir / "layered_sand_clay.kelv").string());
    win.refresh_all_from_project(true);
    QAction* f9 = kelvara::ui::test::f9_action(win);
    ASSERT_NE(f9, nullptr);
    f9->trigger();
    ASSERT_NE(win.document().load_cases(), nullptr);
    ASSERT_FALSE(win.document().load_cases()->empty());

    // A cast to a reference throws on a panel of another type, so no null check follows.
    auto& results = dynamic_cast<ResultsPanel&>(win.panel(Step::results));
    QWidget* rw = win.panel_widget(Step::results);
    rw->window()->resize(1180, 800);
    panels_results_screens_settle();
    // An empty list charts the default four kinds: y, moment, shear and soil_p.
    results.show_result_plot({});
    panels_results_screens_settle();
    const QImage rimage = rw->grab().toImage();
    EXPECT_TRUE(drawing::canvas::test::saved_and_drawn(rimage, QStringLiteral("panel_results_si")));
    // A panel can count as drawn with no curves in it; the first load case's colour shows that its
    // curve is there.
    EXPECT_GT(pixels_of(rimage, drawing::canvas::load_case_color(0)), 100);
    EXPECT_TRUE(results.summary_label()->text().contains(QStringLiteral("converged")));

    win.step_popups().set_active(Step::analysis);
    panels_results_screens_settle();
    auto& analysis = dynamic_cast<AnalysisPanel&>(win.panel(Step::analysis));
    QWidget* aw = win.panel_widget(Step::analysis);
    aw->window()->resize(640, 440);
    panels_results_screens_settle();
    EXPECT_TRUE(analysis.summary_label()->text().contains(QStringLiteral("<b>Layers:</b> ")));
    EXPECT_TRUE(drawing::canvas::test::saved_and_drawn(aw->grab().toImage(), QStringLiteral("panel_analysis_si")));
}

}  // namespace
}  // namespace kelvara::ui::panels
