#include "drawing/canvas/three_d/face_list.h"

#include <algorithm>
#include <numeric>

#include <QGraphicsScene>

#include "core/base/address_space.h"
#include "drawing/canvas/materials.h"

namespace kelvara::drawing::canvas::three_d {

namespace {

// The most a face takes in the list (its polygon of a few points, pen and
// brush) and then as an item of the scene (the item, its shape and its
// share of the scene's lists and of a render's options).
constexpr std::size_t FACE_ROOM = 512;
constexpr std::size_t ITEM_ROOM = 2048;

}  // namespace

void FaceList::make_room() {
    if (faces_.size() < faces_.capacity()) return;
    const std::size_t grown = std::max<std::size_t>(64, 2 * faces_.capacity());
    core::need_address_space(grown * FACE_ROOM);
    faces_.reserve(grown);
}

std::size_t FaceList::add(std::span<const WorldPoint> points, const QPen& pen, const QBrush& brush) {
    make_room();
    QPolygonF poly;
    poly.reserve(static_cast<qsizetype>(points.size()));
    double sum = 0.0;
    for (const WorldPoint& p : points) {
        const Projected t = camera_(p);
        poly.append(t.point);
        sum += t.depth;
    }
    faces_.push_back({sum / static_cast<double>(points.size()), std::move(poly), pen, brush});
    return faces_.size() - 1;
}

std::size_t FaceList::add(std::span<const Projected> points, const QPen& pen, const QBrush& brush) {
    make_room();
    QPolygonF poly;
    poly.reserve(static_cast<qsizetype>(points.size()));
    double sum = 0.0;
    for (const Projected& t : points) {
        poly.append(t.point);
        sum += t.depth;
    }
    faces_.push_back({sum / static_cast<double>(points.size()), std::move(poly), pen, brush});
    return faces_.size() - 1;
}

void FaceList::add_path(double depth, const QPainterPath& path, const QPen& pen, const QBrush& brush) {
    make_room();
    faces_.push_back({depth, path, pen, brush});
}

void FaceList::paint(QGraphicsScene& scene, const std::vector<std::size_t>& water) const {
    // Every item's room is asked before the first is made: Qt's scene takes
    // a refusal part-way through no better than its painter does.
    core::need_address_space(faces_.size() * ITEM_ROOM);
    std::vector<std::size_t> order(faces_.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Farthest first; sorting near to far and reversing would also reverse
    // the order of faces of equal depth.
    std::stable_sort(order.begin(), order.end(),
                     [this](std::size_t a, std::size_t b) { return faces_[a].depth > faces_[b].depth; });
    std::vector<bool> is_water(faces_.size(), false);
    for (const std::size_t i : water)
        if (i < is_water.size()) is_water[i] = true;
    for (const std::size_t i : order) {
        const Face& f = faces_[i];
        if (const auto* path = std::get_if<QPainterPath>(&f.shape)) {
            scene.addPath(*path, f.pen, f.brush);
            continue;
        }
        const QPolygonF& poly = std::get<QPolygonF>(f.shape);
        QGraphicsItem* item = nullptr;
        if (f.brush.color().alpha() == 255 && f.pen.style() == Qt::NoPen) {
            auto* solid = new SolidFace(poly);
            solid->setPen(f.pen);
            solid->setBrush(f.brush);
            scene.addItem(solid);
            item = solid;
        } else {
            item = scene.addPolygon(poly, f.pen, f.brush);
        }
        if (is_water[i]) item->setData(DATA_WATER, true);
    }
}

}  // namespace kelvara::drawing::canvas::three_d
