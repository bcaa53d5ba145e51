#include "drawing/canvas/label_spacing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QGraphicsItem>
#include <QGraphicsScene>

#include "drawing/canvas/materials.h"

namespace kelvara::drawing::canvas {

namespace {

// Between two labels, in the view's pixels.
constexpr double GAP = 2.0;
// A label moves past at most this many items: a bound, never met by a
// drawing's few labels, on a scene that holds many.
constexpr int MOST_MOVES = 64;

bool screen_size(const QGraphicsItem* item) {
    return item->flags().testFlag(QGraphicsItem::ItemIgnoresTransformations);
}

// Where an item drawn at screen size covers the view, in pixels, with its
// place at `at`.
QRectF view_rect(const QGraphicsItem& item, QPointF at, double px_per_unit, double grow) {
    const QRectF local = item.transform().mapRect(item.boundingRect() | item.childrenBoundingRect());
    return {at.x() * px_per_unit + local.left() * grow, at.y() * px_per_unit + local.top() * grow,
            local.width() * grow, local.height() * grow};
}

}  // namespace

bool space_labels(QGraphicsScene& scene, double px_per_unit, double grow, const std::vector<QRectF>& also_taken) {
    if (!(px_per_unit > 0.0) || !std::isfinite(px_per_unit) || !(grow > 0.0)) return false;
    std::vector<QGraphicsItem*> labels;
    std::vector<QRectF> taken = also_taken;
    for (QGraphicsItem* item : scene.items()) {
        if (!screen_size(item) || item->parentItem() != nullptr || !item->isVisible()) continue;
        if (item->data(DATA_SPACED_LABEL).toBool()) {
            if (!item->data(DATA_LABEL_PLACE).isValid()) item->setData(DATA_LABEL_PLACE, item->pos());
            labels.push_back(item);
        } else {
            taken.push_back(view_rect(*item, item->pos(), px_per_unit, grow));
        }
    }
    const auto place = [](const QGraphicsItem* item) { return item->data(DATA_LABEL_PLACE).toPointF(); };
    std::sort(labels.begin(), labels.end(), [&place](const QGraphicsItem* a, const QGraphicsItem* b) {
        const QPointF pa = place(a);
        const QPointF pb = place(b);
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    bool moved = false;
    for (QGraphicsItem* label : labels) {
        const QPointF base = place(label);
        QRectF r = view_rect(*label, base, px_per_unit, grow);
        for (int move = 0; move < MOST_MOVES; ++move) {
            const QRectF clear = r.adjusted(-GAP, -GAP, GAP, GAP);
            const auto hit = std::find_if(taken.begin(), taken.end(),
                                          [&clear](const QRectF& t) { return t.intersects(clear); });
            if (hit == taken.end()) break;
            r.moveTop(hit->bottom() + GAP);
        }
        const QRectF first = view_rect(*label, base, px_per_unit, grow);
        const QPointF at(base.x(), base.y() + (r.top() - first.top()) / px_per_unit);
        if (label->pos() != at) label->setPos(at);
        moved = moved || at != base;
        taken.push_back(r);
    }
    return moved;
}

}  // namespace kelvara::drawing::canvas
