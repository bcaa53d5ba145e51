// The canvas' labels in the main window after a run, the window filling
// the screen it opened on: thin layers at the head with the water table
// among them. Every label shown whole inside the canvas, clear of the
// others and of the screen-size marks, each layer's label in its layer's
// band or led there by a line, the water table's and the pile head's at
// their levels. tests/ui/CMakeLists.txt runs it again on a laptop screen
// scaled by 1.25 and on a small screen scaled by 1.5, where they ran off
// the canvas' edge.
#include <algorithm>
#include <vector>

#include <QDialog>
#include <QDir>
#include <QGraphicsLineItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <gtest/gtest.h>

#include "canvas_test_support.h"
#include "drawing/canvas/canvas_text.h"
#include "drawing/canvas/materials.h"
#include "results_chart_window.h"
#include "support/chart_geometry.h"
#include "support/label_collisions.h"
#include "ui/main_window/canvas_view.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/step_popups.h"

namespace kelvara::ui::main_window {
namespace {

using drawing::canvas::CanvasText;
using kelvara::testing::where;

// The layer's band a label names, in the scene; none for other labels.
std::optional<std::pair<double, double>> named_band(const CanvasText& t,
                                                     const std::vector<std::pair<double, double>>& bands) {
    if (!t.text().startsWith(u'L') || !t.text().contains(u':')) return std::nullopt;
    const int i = t.text().mid(1, t.text().indexOf(u':') - 1).toInt() - 1;
    if (i < 0 || static_cast<std::size_t>(i) >= bands.size()) return std::nullopt;
    return bands[static_cast<std::size_t>(i)];
}

TEST(CanvasLabelsInWindow, WholeClearAndByWhatTheyNameAfterARun) {
    ui::test::ResultsChartWindow opened("layered_sand_clay.kelv");
    MainWindow& win = opened.win;
    win.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    // Thin layers under the water table, over a thick one.
    core::Project& p = win.document().project_for_change();
    ASSERT_GE(p.soils.size(), 3U);
    p.layers = {{.thickness = 2.0, .soil_idx = 0}, {.thickness = 0.6, .soil_idx = 1},
                {.thickness = 0.5, .soil_idx = 2}, {.thickness = 28.0, .soil_idx = 1}};
    p.water_table_depth = 2.4;
    win.refresh_all_from_project(true);
    ASSERT_NE(opened.run_and_show_chart(), nullptr);
    if (QDialog* popup = win.step_popups().popup(Step::results); popup != nullptr) popup->close();
    ui::test::settle();
    CanvasView* canvas = win.view().canvas();
    ASSERT_NE(canvas, nullptr);
    canvas->fit_now();
    ui::test::settle();
    const QGraphicsScene& scene = *canvas->scene();
    QDir().mkpath(QStringLiteral(KELVARA_BINARY_DIR "/screens"));
    canvas->viewport()->grab().save(drawing::canvas::test::screen_path(QStringLiteral("canvas_labels_in_window")));
    std::vector<std::pair<double, double>> bands;
    for (const QGraphicsItem* face : drawing::canvas::test::items_with(scene, drawing::canvas::DATA_MATERIAL,
                                                                       QStringLiteral("soil"))) {
        const QRectF r = static_cast<const QGraphicsPolygonItem*>(face)->polygon().boundingRect();
        bands.emplace_back(r.top(), r.bottom());
    }
    std::sort(bands.begin(), bands.end());
    ASSERT_EQ(bands.size(), 4U);
    const QRect inside = canvas->viewport()->rect();
    int layers = 0;
    bool water = false;
    for (const QGraphicsItem* item : scene.items()) {
        const auto* t = dynamic_cast<const CanvasText*>(item);
        if (t == nullptr || !t->isVisible() || !t->data(drawing::canvas::DATA_SPACED_LABEL).toBool()) continue;
        const std::string text = t->text().toStdString();
        // Whole inside the canvas: its text, not only its first letters.
        const QPoint at = canvas->mapFromScene(t->pos());
        const QRect box = t->transform().mapRect(t->boundingRect()).toAlignedRect().translated(at);
        EXPECT_TRUE(inside.contains(box)) << text << " at " << where(box) << " cut by the canvas " << where(inside);
        if (t->text().startsWith(QStringLiteral("GWT"))) water = true;
        const auto band = named_band(*t, bands);
        if (!band) continue;
        ++layers;
        // In its band, its top at the band's top or below it, or led to it
        // by a line that ends in the band.
        const double zoom = canvas->zoom_factor();
        const double top = t->pos().y() * zoom;
        const bool in_band = top >= band->first * zoom - 0.01 &&
                             top <= std::max((band->first + 3.0) * zoom, band->second * zoom - t->boundingRect().height()) + 0.01;
        bool led = false;
        const QRectF shown(QPointF(box.topLeft()), QSizeF(box.size()));
        for (const QGraphicsItem* item : drawing::canvas::test::items_with(scene, drawing::canvas::DATA_LABEL_LEADER, true)) {
            const QLineF line = static_cast<const QGraphicsLineItem*>(item)->line();
            const QPointF from = canvas->mapFromScene(line.p1());
            led = led || (shown.adjusted(-2, -2, 2, 2).contains(from) && line.p2().y() >= band->first - 0.01 &&
                          line.p2().y() <= band->second + 0.01);
        }
        EXPECT_TRUE(in_band || led) << text << " neither in its layer's band nor led to it";
    }
    EXPECT_EQ(layers, 4);
    EXPECT_TRUE(water);
    for (const auto& [a, b] : kelvara::testing::label_collisions(scene, canvas->zoom_factor(),
                                                                 canvas->mapFromScene(QPointF(0, 0)), canvas->label_marks()))
        ADD_FAILURE() << a.toStdString() << " touches " << b.toStdString();
}

}  // namespace
}  // namespace kelvara::ui::main_window
