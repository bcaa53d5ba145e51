// The Results step's chart shows its texts (the axes' numbers and titles,
// the panels' titles, the legend) no smaller on screen than the desktop's
// small font: fitted into the pop-up, zoomed out and zoomed in, and
// fitted into the chart at its least size. tests/ui/CMakeLists.txt runs it again on a laptop
// screen scaled by 1.25.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QFontDatabase>
#include <QFontInfo>
#include <QGraphicsScene>
#include <QTest>
#include <gtest/gtest.h>

#include "core/batch/batch.h"
#include "drawing/canvas/canvas_text.h"
#include "results_chart_window.h"
#include "run_action_support.h"
#include "support/temp_dir.h"
#include "support/time_bounds.h"
#include "tools_test_support.h"
#include "ui/canvas/plot_view.h"
#include "ui/main_window/main_window.h"
#include "ui/panels/results/results_panel.h"

namespace kelvara::ui::panels {
namespace {

using drawing::canvas::CanvasText;

// The smallest text of the chart in view: its height in pixels on screen
// (its font's pixel size through the item's and the view's scales), what
// it says, and how many texts are in view.
struct SmallestChartText {
    double px = 0.0;
    QString text;
    int shown = 0;
};

SmallestChartText smallest_chart_text(const canvas::PlotView& view) {
    SmallestChartText out;
    const QRectF in_view = view.mapToScene(view.viewport()->rect()).boundingRect();
    for (QGraphicsItem* item : view.scene()->items()) {
        const auto* t = dynamic_cast<const CanvasText*>(item);
        if (t == nullptr || !t->isVisible() || !in_view.intersects(t->sceneBoundingRect())) continue;
        const double px = QFontInfo(t->font()).pixelSize() * t->sceneTransform().m22() * view.transform().m22();
        if (out.shown++ == 0 || px < out.px) {
            out.px = px;
            out.text = t->text();
        }
    }
    return out;
}

struct TextSizeCase {
    const char* what;
    // The chart's size; none: as the pop-up gives it.
    std::optional<QSize> chart_size;
    // Zoom steps by key: + in, - out; none: as fitted.
    std::vector<Qt::Key> zoom;
};

TEST(ResultsChartTextSize, TextsAreAtLeastTheDesktopsSmallFontAtEveryScale) {
    ui::test::ResultsChartWindow opened("soft_clay_pile.kelv");
    canvas::PlotView* shown = opened.run_and_show_chart();
    ASSERT_NE(shown, nullptr);
    canvas::PlotView& chart = *shown;
    ASSERT_TRUE(chart.isVisible());

    const double least = QFontInfo(QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont)).pixelSize();
    ASSERT_GT(least, 0.0);
    // The chart at its least size comes last: it keeps that size.
    const std::vector<TextSizeCase> cases = {
        {"fitted", std::nullopt, {}},
        {"zoomed out", std::nullopt, {Qt::Key_Minus, Qt::Key_Minus}},
        {"zoomed in", std::nullopt, {Qt::Key_Plus, Qt::Key_Plus}},
        {"fitted into the least chart", chart.minimumSize(), {}},
    };
    for (const TextSizeCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.chart_size) {
            chart.setFixedSize(*c.chart_size);
            ui::test::settle();
        }
        QTest::keyClick(&chart, Qt::Key_Home);
        ui::test::settle();
        chart.setFocus();
        for (const Qt::Key key : c.zoom) {
            QTest::keyClick(&chart, key);
            ui::test::settle();
        }
        if (chart.zoom_rendering()) chart.wait_zoom_render(static_cast<int>(kelvara::testing::HANG_BOUND.count()));
        ui::test::settle();
        const SmallestChartText smallest = smallest_chart_text(chart);
        ASSERT_GE(smallest.shown, 3) << "the chart shows no texts";
        // The sizes are products of scales: a last-bit difference is no
        // smaller text.
        EXPECT_GE(smallest.px * (1 + 1e-9), least)
            << smallest.text.toStdString() << " at scale " << chart.transform().m11() << " in a view of "
            << chart.viewport()->width() << "x" << chart.viewport()->height();
    }
}

}  // namespace
}  // namespace kelvara::ui::panels
