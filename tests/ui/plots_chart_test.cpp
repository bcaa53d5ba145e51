// The plot kit's charts: style, titles, tick texts, menus, series with
// thinned hollow markers, the legend and its corner, profile plots and
// redraws, and a picture of a chart (build/screens/plot_kit.png).
#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "ui/common/chart_export.h"
#include "ui/common/dialogs.h"
#include "drawing/plots/plot_style.h"
#include "drawing/plots/series_plot.h"

namespace {

using namespace kelvara::drawing::plots;

// Empty arguments stand for no title. The caller owns the chart, so it must outlive any pointer a
// test takes from it.
std::unique_ptr<PlotWidget> chart(const QString& x = {}, const QString& y = {}, const QString& t = {}) {
    return std::unique_ptr<PlotWidget>(make_plot(x, y, t));
}

// Gives n points at x = 0 to n - 1, so line(5) ends at x = 4 and line(11, 2.0) at (10, 20). The
// count decides how markers are drawn, which is why the tests pick it with care.
std::vector<std::pair<double, double>> line(int n, double slope = 1.0) {
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i < n; ++i) pts.emplace_back(i, slope * i);
    return pts;
}

// The index counts drawn items, not series: an empty series has no item and a long or separately
// marked one has two. The result is null if the item is not a QCPCurve.
QCPCurve* curve(PlotWidget& pw, int i) { return qobject_cast<QCPCurve*>(pw.plottable(i)); }

// Reads the names from the plottables behind the entries, so it shows which curves are listed and
// in what order, not how the text is painted.
std::vector<QString> legend_texts(PlotWidget& pw) {
    std::vector<QString> out;
    for (int i = 0; i < pw.legend->itemCount(); ++i)
        if (auto* item = qobject_cast<QCPPlottableLegendItem*>(pw.legend->item(i))) out.push_back(item->plottable()->name());
    return out;
}

Qt::Alignment legend_corner(PlotWidget& pw) { return pw.axisRect()->insetLayout()->insetAlignment(0); }

TEST(PlotChart, StyleWithoutTitlesAndWithThem) {
    auto bare = chart();
    EXPECT_TRUE(bare->xAxis->label().isEmpty());
    EXPECT_TRUE(bare->yAxis->label().isEmpty());
    EXPECT_EQ(bare->title_element(), nullptr);
    EXPECT_EQ(bare->axisRect()->backgroundBrush().color(), QColor("#FFFFFF"));
    const QPen grid = bare->xAxis->grid()->pen();
    EXPECT_EQ(grid.style(), Qt::CustomDashLine);
    // Qt counts dash lengths in pen widths: 7 drawn, 3 free, 1 drawn, 3 free.
    EXPECT_EQ(grid.dashPattern(), (QList<qreal>{7, 3, 1, 3}));
    // QColor keeps alpha as an integer, so 0.55 does not read back exactly.
    EXPECT_NEAR(grid.color().alphaF(), 0.55, 0.01);
    EXPECT_EQ(bare->xAxis->tickLabelFont().family(), "Segoe UI");
    EXPECT_TRUE(bare->xAxis->tickLabelFont().bold());
    EXPECT_EQ(bare->xAxis->tickLabelFont().pointSize(), 8);
    // The upper axis only closes the frame, hence visible but without numbers.
    EXPECT_TRUE(bare->xAxis2->visible());
    EXPECT_FALSE(bare->xAxis2->tickLabels());

    auto titled = chart("y (in)", "p (lbs/in)", "p-y curves");
    EXPECT_EQ(titled->xAxis->label(), "y (in)");
    EXPECT_TRUE(titled->xAxis->labelFont().bold());
    EXPECT_EQ(titled->xAxis->labelFont().pointSize(), 9);
    ASSERT_NE(titled->title_element(), nullptr);
    EXPECT_EQ(titled->title_element()->text(), "p-y curves");
    EXPECT_EQ(titled->title_element()->font().pointSize(), 10);
    // Styled again: one title, one grid, the new titles.
    const int elements = titled->plotLayout()->elementCount();
    // The empty y title means "leave as it is": the y axis keeps "p (lbs/in)" while the x axis and
    // the chart title change. The element count taken before shows that the title is reused and
    // not stacked.
    style_plot(titled.get(), "x", "", "other");
    EXPECT_EQ(titled->plotLayout()->elementCount(), elements);
    EXPECT_EQ(titled->title_element()->text(), "other");
    EXPECT_EQ(titled->xAxis->label(), "x");
    EXPECT_EQ(titled->yAxis->label(), "p (lbs/in)");
    EXPECT_EQ(titled->xAxis->grid()->pen(), grid);
}

