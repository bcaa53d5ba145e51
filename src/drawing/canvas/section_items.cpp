/*
 * Switches section items between their look at rest and a highlight as the cursor enters and
 * leaves, and finds the section index behind a graphics item. The creator sets brush and pen on
 * the item and then passes the same ones to attach, which stores copies. Entering changes only the
 * item's own brush and pen, so leaving can restore the stored copies.
 */
#include "drawing/canvas/section_items.h"

#include <QCursor>

#include "drawing/canvas/materials.h"
#include "drawing/common/palette.h"

namespace kelvara::drawing::canvas {

namespace {

QPen hover_pen(bool cosmetic) {
    QPen pen(colour(common::C_HOVER_LINE));
    // A cosmetic pen is 2 pixels wide at any zoom; otherwise the 2 units scale with the view.
    pen.setWidthF(2.0);
    pen.setCosmetic(cosmetic);
    return pen;
}

}  // namespace

// The brush and pen are stored but not applied to self, so a pair that differs from the item's
// current look would show only after the first hover ends.
void SectionHover::attach_to(QGraphicsItem& self, int index, const QBrush& brush, const QPen& pen) {
    index_ = index;
    brush0_ = brush;
    pen0_ = pen;
    self.setAcceptHoverEvents(true);
    self.setCursor(Qt::PointingHandCursor);
}

SectionRect* SectionRect::attach(int index, const QBrush& brush, const QPen& pen) {
    attach_to(*this, index, brush, pen);
    return this;
}

SectionPoly* SectionPoly::attach(int index, const QBrush& brush, const QPen& pen) {
    attach_to(*this, index, brush, pen);
    return this;
}

SectionSilhouette* SectionSilhouette::attach(int index, const QBrush& brush, const QPen& pen) {
    attach_to(*this, index, brush, pen);
    return this;
}

void SectionRect::hoverEnterEvent(QGraphicsSceneHoverEvent* ev) {
    setBrush(QBrush(colour(common::C_HOVER)));
    setPen(hover_pen(false));
    QGraphicsRectItem::hoverEnterEvent(ev);
}

void SectionRect::hoverLeaveEvent(QGraphicsSceneHoverEvent* ev) {
    setBrush(rest_brush());
    setPen(rest_pen());
    QGraphicsRectItem::hoverLeaveEvent(ev);
}

void SectionPoly::hoverEnterEvent(QGraphicsSceneHoverEvent* ev) {
    setBrush(QBrush(colour(common::C_HOVER)));
    setPen(hover_pen(false));
    QGraphicsPolygonItem::hoverEnterEvent(ev);
}

void SectionPoly::hoverLeaveEvent(QGraphicsSceneHoverEvent* ev) {
    setBrush(rest_brush());
    setPen(rest_pen());
    QGraphicsPolygonItem::hoverLeaveEvent(ev);
}

void SectionSilhouette::hoverEnterEvent(QGraphicsSceneHoverEvent* ev) {
    QColor tint = colour(common::C_HOVER);
    // An alpha of 150 out of 255 lets about 40 % of what lies behind show through.
    tint.setAlpha(150);
    setBrush(QBrush(tint));
    setPen(hover_pen(true));
    QGraphicsPathItem::hoverEnterEvent(ev);
}

void SectionSilhouette::hoverLeaveEvent(QGraphicsSceneHoverEvent* ev) {
    setBrush(rest_brush());
    setPen(rest_pen());
    QGraphicsPathItem::hoverLeaveEvent(ev);
}

std::optional<int> section_item_index(const QGraphicsItem* item) {
    // SectionHover is not a QGraphicsItem, so only a dynamic cast can reach it from the item. A
    // null item gives nullopt, while a section item that was never attached gives -1.
    if (const auto* s = dynamic_cast<const SectionHover*>(item)) return s->section_index();
    return std::nullopt;
}

}  // namespace kelvara::drawing::canvas
