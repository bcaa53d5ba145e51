// The stiffness window's table and chart grid sharing a small or scaled
// screen: the dialog within the screen, the table showing a few rows at the
// least, every chart at the height its axis titles need, the grid scrolling
// down to the charts that do not fit; and a window of one chart (the
// buckling sweep's) with its Close button clear of the chart.
// tests/ui/CMakeLists.txt runs it again on a small screen scaled by 1.5 and
// on a laptop screen scaled by 1.25.
#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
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

// A view shaped as the buckling sweep's: a note of a few sentences, five
// columns, a row per thrust and one chart.
ResultsView buckling_like() {
    ResultsView v;
    v.title = QStringLiteral("Pile Buckling Analysis");
    v.note = QStringLiteral(
        "Buckling capacity from a hyperbolic fit \u2248 25432 kN (R\u00B2 = 0.998812). Maximum axial thrust from "
        "analysis = 21000 kN (last converged thrust before blow-up). Note: the hyperbolic fit over-estimates the "
        "buckling capacity for nonlinear piles that form plastic hinges; the value from the analysis is the "
        "conservative estimate.");
    v.headers = {QStringLiteral("Axial Thrust (kN)"), QStringLiteral("Pile-head Defl. (m)"),
                 QStringLiteral("Max Moment (kN-m)"), QStringLiteral("Max Shear (kN)"), QStringLiteral("Converged")};
    v.numeric_from = 0;
    PlotSpec p;
    p.xlabel = QStringLiteral("Axial Thrust P (kN)");
    p.ylabel = QStringLiteral("Pile-head Deflection (m)");
    p.series.push_back({QStringLiteral("Pile-head defl."), {}, {}});
    for (int r = 0; r < 22; ++r) {
        v.rows.push_back({QString::number(r * 1000), QString::number(0.001 * (r + 1)), QString::number(100.5 * r),
                          QString::number(20.25 * r), QStringLiteral("Yes")});
        p.series.back().data.emplace_back(r * 1000.0, 0.001 * (r + 1));
    }
    v.plots = {p};
    return v;
}

TEST(SpecialResultRoom, OneChartsWindowKeepsItsCloseButtonClearOfTheChart) {
    SpecialResultDialog d(buckling_like());
    d.show();
    QApplication::processEvents();
    const QRect free = window_keeper::screen_free_area(*d.screen());
    EXPECT_LE(d.height(), free.height()) << "taller than the screen";
    ASSERT_EQ(d.charts().size(), 1u);
    const QWidget& chart = *d.charts().front();
    const auto* buttons = d.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    const QPushButton* close = buttons->button(QDialogButtonBox::Close);
    ASSERT_NE(close, nullptr);
    const auto in_dialog = [&d](const QWidget& w) { return QRect(w.mapTo(&d, QPoint()), w.size()); };
    EXPECT_FALSE(in_dialog(*close).intersects(in_dialog(chart)))
        << "Close at y " << in_dialog(*close).y() << ", the chart down to " << in_dialog(chart).bottom();
    EXPECT_TRUE(d.rect().contains(in_dialog(*close))) << "Close outside the window";
    // The note, the table and the chart one below the other, none over the
    // next.
    const QLabel* note = d.findChild<QLabel*>();
    ASSERT_NE(note, nullptr);
    EXPECT_LE(in_dialog(*note).bottom(), in_dialog(*d.table()).top());
    EXPECT_LE(in_dialog(*d.table()).bottom(), in_dialog(chart).top());
    EXPECT_GE(note->height(), note->heightForWidth(note->width())) << "the note cut";
}

}  // namespace
}  // namespace kelvara::ui::dialogs::special_results