TEST(PlotChart, AxisLabelsChangeOnlyWhereGiven) {
    auto pw = chart("Depth (m)", "Load (kN/m)");
    set_axis_labels(pw.get(), "", "Load (lbs/in)");
    EXPECT_EQ(pw->xAxis->label(), "Depth (m)");
    EXPECT_EQ(pw->yAxis->label(), "Load (lbs/in)");
}

TEST(PlotChart, LargeTickNumbersAreWrittenInFull) {
    auto pw = chart();
    pw->resize(500, 300);
    pw->xAxis->setRange(0.0, 8e6);
    pw->yAxis->setRange(0.0, 1.0);
    pw->replot();
    QVector<double> ticks;
    QVector<QString> labels;
    // Asks the ticker directly, with format 'g' and 6 digits, which by itself would write 2000000
    // as 2e+06. The null pointer says that no sub-ticks are wanted.
    pw->xAxis->ticker()->generate(pw->xAxis->range(), pw->locale(), QLatin1Char('g'), 6, ticks, nullptr, &labels);
    // Without this check an empty list would pass the loop below unseen.
    ASSERT_FALSE(labels.isEmpty());
    for (const QString& s : labels) {
        EXPECT_FALSE(s.contains(QLatin1Char('e'))) << s.toStdString();
        EXPECT_FALSE(s.contains(QLatin1Char('.'))) << s.toStdString();
    }
    EXPECT_TRUE(labels.contains(QStringLiteral("2000000")));
}

TEST(PlotChart, RightClickMenuDiesWithTheChartAndProfilePlotsHaveNone) {
    auto pw = std::make_unique<PlotWidget>();
    style_plot(pw.get());
    pw->resize(300, 200);
    pw->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pw.get()));
    // Emitting the signal stands for a right click, so no mouse event has to be sent.
    emit pw->customContextMenuRequested(QPoint(50, 50));
    // A QPointer turns null when its object is deleted, which lets the test look at the menu after
    // the chart has gone.
    QPointer<QMenu> menu = pw->open_menu();
    ASSERT_FALSE(menu.isNull());
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), "View All");
    EXPECT_EQ(menu->actions()[1]->text(), "Export…");
    // The menu is a child of the chart; Qt deletes children with their parent, which the reset
    // below relies on.
    EXPECT_EQ(menu->parent(), pw.get());
    pw.reset();
    EXPECT_TRUE(menu.isNull());

    std::unique_ptr<PlotWidget> profile(make_profile_plot("w (kN/m)", "Depth (m)"));
    profile->resize(300, 200);
    profile->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(profile.get()));
    EXPECT_FALSE(profile->menu_enabled());
    EXPECT_EQ(profile->contextMenuPolicy(), Qt::PreventContextMenu);
    // Emitted by hand, the signal passes by the context menu policy, so this shows that the chart
    // itself opens no menu, not just that Qt holds the click back.
    emit profile->customContextMenuRequested(QPoint(50, 50));
    EXPECT_EQ(profile->open_menu(), nullptr);
}

