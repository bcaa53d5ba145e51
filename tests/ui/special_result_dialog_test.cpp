// The special-analysis result dialog on the real widgets (table alignment
// and warned rows, the charts kept, their grid and captions, legends and
// inverted axes) and the plain scene chart.
#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "special_test_support.h"
#include "ui/dialogs/special_results/result_dialog.h"
#include "ui/dialogs/special_results/scene_chart.h"
#include "drawing/plots/chart_parts.h"

namespace kelvara::ui::dialogs::special_results {
namespace {

using Points = std::vector<std::pair<double, double>>;

// Series k is named "S" and k, and runs from (0, 1) to (1, 2 + k), so two series part at x = 1. A
// count of zero gives a chart the dialog drops.
PlotSpec chart(const QString& title, std::size_t series_count, bool invert = false) {
    PlotSpec p;
    p.title = title;
    p.xlabel = "x (m)";
    p.ylabel = "y (kN)";
    p.invert_y = invert;
    for (std::size_t k = 0; k < series_count; ++k)
        p.series.push_back({QStringLiteral("S%1").arg(k), {}, Points{{0.0, 1.0}, {1.0, 2.0 + k}}});
    return p;
}

// Two entries reach past the table on purpose: the fourth cell "extra" under three headers, and
// warned row 7 where there are only two rows. The dialog must pass over both.
ResultsView table_view() {
    ResultsView v;
    v.title = "Results";
    v.headers = {"Name", "A", "B"};
    v.rows = {{"one", "1", "2", "extra"}, {"two", "3", "4"}};
    v.numeric_from = 1;
    v.warn_rows = {1, 7};
    v.note = "A note.";
    return v;
}

TEST(SpecialResultDialog, TheTableAlignsNumbersAndPaintsWarnedRows) {
    ResultsView v = table_view();
    SpecialResultDialog d(v);
    EXPECT_EQ(d.windowTitle(), "Results");
    // The size of a window without charts.
    EXPECT_EQ(d.size(), QSize(640, 470));
    QTableWidget* t = d.table();
    EXPECT_EQ(t->columnCount(), 3);
    EXPECT_EQ(t->rowCount(), 2);
    EXPECT_FALSE(t->verticalHeader()->isVisible());
    EXPECT_EQ(t->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Each column as wide as its cells and title; the last one takes the
    // room left over.
    const QAbstractItemView* view = t;
    // Asked through the base class, because QTableWidget's own sizeHintForColumn is protected
    // while the base's is public.
    for (int c = 0; c < 3; ++c) EXPECT_GE(t->columnWidth(c), view->sizeHintForColumn(c)) << c;
    EXPECT_TRUE(t->horizontalHeader()->stretchLastSection());
    // Tests the one bit, as the alignment may carry a vertical flag too. Columns from numeric_from
    // = 1 on are right-aligned, so column 0 is not.
    EXPECT_FALSE(t->item(0, 0)->textAlignment() & Qt::AlignRight);
    EXPECT_TRUE(t->item(0, 1)->textAlignment() & Qt::AlignRight);
    EXPECT_EQ(t->item(1, 0)->foreground().color(), QColor("#B3261E"));
    EXPECT_NE(t->item(0, 0)->foreground().color(), QColor("#B3261E"));
    ASSERT_NE(d.note(), nullptr);
    EXPECT_EQ(d.note()->text(), "A note.");
    EXPECT_TRUE(d.charts().empty());

    // Starting at 0 makes even the name column numeric, and an empty note gives no label at all
    // rather than a blank one.
    v.numeric_from = 0;
    v.note.clear();
    SpecialResultDialog all(v);
    EXPECT_TRUE(all.table()->item(0, 0)->textAlignment() & Qt::AlignRight);
    EXPECT_TRUE(all.table()->horizontalHeader()->stretchLastSection());
    EXPECT_EQ(all.note(), nullptr);
}

TEST(SpecialResultDialog, OneChartHasNoCaptionAndALegendOnlyWithTwoSeries) {
    ResultsView v = table_view();
    // The title is given to show that a lone chart does not turn it into a caption.
    v.plots = {chart("ignored", 1, true)};
    SpecialResultDialog one(v);
    ASSERT_EQ(one.charts().size(), 1u);
    EXPECT_TRUE(one.captions().empty());
    EXPECT_FALSE(drawing::plots::legend_shown(one.charts()[0]));
    EXPECT_TRUE(drawing::plots::y_inverted(one.charts()[0]));
    EXPECT_EQ(drawing::plots::x_title(one.charts()[0]), "x (m)");
    // The views are read when a dialog is built, so the changed plot needs a new dialog.
    v.plots = {chart("", 2)};
    SpecialResultDialog two(v);
    EXPECT_TRUE(drawing::plots::legend_shown(two.charts()[0]));
    EXPECT_EQ(drawing::plots::legend_names(two.charts()[0]), (std::vector<QString>{"S0", "S1"}));
}

TEST(SpecialResultDialog, SeveralChartsFillAGridWithCaptions) {
    ResultsView v = table_view();
    // The empty spec in second place is dropped before the cells are dealt out. D is then chart 3
    // and sits at row 3 / 2 = 1, column 3 % 2 = 1; had the gap kept its cell, D would be at row 2,
    // column 0.
    v.plots = {chart("A", 1), PlotSpec{}, chart("B", 1), chart("C", 1), chart("D", 1)};
    v.plot_columns = 2;
    SpecialResultDialog d(v);
    ASSERT_EQ(d.charts().size(), 4u);
    ASSERT_EQ(d.captions().size(), 4u);
    EXPECT_EQ(d.captions()[3]->text(), "D");
    EXPECT_EQ(d.captions()[0]->objectName(), "Caption");
    // Each chart sits in a cell widget with its caption, and the grid lays out those cells. That
    // is why the search starts two parents up and the position is asked for the chart's parent.
    const auto* grid = d.charts()[0]->parentWidget()->parentWidget()->findChild<QGridLayout*>();
    ASSERT_NE(grid, nullptr);
    int row = -1, column = -1, rs = 0, cs = 0;
    grid->getItemPosition(grid->indexOf(d.charts()[3]->parentWidget()), &row, &column, &rs, &cs);
    EXPECT_EQ(std::pair(row, column), std::pair(1, 1));

    // Every chart without series is dropped, even when one was meant.
    ResultsView empty = table_view();
    // Specs without series leave no chart, so the window falls back to the table alone.
    empty.plots = {PlotSpec{}, PlotSpec{}};
    EXPECT_TRUE(SpecialResultDialog(empty).charts().empty());
    // A chart whose only series has no points is kept, with axes and no curve.
    ResultsView blank = table_view();
    // Filled by position, series first, so a member added or moved in PlotSpec changes what these
    // values mean. What counts for keeping a chart is having a series, not having points.
    blank.plots = {PlotSpec{{{"none", {}, {}}}, "x", "y", false, {}}};
    EXPECT_EQ(SpecialResultDialog(blank).charts().size(), 1u);
}

// One function serves both kinds of plan: the first must leave a message and run no dialog, the
// second must run a dialog under the view's title.
TEST(SpecialResultDialog, AViewPlanShowsItsBoxOrItsDialog) {
    test::KeepingHost host;
    common::ScopedDialogHost scope(host);
    show_plan(info_plan("Pushover", "No pushover steps were generated."), nullptr);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].kind, common::MessageKind::Information);
    EXPECT_TRUE(host.titles.empty());
    show_plan(view_plan(table_view()), nullptr);
    EXPECT_EQ(host.titles, (std::vector<QString>{"Results"}));
}

// Ascending order returns items from the bottom of the stack up, which for plain siblings is the
// order they were added. The tests index into the result and depend on that. The scene still owns
// the items.
template <class Item>
std::vector<Item*> items_of(QGraphicsScene& scene) {
    std::vector<Item*> out;
    for (QGraphicsItem* i : scene.items(Qt::AscendingOrder))
        if (auto* x = dynamic_cast<Item*>(i)) out.push_back(x);
    return out;
}

TEST(SpecialSceneChart, SeriesAreDrawnAsPolylinesWithCirclesAndALegend) {
    QGraphicsScene scene;
    draw_xy(scene,
            {{"first", "#0A4D8C", Points{{0.0, 0.0}, {12.5, 4.0}}},
             {"second", "#B5462E", Points{{5.0, 2.0}}},
             {"third", "#2E7D52", {}}},
            "Depth", "Load");
    EXPECT_EQ(scene.sceneRect(), QRectF(0, 0, 620, 240));
    const auto circles = items_of<QGraphicsEllipseItem>(scene);
    ASSERT_EQ(circles.size(), 3u);
    // The circles are 4 wide, so their centres are (64, 210) for the point (0, 0) and (604, 14)
    // for (12.5, 4). These are the corners of the plot area, with y growing upwards in the data
    // and downwards in the scene.
    EXPECT_EQ(circles[0]->rect(), QRectF(62, 208, 4, 4));
    EXPECT_EQ(circles[1]->rect(), QRectF(602, 12, 4, 4));
    EXPECT_EQ(items_of<QGraphicsLineItem>(scene).size(), 3u);  // two axes, one joining line
    std::vector<std::pair<QString, QPointF>> texts;
    for (QGraphicsTextItem* t : items_of<QGraphicsTextItem>(scene)) texts.emplace_back(t->toPlainText(), t->pos());
    // Three legend names, the x caption with its range, and the y title. The third series has no
    // points but keeps its legend line, 16 px below the one before: 14, 30, 46.
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[0], (std::pair<QString, QPointF>{"first", QPointF(464, 14)}));
    EXPECT_EQ(texts[2], (std::pair<QString, QPointF>{"third", QPointF(464, 46)}));
    EXPECT_EQ(texts[3], (std::pair<QString, QPointF>{"Depth  [0 \u2026 12.5]", QPointF(274, 216)}));
    EXPECT_EQ(texts[4], (std::pair<QString, QPointF>{"Load", QPointF(2, 14)}));
}

