// The canvas view's paint of its scene where the drawing shown has a
// standing part (standing_picture.h): the standing items painted, and
// their pixels kept, or their picture put back, then the rest over them.
// Both passes are QGraphicsView's own paint of the scene with its items
// handed to drawItems, which paints each of them as the plain paint does;
// the standing items lie under all the rest, so the two passes leave the
// pixels one pass leaves.
#include <QBackingStore>
#include <QGraphicsItem>
#include <QPaintEvent>
#include <QPainter>

#include "ui/canvas/canvas_view.h"

namespace kelvara::ui::canvas {

std::optional<DeviceSpot> CanvasView::window_spot() {
    QBackingStore* store = viewport()->backingStore();
    if (store == nullptr) return std::nullopt;
    QPainter probe(viewport());
    std::optional<DeviceSpot> spot = device_spot(probe);
    if (spot && static_cast<QPaintDevice*>(spot->device) != store->paintDevice()) spot.reset();
    return spot;
}

BackgroundLook CanvasView::background_look() const {
    return {viewport()->palette().brush(viewport()->backgroundRole()),
            backgroundBrush(),
            scene() != nullptr ? scene()->backgroundBrush() : QBrush(),
            grid_minor,
            grid_major,
            !model_3d};
}

void CanvasView::paint_scene(QPaintEvent* ev) {
    const std::optional<DeviceSpot> spot = standing_.any() ? window_spot() : std::nullopt;
    if (!spot) {
        QGraphicsView::paintEvent(ev);
        return;
    }
    const BackgroundLook look = background_look();
    const QRegion& region = ev->region();
    const bool held = standing_.holds(*spot, look, region);
    setOptimizationFlag(QGraphicsView::IndirectPainting, true);
    painted_whole_ = false;
    if (held) {
        standing_.put(*spot, region);
        ++standing_puts_;
    } else {
        pass_ = Pass::standing;
        QGraphicsView::paintEvent(ev);
        ++standing_paints_;
        if (!painted_whole_) standing_.keep(*spot, look, region);
    }
    if (!painted_whole_) {
        pass_ = Pass::rest;
        QGraphicsView::paintEvent(ev);
    }
    pass_ = Pass::whole;
    setOptimizationFlag(QGraphicsView::IndirectPainting, false);
}

void CanvasView::drawForeground(QPainter* painter, const QRectF& rect) {
    if (pass_ == Pass::standing) return;
    QGraphicsView::drawForeground(painter, rect);
}

void CanvasView::drawItems(QPainter* painter, int count, QGraphicsItem* items[],
                           const QStyleOptionGraphicsItem options[]) {
    if (pass_ == Pass::whole) {
        QGraphicsView::drawItems(painter, count, items, options);
        return;
    }
    // The items come in their stacking order, the lowest first: the
    // standing ones are the first of them.
    int first_other = 0;
    while (first_other < count && standing_.stands(*items[first_other])) ++first_other;
    bool under_all = true;
    for (int i = first_other; i < count && under_all; ++i) under_all = !standing_.stands(*items[i]);
    if (!under_all) {
        // Not the part the owner named: painted with the rest as one.
        if (pass_ == Pass::standing) {
            QGraphicsView::drawItems(painter, count, items, options);
            painted_whole_ = true;
        }
        standing_broke();
        return;
    }
    if (pass_ == Pass::standing) {
        if (first_other > 0) QGraphicsView::drawItems(painter, first_other, items, options);
    } else if (first_other < count) {
        QGraphicsView::drawItems(painter, count - first_other, items + first_other, options + first_other);
    }
}

void CanvasView::standing_broke() {
    standing_.set_items({});
    // The picture put back under the rest may lack what lay under some of
    // the standing items: the next paint is of the whole scene.
    if (pass_ == Pass::rest) viewport()->update();
}

}  // namespace kelvara::ui::canvas
