// What the item makers share: the report's fonts at their printed size,
// text laid out in lines once, and the data tables' rows.
#pragma once

#include <QColor>
#include <QPointF>
#include <QFont>
#include <QFontMetricsF>
#include <QStringList>
#include <QString>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "reports/pdf/layout/pdf_pages.h"

namespace kelvara::reports::pdf::layout::detail {

// A report colour from its six hexadecimal digits.
QColor colour(std::string_view hex);

// The report font at `points` as Qt's text document sets it: 96/72 pixels
// a point whatever the device.
QFont report_font(double points, int weight = QFont::Normal, bool italic = false);

// Line height of `font` on `device` times a CSS line-height factor.
double line_height(const QFont& font, QPaintDevice& device, double factor);

// Where text in a weight above the regular holds characters its own face
// lacks (the CJK ideographs) and that the fallback font has no bold face
// for, the ranges that draw them in the regular weight: the bold that Qt
// would simulate paints each of them twice, which readers of the text
// layer find twice. A fallback font's own bold face draws them bold. Empty
// when there are none.
QList<QTextLayout::FormatRange> regular_fallback_ranges(const QString& text, const QFont& font);

// Whether the text holds a right-to-left character.
bool has_right_to_left(const QString& text);
// Whether the character is a combining mark, spacing or not.
bool is_combining_mark(char32_t c);
// Draws the glyphs of a laid-out line of `text` with the layout's origin
// at `origin`, each right-to-left run's glyphs listed from left to right,
// as they stand: listed from right to left, as the layout gives them, a
// reader of the text layer takes each of its letters for a word. Each run
// is shaped again from its text as typed, which places its marks (see
// pdf_shaper.h). Into a PDF file, each right-to-left run, and each run
// whose glyphs do not spell its text, is handed on with its text as typed
// (see pdf_reading_order.h). With `joiners`, the blank glyphs of zero width
// joiners are left out.
void draw_line_glyphs(QPainter& painter, const QTextLine& line, const QString& text, QPointF origin, bool joiners);

// A text laid out in lines of one width, drawn line by line. A text longer
// than the layout engine's longest run is laid out in several layouts,
// each a run of whole lines.
struct TextBox {
    std::vector<std::shared_ptr<QTextLayout>> layouts;
    std::vector<std::pair<int, int>> lines;  // each line's layout and its line there
    bool by_glyphs = false;  // drawn by draw_line_glyphs
    bool joiners = false;    // and with zero width joiners or non-joiners
    QColor ink;
    double x = 0.0;     // left of the lines' box on the page
    double line = 0.0;  // the line step
    double height = 0.0;
    std::vector<double> tops;  // each line's top, in the box
    std::vector<double> cuts;  // line ends but the last: the next line's top
};

// A one-line text of a table cell, as it is drawn.
struct CellLine {
    std::shared_ptr<QTextLayout> layout;  // only where drawing needs one
    double width = 0.0;
};
// Lays out a cell's line when it needs more than a plain drawing (see
// regular_fallback_ranges and draw_line_glyphs); its width then.
CellLine cell_line(const QString& text, const QFont& font, QPaintDevice* device);
// Draws a cell's line with its top left at `top_left`.
void draw_cell_line(QPainter& painter, const CellLine& laid, const QString& text, QPointF top_left, double ascent);

struct TextStyle {
    QFont font;
    QColor ink;
    double line_factor = 1.35;
    Qt::Alignment align = Qt::AlignLeft;
};

TextBox text_box(const QString& text, const TextStyle& style, QPaintDevice& device, double x, double width,
                 const QList<QTextLayout::FormatRange>& formats = {});

// The most UTF-16 units the layout engine shapes as one run: it cuts a
// longer run of one script at this length wherever it falls, inside a
// surrogate pair too, and draws each half as a replacement character.
inline constexpr qsizetype LONGEST_RUN = 4096;

// Where the pieces of `text` end, each at most `LONGEST_RUN` long: at the
// text's end when it is near, else at the last boundary between graphemes
// (a character with the marks that join it) within reach. The boundaries
// are found in one walk of the whole text, made for the first piece that
// ends before the text does and kept for the others: a walk (Thai's word
// breaking among it) for each piece made a long text's cost grow with the
// square of its length.
class PieceEnds {
public:
    // The text is kept (a copy of Qt's shared data, which costs no
    // characters), so that a finder may outlive the string it was made
    // from.
    explicit PieceEnds(QString text) : text_(std::move(text)) {}
    // The end of the piece from `start`.
    qsizetype from(qsizetype start);

private:
    QString text_;
    std::optional<QTextBoundaryFinder> graphemes_;
};

// How many characters (UTF-16 units) the piece ends have walked in this
// process: the cost of cutting texts into pieces, which grows with their
// length alone.
std::size_t walked_piece_characters();

// Whether a line whose top is at `top` lies above `at`, by more than the
// slack of summed heights.
inline bool line_above(double top, double at) {
    // Below a hundredth of a unit, lengths are the same: sums of measured
    // heights.
    constexpr double SLACK = 0.01;
    return top < at - SLACK;
}

// Whether a line whose top is at `top` belongs to the part [from, to) of
// its item: the part it begins in, so that every line of an item that is
// cut between pages is drawn on exactly one of them.
inline bool line_in_part(double top, double from, double to) { return !line_above(top, from) && line_above(top, to); }

// Of `count` lines whose tops `top(k)` increase, those that belong to the
// part [from, to): [first, last). Found by halving, as an item many pages
// long is drawn in as many parts.
template <class Top>
std::pair<std::size_t, std::size_t> lines_in_part(std::size_t count, const Top& top, double from, double to) {
    const auto first_not_above = [&](std::size_t lo, double at) {
        std::size_t hi = count;
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            if (line_above(top(mid), at)) lo = mid + 1;
            else hi = mid;
        }
        return lo;
    };
    const std::size_t first = first_not_above(0, from);
    return {first, std::max(first, first_not_above(first, to))};
}

