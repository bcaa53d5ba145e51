/*
 * Paints an arrow between two fixed scene points, with a thickness worked out afresh at each paint
 * from the painter's scale. The constructor stores colour and line style in the pen, and paint
 * reads only those two back from it. Drawing then happens in a turned frame with the tail at the
 * origin and the arrow along +x.
 */
#include "drawing/canvas/load_arrow.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QPolygonF>

#include "drawing/canvas/materials.h"

namespace kelvara::drawing::canvas {

ArrowSizes arrow_sizes(double length, double scale) {
    const double s = std::max(1e-4, scale);
    ArrowSizes a;
    // At scale 1 a 40-unit arrow gets a tip of 8.5; at scale 0.5 the wanted 17 is cut to 12, and a
    // 10-unit arrow at scale 1 gets 4.5.
    a.tip = std::min({8.5 / s, 0.45 * length, 12.0});
    a.half = std::min(1.3 / s, 0.25 * a.tip);
    a.wing = 0.34 * a.tip;
    return a;
}

LoadArrow::LoadArrow(QPointF start, QPointF end, const QColor& color, bool dashed)
    : QGraphicsLineItem(start.x(), start.y(), end.x(), end.y()) {
    QPen pen(color, 2.6);
    pen.setCosmetic(true);
    if (dashed) pen.setStyle(Qt::DashLine);
    setPen(pen);
    setData(DATA_LOAD, dashed ? QStringLiteral("displacement") : QStringLiteral("force"));
    setAcceptedMouseButtons(Qt::NoButton);
    setZValue(30);
}

// The cone reaches at most 0.34 * 12 = 4.08 units off the line, so this margin holds it at every
// scale.
QRectF LoadArrow::boundingRect() const { return QGraphicsLineItem::boundingRect().adjusted(-12, -12, 12, 12); }

void LoadArrow::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const QLineF l = line();
    const double length = l.length();
    if (length < 1e-8) return;
    const QTransform& t = painter->worldTransform();
    const ArrowSizes a = arrow_sizes(length, std::sqrt(t.m11() * t.m11() + t.m12() * t.m12()));
    const QColor color = pen().color();
    painter->save();
    painter->translate(l.p1());
    painter->rotate(std::atan2(l.dy(), l.dx()) * 180.0 / std::numbers::pi);
    painter->setPen(Qt::NoPen);
    if (pen().style() == Qt::DashLine) {
        QPen dash(color, 1.3);
        dash.setCosmetic(true);
        dash.setStyle(Qt::DashLine);
        painter->setPen(dash);
        painter->drawLine(QPointF(0.0, 0.0), QPointF(length - 0.65 * a.tip, 0.0));
        painter->setPen(Qt::NoPen);
    } else {
        QLinearGradient g(QPointF(0.0, -a.half), QPointF(0.0, a.half));
        g.setColorAt(0.0, color.darker(116));
        g.setColorAt(0.32, blend(color, colour("#FFFFFF"), 0.44));
        g.setColorAt(0.6, color);
        g.setColorAt(1.0, color.darker(127));
        // The shaft runs 0.09 tip past the cone's notch at 0.79 tip, which leaves no gap between
        // them.
        painter->fillRect(QRectF(0.0, -a.half, length - 0.7 * a.tip, 2.0 * a.half), QBrush(g));
    }
    for (const int sign : {-1, 1}) {
        painter->setBrush(sign < 0 ? color.lighter(119) : color.darker(117));
        painter->drawPolygon(QPolygonF({QPointF(length, 0.0), QPointF(length - a.tip, sign * a.wing),
                                        QPointF(length - 0.79 * a.tip, 0.0)}));
    }
    painter->restore();
}

}  // namespace kelvara::drawing::canvas
