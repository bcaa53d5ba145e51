#include "reports/pdf/layout/pdf_shaped_text.h"

#include <QPainter>
#include <QTextLayout>
#include <QTextLine>
#include <QTextOption>

#include <cmath>
#include <optional>
#include <utility>

#include "reports/pdf/fonts/pdf_box_faces.h"
#include "reports/pdf/layout/pdf_plain_shapes.h"

namespace kelvara::reports::pdf::layout::detail {
namespace {

// A place as the layout engine keeps it, in 1/64 of a unit cut towards
// zero: a plain drawing puts its first glyph there and the rest at whole
// advances from it, so glyphs added to a place so kept land where the
// drawing puts them.
double engine_place(double at) { return std::trunc(at * 64.0) / 64.0; }

}  // namespace

bool has_joiner(const QString& text) {
    return text.contains(QChar(0x200C)) || text.contains(QChar(0x200D));
}

void drop_joiner_blanks(QGlyphRun& run) {
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> places = run.positions();
    const QList<quint32> blank = run.rawFont().glyphIndexesForString(QStringLiteral(" "));
    if (blank.size() != 1 || !glyphs.contains(blank.front())) return;
    QList<quint32> kept_glyphs;
    QList<QPointF> kept_places;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        bool shared = false;
        for (qsizetype j = 0; glyphs[i] == blank.front() && j < glyphs.size() && !shared; ++j)
            shared = j != i && places[j].x() == places[i].x();
        if (shared) continue;
        kept_glyphs.push_back(glyphs[i]);
        kept_places.push_back(places[i]);
    }
    run.setGlyphIndexes(kept_glyphs);
    run.setPositions(kept_places);
}

const ShapedText& ShapedTexts::operator()(const QString& text) {
    if (const auto found = known_.constFind(text); found != known_.constEnd()) return *found;
    return *known_.insert(text, shape(text));
}

ShapedTexts::ShapedTexts(const QFont& font, QPaintDevice* device)
    : font_(font, device), plain_(PlainShapes::of(font_, device)) {}

ShapedText ShapedTexts::shape(const QString& text) const {
    if (plain_)
        if (std::optional<ShapedText> plain = plain_->shape(text, [this](const QString& t) { return laid_out(t); }))
            return std::move(*plain);
    return laid_out(text);
}

ShapedText ShapedTexts::laid_out(const QString& text) const {
    ShapedText shaped;
    // Laid out as a plain drawing lays it out: left to right, on one line.
    QTextLayout layout(text, font_);
    QTextOption option(Qt::AlignLeft);
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    // Kept past the layout: the glyph runs would shape the text again.
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) line.setPosition(QPointF(0.0, 0.0));
    layout.endLayout();
    if (line.isValid()) {
        shaped.width = line.horizontalAdvance();
        // The line's top an ascent above, so that its glyphs' places are
        // from the baseline.
        line.setPosition(QPointF(0.0, -line.ascent()));
        shaped.runs = line.glyphRuns();
        if (has_joiner(text))
            for (QGlyphRun& run : shaped.runs) drop_joiner_blanks(run);
        for (const QGlyphRun& run : shaped.runs) shaped.boxed = shaped.boxed || is_box_font(run.rawFont());
    }
    return shaped;
}

bool ShapedTexts::is_box_font(const QRawFont& font) const {
    for (const auto& [known, boxes] : box_fonts_)
        if (known == font) return boxes;
    return box_fonts_.emplace_back(font, pdf::fonts::is_box_font(font)).second;
}

std::size_t ShapedCells::font_index(const QRawFont& font) {
    std::size_t f = 0;
    while (f < fonts_.size() && !(fonts_[f] == font)) ++f;
    if (f == fonts_.size()) fonts_.push_back(font);
    return f;
}

double ShapedCells::add(const QString& text) {
    if (const auto found = known_.constFind(text); found != known_.constEnd()) {
        cell_shape_.push_back(*found);
        return shape_[*found].width;
    }
    // A plain text's glyphs go straight into the arrays, with no glyph run
    // made and taken apart on the way.
    const std::size_t first_glyph = glyphs_.size();
    if (shapes_.plain_ && !text.isEmpty()) {
        const auto laid_out = [this](const QString& t) { return shapes_.laid_out(t); };
        if (const std::optional<double> width = shapes_.plain_->append(text, laid_out, glyphs_, places_)) {
            runs_.push_back({font_index(shapes_.plain_->font()), first_glyph, glyphs_.size() - first_glyph});
            known_.insert(text, shape_.size());
            cell_shape_.push_back(shape_.size());
            shape_.push_back({runs_.size() - 1, 1, *width, shapes_.plain_->boxed()});
            return *width;
        }
    }
    const ShapedText shaped = text.isEmpty() ? ShapedText{} : shapes_.shape(text);
    const std::size_t first_run = runs_.size();
    for (const QGlyphRun& run : shaped.runs) {
        const std::size_t f = font_index(run.rawFont());
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> places = run.positions();
        runs_.push_back({f, glyphs_.size(), static_cast<std::size_t>(glyphs.size())});
        glyphs_.insert(glyphs_.end(), glyphs.begin(), glyphs.end());
        places_.insert(places_.end(), places.begin(), places.end());
    }
    known_.insert(text, shape_.size());
    cell_shape_.push_back(shape_.size());
    shape_.push_back({first_run, runs_.size() - first_run, shaped.width, shaped.boxed});
    return shaped.width;
}

GlyphBatch::Pending& GlyphBatch::pending(const QRawFont& font) {
    // A run of each font in turn, never one of glyphs drawn earlier: a
    // reader that takes the text in the order drawn (pdf.js) would read a
    // cell drawn with another font's glyphs run into the next one's, out
    // of the row's order.
    if (runs_.empty() || !(runs_.back().font == font)) runs_.push_back(Pending{font, {}, {}});
    return runs_.back();
}

void GlyphBatch::add(const ShapedText& shaped, QPointF origin) {
    const QPointF at(engine_place(origin.x()), engine_place(origin.y()));
    for (const QGlyphRun& run : shaped.runs) {
        Pending& into = pending(run.rawFont());
        into.glyphs.append(run.glyphIndexes());
        for (const QPointF& p : run.positions()) into.places.push_back(at + p);
    }
}

void GlyphBatch::add(const ShapedCells& cells, std::size_t index, QPointF origin) {
    const QPointF at(engine_place(origin.x()), engine_place(origin.y()));
    const ShapedCells::Shape& shape = cells.shape_[cells.cell_shape_[index]];
    for (std::size_t r = shape.first_run; r < shape.first_run + shape.runs; ++r) {
        const ShapedCells::Run& run = cells.runs_[r];
        Pending& into = pending(cells.fonts_[run.font]);
        for (std::size_t k = run.first; k < run.first + run.count; ++k) {
            into.glyphs.push_back(cells.glyphs_[k]);
            into.places.push_back(at + cells.places_[k]);
        }
    }
}

void GlyphBatch::draw(QPainter& painter) {
    for (Pending& pending : runs_) {
        if (pending.glyphs.isEmpty()) continue;
        QGlyphRun run;
        run.setRawFont(pending.font);
        run.setGlyphIndexes(pending.glyphs);
        run.setPositions(pending.places);
        painter.drawGlyphRun(QPointF(0.0, 0.0), run);
    }
    runs_.clear();
}

}  // namespace kelvara::reports::pdf::layout::detail
