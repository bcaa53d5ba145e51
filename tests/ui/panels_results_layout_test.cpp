// The Results step's chart at small sizes, with its texts at the desktop's
// small font size: every panel title shown whole, the value numbers clear
// of the curves, the legend outside every plot area, and the Expand button
// wholly in view; zoomed in, the curves clipped to the plot area in view
// and no text over them. tests/ui/CMakeLists.txt runs it again on a laptop screen
// scaled by 1.25 and on a small screen scaled by 1.5.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "config/result_kinds.h"
#include "core/batch/batch.h"
#include "core/units/units.h"
#include "drawing/canvas/canvas_text.h"
#include "drawing/canvas/curve_item.h"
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
using drawing::canvas::CurveItem;

// A text's rectangle in the scene without the margin around its ink.
QRectF layout_ink_rect(const CanvasText& t) {
    const double m = t.margin() * t.sceneTransform().m22();
    return t.sceneBoundingRect().adjusted(m, m, -m, -m);
}

// The full titles of the panels drawn, as the chart names them.
std::vector<QString> layout_full_titles(const std::vector<std::string>& keys, const std::string& units) {
    std::vector<QString> out;
    for (const std::string& key : keys)
        for (const config::ResultKind& k : config::RESULT_KINDS) {
            if (k.key != key) continue;
            QString title = QString::fromUtf8(k.title.data(), static_cast<qsizetype>(k.title.size()));
            if (!k.unit.empty())
                title += QStringLiteral(" (") + QString::fromStdString(core::units::u(units, k.unit)) + QStringLiteral(")");
            out.push_back(title);
        }
    return out;
}

// The plot areas: the panels' white frames, which hold no items.
std::vector<QRectF> layout_plot_rects(const QGraphicsScene& scene) {
    std::vector<QRectF> out;
    for (QGraphicsItem* item : scene.items()) {
        const auto* r = dynamic_cast<const QGraphicsRectItem*>(item);
        if (r == nullptr || !r->childItems().isEmpty() || r->brush().color() != QColor(Qt::white)) continue;
        if (r->rect().width() > 20 && r->rect().height() > 20) out.push_back(r->sceneBoundingRect());
    }
    return out;
}

// Whether a segment of a curve passes through rect.
bool layout_crosses(const CurveItem& curve, const QRectF& rect) {
    for (const QPolygonF& run : curve.runs())
        for (qsizetype i = 0; i + 1 < run.size(); ++i) {
            const QPointF a = curve.mapToScene(run[i]);
            const QPointF b = curve.mapToScene(run[i + 1]);
            // Sampled finely enough for a label of a few pixels.
            const int steps = 32;
            for (int s = 0; s <= steps; ++s)
                if (rect.contains(a + (b - a) * (static_cast<double>(s) / steps))) return true;
        }
    return false;
}

struct LayoutCase {
    const char* what;
    // The chart's size; none: as the pop-up gives it.
    std::optional<QSize> chart_size;
};