// Answers the export's file dialog with a path and keeps the messages.
class ExportHost : public kelvara::ui::common::DialogHost {
public:
    explicit ExportHost(QString path) : path_(std::move(path)) {}
    // Nothing is shown and nothing blocks: a file dialog is given the path and reported as
    // accepted, and any other dialog counts as cancelled.
    int exec_dialog(QDialog& dialog) override {
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        if (!files) return QDialog::Rejected;
        files->selectFile(path_);
        return QDialog::Accepted;
    }
    // Only the text is kept, so an empty list means that the export had nothing to report.
    QMessageBox::StandardButton show_message(const kelvara::ui::common::MessageRequest& request) override {
        messages.push_back(request.text);
        return QMessageBox::Ok;
    }
    std::vector<QString> messages;

private:
    QString path_;
};

// The chart asks the window for the file: without the window's prompt
// "Export…" is greyed out and opens nothing; with it the window's save
// dialog and message box answer through the dialog host.
TEST(PlotChart, ExportWritesThePictureOrSaysWhyNot) {
    kelvara::testing::TempDir dir;
    auto pw = chart("x", "y");
    pw->resize(300, 200);
    plot_series(pw.get(), {{"a", "", line(5)}});
    const QString target = QString::fromStdString((dir / "chart.png").string());
    // The prompt is shared by all charts of the process. Installing null takes it away and returns
    // the one in place, which the end of the test puts back.
    ExportPrompt* const before = install_export_prompt(nullptr);
    {
        ExportHost host(target);
        // The host is declared before the scope that routes dialogs to it, so it is destroyed
        // after that scope has ended.
        kelvara::ui::common::ScopedDialogHost scoped(host);
        emit pw->customContextMenuRequested(QPoint(10, 10));
        ASSERT_NE(pw->open_menu(), nullptr);
        QAction* const greyed = pw->open_menu()->actions()[1];
        EXPECT_EQ(greyed->text(), "Export…");
        EXPECT_FALSE(greyed->isEnabled());
        // QAction ignores a trigger while it is disabled, so no file may appear.
        greyed->trigger();
        EXPECT_FALSE(QFileInfo::exists(target));
    }
    kelvara::ui::common::install_chart_export_prompt();
    {
        ExportHost host(target);
        kelvara::ui::common::ScopedDialogHost scoped(host);
        // The menu is requested afresh now that the prompt is installed, and this time its second
        // entry acts.
        emit pw->customContextMenuRequested(QPoint(10, 10));
        ASSERT_NE(pw->open_menu(), nullptr);
        pw->open_menu()->actions()[1]->trigger();
        EXPECT_TRUE(host.messages.empty());
    }
    const QImage written(target);
    ASSERT_FALSE(written.isNull());
    // The chart is 300 by 200 on screen and the picture has twice that in each direction.
    EXPECT_EQ(written.size(), QSize(600, 400));
    // A folder that does not exist: the user is told, nothing is written.
    ExportHost host(QString::fromStdString((dir / "missing" / "chart.png").string()));
    kelvara::ui::common::ScopedDialogHost scoped(host);
    emit pw->customContextMenuRequested(QPoint(10, 10));
    pw->open_menu()->actions()[1]->trigger();
    // One message and no more; the next line finds the folder's name in it, so the user can see
    // which path failed.
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_TRUE(host.messages[0].contains(QStringLiteral("missing"))) << host.messages[0].toStdString();
    install_export_prompt(before);
}

