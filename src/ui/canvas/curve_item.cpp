#include "ui/canvas/curve_item.h"

#include <algorithm>
#include <cmath>

#include <QGraphicsScene>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

namespace kelvara::ui::canvas {

CurveItem::CurveItem(const Polyline& line, const QPen& pen) : runs_(line.runs), pen_(pen), bounds_(line.bounds) {
    // A cosmetic pen's width counts in scene units here, as Qt's own bounds
    // of a path item take it at a scale of one.
    const double half = pen_.style() == Qt::NoPen ? 0.0 : pen_.widthF() / 2;
    if (!runs_.empty()) bounds_.adjust(-half, -half, half, half);
}

QPainterPath CurveItem::shape() const {
    if (!shape_) {
        QPainterPath path;
        for (const QPolygonF& run : runs_) {
            path.moveTo(run.front());
            for (qsizetype i = 1; i < run.size(); ++i) path.lineTo(run[i]);
        }
        QPainterPathStroker stroker(pen_);
        stroker.setWidth(std::max(pen_.widthF(), 1.0));
        shape_ = stroker.createStroke(path);
    }
    return *shape_;
}

void CurveItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->setPen(pen_);
    painter->setBrush(Qt::NoBrush);
    for (const QPolygonF& run : runs_) painter->drawPolyline(run);
}

Polyline finite_runs(const std::vector<QPointF>& points) {
    Polyline out;
    const auto finite = [](const QPointF& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); };
    double left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
    const std::size_t n = points.size();
    std::size_t i = 0;
    // Each run is found first and then copied whole, its bounds taken on
    // the way: a curve of hundreds of nodes is copied once, not point by
    // point into a growing polygon.
    while (i < n) {
        while (i < n && !finite(points[i])) ++i;
        const std::size_t start = i;
        while (i < n && finite(points[i])) ++i;
        if (i - start < 2) continue;
        const auto first = points.begin() + static_cast<std::ptrdiff_t>(start);
        const auto last = points.begin() + static_cast<std::ptrdiff_t>(i);
        for (auto p = first; p != last; ++p) {
            left = std::min(left, p->x());
            right = std::max(right, p->x());
            top = std::min(top, p->y());
            bottom = std::max(bottom, p->y());
        }
        out.runs.emplace_back(QList<QPointF>(first, last));
    }
    if (!out.runs.empty()) out.bounds = QRectF(QPointF(left, top), QPointF(right, bottom));
    return out;
}

CurveItem* add_curve(QGraphicsScene& scene, const Polyline& line, const QPen& pen) {
    auto* item = new CurveItem(line, pen);
    scene.addItem(item);
    return item;
}

}  // namespace kelvara::ui::canvas
