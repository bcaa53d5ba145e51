// One load arrow on the model canvas: a shaded shaft ending in a split
// cone. Its ends are scene points, while its thickness and tip keep their
// size on screen within limits set in scene units, so that arrows stay
// readable at every zoom. The dashed variant marks prescribed displacements.
#pragma once

#include <QColor>
#include <QGraphicsLineItem>
#include <QPointF>

namespace kelvara::drawing::canvas {

// The sizes of an arrow of `length` scene units painted at `scale` device
// pixels per scene unit, in scene units.
struct ArrowSizes {
    double tip = 0.0;   // cone length
    double half = 0.0;  // half the shaft thickness
    double wing = 0.0;  // half the cone's height
};
ArrowSizes arrow_sizes(double length, double scale);

class LoadArrow : public QGraphicsLineItem {
public:
    LoadArrow(QPointF start, QPointF end, const QColor& color, bool dashed = false);
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget = nullptr) override;
};

}  // namespace kelvara::drawing::canvas
