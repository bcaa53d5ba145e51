// A line whose letters are set apart, read as the words written.
#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>
#include <QTextLine>
#include <QTextOption>

#include <algorithm>
#include <memory>
#include <optional>

#include "reports/pdf/layout/pdf_items_detail.h"
#include "reports/pdf/layout/pdf_read_layer.h"
#include "reports/pdf/layout/pdf_reading_order.h"

namespace kelvara::reports::pdf::layout::detail {
namespace {

// Where a run's glyphs begin and end on its line.
std::pair<double, double> extent(const QGlyphRun& run) {
    const QList<QPointF> places = run.positions();
    const QList<QPointF> advances = run.rawFont().advancesForGlyphIndexes(run.glyphIndexes());
    // An empty run gives {0, 0}, since there is no first glyph to start from.
    double left = places.isEmpty() ? 0.0 : places.front().x(), right = left;
    // The glyphs need not stand from left to right, so each one can widen either edge: glyphs at 0
    // and 10, each advancing 8, give {0, 18}.
    for (qsizetype i = 0; i < places.size() && i < advances.size(); ++i) {
        left = std::min(left, places[i].x());
        right = std::max(right, places[i].x() + advances[i].x());
    }
    return {left, right};
}

// The spaced line's glyphs as outlines, and its letters as written, fitted
// to them; nothing where either takes more than one run of glyphs (a
// fallback font's), which is drawn as it is.
std::optional<ReadLayer> unspaced_layer(const QTextLine& spaced, const QString& text, const QFont& font,
                                        QPaintDevice* device) {
    const QList<QGlyphRun> drawn = spaced.glyphRuns();
    QFont plain_font = font;
    // 100 percent is the font's normal spacing and replaces the absolute spacing that `font`
    // brings along.
    plain_font.setLetterSpacing(QFont::PercentageSpacing, 100.0);
    QTextLayout plain(text, plain_font, device);
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::NoWrap);
    plain.setTextOption(option);
    plain.beginLayout();
    QTextLine line = plain.createLine();
    // Set at the spaced line's height, so that both lines' glyphs share one vertical position; the
    // horizontal fit is left to `left`, `first` and `fitted`.
    if (line.isValid()) line.setPosition(QPointF(0.0, spaced.y()));
    plain.endLayout();
    const QList<QGlyphRun> written = line.isValid() ? line.glyphRuns() : QList<QGlyphRun>{};
    // One factor can fit only one run to one other, and a run without glyphs has no width to fit.
    if (drawn.size() != 1 || written.size() != 1 || written.front().glyphIndexes().isEmpty()) return std::nullopt;
    ReadLayer layer;
    const QGlyphRun& run = drawn.front();
    // With the default odd-even rule, outlines that overlap would leave holes where they cross.
    layer.ink.setFillRule(Qt::WindingFill);
    const QList<quint32> ids = run.glyphIndexes();
    const QList<QPointF> places = run.positions();
    for (qsizetype i = 0; i < ids.size() && i < places.size(); ++i)
        layer.ink.addPath(run.rawFont().pathForGlyph(ids[i]).translated(places[i]));
    layer.text = written.front();
    const auto [left, right] = extent(run);
    const auto [first, last] = extent(layer.text);
    layer.left = left;
    layer.first = first;
    // Spaced glyphs from 20 to 170 over plain ones from 0 to 100 give 1.5; a plain run of no width
    // keeps 1.0 instead of dividing by zero.
    layer.fitted = last > first ? (right - left) / (last - first) : 1.0;
    return layer;
}

}  // namespace

Item spaced_line_item(const QString& text, const TextStyle& style, double spacing, QPaintDevice& device, double width,
                      double margin_top, double margin_bottom) {
    TextStyle spaced = style;
    spaced.font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    spaced.align = Qt::AlignHCenter;
    TextBox box = text_box(text, spaced, device, 0, width);
    Item item = text_item(box, margin_top, margin_bottom);
    // Copied before `item.draw` is replaced below, so that the new drawing can fall back on it.
    const DrawPart plain = item.draw;
    // Everything is captured by value, because the item is drawn after this function has returned.
    item.draw = [plain, box, text, font = spaced.font](QPainter& painter, double y, double from, double to) {
        ReadingOrderPdfWriter* const writer = ReadingOrderPdfWriter::of(painter);
        std::optional<ReadLayer> layer;
        if (writer && box.lines.size() == 1 && from <= 0.0)
            layer = unspaced_layer(box.layouts.front()->lineAt(box.lines.front().second), text, font, painter.device());
        // Another kind of painter, a text on several lines, a part starting below the item's top
        // or a line of several runs is drawn the ordinary way.
        if (!layer) {
            plain(painter, y, from, to);
            return;
        }
        painter.setPen(box.ink);
        const QPointF origin(box.x, y - from);
        draw_read_layer(painter, *layer, origin);
        writer->add(layer->text, origin, text, true);
    };
    return item;
}

}  // namespace kelvara::reports::pdf::layout::detail
