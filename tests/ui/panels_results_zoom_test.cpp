// The Results step's chart zoomed in: two steps by key or by the wheel
// leave the depth numbers where their depths are, a row of value numbers,
// the axis and panel titles and the legend inside the part in view, and
// the caption names the key that fits the chart again.
#include <algorithm>
#include <map>
#include <set>

#include <QGraphicsScene>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include "drawing/canvas/result_kinds.h"
#include "results_zoom_fixture.h"
#include "support/time_bounds.h"

namespace kelvara::ui::panels {
namespace {

using namespace zoom_test;

TEST_F(ResultsZoom, TwoStepsInKeepTheNumbersOfTheRangeInViewTheTitlesAndTheLegend) {
    const auto& ways = zoom_steps();
    canvas::PlotView& chart = *panel().plot_view();
    ASSERT_TRUE(chart.isVisible());
    EXPECT_TRUE(panel().plot_caption_label()->text().contains(QStringLiteral("Home")));
    for (const auto& [way, step] : ways) {
        SCOPED_TRACE(way);
        QTest::keyClick(&chart, Qt::Key_Home);
        ui::test::settle();
        // The viewport's pixels per unit of depth, from the first and the
        // last depth number.
        const auto pixels_per_depth = [&chart](const std::vector<ChartText>& numbers) {
            const double y0 = chart.mapFromScene(numbers.front().at.center()).y();
            const double y1 = chart.mapFromScene(numbers.back().at.center()).y();
            return (y1 - y0) / (numbers.back().value - numbers.front().value);
        };
        const std::vector<ChartText> fitted = depth_numbers(chart_texts(*chart.scene()));
        ASSERT_GE(fitted.size(), 3U);
        const double fitted_per = pixels_per_depth(fitted);

        chart.setFocus();
        for (int i = 0; i < 2; ++i) {
            step(chart);
            ui::test::settle();
        }
        if (chart.zoom_rendering()) chart.wait_zoom_render(static_cast<int>(kelvara::testing::HANG_BOUND.count()));
        ui::test::settle();
        const std::vector<ChartText> zoomed = depth_numbers(chart_texts(*chart.scene()));
        ASSERT_GE(zoomed.size(), 3U);
        ASSERT_GT(pixels_per_depth(zoomed), fitted_per * 1.3);
        // As zoomed: the depth of each number's place.
        const double y0 = zoomed.front().at.center().y();
        const double per = (zoomed.back().at.center().y() - y0) / (zoomed.back().value - zoomed.front().value);
        const auto texts_in_view = [&chart] {
            const QRectF in_view = chart.mapToScene(chart.viewport()->rect()).boundingRect();
            std::vector<ChartText> out;
            for (const ChartText& t : chart_texts(*chart.scene()))
                if (in_view.contains(t.at)) out.push_back(t);
            return out;
        };
        // At least three depth numbers in view, each where its depth is,
        // also after a pan to the right by key.
        const auto depths_in_place = [&](const std::vector<ChartText>& in_view) {
            const std::vector<ChartText> depths = depth_numbers(in_view);
            EXPECT_GE(depths.size(), 3U);
            for (const ChartText& d : depths)
                EXPECT_NEAR(d.at.center().y(), y0 + (d.value - zoomed.front().value) * per, 1.0)
                    << d.text.toStdString();
            return depths.size() >= 3;
        };
        const std::vector<ChartText> shown = texts_in_view();
        ASSERT_TRUE(depths_in_place(shown));
        // A row of value numbers.
        const std::vector<ChartText> values = value_numbers(shown);
        EXPECT_GE(values.size(), 3U);
        // The titles of the depth axis and of a panel, and the legend.
        // A title on lines of its words reads as on one line.
        const auto has = [&shown](const QString& part) {
            return std::any_of(shown.begin(), shown.end(), [&](const ChartText& t) {
                return QString(t.text).replace(QLatin1Char('\n'), QLatin1Char(' ')).contains(part);
            });
        };
        EXPECT_TRUE(has(QStringLiteral("Depth (")));
        EXPECT_TRUE(has(QStringLiteral("Load cases")) || has(QStringLiteral("Combinations")));
        const bool panel_title = std::any_of(shown.begin(), shown.end(), [](const ChartText& t) {
            return !t.number && t.text.contains(QLatin1Char('(')) && !t.text.startsWith(QStringLiteral("Depth"));
        });
        EXPECT_TRUE(panel_title);

        for (int i = 0; i < 4; ++i) QTest::keyClick(&chart, Qt::Key_Right);
        ui::test::settle();
        depths_in_place(texts_in_view());
    }
}

// The panels' titles, by their text: the texts that are no numbers, no
// depth axis' title and no legend row.
std::map<QString, int> title_lines(const std::vector<ChartText>& texts) {
    std::map<QString, int> out;
    for (const ChartText& t : texts) {
        if (t.number || !t.text.contains(QLatin1Char('(')) || t.text.startsWith(QStringLiteral("Depth"))) continue;
        QString words = t.text;
        out[words.replace(QLatin1Char('\n'), QLatin1Char(' '))] = static_cast<int>(t.text.count(QLatin1Char('\n'))) + 1;
    }
    return out;
}

// Zoomed in by two steps, the chart draws its curves in the plots in view,
// and its titles keep the row they have as fitted: the plots are not
// pushed down under titles wrapped onto more lines.
TEST_F(ResultsZoom, TwoStepsInShowTheCurvesUnderTitlesOfTheFittedHeight) {
    const auto& ways = zoom_steps();
    canvas::PlotView& chart = *panel().plot_view();
    ASSERT_TRUE(chart.isVisible());
    const std::size_t cases = win->document().load_cases()->size();
    ASSERT_GT(cases, 0U);
    for (const auto& [way, step] : ways) {
        SCOPED_TRACE(way);
        QTest::keyClick(&chart, Qt::Key_Home);
        ui::test::settle();
        const std::map<QString, int> fitted = title_lines(chart_texts(*chart.scene()));
        ASSERT_FALSE(fitted.empty());
        chart.setFocus();
        for (int i = 0; i < 2; ++i) {
            step(chart);
            ui::test::settle();
        }
        if (chart.zoom_rendering()) chart.wait_zoom_render(static_cast<int>(kelvara::testing::HANG_BOUND.count()));
        ui::test::settle();
        const std::vector<ChartText> texts = chart_texts(*chart.scene());
        const auto most_lines = [](const std::map<QString, int>& titles) {
            int most = 0;
            for (const auto& [title, lines] : titles) most = std::max(most, lines);
            return most;
        };
        const std::map<QString, int> zoomed = title_lines(texts);
        for (const auto& [title, lines] : zoomed) EXPECT_TRUE(fitted.contains(title)) << title.toStdString();
        EXPECT_LE(most_lines(zoomed), most_lines(fitted)) << "a title wrapped onto more lines than the fitted row holds";
        // The curves' own colours below the value numbers, left of the
        // legend: the plots in view are not drawn empty.
        double numbers_bottom = 0.0;
        double legend_left = chart.viewport()->width();
        for (const ChartText& t : value_numbers(texts))
            numbers_bottom = std::max(numbers_bottom, chart.mapFromScene(t.at.bottomLeft()).y() * 1.0);
        for (const ChartText& t : texts)
            if (t.text == QStringLiteral("Load cases") || t.text.startsWith(QStringLiteral("LC")))
                legend_left = std::min(legend_left, chart.mapFromScene(t.at.topLeft()).x() - 40.0);
        const QImage shown = chart.viewport()->grab().toImage();
        int curve_pixels = 0;
        for (int y = static_cast<int>(numbers_bottom) + 1; y < shown.height(); ++y) {
            for (int x = 0; x < std::min(shown.width(), static_cast<int>(legend_left)); ++x) {
                const QColor at = shown.pixelColor(x, y);
                for (std::size_t i = 0; i < cases; ++i) {
                    const QColor c = drawing::canvas::load_case_color(static_cast<int>(i));
                    if (std::abs(at.red() - c.red()) + std::abs(at.green() - c.green()) + std::abs(at.blue() - c.blue()) < 40) {
                        ++curve_pixels;
                        break;
                    }
                }
            }
        }
        EXPECT_GE(curve_pixels, 100) << "the plots in view show no curves";
    }
}

}  // namespace
}  // namespace kelvara::ui::panels

