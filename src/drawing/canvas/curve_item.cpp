#include "drawing/canvas/curve_item.h"

#include <algorithm>
#include <cmath>

#include <QGraphicsScene>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

namespace kelvara::drawing::canvas {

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
    painter->setBrush(Qt::NoBrush);
    const QTransform t = painter->worldTransform();
    // Under a plain zoom the runs are drawn in device pixels, with the
    // nodes that lie on the chord between their neighbours (to a sliver of
    // a pixel) left out: a wide smoothed stroke costs the painter by its
    // nodes, and a curve of hundreds of nodes has several per pixel when
    // zoomed out. A hairline (a pixel wide or less), which the painter draws
    // segment by segment at little cost, and any other transform draw every
    // node.
    const bool plain_zoom = t.type() <= QTransform::TxScale && t.m11() == t.m22() && t.m11() > 0;
    QPen pen = pen_;
    if (!pen.isCosmetic()) pen.setWidthF(pen.widthF() * t.m11());
    if (!plain_zoom || pen.widthF() <= 1.0) {
        painter->setPen(pen_);
        for (const QPolygonF& run : runs_) painter->drawPolyline(run);
        return;
    }
    painter->save();
    painter->resetTransform();
    painter->setPen(pen);
    // A raster picture leaves out the segments whose stroke cannot reach
    // it (a curve zoomed into runs far beyond the viewport). Other devices
    // (PDF, SVG) get every segment.
    const QPaintDevice* target = painter->device();
    const bool raster = painter->paintEngine() != nullptr && painter->paintEngine()->type() == QPaintEngine::Raster &&
                        target != nullptr;
    const double margin = pen.widthF() + 2.0;
    const QRectF reach =
        raster ? QRectF(0.0, 0.0, target->width(), target->height()).adjusted(-margin, -margin, margin, margin)
               : QRectF();
    QPolygonF device;
    QPainterPath within;
    for (const QPolygonF& run : runs_) {
        device_polyline(run, t, device);
        if (!raster || !reaching_parts(device, reach, within)) {
            painter->drawPolyline(device);
        } else if (!within.isEmpty()) {
            painter->drawPath(within);
        }
    }
    painter->restore();
}

bool reaching_parts(const QPolygonF& line, const QRectF& reach, QPainterPath& out) {
    out.clear();
    const qsizetype n = line.size();
    const auto reaches = [&](qsizetype i) {
        const QPointF& a = line[i];
        const QPointF& b = line[i + 1];
        return std::max(a.x(), b.x()) >= reach.left() && std::min(a.x(), b.x()) <= reach.right() &&
               std::max(a.y(), b.y()) >= reach.top() && std::min(a.y(), b.y()) <= reach.bottom();
    };
    qsizetype first_out = 0;
    while (first_out + 1 < n && reaches(first_out)) ++first_out;
    if (first_out + 1 >= n) return false;
    bool open = false;
    for (qsizetype i = 0; i + 1 < n; ++i) {
        if (!reaches(i)) {
            open = false;
            continue;
        }
        if (!open) out.moveTo(line[i]);
        out.lineTo(line[i + 1]);
        open = true;
    }
    return true;
}

void device_polyline(const QPolygonF& run, const QTransform& t, QPolygonF& out) {
    out.clear();
    const qsizetype n = run.size();
    out.reserve(n);
    std::vector<QPointF> mapped(static_cast<std::size_t>(n));
    for (qsizetype i = 0; i < n; ++i) mapped[static_cast<std::size_t>(i)] = t.map(run[i]);
    if (n < 3) {
        for (const QPointF& p : mapped) out.append(p);
        return;
    }
    // Each node is tried as the end of a chord from the last kept node; the
    // chord stands while every node it skips lies within the tolerance of
    // it, and skips a bounded number of nodes. The first node that breaks
    // it keeps its predecessor.
    constexpr double TOL2 = CHORD_TOLERANCE_PX * CHORD_TOLERANCE_PX;
    constexpr std::size_t MOST_SKIPPED = 32;
    std::size_t from = 0;
    out.append(mapped[0]);
    for (std::size_t i = 2; i < mapped.size(); ++i) {
        const QPointF& a = mapped[from];
        const QPointF d = mapped[i] - a;
        const double len2 = d.x() * d.x() + d.y() * d.y();
        bool fits = i - from - 1 <= MOST_SKIPPED;
        for (std::size_t j = from + 1; j < i && fits; ++j) {
            const QPointF q = mapped[j] - a;
            const double u = len2 > 0 ? std::clamp((q.x() * d.x() + q.y() * d.y()) / len2, 0.0, 1.0) : 0.0;
            const double ex = q.x() - u * d.x();
            const double ey = q.y() - u * d.y();
            fits = ex * ex + ey * ey <= TOL2;
        }
        if (!fits) {
            from = i - 1;
            out.append(mapped[from]);
        }
    }
    out.append(mapped.back());
}

std::vector<QPointF> cut_at_columns(const std::vector<QPointF>& points, double left, double right) {
    const auto finite = [](const QPointF& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); };
    const auto inside = [&](const QPointF& p) { return left <= p.x() && p.x() <= right; };
    const QPointF lift(NAN, NAN);
    std::vector<QPointF> out;
    out.reserve(points.size());
    // Whether the last point put out is the end of a run that goes on.
    bool open = false;
    for (std::size_t j = 0; j < points.size(); ++j) {
        const QPointF& b = points[j];
        const bool first = j == 0 || !finite(points[j - 1]);
        if (!finite(b)) {
            out.push_back(lift);
            open = false;
            continue;
        }
        if (first) {
            if (inside(b)) {
                out.push_back(b);
                open = true;
            }
            continue;
        }
        // The part of the segment a..b within the columns, as the fractions
        // t0..t1 of its length.
        const QPointF& a = points[j - 1];
        const double dx = b.x() - a.x();
        double t0 = 0.0, t1 = 1.0;
        if (dx == 0.0) {
            if (!inside(a)) t0 = 2.0;
        } else {
            const double tl = (left - a.x()) / dx;
            const double tr = (right - a.x()) / dx;
            t0 = inside(a) ? 0.0 : std::max(0.0, std::min(tl, tr));
            t1 = inside(b) ? 1.0 : std::min(1.0, std::max(tl, tr));
        }
        const auto at = [&](double t) {
            // On the edge itself, whatever the rounding of the fraction.
            const double x = std::clamp(a.x() + t * dx, left, right);
            return QPointF(x, a.y() + t * (b.y() - a.y()));
        };
        if (!(t0 <= t1)) {
            if (open) out.push_back(lift);
            open = false;
            continue;
        }
        if (!open) {
            if (!out.empty()) out.push_back(lift);
            out.push_back(at(t0));
        }
        const bool back_in = inside(b);
        out.push_back(back_in ? b : at(t1));
        open = back_in;
    }
    return out;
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

}  // namespace kelvara::drawing::canvas