TEST(SpecialSceneChart, NoPointLeavesTheSceneEmptyAndOneXGetsAUnitRange) {
    QGraphicsScene scene;
    scene.setSceneRect(0, 0, 10, 10);
    scene.addText("old");
    // With no point at all the old items are cleared, yet the scene's rectangle stays as it was.
    draw_xy(scene, {{"none", "#0A4D8C", {}}});
    EXPECT_TRUE(scene.items().isEmpty());
    EXPECT_EQ(scene.sceneRect(), QRectF(0, 0, 10, 10));
    // Both points are the same, so neither axis has a range to divide by. The x range becomes 3 to
    // 4, which puts the points at the left end, and the y value likewise lands on the bottom line:
    // centre (64, 210).
    draw_xy(scene, {{"flat", "#0A4D8C", Points{{3.0, 1.0}, {3.0, 1.0}}}}, "x");
    const auto circles = items_of<QGraphicsEllipseItem>(scene);
    EXPECT_EQ(circles[0]->rect().center(), QPointF(64, 210));
    bool captioned = false;
    for (QGraphicsTextItem* t : items_of<QGraphicsTextItem>(scene))
        captioned = captioned || t->toPlainText() == "x  [3 \u2026 4]";
    EXPECT_TRUE(captioned);
}

}  // namespace
}  // namespace kelvara::ui::dialogs::special_results
