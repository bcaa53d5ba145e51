// The Results step's chart fitted, then zoomed and panned step by step by
// keys and the wheel: every text (the numbers, the titles, the legend's
// rows) wholly inside the view, clear of every other text and of the part
// of each plot area that shows; the legend's box clear of the plot areas;
// the four-panel chart numbers each value axis on both sides of zero.
// tests/ui/CMakeLists.txt runs it again on a laptop screen scaled by 1.25
// and on a small screen scaled by 1.5.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QGraphicsScene>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "results_chart_window.h"
#include "support/chart_geometry.h"
#include "support/time_bounds.h"
#include "tools_test_support.h"
#include "ui/canvas/plot_view.h"
#include "ui/main_window/main_window.h"

namespace kelvara::ui::panels {
namespace {


using kelvara::testing::shown_plots;
using kelvara::testing::shown_texts;
using kelvara::testing::ShownText;
using kelvara::testing::where;

// Every text of the chart as it shows now in the view clear of the
// others and of the plot areas, to within a pixel, and the chart's one
// legend clear of the plot areas.
void expect_texts_clear(const canvas::PlotView& chart, const std::string& step) {
    SCOPED_TRACE(step);
    for (const std::string& clash : kelvara::testing::chart_clashes(chart)) ADD_FAILURE() << clash;
    EXPECT_EQ(kelvara::testing::legend_boxes(*chart.scene()).size(), 1U);
}

void wheel_in(canvas::PlotView& v) {
    const QPointF at(v.viewport()->width() * 0.4, v.viewport()->height() * 0.6);
    QWheelEvent wheel(at, v.viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(v.viewport(), &wheel);
}

void settled(canvas::PlotView& chart) {
    ui::test::settle();
    if (chart.zoom_rendering()) chart.wait_zoom_render(static_cast<int>(kelvara::testing::HANG_BOUND.count()));
    ui::test::settle();
}

TEST(ResultsChartLabels, EveryTextClearOfTheDataAndOfTheOthersFittedZoomedAndPanned) {
    ui::test::ResultsChartWindow opened("layered_sand_clay.kelv");
    canvas::PlotView* shown = opened.run_and_show_chart();
    ASSERT_NE(shown, nullptr);
    canvas::PlotView& chart = *shown;
    ASSERT_TRUE(chart.isVisible());
    QTest::keyClick(&chart, Qt::Key_Home);
    settled(chart);
    expect_texts_clear(chart, "fitted");

    // Fitted, each of the four value axes numbered on both sides of zero:
    // the numbers over a panel, left and right of its middle.
    const QRectF in_view = chart.mapToScene(chart.viewport()->rect()).boundingRect();
    const std::vector<QRectF> plots = shown_plots(*chart.scene(), in_view);
    ASSERT_EQ(plots.size(), 4U);
    for (const QRectF& plot : plots) {
        bool below = false;
        bool above = false;
        for (const ShownText& t : shown_texts(*chart.scene())) {
            bool number = false;
            const double v = t.text.toDouble(&number);
            if (!number || t.ink.bottom() > plot.top() || t.ink.center().x() < plot.left() - 8 ||
                t.ink.center().x() > plot.right() + 8)
                continue;
            below = below || v < 0;
            above = above || v > 0;
        }
        EXPECT_TRUE(below && above) << "the value axis over " << where(plot)
                                    << " is numbered on one side of zero only";
    }

    chart.setFocus();
    const std::vector<std::pair<const char*, std::function<void(canvas::PlotView&)>>> steps = {
        {"+", [](canvas::PlotView& v) { QTest::keyClick(&v, Qt::Key_Plus); }},
        {"+ +", [](canvas::PlotView& v) { QTest::keyClick(&v, Qt::Key_Plus); }},
        {"right", [](canvas::PlotView& v) { QTest::keyClick(&v, Qt::Key_Right); }},
        {"down", [](canvas::PlotView& v) { QTest::keyClick(&v, Qt::Key_Down); }},
        {"down again", [](canvas::PlotView& v) { QTest::keyClick(&v, Qt::Key_Down); }},
        {"wheel in", wheel_in},
        {"+ once more", [](canvas::PlotView& v) { QTest::keyClick(&v, Qt::Key_Plus); }},
        {"right again", [](canvas::PlotView& v) { QTest::keyClick(&v, Qt::Key_Right); }},
        {"left", [](canvas::PlotView& v) { QTest::keyClick(&v, Qt::Key_Left); }},
        {"up", [](canvas::PlotView& v) { QTest::keyClick(&v, Qt::Key_Up); }},
        {"-", [](canvas::PlotView& v) { QTest::keyClick(&v, Qt::Key_Minus); }},
        {"- -", [](canvas::PlotView& v) { QTest::keyClick(&v, Qt::Key_Minus); }},
        {"home", [](canvas::PlotView& v) { QTest::keyClick(&v, Qt::Key_Home); }},
    };
    for (const auto& [name, step] : steps) {
        step(chart);
        settled(chart);
        expect_texts_clear(chart, name);
    }
}

}  // namespace
}  // namespace kelvara::ui::panels
