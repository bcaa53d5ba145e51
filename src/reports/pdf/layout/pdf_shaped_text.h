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

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

class QPainter;
class QPaintDevice;

namespace kelvara::reports::pdf::layout::detail {

// Whether a text holds a zero width joiner or non-joiner. The shaper draws
// each as the font's blank glyph with no advance, which a reader of the
// text layer takes for a blank splitting the word; they steer the joining
// of the letters around them, so they stay in the text and only their
// glyphs are left out.
bool has_joiner(const QString& text);
// The run without its blank glyphs that take no room: those that stand at
// the place of another glyph of the run.
void drop_joiner_blanks(QGlyphRun& run);

struct ShapedText {
    double width = 0.0;  // the advance of the whole text, as a plain drawing has it
    // The glyphs with their places from the left end of the baseline, one
    // run per font.
    QList<QGlyphRun> runs;
    // Whether a run draws the boxes of characters no font has. Its glyphs
    // are drawn in the order they stand, as a plain drawing draws them: a
    // reader of the text layer that meets a box's text after the letters
    // on both sides of it breaks the word there, or joins it to the next.
    bool boxed = false;
};

class PlainShapes;

// The texts of one font on one device, each shaped the first time it is
// asked for.
class ShapedTexts {
public:
    ShapedTexts() = default;
    // The font as the device takes it, made once: a layout given the
    // device makes its own, and looks its font files up again each time.
    ShapedTexts(const QFont& font, QPaintDevice* device);
    const ShapedText& operator()(const QString& text);
    // The text shaped, not kept.
    ShapedText shape(const QString& text) const;
    // The text shaped by a layout of its own: what the plain shapes must
    // give a text they do not leave to it.
    ShapedText laid_out(const QString& text) const;

private:
    friend class ShapedCells;
    // Whether a run's font draws boxes, asked of each font once: the
    // question copies a table out of the font.
    bool is_box_font(const QRawFont& font) const;
    QFont font_;
    // The texts that need no layout of their own, shared with the other
    // tables in this font.
    std::shared_ptr<PlainShapes> plain_;
    QHash<QString, ShapedText> known_;
    mutable std::vector<std::pair<QRawFont, bool>> box_fonts_;
};

// The texts of a table's cells in one font, shaped in turn and kept in a
// few flat arrays rather than as a glyph run each: a report holds a
// hundred thousand of them, whose runs cost more to make and free than to
// shape.
class ShapedCells {
public:
    ShapedCells() = default;
    ShapedCells(const QFont& font, QPaintDevice* device) : shapes_(font, device) {}
    // Shapes the next cell's text, unless a cell before held the same
    // text: its width.
    double add(const QString& text);
    std::size_t size() const { return cell_shape_.size(); }
    // Whether cell `index` draws a box (see ShapedText::boxed).
    bool boxed(std::size_t index) const { return shape_[cell_shape_[index]].boxed; }

private:
    friend class GlyphBatch;
    // The place of `font` in fonts_, added if it is not there yet.
    std::size_t font_index(const QRawFont& font);
    struct Run {
        std::size_t font;   // in fonts_
        std::size_t first;  // in glyphs_ and places_
        std::size_t count;
    };
    struct Shape {
        std::size_t first_run;  // in runs_
        std::size_t runs;
        double width;
        bool boxed;
    };
    ShapedTexts shapes_;
    QHash<QString, std::size_t> known_;  // a text's shape
    std::vector<std::size_t> cell_shape_;
    std::vector<Shape> shape_;
    std::vector<QRawFont> fonts_;
    std::vector<Run> runs_;
    std::vector<quint32> glyphs_;
    std::vector<QPointF> places_;
};

// Glyphs gathered from several texts of one ink and drawn together, in the
// order added: the glyphs of one font that follow each other in one run.
class GlyphBatch {
public:
    // Adds the glyphs of `shaped` with the left end of its baseline at
    // `origin`.
    void add(const ShapedText& shaped, QPointF origin);
    // Adds the glyphs of cell `index` of `cells` likewise.
    void add(const ShapedCells& cells, std::size_t index, QPointF origin);
    // Draws what was added, in the painter's pen, and empties the batch.
    void draw(QPainter& painter);

private:
    struct Pending {
        QRawFont font;
        QList<quint32> glyphs;
        QList<QPointF> places;
    };
    Pending& pending(const QRawFont& font);
    std::vector<Pending> runs_;  // in the order added
};

}  // namespace kelvara::reports::pdf::layout::detail
