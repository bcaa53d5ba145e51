// Table cells shaped once. A table's cells are measured to share out its
// column widths and drawn again on their pages, and shaping (finding the
// glyphs and their places) costs more than the rest of both; many cells of
// a table hold the same text. The glyphs of a row are then drawn in one go
// per font: the PDF engine writes a text object with its own colour and
// font state for each drawing, which cost as much again to write and to
// compress as the glyphs.
#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QString>

#include <vector>

class QPainter;
class QPaintDevice;

namespace kelvara::reports::pdf::flow::detail {

struct ShapedText {
    double width = 0.0;  // the advance of the whole text, as a plain drawing has it
    // The glyphs with their places from the left end of the baseline, one
    // run per font.
    QList<QGlyphRun> runs;
};

// The texts of one font on one device, each shaped the first time it is
// asked for.
class ShapedTexts {
public:
    ShapedTexts() = default;
    // The font as the device takes it, made once: a layout given the
    // device makes its own, and looks its font files up again each time.
    ShapedTexts(const QFont& font, QPaintDevice* device) : font_(font, device) {}
    const ShapedText& operator()(const QString& text);

private:
    QFont font_;
    QHash<QString, ShapedText> known_;
};

// Glyphs gathered from several texts of one ink and drawn together.
class GlyphBatch {
public:
    // Adds the glyphs of `shaped` with the left end of its baseline at
    // `origin`.
    void add(const ShapedText& shaped, QPointF origin);
    // Draws what was added, in the painter's pen, and empties the batch.
    void draw(QPainter& painter);

private:
    struct Pending {
        QRawFont font;
        QList<quint32> glyphs;
        QList<QPointF> places;
    };
    std::vector<Pending> runs_;  // one per font
};

}  // namespace kelvara::reports::pdf::flow::detail
