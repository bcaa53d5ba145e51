#include "drawing/canvas/label_spacing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include <QGraphicsItem>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QPen>

#include "drawing/canvas/canvas_text.h"
#include "drawing/canvas/clear_place.h"
#include "drawing/canvas/materials.h"
#include "drawing/canvas/taken_areas.h"
#include "drawing/common/palette.h"

namespace kelvara::drawing::canvas {

namespace {

// A label moves past at most this many items: a bound, never met by a
// drawing's few labels, on a scene that holds many.
constexpr int MOST_MOVES = 64;
constexpr double GAP = LABEL_GAP;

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

// The line from a label moved below the rows it names up to them: from
// its top left corner to the middle of what it names (its area, when the
// drawing gave one, at the label's abscissa where the area reaches it,
// else at its nearer end), or of its rows. Scene units, below the labels,
// as thin at every zoom.
void add_leader(QGraphicsScene& scene, const QGraphicsItem& label, QPointF at, QPointF band, const QVariant& area,
                double px_per_unit) {
    const QRectF local = label.transform().mapRect(label.boundingRect());
    const QPointF from = at + QPointF(local.left() + CanvasText::MARGIN, local.top() + CanvasText::MARGIN) / px_per_unit;
    QPointF to(from.x(), (band.x() + band.y()) / 2);
    if (area.isValid()) {
        const QRectF named = area.toRectF().normalized();
        to = QPointF(std::clamp(from.x(), named.left(), named.right()), named.center().y());
    }
    QPen pen(colour(common::C_DIMENSION), 0.8);
    pen.setCosmetic(true);
    auto* line = scene.addLine(QLineF(from, to), pen);
    line->setZValue(label.zValue() - 0.5);
    line->setAcceptedMouseButtons(Qt::NoButton);
    line->setData(DATA_LABEL_LEADER, true);
}

}  // namespace

bool space_labels(QGraphicsScene& scene, double px_per_unit, double grow, const std::vector<QRectF>& also_taken,
                  const std::optional<QRectF>& room) {
    if (!(px_per_unit > 0.0) || !std::isfinite(px_per_unit) || !(grow > 0.0)) return false;
    // The lines of an earlier pass go; this one draws its own.
    // The scene's items are listed once, in stacking order, as the rest
    // keep it when the lines go: on a drawing of thousands of layers the
    // list is a good part of the pass. Only lines are looked at for a
    // leader's mark.
    QList<QGraphicsItem*> items = scene.items();
    const auto leader = [](const QGraphicsItem* item) {
        return item->type() == QGraphicsLineItem::Type && item->data(DATA_LABEL_LEADER).toBool();
    };
    std::vector<QGraphicsItem*> leaders;
    for (QGraphicsItem* item : items)
        if (leader(item)) leaders.push_back(item);
    if (!leaders.empty()) {
        items.removeIf(leader);
        for (QGraphicsItem* item : leaders) {
            scene.removeItem(item);
            delete item;
        }
    }
    std::vector<QGraphicsItem*> labels;
    TakenAreas taken(also_taken);
    for (QGraphicsItem* item : items) {
        if (!screen_size(item) || item->parentItem() != nullptr) continue;
        // A label the pass hid at another scale is placed afresh.
        const bool shown = item->isVisible() || item->data(DATA_LABEL_HIDDEN).toBool();
        if (item->data(DATA_SPACED_LABEL).toBool() && shown) {
            if (!item->data(DATA_LABEL_PLACE).isValid()) item->setData(DATA_LABEL_PLACE, item->pos());
            labels.push_back(item);
        } else if (item->isVisible()) {
            taken.add(view_rect(*item, item->pos(), px_per_unit, grow));
        }
    }
    const auto place = [](const QGraphicsItem* item) { return item->data(DATA_LABEL_PLACE).toPointF(); };
    std::sort(labels.begin(), labels.end(), [&place](const QGraphicsItem* a, const QGraphicsItem* b) {
        const QPointF pa = place(a);
        const QPointF pb = place(b);
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    bool moved = false;
    std::optional<RoomPlaces> places;
    if (room) places.emplace(taken, *room);
    for (QGraphicsItem* label : labels) {
        const QPointF base = place(label);
        const QRectF first = view_rect(*label, base, px_per_unit, grow);
        QRectF r = first;
        // A label that names rows keeps its top within them: wholly inside
        // where they hold it, else at their top.
        double lowest = std::numeric_limits<double>::infinity();
        const QVariant band = label->data(DATA_LABEL_BAND);
        if (band.isValid()) {
            const double top = band.toPointF().x() * px_per_unit;
            const double bottom = band.toPointF().y() * px_per_unit;
            lowest = std::max(first.top(), bottom - top >= r.height() ? bottom - r.height() : top);
        }
        bool clear_of_all = false;
        bool led = false;
        if (band.isValid() && room) {
            // Within a view's room: the first place clear and whole in it,
            // the highest row first and in a row the leftmost, from where
            // the drawing put it, starting within what it names across (a
            // layer's soil): further right, the labels of thin layers would
            // run out along their rows. Below where its rows hold it, it is
            // led back to them by a line.
            const QVariant area = label->data(DATA_LABEL_AREA);
            const double max_left = area.isValid() ? area.toRectF().normalized().right() * px_per_unit
                                                   : std::numeric_limits<double>::infinity();
            if (const std::optional<QRectF> found = places->first_clear(r, max_left)) {
                r = *found;
                clear_of_all = true;
                led = r.top() > lowest + 0.01;
            }
        } else {
            for (int move = 0; move < MOST_MOVES; ++move) {
                const QRectF* hit = taken.first_hit(r.adjusted(-GAP, -GAP, GAP, GAP));
                if (hit == nullptr) {
                    clear_of_all = true;
                    break;
                }
                if (hit->bottom() + GAP <= lowest) {
                    r.moveTop(hit->bottom() + GAP);
                } else {
                    r.moveLeft(hit->right() + GAP);
                }
            }
        }
        // Nowhere clear, it is not shown at this scale.
        label->setVisible(clear_of_all);
        label->setData(DATA_LABEL_HIDDEN, !clear_of_all);
        const QPointF at(base.x() + (r.left() - first.left()) / px_per_unit,
                         base.y() + (r.top() - first.top()) / px_per_unit);
        if (label->pos() != at) label->setPos(at);
        moved = moved || at != base;
        if (!clear_of_all) continue;
        taken.add(r);
        if (led) add_leader(scene, *label, at, band.toPointF(), label->data(DATA_LABEL_AREA), px_per_unit);
    }
    return moved;
}

}  // namespace kelvara::drawing::canvas
