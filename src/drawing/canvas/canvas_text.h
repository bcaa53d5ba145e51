// A one-line text of the canvas drawings: labels, captions, badges, axis
// numbers and legend rows. A rich text item brings a text document, a text
// control and an object with its connections along for every one of them;
// this plain text item has the same 4-pixel margin around its text that a
// text document has, so that the drawings place it as they would a rich
// text item, at a fraction of the cost.
#pragma once

#include <QBrush>
#include <QColor>
#include <QGraphicsSimpleTextItem>

namespace kelvara::drawing::canvas {

class CanvasText : public QGraphicsSimpleTextItem {
public:
    // The margin of a text document around its text.
    static constexpr double MARGIN = 4.0;

    CanvasText(const QString& text, const QFont& font, const QColor& color);
    double margin() const { return MARGIN; }
    // The text's colour.
    QColor color() const { return brush().color(); }
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    bool contains(const QPointF& point) const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget = nullptr) override;
};

}  // namespace kelvara::drawing::canvas
