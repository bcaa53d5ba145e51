// The stiffness window's table and chart grid sharing a small or scaled
// screen: the dialog within the screen, the table showing a few rows at the
// least, every chart at the height its axis titles need, the grid scrolling
// down to the charts that do not fit. tests/ui/CMakeLists.txt runs it again
// on a small screen scaled by 1.5 and on a laptop screen scaled by 1.25.
#include <QApplication>
#include <QHeaderView>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "drawing/plots/plot_style.h"
#include "support/stiffness_view.h"
#include "ui/dialogs/special_results/result_dialog.h"
#include "ui/window_keeper/window_keeper.h"

namespace kelvara::ui::dialogs::special_results {
namespace {

using kelvara::testing::stiffness_like;

TEST(SpecialResultRoom, TheTableKeepsRowsAndEveryChartItsAxisTitles) {
    SpecialResultDialog d(stiffness_like());
    d.show();
    QApplication::processEvents();
    const QRect free = window_keeper::screen_free_area(*d.screen());
    EXPECT_LE(d.height(), free.height()) << "taller than the screen";
    EXPECT_LE(d.width(), free.width()) << "wider than the screen";
    const QTableWidget& table = *d.table();
    const int row_h = table.verticalHeader()->defaultSectionSize();
    EXPECT_GE(table.viewport()->height(), 4 * row_h)
        << "the table shows " << table.viewport()->height() / row_h << " rows";
    ASSERT_EQ(d.charts().size(), 6u);
    for (drawing::plots::PlotWidget* pw : d.charts()) {
        // The plot's own area left by its axis titles and numbers.
        pw->replot();
        EXPECT_GE(pw->axisRect()->rect().height(), 60) << "squeezed to " << pw->height();
        EXPECT_GE(pw->height(), pw->minimumHeight());
    }
    // Each chart shown whole once the grid is scrolled to it.
    auto* area = d.findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr) << "the grid does not scroll";
    for (drawing::plots::PlotWidget* pw : d.charts()) {
        area->ensureWidgetVisible(pw, 0, 0);
        QApplication::processEvents();
        const QRect at(pw->mapTo(area->viewport(), QPoint()), pw->size());
        EXPECT_TRUE(area->viewport()->rect().contains(at)) << "a chart cut by its area";
    }
}

}  // namespace
}  // namespace kelvara::ui::dialogs::special_results
