#include "drawing/canvas/canvas_text.h"

#include <QBrush>
#include <QPainter>
#include <QPen>
#include <QStringView>
#include <QTextBoundaryFinder>

namespace kelvara::drawing::canvas {

namespace {

// Beyond the kept characters, enough of the text to find the boundary
// between two characters nearest the cut: a cluster of combining marks or
// an emoji sequence is rarely longer.
constexpr qsizetype LOOK_PAST_CUT = 32;

}  // namespace

QString label_text(const QString& text) {
    if (text.size() <= MAX_LABEL_CHARACTERS) return text;
    const QStringView head = QStringView(text).left(MAX_LABEL_CHARACTERS + LOOK_PAST_CUT);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, head.data(), static_cast<int>(head.size()));
    finder.setPosition(static_cast<int>(MAX_LABEL_CHARACTERS));
    qsizetype cut = MAX_LABEL_CHARACTERS;
    if (!finder.isAtBoundary()) {
        const qsizetype before = finder.toPreviousBoundary();
        // A single cluster longer than the label: cut it between code points.
        cut = before > 0 ? before : MAX_LABEL_CHARACTERS - (text[MAX_LABEL_CHARACTERS - 1].isHighSurrogate() ? 1 : 0);
    }
    return text.left(cut) + QChar(0x2026);
}

QString label_text(std::string_view utf8) {
    // A character takes at most four bytes and at least one UTF-16 unit, so
    // this many bytes hold more than the label keeps and the part past the
    // cut that is looked at.
    constexpr std::size_t most = 4 * static_cast<std::size_t>(MAX_LABEL_CHARACTERS + LOOK_PAST_CUT);
    if (utf8.size() > most) {
        std::size_t end = most;
        // Not inside a character: back past its continuation bytes.
        while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
        utf8 = utf8.substr(0, end);
    }
    return label_text(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

CanvasText::CanvasText(const QString& text, const QFont& font, const QColor& color) {
    setFont(font);
    setText(label_text(text));
    setBrush(color);
    setPen(Qt::NoPen);
}

QRectF CanvasText::boundingRect() const {
    const QRectF text = QGraphicsSimpleTextItem::boundingRect();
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
    painter->translate(-MARGIN, -MARGIN);
}

}  // namespace kelvara::drawing::canvas