TEST(PlotChart, SeriesTakeTheColourAndMarkerOfTheirPosition) {
    auto pw = chart();
    // The first series has no points but still uses up position 0. Item 0 is therefore the series
    // at position 1, and with eleven series item i belongs to position i + 1.
    std::vector<Series> series = {{"empty", "", {}}, {"second", "", line(5)}};
    // Three points keep each of these series on a single item, since its markers then sit on the
    // line's own item.
    for (int i = 2; i < 11; ++i) series.push_back({QString::number(i), "", line(3)});
    plot_series(pw.get(), series);
    ASSERT_EQ(pw->plottableCount(), 10);  // the empty series draws nothing
    EXPECT_EQ(curve(*pw, 0)->pen().color(), QColor("#B5462E"));
    EXPECT_EQ(curve(*pw, 0)->scatterStyle().shape(), QCPScatterStyle::ssTriangle);
    EXPECT_EQ(curve(*pw, 5)->pen().color(), QColor("#0A4D8C"));          // the seventh series
    EXPECT_EQ(curve(*pw, 9)->scatterStyle().shape(), QCPScatterStyle::ssTriangleInverted);  // the eleventh
    const QCPScatterStyle hollow = curve(*pw, 0)->scatterStyle();
    EXPECT_EQ(hollow.size(), 7.0);
    EXPECT_EQ(hollow.brush().color(), QColor("#FFFFFF"));
    EXPECT_DOUBLE_EQ(hollow.pen().widthF(), 1.4);
    EXPECT_DOUBLE_EQ(curve(*pw, 0)->pen().widthF(), 2.0);
    // Pentagon, hexagon and star are drawn from outlines of their own.
    EXPECT_EQ(curve(*pw, 4)->scatterStyle().shape(), QCPScatterStyle::ssCustom);
    // A pentagon's outline has six path elements: the move to the first corner, four lines to the
    // other corners and the line that closes it.
    EXPECT_EQ(curve(*pw, 4)->scatterStyle().customPath().elementCount(), 6);
    // An explicit colour wins.
    auto other = chart();
    // The second member of a Series is its colour; left empty, as above, the position decides.
    plot_series(other.get(), {{"m", "#123456", line(3)}});
    EXPECT_EQ(curve(*other, 0)->pen().color(), QColor("#123456"));
}

TEST(PlotChart, LongSeriesCarryThinnedMarkersOnASecondItem) {
    struct Case {
        int points;
        int items;
        int markers;
    };
    // Up to 26 points the line carries its own markers. Beyond that a second item holds them, and
    // the counts fit a step of points / 26 rounded down: 27 gives step 1 and 27 markers, 52 gives
    // step 2 and 26, 100 gives step 3 and 34 (points 0, 3, ... 99).
    for (const Case& tc : {Case{26, 1, 26}, Case{27, 2, 27}, Case{52, 2, 26}, Case{100, 2, 34}}) {
        SCOPED_TRACE(tc.points);
        auto pw = chart();
        plot_series(pw.get(), {{"s", "", line(tc.points)}});
        ASSERT_EQ(pw->plottableCount(), tc.items);
        QCPCurve* named = curve(*pw, 0);
        // Thinning touches the markers only; the line keeps every point.
        EXPECT_EQ(named->dataCount(), tc.points);
        EXPECT_EQ(legend_texts(*pw), std::vector<QString>{"s"});
        if (tc.items == 1) {
            EXPECT_FALSE(named->scatterStyle().isNone());
        } else {
            EXPECT_TRUE(named->scatterStyle().isNone());
            QCPCurve* marks = curve(*pw, 1);
            EXPECT_EQ(marks->dataCount(), tc.markers);
            EXPECT_EQ(marks->lineStyle(), QCPCurve::lsNone);
            // The marker item has no name and no legend entry, or the series would be listed
            // twice.
            EXPECT_TRUE(marks->name().isEmpty());
        }
    }
    auto plain = chart();
    // The third argument switches markers off, so even 100 points need only the one item.
    plot_series(plain.get(), {{"s", "", line(100)}}, false);
    ASSERT_EQ(plain->plottableCount(), 1);
    EXPECT_TRUE(curve(*plain, 0)->scatterStyle().isNone());
}

