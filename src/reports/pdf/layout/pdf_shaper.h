// The shaper's own answer for a run of glyphs. The run's text as typed is
// shaped again by HarfBuzz (the shaper Qt drives) in the run's own font, at
// the font's own units, which tells two things a glyph run does not:
// which characters each glyph stands for (its cluster), so that a run
// whose glyphs do not spell its text (a conjunct, jamo joined into one
// syllable, a ligature, a contextual form, a glyph the font's map gives
// another character) is known as such; and where each mark goes. Qt asks
// its own font engine for the point of an outline that an anchor names,
// and gets it upside down: a mark placed by such an anchor (the dot above
// of regular DejaVu Sans) lands about twice its height above its letter.
// HarfBuzz reads the outline itself.
#pragma once

#include <QGlyphRun>
#include <QRawFont>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class QFont;
class QPaintDevice;

namespace kelvara::reports::pdf::layout::detail {

class Reshaped {
public:
    // `typed` shaped in `font`, from right to left where the run is; a
    // font without tables (the faceless one) shapes to nothing.
    Reshaped(const QRawFont& font, const QString& typed, bool right_to_left);
    ~Reshaped();
    Reshaped(const Reshaped&) = delete;
    Reshaped& operator=(const Reshaped&) = delete;

    // Whether each cluster's glyphs, in the order drawn, read back through
    // the font's character map as its characters as typed: one glyph per
    // character, each the glyph the map gives that character and the one
    // by which the PDF's text map names it (its first code in the map,
    // below U+10000, a tab read as a blank and a Latin ligature as its
    // letters).
    bool spells_typed() const;

    // The words of the text (between blanks) that hold a cluster whose
    // glyphs, taken in the order drawn, do not name its characters through
    // the font's map (a conjunct, a vowel drawn before its consonant, a
    // form of the font's own, a glyph of a character above U+FFFF), or two
    // glyphs of which the second stands away from where the first one's
    // advance ends (a mark placed back over its letter with no advance of
    // its own): a reader that goes by the maps and the advances and not by
    // the PDF's actual text (MuPDF) reads them otherwise than typed, or
    // broken. A letter read back composed with its marks counts as typed.
    // Each once, in the order typed.
    std::vector<QString> unnamed_words() const;

    // Puts each mark of `run` (its glyphs in the order typed) where the
    // shaper puts it from the glyph before it that is none, when the run
    // has the glyphs the shaper gave: whether a mark moved.
    bool place_marks(QGlyphRun& run) const;

    // The clusters of `run` in the order typed, when the run has the
    // shaper's glyphs (else none): the characters of each, [from, to) in
    // the text, and the indexes of the run's glyphs that draw them.
    struct Cluster {
        qsizetype from;
        qsizetype to;
        std::vector<qsizetype> glyphs;
    };
    std::vector<Cluster> clusters(const QGlyphRun& run) const;

    // The glyph of the font that the PDF's text map names by `c` alone (the
    // glyph the font's map gives it, whose first code is `c` or reads back
    // as `c`), or glyph 0 for none; and whether it surely is named so. A
    // character above U+FFFF gets the glyph the font's map gives it, which
    // only a box font's map surely names: a machine's font's is named where
    // the file sink finds the glyph by its outline.
    struct Named {
        quint32 glyph = 0;
        bool sure = false;
    };
    Named glyph_read_as(char32_t c) const;

private:
    // Whether `run` has the shaper's glyphs, in the same order.
    bool has_glyphs_of(const QGlyphRun& run) const;
    struct Result;
    std::unique_ptr<Result> result_;
};

// The words of `text` (between blanks) that overlap one of `pieces`, each
// [from, to) in the text: each once, in the order they stand.
std::vector<QString> words_holding(const QString& text, const std::vector<std::pair<qsizetype, qsizetype>>& pieces);

// Whether a one-line text drawn in `font` on `device` as a plain drawing
// draws it spells its characters as typed in each glyph run (see
// Reshaped::spells_typed) and has its marks where the shaper puts them;
// asked of each text once per font (a table repeats its cells' texts on
// many rows and pages), and true at once for a text in ASCII alone, whose
// fonts' ligatures the text map mends. A text that does not is drawn by its
// glyph runs, shaped again and given their text.
bool drawn_as_typed(const QString& text, const QFont& font, QPaintDevice* device);

}  // namespace kelvara::reports::pdf::layout::detail
