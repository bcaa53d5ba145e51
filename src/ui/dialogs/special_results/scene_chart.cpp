/*
 * Draws in two passes over the points: the first finds the common range of all series, the second
 * maps each point into the plot rectangle and adds its items. Since the range is shared, the
 * series can be compared on one pair of axes.
 */
#include "ui/dialogs/special_results/scene_chart.h"

#include <algorithm>
#include <optional>

#include <QFont>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QPen>

#include "drawing/common/number_text.h"

namespace kelvara::ui::dialogs::special_results {

void draw_xy(QGraphicsScene& scene, const std::vector<drawing::plots::Series>& series, const QString& xlabel,
             const QString& ylabel, double W, double H) {
    scene.clear();
    // All four are set together by the first point, so testing xmin alone tells whether there was
    // one.
    std::optional<double> xmin, xmax, ymin, ymax;
    for (const drawing::plots::Series& s : series)
        for (const auto& [x, y] : s.data) {
            xmin = xmin ? std::min(*xmin, x) : x;
            xmax = xmax ? std::max(*xmax, x) : x;
            ymin = ymin ? std::min(*ymin, y) : y;
            ymax = ymax ? std::max(*ymax, y) : y;
        }
    if (!xmin) return;
    // A range of zero width would divide by zero below. If every y is 5, the range becomes 5 to 6
    // and the line lies on the bottom axis.
    if (*xmax == *xmin) *xmax = *xmin + 1.0;
    if (*ymax == *ymin) *ymax = *ymin + 1.0;
    const double mx0 = 64.0, my0 = 14.0;
    const double pw = W - mx0 - 16.0, ph = H - my0 - 30.0;
    const auto sx = [&](double x) { return mx0 + (pw * (x - *xmin)) / (*xmax - *xmin); };
    // Scene y grows downwards, hence the 1.0 minus: at H = 240, ph is 196, so ymin lands at 210
    // and ymax at 14.
    const auto sy = [&](double y) { return my0 + ph * (1.0 - (y - *ymin) / (*ymax - *ymin)); };

    const QPen axis_pen(QColor(QStringLiteral("#888")));
    scene.addLine(mx0, my0, mx0, my0 + ph, axis_pen);
    scene.addLine(mx0, my0 + ph, mx0 + pw, my0 + ph, axis_pen);
    const QFont font(QStringLiteral("Segoe UI"), 9);
    double legy = my0;
    for (const drawing::plots::Series& s : series) {
        const QColor colour(s.color);
        const QPen pen(colour, 2);
        // Starts empty for each series, so no line joins the end of one to the start of the next.
        std::optional<QPointF> previous;
        for (const auto& [x, y] : s.data) {
            const QPointF p(sx(x), sy(y));
            scene.addEllipse(p.x() - 2, p.y() - 2, 4, 4, pen);
            if (previous) scene.addLine(QLineF(*previous, p), pen);
            previous = p;
        }
        QGraphicsTextItem* name = scene.addText(s.name, font);
        name->setDefaultTextColor(colour);
        name->setPos(mx0 + pw - 140, legy);
        // A series without points still takes its legend line.
        legy += 16;
    }
    QGraphicsTextItem* xcap = scene.addText(xlabel + QStringLiteral("  [") + drawing::common::fmt_num(*xmin, ".3g") +
                                                QStringLiteral(" \u2026 ") + drawing::common::fmt_num(*xmax, ".3g") +
                                                QStringLiteral("]"),
                                            font);
    xcap->setPos(mx0 + pw / 2 - 60, my0 + ph + 6);
    QGraphicsTextItem* ycap = scene.addText(ylabel, font);
    ycap->setPos(2, my0);
    scene.setSceneRect(0, 0, W, H);
}

}  // namespace kelvara::ui::dialogs::special_results
