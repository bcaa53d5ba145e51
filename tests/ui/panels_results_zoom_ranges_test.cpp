// The Results step's chart zoomed by the wheel at a point and by the keys:
// each panel keeps its frame and its title's place, and shows less of its
// depths and of its values about the pointer (the chart's middle for the
// keys), what lay under the pointer staying under it, its curves in view.
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QApplication>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QImage>
#include <QTest>
#include <QWheelEvent>

#include "drawing/canvas/result_kinds.h"
#include "results_zoom_fixture.h"
#include "support/time_bounds.h"

namespace kelvara::ui::panels {
namespace {

using namespace zoom_test;

// The panels' white frames as the viewport shows them, left to right.
std::vector<QRectF> panel_frames(const canvas::PlotView& chart) {
    std::vector<QRectF> out;
    for (QGraphicsItem* item : chart.scene()->items()) {
        const auto* r = dynamic_cast<const QGraphicsRectItem*>(item);
        if (r == nullptr || !r->childItems().isEmpty() || r->brush().color() != QColor(Qt::white)) continue;
        if (r->brush().style() != Qt::SolidPattern || r->rect().width() <= 20 || r->rect().height() <= 20) continue;
        out.push_back(chart.viewportTransform().mapRect(r->sceneBoundingRect()));
    }
    std::sort(out.begin(), out.end(), [](const QRectF& a, const QRectF& b) { return a.left() < b.left(); });
    return out;
}

// An axis read off its numbers: the viewport's pixel of a value, from the
// first and the last number given (by their centres).
struct Axis {
    double at0 = 0.0, value0 = 0.0, per = 0.0;
    double pixel(double value) const { return at0 + (value - value0) * per; }
    double value(double pixel) const { return value0 + (pixel - at0) / per; }
};
std::optional<Axis> axis_of(const std::vector<std::pair<double, double>>& marks) {
    if (marks.size() < 2 || marks.back().second == marks.front().second) return std::nullopt;
    const auto& [a, va] = marks.front();
    const auto& [b, vb] = marks.back();
    return Axis{a, va, (b - a) / (vb - va)};
}

// What the chart shows: its frames, its titles' places, its depth axis and
// each panel's value axis.
struct Shown {
    std::vector<QRectF> frames;
    std::map<QString, QRectF> titles;
    std::optional<Axis> depth;
    std::vector<std::optional<Axis>> values;
};

Shown shown_by(const canvas::PlotView& chart) {
    Shown out;
    out.frames = panel_frames(chart);
    const std::vector<ChartText> texts = chart_texts(*chart.scene());
    const auto on_screen = [&chart](const QRectF& r) { return chart.viewportTransform().mapRect(r); };
    for (const ChartText& t : texts)
        if (!t.number && t.text.contains(QLatin1Char('(')) && !t.text.startsWith(QStringLiteral("Depth")) &&
            !t.text.startsWith(QStringLiteral("LC")))
            out.titles[t.text] = on_screen(t.at);
    std::vector<std::pair<double, double>> depths;
    for (const ChartText& t : depth_numbers(texts)) depths.emplace_back(on_screen(t.at).center().y(), t.value);
    out.depth = axis_of(depths);
    std::vector<ChartText> row = value_numbers(texts);
    std::sort(row.begin(), row.end(),
              [](const auto& a, const auto& b) { return a.at.center().x() < b.at.center().x(); });
    // Each tick's number by its line, the nearest one over the frame
    // its number stands over: a number at a frame's edge is moved in to keep
    // to its panel, its line is not.
    std::vector<double> lines;
    for (QGraphicsItem* item : chart.scene()->items()) {
        const auto* l = dynamic_cast<const QGraphicsLineItem*>(item);
        // The ticks' grid lines and the zero line, which zero's tick has.
        if (l == nullptr || l->line().dx() != 0.0) continue;
        if (l->pen().style() != Qt::CustomDashLine && l->pen().style() != Qt::DashLine) continue;
        lines.push_back(chart.viewportTransform().map(l->mapToScene(l->line().p1())).x());
    }
    for (const QRectF& frame : out.frames) {
        std::vector<std::pair<double, double>> marks;
        for (const ChartText& t : row) {
            const double x = on_screen(t.at).center().x();
            if (x < frame.left() - frame.width() / 4 || x > frame.right() + frame.width() / 4) continue;
            // A range's end names the frame's edge, to its three digits.
            if (t.end) {
                marks.emplace_back(t.value < 0 ? frame.left() : frame.right(), t.value);
                continue;
            }
            std::optional<double> line;
            for (const double at : lines)
                if (frame.left() < at && at < frame.right() && (!line || std::abs(at - x) < std::abs(*line - x)))
                    line = at;
            if (line && std::abs(*line - x) < frame.width() / 4) marks.emplace_back(*line, t.value);
        }
        out.values.push_back(axis_of(marks));
    }
    return out;
}

// The pixels of the load cases' colours inside a frame of the viewport.
int curve_pixels(const QImage& shown, const QRectF& frame, std::size_t cases) {
    int n = 0;
    const QRect inside = frame.toAlignedRect().adjusted(2, 2, -2, -2) & shown.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor at = shown.pixelColor(x, y);
            for (std::size_t i = 0; i < cases; ++i) {
                const QColor c = drawing::canvas::load_case_color(static_cast<int>(i));
                if (std::abs(at.red() - c.red()) + std::abs(at.green() - c.green()) + std::abs(at.blue() - c.blue()) <
                    40) {
                    ++n;
                    break;
                }
            }
        }
    }
    return n;
}

