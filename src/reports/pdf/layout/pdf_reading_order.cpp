/*
 * Collects, while a report is painted, what the finished file needs to give glyph runs their text.
 * typed_runs works out which characters of a laid-out line belong to which glyph run, and
 * ReadingOrderPdfWriter::add turns a run and its text into a TypedRun, stamped with the current
 * page, and passes it to the sink. The writer also gathers lists of words that read badly, which
 * stay with it until asked for through its getters. Painting code that has just a QPainter gets to
 * the writer through of().
 */
#include "reports/pdf/layout/pdf_reading_order.h"

#include <QPainter>
#include <QTextLine>

#include <algorithm>
#include <cmath>
#include <utility>

#include "reports/pdf/file/pdf_file_sink.h"
#include "reports/pdf/layout/pdf_drawn_outlines.h"

namespace kelvara::reports::pdf::layout {
namespace {

// The run of `runs` that draws `glyph` at `place` in `font`, or -1.
qsizetype run_drawing(const QList<QGlyphRun>& runs, const QRawFont& font, quint32 glyph, QPointF place) {
    // Places are compared with a tolerance because they are doubles from two separate glyphRuns
    // calls.
    constexpr double SAME = 1e-6;
    for (qsizetype r = 0; r < runs.size(); ++r) {
        if (!(runs[r].rawFont() == font)) continue;
        const QList<quint32> glyphs = runs[r].glyphIndexes();
        const QList<QPointF> places = runs[r].positions();
        for (qsizetype g = 0; g < glyphs.size() && g < places.size(); ++g)
            if (glyphs[g] == glyph && std::abs(places[g].x() - place.x()) < SAME &&
                std::abs(places[g].y() - place.y()) < SAME)
                return r;
    }
    return -1;
}

}  // namespace

// The sink is both the device QPdfWriter writes to and the receiver of the typed runs. It is not
// owned here, so it must outlive the writer.
ReadingOrderPdfWriter::ReadingOrderPdfWriter(file::PdfFileSink* sink) : QPdfWriter(sink), sink_(sink) {}

bool ReadingOrderPdfWriter::newPage() {
    // The count starts at 1 for the page open from the start, so after two calls runs are recorded
    // on page 3. A run must be added before the page after it is begun.
    ++page_;
    return QPdfWriter::newPage();
}

ReadingOrderPdfWriter* ReadingOrderPdfWriter::of(const QPainter& painter) {
    // Gives null when the painter draws on another kind of device, or on none, so callers must
    // check.
    return dynamic_cast<ReadingOrderPdfWriter*>(painter.device());
}

void ReadingOrderPdfWriter::add(const QGlyphRun& run, QPointF origin, const QString& typed, bool read_layer,
                                bool left_to_right_after) {
    file::TypedRun out;
    out.page = page_;
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> places = run.positions();
    out.glyphs.assign(glyphs.begin(), glyphs.end());
    out.places.reserve(static_cast<std::size_t>(places.size()));
    // Places become absolute: an origin of (10, 20) and a glyph at (3, 0) give (13, 20).
    for (const QPointF& p : places) out.places.emplace_back(origin.x() + p.x(), origin.y() + p.y());
    if (const QList<quint32> blank = run.rawFont().glyphIndexesForString(QStringLiteral(" ")); blank.size() == 1)
        out.blank = blank.front();
    out.text = typed.toStdU16String();
    out.right_to_left = run.isRightToLeft();
    out.in_typed_order = read_layer;
    out.unseen = read_layer;
    // The flag is dropped for a left-to-right run, whatever the caller passes.
    out.left_to_right_after = left_to_right_after && out.right_to_left;
    sink_->add_typed_run(std::move(out));
}

bool ReadingOrderPdfWriter::names_by_outline(const QRawFont& font, quint32 glyph, char32_t c) const {
    const fonts::DrawnOutlines& drawn = sink_->drawn_outlines();
    // With no outlines drawn the answer is false before a key is made for the glyph.
    return !drawn.empty() && fonts::drawn_character(drawn, outline_key(font, glyph)) == c;
}

void ReadingOrderPdfWriter::add_unnamed(const QString& word, bool run_handed_on) {
    // Duplicates are looked for in the chosen list alone, so one word can stand in both.
    std::vector<QString>& into = run_handed_on ? unnamed_ : unnamed_bare_;
    if (std::find(into.begin(), into.end(), word) == into.end()) into.push_back(word);
}

void ReadingOrderPdfWriter::add_blank_apart(const QString& words) {
    if (std::find(blanks_apart_.begin(), blanks_apart_.end(), words) == blanks_apart_.end())
        blanks_apart_.push_back(words);
}

void ReadingOrderPdfWriter::add_split(const QString& word) {
    if (std::find(split_.begin(), split_.end(), word) == split_.end()) split_.push_back(word);
}

void ReadingOrderPdfWriter::add_overreaching(const QString& word) {
    if (std::find(overreaching_.begin(), overreaching_.end(), word) == overreaching_.end())
        overreaching_.push_back(word);
}

// Runs are matched by glyph position, so `runs` must have been taken from `line` where it now
// stands; moving the line in between would leave characters without a run.
std::vector<QString> typed_runs(const QTextLine& line, const QString& text, const QList<QGlyphRun>& runs,
                                std::vector<qsizetype>* first) {
    std::vector<QString> out(static_cast<std::size_t>(runs.size()));
    // Clamping start first keeps end from falling below it, so the size of `owner` cannot go
    // negative.
    const qsizetype start = std::min<qsizetype>(line.textStart(), text.size());
    const qsizetype end = std::min<qsizetype>(text.size(), start + line.textLength());
    // Each character's run, known by the first glyph that the line draws
    // for it alone (the whole of a ligature or a letter with its marks).
    std::vector<qsizetype> owner(static_cast<std::size_t>(end - start), -1);
    for (qsizetype i = start, size = 1; i < end; i += size) {
        // A surrogate pair is looked up as one character, and both halves get the same run; a lone
        // surrogate counts as one.
        size = text.at(i).isHighSurrogate() && i + 1 < end && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        for (const QGlyphRun& piece : line.glyphRuns(static_cast<int>(i), static_cast<int>(size))) {
            if (piece.glyphIndexes().isEmpty() || piece.positions().isEmpty()) continue;
            const qsizetype r =
                run_drawing(runs, piece.rawFont(), piece.glyphIndexes().front(), piece.positions().front());
            if (r < 0) continue;
            for (qsizetype k = 0; k < size; ++k) owner[static_cast<std::size_t>(i - start + k)] = r;
            break;
        }
    }
    // A character the line draws nothing for alone, between two of one
    // run, is of that run.
    for (std::size_t i = 0, last = 0; i < owner.size(); ++i) {
        if (owner[i] < 0) continue;
        // Owners 0, -1, -1, 0 become 0, 0, 0, 0, while 0, -1, 1 stays as it is and the middle
        // character goes to no run. Unowned characters at either end of the line also stay out.
        for (std::size_t k = last + 1; k < i && owner[last] == owner[i]; ++k) owner[k] = owner[i];
        last = i;
    }
    // The text's size is above every valid index, so the std::min below replaces it at a run's
    // first character.
    if (first) first->assign(out.size(), text.size());
    for (std::size_t i = 0; i < owner.size(); ++i) {
        const QChar c = text.at(start + static_cast<qsizetype>(i));
        if (first && owner[i] >= 0) {
            qsizetype& at = (*first)[static_cast<std::size_t>(owner[i])];
            at = std::min(at, start + static_cast<qsizetype>(i));
        }
        if (owner[i] >= 0 && c != QChar(0x200C) && c != QChar(0x200D)) out[static_cast<std::size_t>(owner[i])] += c;
    }
    return out;
}

}  // namespace kelvara::reports::pdf::layout
