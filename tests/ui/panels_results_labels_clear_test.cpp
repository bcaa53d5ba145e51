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
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "drawing/canvas/canvas_text.h"
#include "results_chart_window.h"
#include "support/time_bounds.h"
#include "tools_test_support.h"
#include "ui/canvas/plot_view.h"
#include "ui/main_window/main_window.h"

namespace kelvara::ui::panels {
namespace {

using drawing::canvas::CanvasText;

struct ShownText {
    QString text;
    QRectF ink;
};

// The texts shown, each by the rectangle of its ink in the scene.
std::vector<ShownText> shown_texts(const QGraphicsScene& scene) {
    std::vector<ShownText> out;
    for (QGraphicsItem* item : scene.items()) {
        const auto* t = dynamic_cast<const CanvasText*>(item);
        if (t == nullptr || !t->isVisible() || t->text().trimmed().isEmpty()) continue;
        const double m = t->margin() * t->sceneTransform().m22();
        out.push_back({t->text(), t->sceneBoundingRect().adjusted(m, m, -m, -m)});
    }
    return out;
}

// An item's rectangle in the scene as far as the items that clip it let
// it show.
QRectF clipped(const QGraphicsItem& item) {
    QRectF r = item.sceneBoundingRect();
    for (const QGraphicsItem* up = item.parentItem(); up != nullptr; up = up->parentItem())
        if (up->flags().testFlag(QGraphicsItem::ItemClipsChildrenToShape)) r &= up->sceneBoundingRect();
    return r;
}

// The plot areas as they show in view: the panels' white frames.
std::vector<QRectF> shown_plots(const QGraphicsScene& scene, const QRectF& in_view) {
    std::vector<QRectF> out;
    for (QGraphicsItem* item : scene.items()) {
        const auto* r = dynamic_cast<const QGraphicsRectItem*>(item);
        if (r == nullptr || !r->childItems().isEmpty() || r->brush().color() != QColor(Qt::white)) continue;
        if (r->brush().style() != Qt::SolidPattern || r->rect().width() <= 20 || r->rect().height() <= 20) continue;
        const QRectF shown = clipped(*r) & in_view;
        if (!shown.isEmpty()) out.push_back(shown);
    }
    return out;
}

// The legend: the box that holds its rows, where they stand in the scene.
std::vector<QRectF> legends(const QGraphicsScene& scene) {
    std::vector<QRectF> out;
    for (QGraphicsItem* item : scene.items()) {
        const auto* box = dynamic_cast<const QGraphicsRectItem*>(item);
        if (box != nullptr && !box->childItems().isEmpty())
            out.push_back(box->mapRectToScene(box->childrenBoundingRect()));
    }
    return out;
}

QString where(const QRectF& r) {
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Every text of the chart as it shows now in the view clear of the
// others and of the plot areas, to within a pixel.
void expect_texts_clear(const canvas::PlotView& chart, const std::string& step) {
    SCOPED_TRACE(step);
    const QGraphicsScene& scene = *chart.scene();
    const QRectF in_view = chart.mapToScene(chart.viewport()->rect()).boundingRect();
    const double hair = 1.0 / chart.transform().m11();
    const std::vector<ShownText> texts = shown_texts(scene);
    const std::vector<QRectF> plots = shown_plots(scene, in_view);
    ASSERT_FALSE(plots.empty()) << "no plot area in view";
    ASSERT_FALSE(texts.empty());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const ShownText& a = texts[i];
        const QRectF ink = a.ink.adjusted(hair, hair, -hair, -hair);
        EXPECT_TRUE(in_view.contains(ink)) << "cut by the view's edge: " << a.text.toStdString() << " "
                                           << where(a.ink).toStdString() << " view " << where(in_view).toStdString();
        for (const QRectF& plot : plots)
            EXPECT_FALSE(ink.intersects(plot)) << "over a plot area: " << a.text.toStdString() << " "
                                               << where(a.ink).toStdString() << " plot " << where(plot).toStdString();
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            EXPECT_FALSE(ink.intersects(texts[j].ink.adjusted(hair, hair, -hair, -hair)))
                << a.text.toStdString() << " over " << texts[j].text.toStdString();
    }
    const std::vector<QRectF> boxes = legends(scene);
    EXPECT_EQ(boxes.size(), 1U);
    for (const QRectF& legend : boxes)
        for (const QRectF& plot : plots)
            EXPECT_FALSE(legend.adjusted(hair, hair, -hair, -hair).intersects(plot))
                << "legend " << where(legend).toStdString() << " over a plot area " << where(plot).toStdString();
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
        EXPECT_TRUE(below && above) << "the value axis over " << where(plot).toStdString()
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