TEST(PlotChart, LegendLabelsShowNamesAsTheyAre) {
    auto pw = chart();
    // The names hold characters that rich text would read as markup; they must come back
    // unchanged, neither escaped nor cut.
    plot_series(pw.get(), {{"Clay < 5 m", "", line(3)}, {"<b>S1</b>", "", line(3)}, {"A & B", "", line(3)}});
    EXPECT_EQ(legend_texts(*pw), (std::vector<QString>{"Clay < 5 m", "<b>S1</b>", "A & B"}));
    for (int i = 0; i < pw->legend->itemCount(); ++i) {
        EXPECT_EQ(pw->legend->item(i)->font().pointSize(), 9);
        EXPECT_FALSE(pw->legend->item(i)->font().bold());
        EXPECT_EQ(pw->legend->item(i)->font().family(), "Segoe UI");
    }
    // An alpha of 232 out of 255 lets curves behind the legend show through faintly.
    EXPECT_EQ(pw->legend->brush().color(), QColor(255, 255, 255, 232));
    EXPECT_EQ(pw->legend->borderPen().color(), QColor("#D4D9DD"));
}

TEST(PlotChart, LegendMovesToTheEmptiestCornerOnceEventsRun) {
    std::vector<std::pair<double, double>> rising;
    // The points run along the diagonal from bottom left to top right, which fills those two
    // corners and leaves top left and bottom right free.
    for (int i = 0; i <= 100; ++i) rising.emplace_back(i / 100.0, i / 100.0);
    auto pw = chart();
    plot_series(pw.get(), {{"a", "", rising}, {"b", "", {}}});
    EXPECT_EQ(legend_corner(*pw), Qt::AlignTop | Qt::AlignRight);  // placed later, not yet
    // The placement waits in the event queue, so a test has to run events before it reads the
    // corner.
    QApplication::processEvents();
    EXPECT_EQ(legend_corner(*pw), Qt::AlignTop | Qt::AlignLeft);
    // The caller inverts the y axis right after drawing: the placement reads it.
    auto depth = chart();
    plot_series(depth.get(), {{"a", "", rising}});
    // With y reversed the same points run from top left to bottom right, so top right is now free.
    // A placement made at once inside plot_series would have missed this.
    depth->yAxis->setRangeReversed(true);
    QApplication::processEvents();
    EXPECT_EQ(legend_corner(*depth), Qt::AlignTop | Qt::AlignRight);
    // The legend stands 10 pixels inside the data area's corner.
    depth->resize(400, 300);
    depth->replot();
    const QRect area = depth->axisRect()->rect();
    const QRect box = depth->legend->outerRect();
    // Uses x + width because QRect::right() is one less than that for historical reasons, and the
    // distance would come out wrong if the two were mixed.
    EXPECT_EQ((area.x() + area.width()) - (box.x() + box.width()), 10);
    EXPECT_EQ(box.top() - area.top(), 10);
    // Sets the opposite corner by hand, so the left and bottom distances are measured as well.
    depth->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignBottom | Qt::AlignLeft);
    depth->replot();
    const QRect low = depth->legend->outerRect();
    EXPECT_EQ(low.left() - area.left(), 10);
    EXPECT_EQ((area.y() + area.height()) - (low.y() + low.height()), 10);
    // A chart closed before the placement runs is simply gone.
    auto* closing = make_plot();
    plot_series(closing, {{"a", "", rising}});
    // The placement is still queued here; running events afterwards must not reach the deleted
    // chart.
    delete closing;
    QApplication::processEvents();
    // Without points the legend is made, empty, and stays right-top.
    auto empty = chart();
    plot_series(empty.get(), {});
    QApplication::processEvents();
    EXPECT_TRUE(empty->legend->visible());
    EXPECT_EQ(empty->legend->itemCount(), 0);
    EXPECT_EQ(legend_corner(*empty), Qt::AlignTop | Qt::AlignRight);
}

