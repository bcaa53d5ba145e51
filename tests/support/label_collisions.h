// Where a drawing's screen-size items (labels, badges, glyphs) stand in a
// view, and which of its spaced labels touch another such item or a mark
// the view draws itself: a view of px_per_unit pixels per scene unit with
// the scene's origin at `origin` of its viewport.
#pragma once

#include <utility>
#include <vector>

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QRectF>
#include <QString>

#include "drawing/canvas/materials.h"

namespace kelvara::testing {

struct ShownItem {
    const QGraphicsItem* item;
    QRectF rect;  // in the viewport's pixels
    bool spaced;  // a label the spacing pass places
};

inline std::vector<ShownItem> screen_size_items(const QGraphicsScene& scene, double px_per_unit,
                                                QPointF origin = {}) {
    std::vector<ShownItem> out;
    for (const QGraphicsItem* item : scene.items()) {
        if (!item->flags().testFlag(QGraphicsItem::ItemIgnoresTransformations) || item->parentItem() != nullptr ||
            !item->isVisible())
            continue;
        const QRectF local = item->transform().mapRect(item->boundingRect() | item->childrenBoundingRect());
        out.push_back({item, local.translated(item->pos() * px_per_unit + origin),
                       item->data(drawing::canvas::DATA_SPACED_LABEL).toBool()});
    }
    return out;
}

inline QString item_name(const QGraphicsItem* item) {
    const auto* t = dynamic_cast<const QGraphicsSimpleTextItem*>(item);
    return t != nullptr ? t->text() : QStringLiteral("(glyph)");
}

// Each spaced label that touches another screen-size item or one of
// `marks` (viewport pixels), with what it touches.
inline std::vector<std::pair<QString, QString>> label_collisions(const QGraphicsScene& scene, double px_per_unit,
                                                                 QPointF origin = {},
                                                                 const std::vector<QRectF>& marks = {}) {
    const std::vector<ShownItem> shown = screen_size_items(scene, px_per_unit, origin);
    std::vector<std::pair<QString, QString>> out;
    for (std::size_t a = 0; a < shown.size(); ++a) {
        for (std::size_t b = a + 1; b < shown.size(); ++b)
            if ((shown[a].spaced || shown[b].spaced) && shown[a].rect.intersects(shown[b].rect))
                out.emplace_back(item_name(shown[a].item), item_name(shown[b].item));
        if (!shown[a].spaced) continue;
        for (const QRectF& mark : marks)
            if (shown[a].rect.intersects(mark)) out.emplace_back(item_name(shown[a].item), QStringLiteral("the view's mark"));
    }
    return out;
}

}  // namespace kelvara::testing
