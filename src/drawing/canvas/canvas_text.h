// A one-line text of the canvas drawings: labels, captions, badges, axis
// numbers and legend rows. A rich text item brings a text document, a text
// control and an object with its connections along for every one of them;
// this plain text item has the same 4-pixel margin around its text that a
// text document has, so that the drawings place it as they would a rich
// text item, at a fraction of the cost.
#pragma once

#include <string_view>

#include <QBrush>
#include <QColor>
#include <QGraphicsSimpleTextItem>
#include <QString>

namespace kelvara::drawing::canvas {

// The most characters a canvas text shows, some 700 pixels at the
// drawings' fonts, which any screen has room for: a longer text (a name
// pasted in by mistake, thousands of characters long) would stretch the
// drawing that the view fits around it until nothing else could be seen.
inline constexpr qsizetype MAX_LABEL_CHARACTERS = 120;

// The text a canvas label shows: the text itself up to that length; else
// its first characters, cut between two characters as a reader sees them
// (never inside an accented letter, an emoji or a surrogate pair), then
// "…". Looks at no more of the text than it keeps, so that a label costs
// what it shows whatever the length of the text.
QString label_text(const QString& text);
// The same of a UTF-8 text, of which no more than the shown part is read.
QString label_text(std::string_view utf8);

class CanvasText : public QGraphicsSimpleTextItem {
public:
    // The margin of a text document around its text.
    static constexpr double MARGIN = 4.0;

    // Shows label_text of text.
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
