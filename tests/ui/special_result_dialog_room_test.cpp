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
#include "ui/dialogs/special_results/result_dialog.h"
#include "ui/window_keeper/window_keeper.h"

namespace kelvara::ui::dialogs::special_results {
namespace {

// A view shaped as the pile-head stiffness one: eleven columns, fifteen
// load steps and six charts three to a row.
ResultsView stiffness_like() {
    ResultsView v;
    v.title = QStringLiteral("Pile-Head Stiffness Matrix");
    v.note = QStringLiteral("Lateral stiffness terms vs load level (nonlinear soil \u2192 load-dependent).");
    for (int c = 0; c < 11; ++c) v.headers << QStringLiteral("Column title %1 (kN/m)").arg(c + 1);
    for (int r = 0; r < 15; ++r) {
        QStringList row;
        for (int c = 0; c < 11; ++c) row << QString::number((r + 1) * 1234.5 + c);
        v.rows.push_back(row);
    }
    for (int k = 0; k < 6; ++k) {
        PlotSpec p;
        p.title = QStringLiteral("K%1 vs. Deflection").arg(k + 22);
        p.xlabel = QStringLiteral("Pile-head Deflection (m)");
        p.ylabel = QStringLiteral("K22, kN/m");
        p.series.push_back({QStringLiteral("K"), {}, {{0.0, 1.0}, {0.01, 2.0}, {0.02, 2.5}}});
        v.plots.push_back(p);
    }
    v.numeric_from = 1;
    v.size = QSize(1180, 720);
    v.plot_columns = 3;
    return v;
}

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
