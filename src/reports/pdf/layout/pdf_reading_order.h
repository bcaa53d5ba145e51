// The runs a report's pages draw whose glyphs do not spell their text (the
// right-to-left runs, the shaped clusters), kept as they are drawn so that
// the file's end can give each its text as typed (see pdf_actual_text.h).
#pragma once

#include <QGlyphRun>
#include <QList>
#include <QPdfWriter>
#include <QString>

#include <cstddef>
#include <vector>

class QPainter;
class QTextLine;

namespace kelvara::reports::pdf::file {
class PdfFileSink;
}  // namespace kelvara::reports::pdf::file

namespace kelvara::reports::pdf::layout {

// The PDF writer into a file sink, which it hands each right-to-left run
// drawn on its pages, with the page it is on.
class ReadingOrderPdfWriter : public QPdfWriter {
public:
    explicit ReadingOrderPdfWriter(file::PdfFileSink* sink);
    bool newPage() override;

    // The writer `painter` draws on, if it is one.
    static ReadingOrderPdfWriter* of(const QPainter& painter);
    // The glyphs of `run` as drawn with the line's origin at `origin`,
    // read as `typed`; with `read_layer`, those of a run's unseen text
    // layer, in the order typed (see pdf_read_layer.h); with
    // `left_to_right_after`, a right-to-left run that text from left to
    // right follows in the line (see TypedRun).
    void add(const QGlyphRun& run, QPointF origin, const QString& typed, bool read_layer = false,
             bool left_to_right_after = false);
    // A word drawn whose glyphs do not name it through their fonts' maps
    // (see Reshaped::unnamed_words), with whether its run is handed on to
    // be given its text as typed (else no reader has its actual text
    // either); and those added, each once, in the order first added: with
    // the run handed on, and without.
    void add_unnamed(const QString& word, bool run_handed_on = true);
    // Whether the file names `glyph` of `font` by `c`, a character above
    // U+FFFF, through the glyph's outline (see pdf_font_files.h).
    bool names_by_outline(const QRawFont& font, quint32 glyph, char32_t c) const;
    const std::vector<QString>& unnamed() const { return unnamed_; }
    const std::vector<QString>& unnamed_bare() const { return unnamed_bare_; }
    // A right-to-left word that more than one run draws (a mark that only
    // another font has), which poppler reads in pieces.
    void add_split(const QString& word);
    const std::vector<QString>& split() const { return split_; }
    // A word whose letters, as its text layer lays them out, reach over
    // the next run that draws it (an old Korean syllable's jamo, each as
    // wide as the syllable), which poppler reads in two.
    void add_overreaching(const QString& word);
    const std::vector<QString>& overreaching() const { return overreaching_; }
    // Right-to-left words with the blank between them drawn as a run of
    // its own (by another font than theirs, or beside a mark no font
    // draws), which pdf.js reads run together.
    void add_blank_apart(const QString& words);
    const std::vector<QString>& blanks_apart() const { return blanks_apart_; }

private:
    file::PdfFileSink* sink_;
    std::size_t page_ = 1;
    std::vector<QString> unnamed_;
    std::vector<QString> unnamed_bare_;
    std::vector<QString> blanks_apart_;
    std::vector<QString> split_;
    std::vector<QString> overreaching_;
};

// The characters as typed of each run of `runs`, the glyph runs of `line`
// of a layout of `text`, in the order typed. The zero width joiners and
// non-joiners, whose glyphs are not drawn, are left out. Where `first` is
// given, it gets where each run's first character stands in the text (the
// text's size for a run of none).
std::vector<QString> typed_runs(const QTextLine& line, const QString& text, const QList<QGlyphRun>& runs,
                                std::vector<qsizetype>* first = nullptr);

}  // namespace kelvara::reports::pdf::layout
