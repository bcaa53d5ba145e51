#include "drawing/canvas/label_spacing.h"

#include <algorithm>
#include <cmath>
#include <limits>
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
        if (!screen_size(item) || item->parentItem() != nullptr) continue;
        // A label the pass hid at another scale is placed afresh.
        const bool shown = item->isVisible() || item->data(DATA_LABEL_HIDDEN).toBool();
        if (item->data(DATA_SPACED_LABEL).toBool() && shown) {
            if (!item->data(DATA_LABEL_PLACE).isValid()) item->setData(DATA_LABEL_PLACE, item->pos());
            labels.push_back(item);
        } else if (item->isVisible()) {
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
        const QRectF first = view_rect(*label, base, px_per_unit, grow);
        QRectF r = first;
        // A label that names rows keeps its top within them: wholly inside
        // where they hold it, else at their top.
        double lowest = std::numeric_limits<double>::infinity();
        if (const QVariant band = label->data(DATA_LABEL_BAND); band.isValid()) {
            const double top = band.toPointF().x() * px_per_unit;
            const double bottom = band.toPointF().y() * px_per_unit;
            lowest = std::max(first.top(), bottom - top >= r.height() ? bottom - r.height() : top);
        }
        bool clear_of_all = false;
        for (int move = 0; move < MOST_MOVES; ++move) {
            const QRectF clear = r.adjusted(-GAP, -GAP, GAP, GAP);
            const auto hit = std::find_if(taken.begin(), taken.end(),
                                          [&clear](const QRectF& t) { return t.intersects(clear); });
            if (hit == taken.end()) {
                clear_of_all = true;
                break;
            }
            if (hit->bottom() + GAP <= lowest) {
                r.moveTop(hit->bottom() + GAP);
            } else {
                r.moveLeft(hit->right() + GAP);
            }
        }
        // Nowhere clear within its rows, it is not shown at this scale.
        label->setVisible(clear_of_all);
        label->setData(DATA_LABEL_HIDDEN, !clear_of_all);
        const QPointF at(base.x() + (r.left() - first.left()) / px_per_unit,
                         base.y() + (r.top() - first.top()) / px_per_unit);
        if (label->pos() != at) label->setPos(at);
        moved = moved || at != base;
        if (clear_of_all) taken.push_back(r);
    }
    return moved;
}

}  // namespace kelvara::drawing::canvas