TEST(PlotChart, AddCurveMarksAndNamesOnlyWhenAsked) {
    auto pw = chart();
    pw->legend->setVisible(true);
    // The last argument, false, asks plot_series for no legend of its own; "first" is listed all
    // the same, and the unnamed curve added next brings no entry, so the count stays at 1.
    plot_series(pw.get(), {{"first", "#B5462E", line(4)}}, true, false);
    add_curve(pw.get(), {0, 1, 2}, {0, 1, 4});
    QCPCurve* plain = curve(*pw, 1);
    EXPECT_EQ(plain->pen().color(), QColor("#0A4D8C"));
    EXPECT_EQ(pw->legend->itemCount(), 1);
    // A marker number of -1 wraps round to the last shape, the plus. Line and markers are separate
    // items here even for three points: item 0 is "first", 1 the plain curve, 2 this line and 3
    // its markers.
    add_curve(pw.get(), {0, 1, 2}, {0, 2, 4}, "#2E7D52", 3, "named", -1);
    ASSERT_EQ(pw->plottableCount(), 4);
    EXPECT_DOUBLE_EQ(curve(*pw, 2)->pen().widthF(), 3.0);
    EXPECT_EQ(curve(*pw, 3)->scatterStyle().shape(), QCPScatterStyle::ssPlus);
    EXPECT_EQ(legend_texts(*pw), (std::vector<QString>{"first", "named"}));
    // There are ten shapes, so 11 wraps to 1, the triangle that the second position gets. The new
    // items are 4 for the line and 5 for the markers.
    add_curve(pw.get(), {0, 1}, {0, 1}, "", 2, "", 11);
    EXPECT_EQ(curve(*pw, 5)->scatterStyle().shape(), QCPScatterStyle::ssTriangle);
    // Up to 51 points every point is marked.
    std::vector<double> xs(51), ys(51);
    for (int i = 0; i < 51; ++i) xs[i] = ys[i] = i;
    add_curve(pw.get(), xs, ys, "", 2, "", 0);
    // Items 6 and 7 are this curve's line and markers. plot_series would use a second item here
    // too, but its thinning starts from other counts than add_curve's.
    EXPECT_EQ(curve(*pw, 7)->dataCount(), 51);
    // No points: only the empty line.
    const int before = pw->plottableCount();
    add_curve(pw.get(), {}, {}, "", 2, "", 0);
    EXPECT_EQ(pw->plottableCount(), before + 1);
}

TEST(PlotChart, ProfilePlotsHaveABandOfHeightAndDepthDownwards) {
    std::unique_ptr<PlotWidget> p(make_profile_plot("w", "Depth"));
    EXPECT_EQ(p->minimumHeight(), 165);
    // The upper limit is 90 pixels above the lower one: 165 gives 255, and the 200 asked for below
    // gives 290.
    EXPECT_EQ(p->maximumHeight(), 255);
    EXPECT_TRUE(p->yAxis->rangeReversed());
    EXPECT_EQ(p->xAxis->label(), "w");
    EXPECT_EQ(p->title_element(), nullptr);
    // The third argument, false, keeps the vertical axis pointing up; the fourth is the minimum
    // height.
    std::unique_ptr<PlotWidget> tall(make_profile_plot("x", "y", false, 200));
    EXPECT_EQ(tall->minimumHeight(), 200);
    EXPECT_EQ(tall->maximumHeight(), 290);
    EXPECT_FALSE(tall->yAxis->rangeReversed());
}

TEST(PlotChart, RedrawsLeaveOneLegendWithTheLastEntriesOrNone) {
    std::unique_ptr<PlotWidget> p(make_profile_plot("Shear", "Depth"));
    // Ten redraws of the same chart: if old curves or entries were left behind, the counts below
    // would grow with each round.
    for (int i = 0; i < 10; ++i)
        redraw_series(p.get(), {{"Shear " + QString::number(i), "", line(3)}, {"Moment", "#B5462E", line(40)}});
    QApplication::processEvents();
    EXPECT_TRUE(p->legend->visible());
    EXPECT_EQ(legend_texts(*p), (std::vector<QString>{"Shear 9", "Moment"}));
    // "Shear 9" with 3 points takes one item; "Moment" with 40 points takes two, its line and its
    // markers.
    EXPECT_EQ(p->plottableCount(), 3);
    // Redrawing without a legend hides the one that the earlier redraws had shown.
    redraw_series(p.get(), {{"w(x)", "", line(3)}}, true, false);
    EXPECT_FALSE(p->legend->visible());
    redraw_series(p.get(), {}, true, false);
    EXPECT_EQ(p->plottableCount(), 0);
    EXPECT_FALSE(p->legend->visible());
    EXPECT_EQ(p->legend->itemCount(), 0);
}

