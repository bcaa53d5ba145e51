// A line drawn glyph run by glyph run: into a PDF file, each run is given
// what a reader of its text layer needs to read it as typed.
#include <QGlyphRun>
#include <QPainter>
#include <QStringView>
#include <QTextLine>

#include <algorithm>
#include <numeric>
#include <optional>
#include <vector>

#include "reports/pdf/layout/pdf_items_detail.h"
#include "reports/pdf/layout/pdf_read_layer.h"
#include "reports/pdf/layout/pdf_reading_order.h"
#include "reports/pdf/layout/pdf_shaped_text.h"
#include "reports/pdf/layout/pdf_shaper.h"

namespace kelvara::reports::pdf::layout::detail {
namespace {

// The right-to-left words of the line that more than one of its runs draw
// (a mark that only another font has, or a box): poppler reads the text of
// each run apart, and so such a word in pieces.
std::vector<QString> words_split_by_runs(const QTextLine& line, const QString& text,
                                         const std::vector<qsizetype>& first) {
    std::vector<QString> out;
    const qsizetype end = std::min<qsizetype>(text.size(), line.textStart() + line.textLength());
    for (qsizetype from = std::max<qsizetype>(0, line.textStart()); from < end;) {
        qsizetype to = from;
        while (to < end && !text.at(to).isSpace()) ++to;
        const QStringView word = QStringView(text).mid(from, to - from);
        const bool right_to_left = std::any_of(word.begin(), word.end(), [](QChar c) {
            return c.isLetter() && (c.direction() == QChar::DirR || c.direction() == QChar::DirAL);
        });
        // Split between two of its letters or marks: a bracket or a comma
        // that another run draws, beside the word, leaves its letters whole.
        const auto lettered = [](QChar c) { return c.isLetterOrNumber() || c.isMark(); };
        const bool split = std::any_of(first.begin(), first.end(), [&](qsizetype at) {
            return at > from && at < to && lettered(text.at(at - 1)) && lettered(text.at(at));
        });
        if (right_to_left && split) out.push_back(word.toString());
        from = to + 1;
    }
    return out;
}

// Poppler begins a new word where a glyph stands back over the end of the
// word before by more than 0.2 em; taken with some room to spare.
constexpr double POPPLER_OVERLAP = 0.15;

// The word that goes on from run `r` of the line into the run typed after
// it, with no blank between them; empty where a blank, the line's end or
// the text's comes first.
QString word_going_on(const QString& text, const std::vector<qsizetype>& first, qsizetype r) {
    const qsizetype from = first[static_cast<std::size_t>(r)];
    qsizetype next = text.size();
    for (const qsizetype at : first)
        if (at > from && at < next) next = at;
    if (next >= text.size() || next == 0 || text.at(next).isSpace() || text.at(next - 1).isSpace()) return {};
    qsizetype start = next, end = next;
    while (start > 0 && !text.at(start - 1).isSpace()) --start;
    while (end < text.size() && !text.at(end).isSpace()) ++end;
    return text.mid(start, end - start);
}

// Whether `c` draws nothing of its own between two words: a blank, or a
// format character (a direction mark, a joiner).
bool blank_or_format(QChar c) { return c.isSpace() || c.category() == QChar::Other_Format; }

// The words either side of the run of blanks that begins at `at` of the
// line's text, with what lies between them; empty where a word is not on
// both sides.
QString words_around(const QTextLine& line, const QString& text, qsizetype at) {
    const qsizetype start = std::max<qsizetype>(0, line.textStart());
    const qsizetype end = std::min<qsizetype>(text.size(), line.textStart() + line.textLength());
    qsizetype from = at, to = at;
    while (from > start && blank_or_format(text.at(from - 1))) --from;
    while (to < end && blank_or_format(text.at(to))) ++to;
    if (from == start || to == end) return {};
    while (from > start && !text.at(from - 1).isSpace()) --from;
    while (to < end && !text.at(to).isSpace()) ++to;
    return text.mid(from, to - from);
}

// Whether the text after run `r` of the line, past the neutral characters
// after it (blanks, punctuation), begins with one that reads from left to
// right: a letter of such a script, a digit.
bool left_to_right_after(const QTextLine& line, const QString& text, const std::vector<qsizetype>& first,
                         qsizetype r) {
    const qsizetype from = first[static_cast<std::size_t>(r)];
    const qsizetype end = std::min<qsizetype>(text.size(), line.textStart() + line.textLength());
    qsizetype next = end;
    for (const qsizetype at : first)
        if (at > from && at < next) next = at;
    for (qsizetype i = next; i < end; ++i) switch (text.at(i).direction()) {
            case QChar::DirL:
            case QChar::DirEN:
            case QChar::DirAN:
            case QChar::DirLRE:
            case QChar::DirLRO:
            case QChar::DirLRI:
                return true;
            case QChar::DirR:
            case QChar::DirAL:
            case QChar::DirRLE:
            case QChar::DirRLO:
            case QChar::DirRLI:
                return false;
            default:
                break;
        }
    return false;
}

}  // namespace

void draw_line_glyphs(QPainter& painter, const QTextLine& line, const QString& text, QPointF origin, bool joiners) {
    const QList<QGlyphRun> runs = line.glyphRuns();
    // Each run's characters as typed, found once for the line, are shaped
    // again: the shaper places the marks, and says whether the glyphs
    // spell the characters (see pdf_shaper.h). Into a PDF file, each
    // right-to-left run is kept with its text as typed, and so is each run
    // from left to right whose glyphs do not spell it (a conjunct, a vowel
    // drawn before its consonant, jamo joined into one syllable, a glyph
    // the font's map gives another character).
    pdf::layout::ReadingOrderPdfWriter* const writer = pdf::layout::ReadingOrderPdfWriter::of(painter);
    std::vector<qsizetype> first;
    const std::vector<QString> typed = pdf::layout::typed_runs(line, text, runs, &first);
    // Into a PDF file, a line with right-to-left runs draws its runs in the
    // order typed, each where it stands: a reader that takes the glyphs in
    // the order drawn reads a word whose runs a box or another font splits
    // as typed.
    std::vector<qsizetype> order(static_cast<std::size_t>(runs.size()));
    std::iota(order.begin(), order.end(), qsizetype{0});
    if (writer && std::any_of(runs.begin(), runs.end(), [](const QGlyphRun& run) { return run.isRightToLeft(); }))
        std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
            return first[static_cast<std::size_t>(a)] < first[static_cast<std::size_t>(b)];
        });
    if (writer && std::any_of(runs.begin(), runs.end(), [](const QGlyphRun& run) { return run.isRightToLeft(); }))
        for (const QString& word : words_split_by_runs(line, text, first)) writer->add_split(word);
    for (const qsizetype r : order) {
        QGlyphRun run = runs[r];
        if (joiners) drop_joiner_blanks(run);
        const QString& own = typed[static_cast<std::size_t>(r)];
        const bool ltr_after = writer && run.isRightToLeft() && left_to_right_after(line, text, first, r);
        // A right-to-left run of blanks alone between two words (another
        // font than the words' draws the blank, or it stands beside a mark
        // no font draws): pdf.js runs the words together.
        if (writer && run.isRightToLeft() && !own.isEmpty() && std::all_of(own.begin(), own.end(), blank_or_format))
            if (const QString words = words_around(line, text, first[static_cast<std::size_t>(r)]); !words.isEmpty())
                writer->add_blank_apart(words);
        bool spelled = true;
        if (!own.isEmpty()) {
            const Reshaped shaped(run.rawFont(), own, run.isRightToLeft());
            shaped.place_marks(run);
            spelled = shaped.spells_typed();
            // Into a PDF file, a run that a reader going by the fonts' maps
            // would read otherwise than typed is drawn with a text layer of
            // its own (see pdf_read_layer.h).
            const bool misread = run.isRightToLeft() || (!spelled && !shaped.unnamed_words().empty()) ||
                                 breaks_at_a_mark(shaped, run, own);
            const auto by_outline = [&](quint32 glyph, char32_t c) {
                return writer->names_by_outline(run.rawFont(), glyph, c);
            };
            if (writer && misread)
                if (const std::optional<ReadLayer> layer = read_layer(shaped, run, own, by_outline)) {
                    draw_read_layer(painter, *layer, origin);
                    // Without glyphs of its own, the layer has no text as
                    // typed either.
                    for (const QString& word : layer->unread)
                        writer->add_unnamed(word, !layer->text.glyphIndexes().isEmpty());
                    // Where the letters reach over the next run of their
                    // word, poppler reads the word in two.
                    if (layer->past_end > POPPLER_OVERLAP && !run.isRightToLeft())
                        if (const QString word = word_going_on(text, first, r); !word.isEmpty())
                            writer->add_overreaching(word);
                    if (!layer->text.glyphIndexes().isEmpty()) writer->add(layer->text, origin, own, true, ltr_after);
                    continue;
                }
            if (writer && !spelled && !run.isRightToLeft())
                for (const QString& word : shaped.unnamed_words())
                    writer->add_unnamed(word, !run.glyphIndexes().isEmpty());
        }
        if (run.isRightToLeft()) {
            // The same glyphs at the same places, listed from left to right:
            // poppler, which orders a word's letters by their places, reads
            // it by the text it is given as typed; a reader that takes them
            // in the order drawn (MuPDF) reads each word reversed, and is
            // told of.
            QList<quint32> glyphs = run.glyphIndexes();
            QList<QPointF> places = run.positions();
            std::reverse(glyphs.begin(), glyphs.end());
            std::reverse(places.begin(), places.end());
            run.setGlyphIndexes(glyphs);
            run.setPositions(places);
            if (writer)
                for (const QString& word : own.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                    if (std::any_of(word.begin(), word.end(), [](QChar c) { return c.isLetter(); }))
                        writer->add_unnamed(word, !run.glyphIndexes().isEmpty());
        }
        // A right-to-left run without its text is handed on all the same,
        // to be counted as left unmarked.
        if (writer && !run.glyphIndexes().isEmpty() && (run.isRightToLeft() || !spelled))
            writer->add(run, origin, own, false, ltr_after);
        painter.drawGlyphRun(origin, run);
    }
}

}  // namespace kelvara::reports::pdf::layout::detail
