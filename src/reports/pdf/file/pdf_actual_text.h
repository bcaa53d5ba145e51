// The runs of a PDF's pages whose glyphs do not spell their text, given it
// as typed: the right-to-left runs, whose glyphs the engine writes in the
// order they stand on the page, so that a reader that searches or copies
// them finds the words reversed; and the runs of shaped clusters (a
// conjunct, a vowel drawn before its consonant, a mark in a form of the
// font's own), whose glyphs no character names. Wrapped in a span with an
// actual text, the readers that honour it (poppler's default mode, MuPDF,
// Acrobat) take the run for the letters typed, in the order they were
// typed. The runs are found in the pages' content streams (their tokens read
// by qpdf: see pdf_content_tokens.h) by their glyphs' places, as the writer
// drew them, and each span is put around the glyphs of its run alone; what
// is not found in the form the engine writes is left alone.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>


namespace kelvara::reports::pdf::file {

// A run as drawn: on which page (1 for the first), where each glyph's
// origin lies in the painter's coordinates and which glyph of its font it
// is, in the order drawn (from left to right); its font's blank glyph; the
// run's characters as typed; and whether it runs from right to left (else
// it is a run of shaped clusters, whose glyphs the font's characters do
// not spell: a conjunct, a vowel drawn before its consonant).
struct TypedRun {
    static constexpr unsigned NO_GLYPH = static_cast<unsigned>(-1);
    std::size_t page = 0;
    std::vector<std::pair<double, double>> places;
    std::vector<unsigned> glyphs;
    unsigned blank = NO_GLYPH;
    std::u16string text;
    bool right_to_left = true;
    // Whether a right-to-left run's glyphs are drawn in the order typed,
    // laid out from its left end on (else in the order they stand on the
    // page, from left to right).
    bool in_typed_order = false;
    // Whether the glyphs are the unseen text layer under a run drawn as
    // outlines (see pdf_read_layer.h). The engine draws them at a fill
    // opacity of 0, which a renderer without transparency (Ghostscript for
    // a PostScript printer) paints opaque over the outlines: they are given
    // the invisible rendering mode, which every reader reads and none
    // paints.
    bool unseen = false;
    // Whether what follows a right-to-left run in its line, past blanks and
    // punctuation, reads from left to right (a Latin word, a number).
    // Poppler reads every neutral character after a right-to-left letter
    // up to the next left-to-right one as part of the right-to-left text,
    // and turns it round with its letters: "clay طين sand" would read
    // "clay  طينsand". A left-to-right mark after the run's last letter, in
    // the text of the word that stands at the run's right end, ends that
    // text there, and the blank stays before the next word.
    bool left_to_right_after = false;
};

// The operator that begins a span read as `text`: UTF-16BE with its byte
// order mark, in hexadecimal.
std::string actual_text_begin(std::u16string_view text);

// Wraps each of `runs` (drawn on one page, in the order drawn) that is
// found in the page's decompressed content stream `content` in a span of
// its text as typed: how many were.
//
// Poppler takes the text of the innermost span instead, and lays its
// characters out from left to right as if they were drawn so, as it takes
// a right-to-left word drawn glyph by glyph; it then reads them from right
// to left. So that it reads each word as typed, and keeps the words apart,
// each word of the run (its glyphs between blanks) is wrapped once more in
// a span of its letters from the last to the first. A run whose words are
// not as many as its groups of glyphs between blanks is left as drawn.
//
// A right-to-left run drawn in the order typed has its words drawn from
// left to right: each word's glyphs are given the words from the last to
// the first, as they would stand. And pdf.js, which takes the glyphs in the
// order drawn but turns round each piece of right-to-left letters that it
// finds standing together, is given each letter apart: each is a marked
// content of its own, where pdf.js ends a piece.
//
// The glyphs of an unseen run are drawn in the invisible rendering mode.
// Each run wrapped is added to `wrapped` where it is given.
std::size_t mark_runs(std::string& content, const std::vector<const TypedRun*>& runs,
                      std::vector<const TypedRun*>* wrapped = nullptr);

}  // namespace kelvara::reports::pdf::file