TEST(PlotChart, ChartsFollowTheirDataUntilTheUserMovesThem) {
    auto pw = chart();
    // The data ends at (10, 20), which gives the bounds below; they are inequalities because the
    // fit adds margins.
    plot_series(pw.get(), {{"a", "", line(11, 2.0)}});
    EXPECT_TRUE(pw->follows_data());
    EXPECT_LE(pw->xAxis->range().lower, 0.0);
    EXPECT_GE(pw->xAxis->range().upper, 10.0);
    EXPECT_GE(pw->yAxis->range().upper, 20.0);
    pw->xAxis->setRange(2.0, 3.0);  // as a pan or zoom does
    EXPECT_FALSE(pw->follows_data());
    // The new data reaches x = 30, but the range the user chose stays until view_all fits the axes
    // again and turns following back on.
    redraw_series(pw.get(), {{"a", "", line(31, 2.0)}});
    EXPECT_EQ(pw->xAxis->range(), QCPRange(2.0, 3.0));
    pw->view_all();
    EXPECT_TRUE(pw->follows_data());
    EXPECT_GE(pw->xAxis->range().upper, 30.0);
}

// A constant series gets a span scaled to its value, not QCustomPlot's span of
// five about it, in which a strain of 0.01 reads as zero.
TEST(PlotChart, AConstantSeriesIsShownOnASpanOfItsOwnSize) {
    struct Case {
        double value;
        double half;  // half the span before the margins of 5% each side
    };
    // Half the span is 5% of the value's size: 0.01 gives 0.0005 and -3 gives 0.15. Zero has no
    // size to scale by, so it gets 0.05, the same as a value of 1 would.
    for (const Case c : {Case{0.01, 0.0005}, Case{-3.0, 0.15}, Case{0.0, 0.05}, Case{2.5e6, 1.25e5}}) {
        SCOPED_TRACE(c.value);
        auto pw = chart("Strain", "Depth (m)");
        plot_series(pw.get(), {{"e50", "", {{c.value, 0.0}, {c.value, 4.0}, {c.value, 9.0}}}});
        const QCPRange x = pw->xAxis->range();
        EXPECT_NEAR(x.center(), c.value, 1e-12 * std::max(1.0, std::abs(c.value)));
        // The 5% margins on both sides widen the span by a factor of 1.1: for 0.01 it is 2 x
        // 0.0005 x 1.1 = 0.0011.
        EXPECT_NEAR(x.size(), 2.0 * c.half * 1.1, 1e-9 * c.half);
        EXPECT_LE(pw->yAxis->range().lower, 0.0);  // the other axis still fits its data
        EXPECT_GE(pw->yAxis->range().upper, 9.0);
        // Depths from 0 to 9 with the same margins span 9.9, just under the limit of 9.99.
        EXPECT_LT(pw->yAxis->range().size(), 9.0 * 1.11);
    }
    auto single = chart();
    plot_series(single.get(), {{"p", "", {{2.0, 7.0}}}});  // one point: both axes constant
    // At 2 the span is 2 x 0.1 = 0.2 and at 7 it is 2 x 0.35 = 0.7, each before margins.
    EXPECT_NEAR(single->xAxis->range().size(), 0.2 * 1.1, 1e-12);
    EXPECT_NEAR(single->yAxis->range().size(), 0.7 * 1.1, 1e-12);
}

