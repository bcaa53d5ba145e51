// The Results step's chart given room in its pop-up: after a run of a few
// load cases and of many, its plot areas are in the part of the pop-up
// that shows, at least a least height tall on screen, and the legend, every
// load case's row of it inside the view, stands clear of them, or where
// the chart has no room for it, in a list beside the chart; and the plot
// choices above the chart in view, whatever the summary's length; once the
// results are dropped, no legend is left beside the empty chart.
// tests/ui/CMakeLists.txt runs it again on a laptop screen scaled by 1.25
// and on a small screen scaled by 1.5.
#include <algorithm>
#include <set>
#include <vector>

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "drawing/canvas/canvas_text.h"
#include "results_chart_window.h"
#include "support/chart_geometry.h"
#include "tools_test_support.h"
#include "ui/canvas/plot_view.h"
#include "ui/main_window/main_window.h"
#include "ui/panels/results/results_panel.h"

namespace kelvara::ui::panels {
namespace {

using drawing::canvas::CanvasText;

using kelvara::testing::where;

struct RoomCase {
    const char* what;
    int load_cases;
};

TEST(ResultsChartRoom, PlotsShownTallEnoughAndTheLegendWholeBesideThem) {
    for (const RoomCase c : {RoomCase{"three load cases", 3}, RoomCase{"43 load cases", 43}}) {
        SCOPED_TRACE(c.what);
        ui::test::ResultsChartWindow opened("layered_sand_clay.kelv");
        std::vector<core::PileHeadLoad>& loads = opened.win.document().project_for_change().pile_head_loads;
        ASSERT_FALSE(loads.empty());
        const core::PileHeadLoad first = loads.front();
        loads.resize(static_cast<std::size_t>(c.load_cases), first);
        for (std::size_t i = 0; i < loads.size(); ++i) loads[i].v1 = first.v1 * (1.0 + 0.02 * static_cast<double>(i));
        opened.win.refresh_all_from_project(true);
        canvas::PlotView* shown = opened.run_and_show_chart();
        ASSERT_NE(shown, nullptr);
        canvas::PlotView& chart = *shown;
        auto& panel = dynamic_cast<ResultsPanel&>(opened.win.panel(main_window::Step::results));
        ASSERT_TRUE(chart.isVisible());
        QTest::keyClick(&chart, Qt::Key_Home);
        ui::test::settle();
        const QGraphicsScene& scene = *chart.scene();
        const QRect viewport = chart.viewport()->rect();
        // The part of the chart the pop-up shows, in the viewport's pixels.
        const QRect seen = chart.viewport()->visibleRegion().boundingRect();
        std::vector<QRect> plots;
        for (QGraphicsItem* item : scene.items()) {
            const auto* r = dynamic_cast<const QGraphicsRectItem*>(item);
            if (r == nullptr || !r->childItems().isEmpty() || r->brush().color() != QColor(Qt::white)) continue;
            if (r->brush().style() != Qt::SolidPattern || r->rect().width() <= 20 || r->rect().height() <= 20) continue;
            plots.push_back(chart.mapFromScene(r->sceneBoundingRect()).boundingRect());
        }
        ASSERT_EQ(plots.size(), 4U);
        // Tall enough to read a curve by its depth: a quarter of the
        // chart's height at the least, and never under 48 pixels; the
        // chart itself at least its least size.
        EXPECT_GE(chart.height(), chart.minimumHeight());
        const int least = std::max(48, viewport.height() / 4);
        for (const QRect& plot : plots) {
            EXPECT_TRUE(seen.contains(plot.adjusted(1, 1, -1, -1)))
                << "plot " << where(plot) << " not in the part shown " << where(seen);
            EXPECT_GE(plot.height(), least) << "plot " << where(plot) << " in "
                                            << where(viewport);
        }
        // Each load case's row of the legend inside the view, and the
        // legend clear of every plot area; or, the chart having no room
        // for it, every row in the list beside the chart.
        std::set<QString> rows;
        for (QGraphicsItem* item : scene.items()) {
            const auto* t = dynamic_cast<const CanvasText*>(item);
            if (t == nullptr || !t->isVisible() || !t->text().startsWith(QStringLiteral("LC"))) continue;
            const QRect at = chart.mapFromScene(t->sceneBoundingRect()).boundingRect();
            EXPECT_TRUE(viewport.adjusted(-1, -1, 1, 1).contains(at)) << t->text().toStdString() << " cut off";
            rows.insert(t->text());
        }
        for (QGraphicsItem* item : scene.items()) {
            const auto* box = dynamic_cast<const QGraphicsRectItem*>(item);
            if (box == nullptr || box->childItems().isEmpty()) continue;
            const QRect legend = chart.mapFromScene(box->mapRectToScene(box->childrenBoundingRect())).boundingRect();
            for (const QRect& plot : plots)
                EXPECT_FALSE(legend.adjusted(1, 1, -1, -1).intersects(plot))
                    << "legend " << where(legend) << " over plot " << where(plot);
        }
        const QListWidget* list = panel.legend_list();
        if (rows.empty() && list->isVisible()) {
            for (int i = 0; i < list->count(); ++i) rows.insert(list->item(i)->text());
            // Beside the chart, and tall enough to scroll through.
            const QRect beside(list->mapTo(chart.window(), QPoint()), list->size());
            const QRect chart_at(chart.mapTo(chart.window(), QPoint()), chart.size());
            EXPECT_FALSE(beside.intersects(chart_at));
            EXPECT_GE(list->viewport()->height(), 3 * list->sizeHintForRow(0));
        }
        EXPECT_EQ(rows.size(), static_cast<std::size_t>(c.load_cases));
        // Each plot choice wholly in the part of the pop-up that shows, not
        // scrolled away under the summary of many load cases.
        ASSERT_FALSE(panel.plot_buttons().empty());
        for (const QPushButton* b : panel.plot_buttons()) {
            ASSERT_TRUE(b->isVisible()) << b->text().toStdString();
            const QRect shown = b->visibleRegion().boundingRect();
            EXPECT_EQ(shown, b->rect()) << b->text().toStdString() << " shows only " << where(shown) << " of "
                                        << where(b->rect());
        }
        // A few load cases: the legend in the chart.
        if (c.load_cases <= 3) {
            EXPECT_FALSE(list->isVisible());
        }
    }
}

// The results of many load cases dropped by an edit, by a new project and
// by a run's results taken back: the list of their load cases beside the
// chart goes with them, and the chart gives the room back.
TEST(ResultsChartRoom, TheLegendBesideTheChartGoesWithTheResults) {
    const struct {
        const char* what;
        void (*drop)(main_window::MainWindow& win);
    } drops[] = {
        {"an edit", [](main_window::MainWindow& win) {
             win.document().edit([](core::Project& p) { p.pile_head_loads.front().v1 += 1.0; });
         }},
        {"the results cleared", [](main_window::MainWindow& win) { win.document().clear_results(); }},
    };
    for (const auto& d : drops) {
        SCOPED_TRACE(d.what);
        ui::test::ResultsChartWindow opened("layered_sand_clay.kelv");
        std::vector<core::PileHeadLoad>& loads = opened.win.document().project_for_change().pile_head_loads;
        ASSERT_FALSE(loads.empty());
        loads.resize(100, loads.front());
        for (std::size_t i = 0; i < loads.size(); ++i) loads[i].v1 = 50.0 + static_cast<double>(i);
        opened.win.refresh_all_from_project(true);
        canvas::PlotView* chart = opened.run_and_show_chart();
        ASSERT_NE(chart, nullptr);
        auto& panel = dynamic_cast<ResultsPanel&>(opened.win.panel(main_window::Step::results));
        ASSERT_TRUE(panel.legend_list()->isVisible()) << "100 load cases named in the chart";
        const int narrowed = chart->width();
        d.drop(opened.win);
        EXPECT_FALSE(opened.win.document().has_results());
        // As the results go, not at some later layout of the pop-up.
        EXPECT_TRUE(panel.legend_list()->isHidden()) << "the load cases of results dropped still named";
        ui::test::settle();
        EXPECT_FALSE(panel.legend_list()->isVisible()) << "the load cases of results dropped still named";
        EXPECT_EQ(panel.legend_list()->count(), 0);
        EXPECT_GT(chart->width(), narrowed) << "the chart did not take the list's room back";
    }
}

}  // namespace
}  // namespace kelvara::ui::panels