TEST(ResultsChartLayout, TitlesWholeNumbersClearOfCurvesLegendOutsideExpandInView) {
    ui::test::ResultsChartWindow opened("layered_sand_clay.kelv");
    main_window::MainWindow& win = opened.win;
    canvas::PlotView* shown = opened.run_and_show_chart();
    ASSERT_NE(shown, nullptr);
    canvas::PlotView& chart = *shown;
    auto& results = dynamic_cast<ResultsPanel&>(win.panel(main_window::Step::results));
    ASSERT_TRUE(chart.isVisible());
    const std::vector<QString> titles = layout_full_titles({"y", "moment", "shear", "soil_p"},
                                                           win.document().project().options.units);

    // The chart at its least size comes last: it keeps that size.
    const std::vector<LayoutCase> cases = {
        {"as the pop-up gives it", std::nullopt},
        {"at the least chart", chart.minimumSize()},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.chart_size) {
            chart.setFixedSize(*c.chart_size);
            ui::test::settle();
        }
        QTest::keyClick(&chart, Qt::Key_Home);
        ui::test::settle();
        SCOPED_TRACE(QStringLiteral("viewport %1x%2").arg(chart.viewport()->width()).arg(chart.viewport()->height()).toStdString());
        const QGraphicsScene& scene = *chart.scene();
        const QRectF in_view = chart.mapToScene(chart.viewport()->rect()).boundingRect();

        // Each title once, whole (its lines joined), inside the view, and
        // no two titles over one another.
        std::vector<QRectF> title_rects;
        for (const QString& title : titles) {
            int found = 0;
            for (QGraphicsItem* item : scene.items()) {
                const auto* t = dynamic_cast<const CanvasText*>(item);
                if (t == nullptr || !t->isVisible()) continue;
                if (t->text().simplified() != title) continue;
                ++found;
                EXPECT_TRUE(in_view.contains(t->sceneBoundingRect())) << title.toStdString();
                title_rects.push_back(layout_ink_rect(*t));
            }
            EXPECT_EQ(found, 1) << "title shown whole: " << title.toStdString();
        }
        for (std::size_t i = 0; i < title_rects.size(); ++i)
            for (std::size_t j = i + 1; j < title_rects.size(); ++j) {
                EXPECT_FALSE(title_rects[i].intersects(title_rects[j])) << i << " and " << j;
            }

        // No number, and no other text, over a curve.
        std::vector<const CurveItem*> curves;
        for (QGraphicsItem* item : scene.items())
            if (const auto* cv = dynamic_cast<const CurveItem*>(item)) curves.push_back(cv);
        ASSERT_FALSE(curves.empty());
        for (QGraphicsItem* item : scene.items()) {
            const auto* t = dynamic_cast<const CanvasText*>(item);
            if (t == nullptr || !t->isVisible()) continue;
            const QRectF ink = layout_ink_rect(*t);
            for (const CurveItem* cv : curves) {
                EXPECT_FALSE(layout_crosses(*cv, ink)) << "over a curve: " << t->text().toStdString();
            }
        }

        // The legend, the box that holds its rows, outside every plot area.
        const std::vector<QRectF> plots = layout_plot_rects(scene);
        ASSERT_EQ(plots.size(), titles.size());
        int legends = 0;
        for (QGraphicsItem* item : scene.items()) {
            const auto* box = dynamic_cast<const QGraphicsRectItem*>(item);
            if (box == nullptr || box->childItems().isEmpty()) continue;
            ++legends;
            const QRectF legend = box->mapRectToScene(box->childrenBoundingRect());
            EXPECT_TRUE(in_view.contains(legend));
            for (const QRectF& plot : plots) {
                EXPECT_FALSE(legend.intersects(plot)) << "legend over a plot area";
            }
        }
        EXPECT_EQ(legends, 1);

        // The Expand button wholly shown inside its parent, and given the
        // size its icon and text ask for.
        QPushButton* expand = results.enlarge_button();
        ASSERT_TRUE(expand->isVisible());
        EXPECT_TRUE(expand->parentWidget()->rect().contains(expand->geometry()));
        EXPECT_EQ(expand->visibleRegion().boundingRect(), expand->rect());
        EXPECT_GE(expand->width(), expand->sizeHint().width());
        EXPECT_GE(expand->height(), expand->sizeHint().height());
    }

    // Zoomed in, the texts kept in view stand in the plot area's margins:
    // the curves show only inside it, and no text over a curve's part that
    // shows. In the pop-up's own size again, zoomed in where the curves bend.
    chart.setMinimumSize(560, 220);
    chart.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    ui::test::settle();
    QTest::keyClick(&chart, Qt::Key_Home);
    ui::test::settle();
    chart.setFocus();
    for (const Qt::Key key : {Qt::Key_Plus, Qt::Key_Plus, Qt::Key_Plus, Qt::Key_Down}) {
        QTest::keyClick(&chart, key);
        ui::test::settle();
    }
    if (chart.zoom_rendering()) chart.wait_zoom_render(static_cast<int>(kelvara::testing::HANG_BOUND.count()));
    ui::test::settle();
    const QList<QGraphicsItem*> zoomed = chart.scene()->items();
    int clipped_curves = 0;
    for (QGraphicsItem* item : zoomed) {
        const auto* cv = dynamic_cast<const CurveItem*>(item);
        if (cv == nullptr) continue;
        // Where the curve shows: inside the items that clip it.
        QRectF shows = chart.mapToScene(chart.viewport()->rect()).boundingRect();
        for (const QGraphicsItem* up = cv->parentItem(); up != nullptr; up = up->parentItem())
            if (up->flags().testFlag(QGraphicsItem::ItemClipsChildrenToShape)) {
                shows &= up->sceneBoundingRect();
                ++clipped_curves;
            }
        for (QGraphicsItem* other : zoomed) {
            const auto* t = dynamic_cast<const CanvasText*>(other);
            if (t == nullptr || !t->isVisible()) continue;
            const QRectF ink = layout_ink_rect(*t) & shows;
            if (!ink.isEmpty()) {
                EXPECT_FALSE(layout_crosses(*cv, ink)) << "over a curve: " << t->text().toStdString();
            }
        }
    }
    EXPECT_GT(clipped_curves, 0) << "zoomed in, the curves are not clipped to the plot area";
}

}  // namespace
}  // namespace kelvara::ui::panels