// On a short axis the ticker takes fewer ticks rather than let their texts
// run into each other; a wide axis keeps its usual count.
TEST(PlotChart, TickTextsNeverRunIntoEachOther) {
    for (const int width : {220, 300, 900}) {
        SCOPED_TRACE(width);
        auto pw = chart("Subgrade modulus k (kN/m³)", "Depth (m)");
        pw->resize(width, 260);
        plot_series(pw.get(), {{"k", "", {{15500.25, 0.0}, {17012.5, 12.0}}}});
        // Tick positions and texts are worked out in a replot, so reading them needs one after the
        // resize and the new data.
        pw->replot();
        const QVector<double> ticks = pw->xAxis->tickVector();
        const QVector<QString> texts = pw->xAxis->tickVectorLabels();
        // Fewer than two ticks would leave the loop below with nothing to compare.
        ASSERT_GE(ticks.size(), 2);
        const QFontMetrics metrics(pw->xAxis->tickLabelFont());
        for (int i = 1; i < ticks.size(); ++i) {
            const double apart = pw->xAxis->coordToPixel(ticks[i]) - pw->xAxis->coordToPixel(ticks[i - 1]);
            // Each text is centred on its tick, so neighbours stay apart when the ticks are
            // further from each other than half of both widths together.
            const double needed =
                (metrics.horizontalAdvance(texts[i]) + metrics.horizontalAdvance(texts[i - 1])) / 2.0;
            EXPECT_GT(apart, needed) << texts[i - 1].toStdString() << " / " << texts[i].toStdString();
        }
        if (width == 900) {
            // Guards the other side: dropping ticks on every axis would also pass the check for
            // overlaps.
            EXPECT_GE(ticks.size(), 4);
        }
    }
}

TEST(PlotChart, PictureOfAChart) {
    auto pw = chart("Curvature (1/m)", "Moment (kN·m)", "Moment-curvature");
    pw->resize(750, 510);
    std::vector<Series> series;
    for (int s = 0; s < 4; ++s) {
        std::vector<std::pair<double, double>> pts;
        for (int i = 0; i <= 60; ++i) {
            const double phi = i * 2e-4;
            // Each curve rises steeply and flattens: phi ends at 0.012, where the exponent is
            // -10.8 and the moment has all but reached its limit of (1 + s) x 4e5.
            pts.emplace_back(phi, (1.0 + s) * 4e5 * (1.0 - std::exp(-phi * 900.0)));
        }
        series.push_back({"P = " + QString::number(s * 500) + " kN", "", pts});
    }
    plot_series(pw.get(), series);
    pw->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pw.get()));
    // Lets the queued legend placement run before the picture is taken.
    QApplication::processEvents();
    QDir().mkpath(QStringLiteral(KELVARA_BINARY_DIR "/screens"));
    const QString path = QStringLiteral(KELVARA_BINARY_DIR "/screens/plot_kit.png");
    // The size is in chart pixels and the last argument scales it, so 750 by 510 becomes 1500 by
    // 1020 in the file.
    ASSERT_TRUE(pw->savePng(path, 750, 510, 2.0));
    const QImage back(path);
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.size(), QSize(1500, 1020));
    std::set<QRgb> colours;
    // Every third pixel in both directions is enough to tell a drawn chart from a blank or
    // one-coloured one, and saves most of the reads.
    for (int y = 0; y < back.height(); y += 3)
        for (int x = 0; x < back.width(); x += 3) colours.insert(back.pixel(x, y));
    EXPECT_GT(colours.size(), 20u);
    // The rising curves leave the bottom right empty, where the legend goes.
    EXPECT_EQ(legend_corner(*pw), Qt::AlignBottom | Qt::AlignRight);

    // The ten marker shapes in turn, for the eye.
    auto shapes = chart("x", "y", "Markers");
    std::vector<Series> ten;
    // Slopes from 1 to 10 fan the lines out so that the shapes do not cover each other, and six
    // points are few enough for every one to be marked.
    for (int s = 0; s < 10; ++s) ten.push_back({QString::number(s), "", line(6, 1.0 + s)});
    plot_series(shapes.get(), ten);
    QApplication::processEvents();
    ASSERT_TRUE(shapes->savePng(QStringLiteral(KELVARA_BINARY_DIR "/screens/plot_kit_markers.png"), 600, 400, 2.0));
}

}  // namespace
