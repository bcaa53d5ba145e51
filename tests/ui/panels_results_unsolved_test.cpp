// The Results step after a run in which one load case has no solution: the
// summary line takes its maxima over the solved cases and names the other,
// the View Table shows no numbers for it, and the result charts draw its
// last iterate dashed and label it "no solution" in the legend, scaled to
// the solved cases and cut at the frame.
#include <filesystem>

#include <QAction>
#include <QApplication>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "core/batch/batch.h"
#include "drawing/canvas/canvas_text.h"
#include "drawing/canvas/curve_item.h"
#include "drawing/common/number_text.h"
#include "results_chart_window.h"
#include "run_action_support.h"
#include "tools_test_support.h"
#include "ui/main_window/main_window.h"
#include "ui/panels/results/results_panel.h"

namespace kelvara::ui::panels {
namespace {

using main_window::MainWindow;

class ResultsWithAnUnsolvedCase : public ::testing::Test {
protected:
    void SetUp() override {
        const std::filesystem::path dir =
            std::filesystem::path(KELVARA_TEST_DATA).parent_path().parent_path() / "examples";
        win = std::make_unique<MainWindow>();
        core::Project& p = win->document().project_for_change();
        p = core::batch::load_project((dir / "soft_clay_pile.kelv").string());
        // A shear no pile of this example carries: load case 1 ends past
        // the deflection limit.
        p.pile_head_loads[0].v1 = 1.0e7;
        win->refresh_all_from_project(true);
        QAction* f9 = kelvara::ui::test::f9_action(*win);
        ASSERT_NE(f9, nullptr);
        f9->trigger();
        ASSERT_NE(win->document().load_cases(), nullptr);
    }
    ResultsPanel& panel() const { return dynamic_cast<ResultsPanel&>(win->panel(main_window::Step::results)); }

    ui::test::ScriptedHost host;
    common::ScopedDialogHost scope{host};
    std::unique_ptr<MainWindow> win;
};

TEST_F(ResultsWithAnUnsolvedCase, NoPlaceShowsItsLastIterateAsAResult) {
    const document::LoadResults& results = *win->document().load_cases();
    ASSERT_EQ(results.size(), 5U);
    ASSERT_FALSE(results[0].solve.converged);
    ASSERT_EQ(results[0].solve.abort_reason, "excessive_deflection");
    double max_y = 0.0, max_m = 0.0;
    for (std::size_t i = 1; i < results.size(); ++i) {
        ASSERT_TRUE(results[i].solve.converged);
        max_y = std::max(max_y, std::fabs(results[i].top_deflection));
        max_m = std::max(max_m, std::fabs(results[i].max_moment));
    }
    ASSERT_GT(std::fabs(results[0].top_deflection), max_y);

    ResultsPanel& p = panel();
    EXPECT_EQ(p.summary_label()->text(),
              QStringLiteral("<b>5 load cases</b> \u00b7 4 converged \u00b7 max |y_top| ") +
                  drawing::common::fmt_num(max_y, ".4g") + QStringLiteral(" m \u00b7 max |M| ") +
                  drawing::common::fmt_num(max_m, ".4g") + QStringLiteral(" kN\u00b7m \u00b7 no solution: LC1"));

    // The charts: the legend names the case, its curves are dashed, every
    // solved case's drawn whole.
    QStringList legend;
    int dashed = 0, solid = 0;
    for (QGraphicsItem* item : p.plot_scene()->items()) {
        if (auto* t = dynamic_cast<drawing::canvas::CanvasText*>(item)) legend << t->text();
        if (auto* c = dynamic_cast<drawing::canvas::CurveItem*>(item))
            (c->pen().style() == Qt::DashLine ? dashed : solid) += 1;
    }
    // Or, where the chart has no room for it, in the list beside it.
    for (int i = 0; i < p.legend_list()->count(); ++i) legend << p.legend_list()->item(i)->text();
    EXPECT_TRUE(legend.contains(QStringLiteral("LC1 (no solution)"))) << legend.join(u'|').toStdString();
    EXPECT_TRUE(legend.contains(QStringLiteral("LC2")));
    EXPECT_FALSE(legend.contains(QStringLiteral("LC1")));
    EXPECT_EQ(dashed, 4);  // one curve in each of the four default panels
    EXPECT_GT(solid, 0);

    // The View Table: dashes and the status for the unsolved case.
    QStringList row0, row1;
    host.on_dialog = [&](QDialog& d) -> int {
        if (auto* table = d.findChild<QTableWidget*>()) {
            for (int c = 0; c < table->columnCount(); ++c) {
                row0 << (table->item(0, c) ? table->item(0, c)->text() : QString());
                row1 << (table->item(1, c) ? table->item(1, c)->text() : QString());
            }
        }
        return QDialog::Rejected;
    };
    p.summary_button()->click();
    ASSERT_FALSE(row0.isEmpty());
    EXPECT_EQ(row0.mid(4), (QStringList{QStringLiteral("\u2014"), QStringLiteral("\u2014"), QStringLiteral("\u2014"),
                                        QStringLiteral("\u2014"), QStringLiteral("FAIL")}));
    EXPECT_EQ(row1.last(), QStringLiteral("yes"));
    EXPECT_NE(row1[4], QStringLiteral("\u2014"));
}

// The jetty pile in the window: its first case has no solution and its last
// iterate ends some 50 m off; the chart's panels are scaled to the two
// solved cases, whose curves reach across their panels on screen, and the
// dashed curve is cut at each frame.
TEST(ResultsChartWithADivergedCase, ThePanelsAreScaledToTheSolvedCases) {
    ui::test::ResultsChartWindow opened("charts/jetty_pile.kelv", ui::test::ResultsChartWindow::From::test_data);
    canvas::PlotView* chart = opened.run_and_show_chart();
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chart));
    const document::LoadResults& results = *opened.win.document().load_cases();
    ASSERT_EQ(results.size(), 3U);
    ASSERT_FALSE(results[0].solve.converged);
    ASSERT_TRUE(results[1].solve.converged && results[2].solve.converged);
    ASSERT_GT(std::fabs(results[0].solve.y.front()), 20 * std::fabs(results[1].solve.y.front()));