// Draws the lines of `box` that belong to the part [from, to) (box
// coordinates) with `from` at y.
void draw_text(QPainter& painter, const TextBox& box, double y, double from, double to);

// The places where two boxes side by side in one item (their tops at
// offsets `a_top` and `b_top`) may both be cut: a line end of one that is
// a line end of the other too or lies below the other's end.
std::vector<double> shared_cuts(const TextBox& a, double a_top, const TextBox& b, double b_top);

// A text item: the box with its margins, cut between its lines.
Item text_item(TextBox box, double margin_top, double margin_bottom);

// A line of `style`'s text with its letters set `spacing` apart, centred
// in `width` (the cover's kicker), as tall as its text box. Into a PDF file
// it is drawn as the outlines of its spaced glyphs, and under them, unseen,
// its letters as written, drawn closer to span the same width (see
// pdf_read_layer.h): poppler and pdf.js take letters set so far apart for
// words of their own ("L AT E R A L LY"), and find the words in that layer.
Item spaced_line_item(const QString& text, const TextStyle& style, double spacing, QPaintDevice& device, double width,
                      double margin_top, double margin_bottom);

// The lines of a cell's text in `width`: broken at blanks; a word wider
// than the column broken between its characters (never inside a surrogate
// pair or a combining sequence), unless the cell is a number, which stays
// whole on one line.
QStringList wrap_cell(const QString& text, const QFontMetricsF& metrics, double width, bool number);

// How many characters (UTF-16 units) wrap_cell has measured in this
// process: the cost of breaking cells into lines, which grows with a
// cell's length alone, however many pages the cell is drawn on.
std::size_t measured_cell_characters();

// The rows of a data table as items, header row first, numbered `table`.
void add_table_items(const Table& table, int table_index, QPaintDevice& device, double width,
                     std::vector<Item>& items);

}  // namespace kelvara::reports::pdf::layout::detail
