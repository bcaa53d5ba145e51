// A file the PDF engine wrote (a short report's, or one part's of a long
// one), read by qpdf and mended in its objects in one pass, once the engine
// has written it whole:
// - each font's glyph-to-character map, by which readers search and copy
//   (see pdf_text_map.h), with the glyphs that only a character above
//   U+FFFF reaches, known from the font's own file by their outlines;
// - each run the pages drew whose glyphs do not spell its text (a
//   right-to-left run, a run of shaped clusters), wrapped in its page's
//   content in a span of its text as typed (see pdf_actual_text.h);
// - each font's /BaseFont given its subset's tag, which the engine writes
//   only in the font's descriptor: a reader that names fonts by their
//   /BaseFont (pdffonts, preflight) would take the subset for the whole
//   font, and two subsets of a face for one.
// qpdf reads whatever layout the engine gives its file (object and
// cross-reference streams, compressed maps, any numbering); the mended
// objects are written once, alone or with the other parts (pdf_join.h).
// A map that cannot be mended, or a run not found in its page, is counted,
// for the export to tell and log.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "reports/pdf/file/pdf_actual_text.h"
#include "reports/pdf/fonts/pdf_font_files.h"
#include "reports/pdf/fonts/pdf_text_map.h"

class QPDF;

namespace kelvara::reports::pdf::file {

// Where a file is not as its structure says (an offset of the file), and
// what is wrong.
struct PdfDamage {
    std::size_t at = 0;
    std::string what;
};

// What the drawing of a file's pages tells its mending: the box font's
// stand-in codes, the glyphs of the characters above U+FFFF that the
// machine's fonts draw, and the runs drawn whose glyphs do not spell their
// text, each with its page (1 for the file's first).
struct TextLayer {
    fonts::StandIns stand_ins;
    fonts::DrawnOutlines drawn;
    std::vector<TypedRun> runs;
};

class MendedPdf {
public:
    // Reads `bytes`, the engine's file of part `index` of a report (0 for
    // the first or only one), and mends it as `layer` says. A file that qpdf
    // reads only by repairing it (objects or pages may be lost), or not at
    // all, is not mended: damage() tells where and what is wrong, naming
    // the part ("part 2: ...").
    MendedPdf(std::string bytes, const TextLayer& layer, std::size_t index = 0);
    ~MendedPdf();
    MendedPdf(MendedPdf&&) noexcept;
    MendedPdf& operator=(MendedPdf&&) noexcept;

    const std::optional<PdfDamage>& damage() const;
    std::size_t index() const;
    // The file as the engine wrote it.
    const std::string& bytes() const;
    // The maps left unmended: those that still map a glyph to a tab, a
    // ligature or a stand-in (a form not understood); one at least in a
    // file with damage, which is not mended at all.
    std::size_t unmended_maps() const;
    // The runs not found in their pages, and their texts as typed: a
    // reader finds no actual text for them.
    std::size_t unmarked_runs() const;
    const std::vector<std::u16string>& unmarked_texts() const;

    // qpdf's reading of the file, mended, for the join; its pages carry
    // what they inherited from their tree's nodes. Only for a file
    // without damage.
    QPDF& pdf();

private:
    struct Held;
    std::unique_ptr<Held> held_;
};

}  // namespace kelvara::reports::pdf::file
