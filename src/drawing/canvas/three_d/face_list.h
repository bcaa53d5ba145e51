// The faces of one 3D drawing, collected with their depths and painted far
// to near (the painter's algorithm): the soil block is see-through, so no
// face is culled and the order alone decides what lies over what. A face
// is a screen polygon, or a path for a face with a hole. The sort is
// stable, so faces of equal depth keep the order in which they were added.
#pragma once

#include <cstddef>
#include <span>
#include <variant>
#include <vector>

#include <QBrush>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>

#include "drawing/canvas/three_d/camera.h"

class QGraphicsScene;

namespace kelvara::drawing::canvas::three_d {

struct Face {
    double depth = 0.0;
    std::variant<QPolygonF, QPainterPath> shape;
    QPen pen;
    QBrush brush;
};

class FaceList {
public:
    explicit FaceList(const Camera& camera) : camera_(camera) {}

    // Projects the world points (three or more) once each and files the
    // polygon at the mean depth of its points; returns the face's index.
    std::size_t add(std::span<const WorldPoint> points, const QPen& pen, const QBrush& brush);
    // The same for points already projected.
    std::size_t add(std::span<const Projected> points, const QPen& pen, const QBrush& brush);
    // A face with a hole, already in screen coordinates, at the depth given.
    void add_path(double depth, const QPainterPath& path, const QPen& pen, const QBrush& brush);

    // The screen polygon of polygon face `index`.
    const QPolygonF& polygon(std::size_t index) const { return std::get<QPolygonF>(faces_[index].shape); }
    const std::vector<Face>& faces() const { return faces_; }

    // Adds one item per face to the scene, farthest first. An opaque
    // polygon without outline (a pile wall facet) is painted without
    // antialiasing, so that neighbouring facets leave no seams; the items
    // of the faces listed in `water` carry the water mark.
    void paint(QGraphicsScene& scene, const std::vector<std::size_t>& water) const;

private:
    // Room for the list to grow, asked of the address space first: under a
    // cap (ulimit -v) a request refused inside the painting code of Qt ends
    // the process, where one refused here ends the drawing with its
    // sentence. A large project's model holds hundreds of thousands of faces.
    void make_room();

    const Camera& camera_;
    std::vector<Face> faces_;
};

}  // namespace kelvara::drawing::canvas::three_d