namespace kelvara::ui::panels {
namespace {

using namespace zoom_test;

// Zoomed in by two steps, the value axes are numbered for the values in
// view, as the depth axis is, not with the ends of each panel's fitted
// range (the fitted chart's lighter numbers at the panels' edges): the
// numbers in view follow the zoom.
TEST_F(ResultsZoom, TwoStepsInNumberTheValueAxesForTheValuesInView) {
    canvas::PlotView& chart = *panel().plot_view();
    ASSERT_TRUE(chart.isVisible());
    for (const auto& [way, step] : zoom_steps()) {
        SCOPED_TRACE(way);
        QTest::keyClick(&chart, Qt::Key_Home);
        ui::test::settle();
        std::set<QString> ends;
        for (const ChartText& t : value_numbers(chart_texts(*chart.scene())))
            if (t.end) ends.insert(t.text);
        ASSERT_FALSE(ends.empty());
        chart.setFocus();
        for (int i = 0; i < 2; ++i) {
            step(chart);
            ui::test::settle();
        }
        if (chart.zoom_rendering()) chart.wait_zoom_render(static_cast<int>(kelvara::testing::HANG_BOUND.count()));
        ui::test::settle();
        const QRectF in_view = chart.mapToScene(chart.viewport()->rect()).boundingRect();
        std::vector<ChartText> shown;
        for (const ChartText& t : chart_texts(*chart.scene()))
            if (in_view.contains(t.at)) shown.push_back(t);
        const std::vector<ChartText> values = value_numbers(shown);
        EXPECT_GE(values.size(), 3U);
        for (const ChartText& t : values)
            EXPECT_FALSE(ends.contains(t.text)) << t.text.toStdString() << ", the end of a fitted range";
    }
}

}  // namespace
}  // namespace kelvara::ui::panels
