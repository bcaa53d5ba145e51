// A run drawn so that a reader of the PDF's text layer that goes by the
// fonts' maps and by the order and places of the glyphs drawn (MuPDF, and
// so PyMuPDF) reads it as typed. Such a reader takes each glyph for the
// characters its font's map names it by, in the order the glyphs are
// drawn, and puts a blank wherever a glyph stands away from the end of the
// one before it: a glyph that no character names (a conjunct, a stacked
// letter, a contextual form), a vowel drawn before its consonant, a mark
// placed back over its letter, a right-to-left word drawn from its left end
// all read otherwise than typed.
//
// So the run's own glyphs are drawn as outlines, which no reader takes for
// text, and under them, unseen, each character typed is drawn as the glyph
// its font's map gives it, in the order typed, one after another from the
// run's left end, a right-to-left run's too: pdf.js, which also goes by the
// order drawn, puts a blank only before a word that begins right of the
// end of the one before. Poppler, which takes the actual text the file
// gives a run instead, is given it for these glyphs.
#pragma once

#include <QGlyphRun>
#include <QPainterPath>
#include <QPointF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QPainter;

namespace kelvara::reports::pdf::layout::detail {

class Reshaped;

struct ReadLayer {
    QPainterPath ink;  // the run's glyphs, at their places in the run
    // The glyphs of the characters typed, in the order typed.
    QGlyphRun text;
    // The words that a reader would still read otherwise than typed: one
    // with a character that no glyph of the font is named by, or whose
    // glyphs cannot stand close enough for the reader not to break it.
    std::vector<QString> unread;
    // How far, in ems, the last of those glyphs reaches past the run's
    // right end, where the next run of the line begins: the letters of a
    // syllable that one glyph draws may take more room than it.
    double past_end = 0.0;
    // Where the run's glyphs begin on the baseline and where the layer's
    // characters begin, and how much wider they are drawn (1 where they
    // fit) to stand from the run's start to its end, a right-to-left run's
    // apart: letters that took more room than the run's glyphs would reach
    // over its end, past a blank after it and into the next word, which
    // poppler and pdf.js would then read run on; ones that took less (the
    // box of a mark standing nowhere) would leave a gap after the blank
    // before, which poppler and MuPDF take for the start of a new line.
    double left = 0.0, first = 0.0, fitted = 1.0;
};

// Whether the file names a glyph of the run's font by a character above
// U+FFFF, which only its outline tells (see pdf_font_files.h).
using NamedByOutline = std::function<bool(quint32 glyph, char32_t c)>;

// The layer of `run` (its glyphs in the order typed, the shaper's), whose
// characters are `typed`; nothing when the run has other glyphs than the
// shaper's.
std::optional<ReadLayer> read_layer(const Reshaped& shaped, const QGlyphRun& run, const QString& typed,
                                    const NamedByOutline& by_outline);

// Whether pdf.js breaks a word of `run` (its glyphs in the order typed, the
// shaper's, whose characters are `typed`) at a mark: it takes a glyph named
// by a nonspacing mark as standing nowhere, so where the glyph has an
// advance of its own (the box drawn for a mark that no font has), it finds
// the next glyph standing away from the letter before and puts a blank.
bool breaks_at_a_mark(const Reshaped& shaped, const QGlyphRun& run, const QString& typed);

// Draws the layer with the baseline's left end at `origin`: the outlines in
// the pen's colour, the characters unseen, fitted to end where the run
// ends. The fitting is the painter's, so that the glyphs keep their
// places and size in the text object (where the sink finds the run).
void draw_read_layer(QPainter& painter, const ReadLayer& layer, QPointF origin);

}  // namespace kelvara::reports::pdf::layout::detail
