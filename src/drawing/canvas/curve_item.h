// A result curve or its glow: the runs of a polyline drawn with one pen.
// A path item finds its bounds by tracing the outline of its stroke, which
// for a curve of hundreds of nodes costs more than the rest of a drawing;
// this item keeps its points, takes its bounds from them grown by half the
// pen width, and traces the outline only when a hit test asks for it, once.
// Painted under a zoom, it draws in device pixels and leaves out the nodes
// that a chord passes within a twentieth of a pixel of, which the stroke of
// a wide smoothed pen would otherwise pay for one by one; into a raster
// picture it strokes only the segments that can reach the picture.
#pragma once

#include <optional>
#include <vector>

#include <QGraphicsItem>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QTransform>

class QGraphicsScene;

namespace kelvara::drawing::canvas {

// The runs of consecutive points with finite coordinates, each of two
// points or more (a point that is no number lifts the pen), with the
// rectangle they span.
struct Polyline {
    std::vector<QPolygonF> runs;
    QRectF bounds;
};
Polyline finite_runs(const std::vector<QPointF>& points);

// The points of a polyline cut at the columns left..right: a segment that
// leaves them ends where it crosses the edge, the pen lifts (a NaN point)
// until the line comes back in, and starts again at the crossing. Points
// inside are kept exactly; a point that is no number lifts the pen as
// before. For finite_runs, which makes the runs of the result.
std::vector<QPointF> cut_at_columns(const std::vector<QPointF>& points, double left, double right);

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

// How far, in device pixels, a node may lie from the chord that replaces
// it when a curve is painted.
inline constexpr double CHORD_TOLERANCE_PX = 0.05;
// The run mapped by t with the nodes that lie within CHORD_TOLERANCE_PX of
// the chord between the nodes kept around them left out; the first and
// last nodes are always kept.
void device_polyline(const QPolygonF& run, const QTransform& t, QPolygonF& out);

// Whether some segments of line lie wholly outside reach: then out holds
// the runs of the others, each run one subpath (empty when none is left);
// otherwise out is empty. A segment whose box touches reach is kept. The
// stroke of a pen narrower than the margin between reach and a picture,
// drawn from out, covers the picture's pixels as the stroke of line does:
// what is left out lies beyond the picture, its ends and joins included.
bool reaching_parts(const QPolygonF& line, const QRectF& reach, QPainterPath& out);

// A CurveItem added to the scene.
CurveItem* add_curve(QGraphicsScene& scene, const Polyline& line, const QPen& pen);

}  // namespace kelvara::drawing::canvas
