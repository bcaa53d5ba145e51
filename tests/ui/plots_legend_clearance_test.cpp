// Charts that show all their data: the legend stands where it covers no
// line or marker (or outside the data area when no corner is free), and
// fitted ranges keep the markers at the ends of the data clear of the frame.
#include <memory>

#include <QApplication>
#include <gtest/gtest.h>

#include "drawing/plots/legend_clearance.h"
#include "drawing/plots/plot_style.h"
#include "drawing/plots/series_plot.h"

namespace {

using namespace kelvara::drawing::plots;

std::unique_ptr<PlotWidget> sized_chart(int w, int h) {
    auto pw = std::unique_ptr<PlotWidget>(make_plot(QStringLiteral("x"), QStringLiteral("y")));
    pw->resize(w, h);
    // A widget never shown gets its resize event only when shown; the chart
    // lays itself out on its viewport.
    pw->setViewport(QRect(0, 0, w, h));
    return pw;
}

void let_events_run() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

QRectF legend_box(PlotWidget& pw) {
    pw.replot(QCustomPlot::rpImmediateRefresh);
    return pw.legend->outerRect();
}

TEST(PlotLegendClearance, CoveringIsJudgedOnLinesAndMarkersInPixels) {
    auto pw = sized_chart(400, 300);
    // A line without markers from (0, 0) to (10, 10), and a marker alone.
    add_curve(pw.get(), {0.0, 10.0}, {0.0, 10.0});
    add_scatter(pw.get(), {10.0}, {0.0}, Marker::circle, 8.0, {}, QStringLiteral("#000000"));
    pw->replot(QCustomPlot::rpImmediateRefresh);
    const auto at = [&](double x, double y) { return QPointF(pw->xAxis->coordToPixel(x), pw->yAxis->coordToPixel(y)); };
    struct Case {
        const char* what;
        QRectF box;
        bool covers;
    };
    const QPointF mid = at(5.0, 5.0);
    const QPointF marker = at(10.0, 0.0);
    const QPointF empty = at(2.0, 8.0);
    const Case cases[] = {
        {"across the line", QRectF(mid - QPointF(10, 10), QSizeF(20, 20)), true},
        {"a pixel beside the line", QRectF(mid + QPointF(1.5, -1.5), QSizeF(1, 1)), true},
        {"well clear of everything", QRectF(empty - QPointF(10, 10), QSizeF(20, 20)), false},
        {"over the marker's edge", QRectF(marker + QPointF(5.0, -2.0), QSizeF(10, 4)), true},
        {"beyond the marker", QRectF(marker + QPointF(12.0, -2.0), QSizeF(10, 4)), false},
    };
    for (const Case& c : cases) EXPECT_EQ(covers_data(pw.get(), c.box), c.covers) << c.what;
}

// The emptiest corner by the count of points can still be crossed by a line
// between points: the legend then goes to the next free corner.
TEST(PlotLegendClearance, ALegendOnALineMovesToAFreeCorner) {
    auto pw = sized_chart(420, 200);
    // No point lies in the right-top corner (x from 55%, y from 70% of the
    // data's extent), but the line from (5.4, 10) to (10, 6.9) runs through
    // the legend's box there.
    plot_series(pw.get(), {{"first", "", {{0.0, 0.0}, {5.4, 10.0}, {10.0, 6.9}}},
                           {"second", "", {{0.0, 0.5}, {5.4, 9.9}, {10.0, 6.8}}}});
    ASSERT_TRUE(covers_data(pw.get(), legend_box(*pw))) << "the legend starts at the right-top corner, on the line";
    let_events_run();
    EXPECT_FALSE(legend_outside(pw.get()));
    EXPECT_FALSE(covers_data(pw.get(), legend_box(*pw)));
    EXPECT_EQ(pw->axisRect()->insetLayout()->insetAlignment(0), Qt::AlignTop | Qt::AlignLeft)
        << "the left-top corner is the first free one";
}

TEST(PlotLegendClearance, WithNoCornerFreeTheLegendStandsBesideTheData) {
    auto pw = sized_chart(420, 320);
    // A frame of lines along the edges of the data fills every corner.
    const std::vector<std::pair<double, double>> frame = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    std::vector<std::pair<double, double>> inner;
    for (const auto& [x, y] : frame) inner.emplace_back(1 + 0.8 * x, 1 + 0.8 * y);
    plot_series(pw.get(), {{"outer", "", frame}, {"inner", "", inner}});
    let_events_run();
    ASSERT_TRUE(legend_outside(pw.get()));
    const QRectF box = legend_box(*pw);
    EXPECT_GE(box.left(), pw->axisRect()->outerRect().right()) << "right of the data area";
    EXPECT_LE(box.right(), pw->width());
    EXPECT_LT(box.height(), pw->axisRect()->rect().height()) << "the legend keeps its own height";
    // A redraw with data that leaves a corner free takes the legend back in.
    redraw_series(pw.get(), {{"a", "", {{0, 0}, {10, 1}}}, {"b", "", {{0, 1}, {10, 2}}}});
    let_events_run();
    EXPECT_FALSE(legend_outside(pw.get()));
    EXPECT_FALSE(covers_data(pw.get(), legend_box(*pw)));
}

// A legend a dialog placed itself moves only when it covers data.
TEST(PlotLegendClearance, ALegendPutInACornerStaysThereWhenItCoversNothing) {
    for (const bool crossing : {false, true}) {
        SCOPED_TRACE(crossing);
        auto pw = sized_chart(420, 320);
        show_legend_box(pw.get(), LegendCorner::right_top);
        // Two lines from the origin, rising to the top right or staying low,
        // beside a line up the left edge that makes the axis reach 10.
        add_curve(pw.get(), {0.0, 0.0}, {0.0, 10.0});
        const double rise = crossing ? 10.0 : 1.0;
        add_curve(pw.get(), {0.0, 10.0}, {0.0, rise}, {}, 2, QStringLiteral("load"));
        add_curve(pw.get(), {0.0, 10.0}, {0.0, 0.95 * rise}, {}, 2, QStringLiteral("other"));
        let_events_run();
        EXPECT_FALSE(covers_data(pw.get(), legend_box(*pw)));
        const Qt::Alignment corner = pw->axisRect()->insetLayout()->insetAlignment(0);
        EXPECT_EQ(corner == (Qt::AlignTop | Qt::AlignRight), !crossing);
    }
}

// Markers at the ends of the data, such as the head response of the first
// and last load case, lie wholly inside the frame.
TEST(PlotLegendClearance, MarkersAtTheEndsOfTheDataClearTheFrame) {
    for (const QSize size : {QSize(440, 240), QSize(300, 200), QSize(250, 260)}) {
        SCOPED_TRACE(size.width());
        auto pw = sized_chart(size.width(), size.height());
        plot_series(pw.get(), {{"response", "", {{100.0, 0.0221}, {150.0, 0.05}, {200.0, 0.0784}}}}, true, false);
        pw->replot(QCustomPlot::rpImmediateRefresh);
        const QRect area = pw->axisRect()->rect();
        const auto* curve = qobject_cast<QCPCurve*>(pw->plottable(0));
        ASSERT_NE(curve, nullptr);
        const double reach = curve->scatterStyle().size() / 2.0 + curve->scatterStyle().pen().widthF() + 1.0;
        for (auto it = curve->data()->constBegin(); it != curve->data()->constEnd(); ++it) {
            const double x = pw->xAxis->coordToPixel(it->key);
            const double y = pw->yAxis->coordToPixel(it->value);
            EXPECT_GE(x - area.left(), reach);
            EXPECT_GE(area.right() - x, reach);
            EXPECT_GE(y - area.top(), reach);
            EXPECT_GE(area.bottom() - y, reach);
        }
    }
}

}  // namespace
