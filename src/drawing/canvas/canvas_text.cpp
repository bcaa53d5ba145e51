/*
 * Draws plain text inside a margin: boundingRect enlarges the base item's size, paint shifts the
 * text to match, and shape and contains answer for the whole rectangle, not the glyphs.
 */
#include "drawing/canvas/canvas_text.h"

#include <QBrush>
#include <QPainter>
#include <QPen>

#include "drawing/common/shown_text.h"

namespace kelvara::drawing::canvas {

QString label_text(const QString& text) { return common::shown_text(text, MAX_LABEL_CHARACTERS); }

QString label_text(std::string_view utf8) { return common::shown_text(utf8, MAX_LABEL_CHARACTERS); }

CanvasText::CanvasText(const QString& text, const QFont& font, const QColor& color) {
    setFont(font);
    setText(label_text(text));
    setBrush(color);
    setPen(Qt::NoPen);
}

QRectF CanvasText::boundingRect() const {
    const QRectF text = QGraphicsSimpleTextItem::boundingRect();
    // Starts at the origin whatever the base rectangle's corner; a text 50 by 14 gives 58 by 22.
    return QRectF(0.0, 0.0, text.width() + 2 * MARGIN, text.height() + 2 * MARGIN);
}

QPainterPath CanvasText::shape() const {
    QPainterPath path;
    path.addRect(boundingRect());
    return path;
}

bool CanvasText::contains(const QPointF& point) const { return boundingRect().contains(point); }

void CanvasText::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) {
    painter->translate(MARGIN, MARGIN);
    QGraphicsSimpleTextItem::paint(painter, option, widget);
    // The painter's state is not saved here, so the shift is undone.
    painter->translate(-MARGIN, -MARGIN);
}

}  // namespace kelvara::drawing::canvas
