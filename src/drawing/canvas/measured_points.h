// The measured points of a load test in one result panel as one item: a
// gold dot outlined in near-black for every row of every level's profile,
// drawn in order (a later level's dot over an earlier's). A load test may
// bring thousands of levels of 40 rows each; an item per dot made a scene
// of hundreds of thousands of items, whose building, painting and clearing
// grew past what a window can wait for. The item shares the rows it draws
// with every other drawing of the same profiles and places them in the
// panel as it paints, so a drawing costs the same whatever their number.
//
// Painted, the dots that can reach the picture are drawn each as a dot
// item would draw it, pixel for pixel, while there are few enough of them
// to stay within a frame (DOTS_DRAWN_WHOLE). Past that, on a raster
// picture, the dots are thinned to what can be seen: of the dots whose
// centres fall in one eighth of a device pixel only the last drawn is kept
// (the others lie under it), and under a plain zoom the kept ones are
// stamped from dots painted beforehand, one per eighth of a pixel. The
// cost then follows the pixels the dots cover, not their number. Other
// devices (PDF, SVG) get every dot at full precision. A thread keeps what
// its last few thinnings kept: a redraw of the chart (as each finished run
// makes) makes its items anew over the same rows, whose first paint in the
// same view then draws the kept dots without going over every dot again.
//
// The tool tip names the dot under the pointer, found on hover.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QGraphicsItem>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QTransform>

class QGraphicsScene;

namespace kelvara::drawing::canvas {

// The radius of a measured dot and the width of its outline, scene units.
inline constexpr double DOT_RADIUS = 2.6;
inline constexpr double DOT_OUTLINE = 1.0;
// The most dots in view drawn each at full precision on a raster picture.
inline constexpr std::size_t DOTS_DRAWN_WHOLE = 2000;

// The rows a MeasuredPoints draws: (value, depth) of each dot, finite both,
// with the positions of the least value, the least depth, the largest
// value and the largest depth among them.
struct DotRows {
    std::vector<QPointF> points;
    std::array<std::size_t, 4> extremes{};
};
DotRows dot_rows(std::vector<QPointF> points);

// Where the rows stand in a panel: a dot's centre is (cx + value × sx,
// oy + depth × sy), sx and sy positive.
struct DotPlace {
    double cx = 0.0;
    double sx = 1.0;
    double sy = 1.0;
    double oy = 0.0;
};

class MeasuredPoints : public QGraphicsItem {
public:
    // The tool tip of the dot at a position of the rows.
    using Tip = std::function<QString(std::size_t dot)>;

    MeasuredPoints(std::shared_ptr<const DotRows> rows, DotPlace place, Tip tip);
    std::size_t size() const { return rows_->points.size(); }
    QPointF centre(std::size_t dot) const {
        const QPointF& p = rows_->points[dot];
        return QPointF(place_.cx + p.x() * place_.sx, place_.oy + p.y() * place_.sy);
    }
    // The topmost dot whose disc (outline included) holds p, if any.
    std::optional<std::size_t> dot_at(QPointF p) const;
    QString tip_of(std::size_t dot) const { return tip_ ? tip_(dot) : QString(); }

    QRectF boundingRect() const override { return bounds_; }
    bool contains(const QPointF& point) const override { return dot_at(point).has_value(); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget = nullptr) override;

    // What a thinned paint kept: the dots drawn (their positions in the
    // rows) and the cells they stand in, for a paint of the same rows, place,
    // transform and exposure, which keeps the same.
    struct Thinned {
        std::vector<std::size_t> dots;
        std::vector<QPoint> cells;
    };

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    // False when the dots are not thinned (each is then drawn).
    bool thin(const QTransform& t, const std::vector<std::size_t>* shown, Thinned& out) const;
    void draw_kept(QPainter& painter, const Thinned& kept);

    std::shared_ptr<const DotRows> rows_;
    DotPlace place_;
    Tip tip_;
    QRectF bounds_;
    // Kept from one paint to the next: the stamps of the last scale, one
    // per phase within a pixel.
    std::vector<QImage> stamps_;
    double stamp_scale_ = 0.0;
    bool stamp_smooth_ = false;
};

// How many times the calling thread has gone over every dot in view of a
// MeasuredPoints to thin them: what a test of repeated paints counts.
std::size_t dot_thinnings_here();

// The dot of a measured point at centre as a dot item draws it: the rect
// of its ellipse.
QRectF dot_rect(QPointF centre);

// A MeasuredPoints added to the scene; none when there are no rows.
MeasuredPoints* add_measured_points(QGraphicsScene& scene, std::shared_ptr<const DotRows> rows, DotPlace place,
                                    MeasuredPoints::Tip tip);

}  // namespace kelvara::drawing::canvas
