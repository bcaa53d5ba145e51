// A result curve or its glow: the runs of a polyline drawn with one pen.
// A path item finds its bounds by tracing the outline of its stroke, which
// for a curve of hundreds of nodes costs more than the rest of a drawing;
// this item keeps its points, takes its bounds from them grown by half the
// pen width, and traces the outline only when a hit test asks for it, once.
#pragma once

#include <optional>
#include <vector>

#include <QGraphicsItem>
#include <QPen>
#include <QPolygonF>

class QGraphicsScene;

namespace kelvara::ui::canvas {

// The runs of consecutive points with finite coordinates, each of two
// points or more (a point that is no number lifts the pen), with the
// rectangle they span.
struct Polyline {
    std::vector<QPolygonF> runs;
    QRectF bounds;
};
Polyline finite_runs(const std::vector<QPointF>& points);

class CurveItem : public QGraphicsItem {
public:
    CurveItem(const Polyline& line, const QPen& pen);
    const std::vector<QPolygonF>& runs() const { return runs_; }
    const QPen& pen() const { return pen_; }
    QRectF boundingRect() const override { return bounds_; }
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget = nullptr) override;

private:
    std::vector<QPolygonF> runs_;
    QPen pen_;
    QRectF bounds_;
    mutable std::optional<QPainterPath> shape_;
};

// A CurveItem added to the scene.
CurveItem* add_curve(QGraphicsScene& scene, const Polyline& line, const QPen& pen);

}  // namespace kelvara::ui::canvas