void wheel_at(canvas::PlotView& v, QPointF at) {
    QWheelEvent wheel(at, v.viewport()->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(v.viewport(), &wheel);
}

// A way to zoom in: by the wheel over a panel (its index and the place
// across and down its frame), or by the keyboard's + (no panel), which
// zooms each panel about its middle.
struct ZoomWay {
    const char* what;
    std::optional<std::size_t> panel;
    double across = 0.5;
    double down = 0.5;
};

TEST_F(ResultsZoom, TwoStepsInKeepEachFrameAndTitleAndZoomBothAxesAboutThePointer) {
    canvas::PlotView& chart = *panel().plot_view();
    ASSERT_TRUE(chart.isVisible());
    const std::size_t cases = win->document().load_cases()->size();
    const double two_steps = canvas::PlotView::ZOOM_STEP * canvas::PlotView::ZOOM_STEP;
    const std::vector<ZoomWay> ways = {
        {"+ twice", std::nullopt},
        {"the wheel over the second panel", 1, 0.3, 0.4},
        {"the wheel over the first panel near its head", 0, 0.8, 0.08},
        {"the wheel over the last panel low down", 3, 0.5, 0.85},
    };
    for (const ZoomWay& way : ways) {
        SCOPED_TRACE(way.what);
        chart.setFocus();
        QTest::keyClick(&chart, Qt::Key_Home);
        ui::test::settle();
        const Shown fitted = shown_by(chart);
        ASSERT_EQ(fitted.frames.size(), 4U);
        ASSERT_TRUE(fitted.depth.has_value());
        ASSERT_FALSE(fitted.titles.empty());
        // Where each frame's zoom stands: the pointer over its panel (the
        // others about their middles), or every frame's middle.
        std::vector<QPointF> anchors;
        for (const QRectF& f : fitted.frames) anchors.push_back(f.center());
        if (way.panel) {
            const QRectF& f = fitted.frames[*way.panel];
            const QPointF at(f.left() + way.across * f.width(), f.top() + way.down * f.height());
            for (QPointF& a : anchors) a.setY(at.y());
            anchors[*way.panel] = at;
        }
        for (int i = 0; i < 2; ++i) {
            if (way.panel) {
                wheel_at(chart, anchors[*way.panel]);
            } else {
                QTest::keyClick(&chart, Qt::Key_Plus);
            }
            ui::test::settle();
        }
        if (chart.zoom_rendering()) chart.wait_zoom_render(static_cast<int>(kelvara::testing::HANG_BOUND.count()));
        ui::test::settle();
        const Shown zoomed = shown_by(chart);
        ASSERT_EQ(zoomed.frames.size(), fitted.frames.size());
        for (std::size_t i = 0; i < fitted.frames.size(); ++i) {
            SCOPED_TRACE(i);
            const QRectF& a = fitted.frames[i];
            const QRectF& b = zoomed.frames[i];
            EXPECT_NEAR(b.left(), a.left(), 0.5);
            EXPECT_NEAR(b.top(), a.top(), 0.5);
            EXPECT_NEAR(b.width(), a.width(), 0.5);
            EXPECT_NEAR(b.height(), a.height(), 0.5);
        }
        EXPECT_EQ(zoomed.titles.size(), fitted.titles.size());
        for (const auto& [title, at] : fitted.titles) {
            const auto it = zoomed.titles.find(title);
            if (it == zoomed.titles.end()) {
                ADD_FAILURE() << title.toStdString() << " not shown zoomed";
                continue;
            }
            EXPECT_NEAR(it->second.top(), at.top(), 0.5) << title.toStdString();
            EXPECT_NEAR(it->second.height(), at.height(), 0.5) << title.toStdString();
        }
        // The depth axis and each value axis show two steps' less, about
        // the anchor: the depth and the value there stand where they stood.
        ASSERT_TRUE(zoomed.depth.has_value());
        EXPECT_NEAR(zoomed.depth->per / fitted.depth->per, two_steps, 0.02 * two_steps);
        const double y = anchors.front().y();
        EXPECT_NEAR(zoomed.depth->pixel(fitted.depth->value(y)), y, 1.5);
        const QImage image = chart.viewport()->grab().toImage();
        for (std::size_t i = 0; i < fitted.frames.size(); ++i) {
            SCOPED_TRACE(i);
            const std::optional<Axis>& before = fitted.values[i];
            const std::optional<Axis>& after = zoomed.values[i];
            if (!before || !after) {
                ADD_FAILURE() << "a value axis without two numbers over its panel";
                continue;
            }
            EXPECT_NEAR(after->per / before->per, two_steps, 0.02 * two_steps);
            const double x = anchors[i].x();
            EXPECT_NEAR(after->pixel(before->value(x)), x, 1.5);
            EXPECT_GE(curve_pixels(image, zoomed.frames[i], cases), 30) << "the panel shows no curve";
        }
    }
}

}  // namespace
}  // namespace kelvara::ui::panels