    const auto on_screen = [chart](const QRectF& r) { return chart->mapFromScene(r).boundingRect(); };
    std::vector<QRectF> frames;
    for (QGraphicsItem* item : chart->scene()->items())
        if (auto* r = dynamic_cast<QGraphicsRectItem*>(item);
            r != nullptr && r->brush().color() == QColor("#FFFFFF") && r->rect().top() == 0.0 && r->rect().height() > 100)
            frames.push_back(r->rect());
    ASSERT_EQ(frames.size(), 4U);
    const QRect viewport = chart->viewport()->rect();
    for (const QRectF& frame : frames) {
        SCOPED_TRACE("the panel at x " + std::to_string(frame.left()));
        EXPECT_TRUE(viewport.adjusted(-2, -2, 2, 2).contains(on_screen(frame))) << "the panel in view";
        double solved = 0.0;
        int dashed = 0;
        for (QGraphicsItem* item : chart->scene()->items()) {
            auto* c = dynamic_cast<drawing::canvas::CurveItem*>(item);
            if (c == nullptr) continue;
            QRectF reach;
            for (const QPolygonF& run : c->runs()) reach |= run.boundingRect();
            if (reach.isNull() || !frame.intersects(reach.adjusted(-1, -1, 1, 1))) continue;
            if (c->pen().style() == Qt::DashLine) {
                ++dashed;
                EXPECT_GE(reach.left(), frame.left() - 1e-9);
                EXPECT_LE(reach.right(), frame.right() + 1e-9);
            } else {
                solved = std::max(solved, static_cast<double>(on_screen(reach).width()));
            }
        }
        EXPECT_EQ(dashed, 1);
        // The larger solved case reaches from near one side to the other of
        // a panel that is no mere sliver of the view.
        EXPECT_GT(on_screen(frame).width(), 0.1 * viewport.width());
        EXPECT_GT(solved, 0.4 * on_screen(frame).width());
    }
}

}  // namespace
}  // namespace kelvara::ui::panels