namespace kelvara::ui::panels {
namespace {

using namespace zoom_test;

// Zoomed in, a drag carries what shows with the pointer: the depth and the
// value under the press stand under the release, in every frame as
// fitted; a drag of the whole chart as fitted moves nothing.
TEST_F(ResultsZoom, ADragCarriesTheZoomedRangesWithThePointer) {
    canvas::PlotView& chart = *panel().plot_view();
    ASSERT_TRUE(chart.isVisible());
    chart.setFocus();
    QTest::keyClick(&chart, Qt::Key_Home);
    ui::test::settle();
    const Shown fitted = shown_by(chart);
    ASSERT_EQ(fitted.frames.size(), 4U);
    const QRectF& second = fitted.frames[1];
    const QPoint from = second.center().toPoint();
    const QPoint to = from + QPoint(-static_cast<int>(second.width() / 5), static_cast<int>(second.height() / 6));
    const auto drag = [&chart](QPoint a, QPoint b) {
        QTest::mousePress(chart.viewport(), Qt::LeftButton, Qt::NoModifier, a);
        QTest::mouseMove(chart.viewport(), (a + b) / 2);
        QTest::mouseMove(chart.viewport(), b);
        QTest::mouseRelease(chart.viewport(), Qt::LeftButton, Qt::NoModifier, b);
        ui::test::settle();
    };
    drag(from, to);
    const Shown still = shown_by(chart);
    ASSERT_TRUE(still.depth.has_value());
    EXPECT_NEAR(still.depth->per, fitted.depth->per, 1e-9 * std::abs(fitted.depth->per));
    EXPECT_NEAR(still.depth->at0, fitted.depth->at0, 0.5);

    for (int i = 0; i < 2; ++i) QTest::keyClick(&chart, Qt::Key_Plus);
    ui::test::settle();
    const Shown zoomed = shown_by(chart);
    ASSERT_TRUE(zoomed.depth.has_value());
    ASSERT_TRUE(zoomed.values[1].has_value());
    const double depth = zoomed.depth->value(from.y());
    const double value = zoomed.values[1]->value(from.x());
    drag(from, to);
    const Shown dragged = shown_by(chart);
    ASSERT_EQ(dragged.frames.size(), fitted.frames.size());
    for (std::size_t i = 0; i < fitted.frames.size(); ++i) {
        EXPECT_NEAR(dragged.frames[i].left(), fitted.frames[i].left(), 0.5) << i;
        EXPECT_NEAR(dragged.frames[i].top(), fitted.frames[i].top(), 0.5) << i;
    }
    ASSERT_TRUE(dragged.depth.has_value());
    ASSERT_TRUE(dragged.values[1].has_value());
    EXPECT_NEAR(dragged.depth->pixel(depth), to.y(), 1.5);
    EXPECT_NEAR(dragged.values[1]->pixel(value), to.x(), 1.5);
}

}  // namespace
}  // namespace kelvara::ui::panels
