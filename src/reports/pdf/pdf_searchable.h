// The pieces of a report's text that the PDF draws right but that a search
// or a copy of its text layer finds otherwise than typed, so that the
// export can say which they are. Each rule is what the readers of the text
// layer (poppler, MuPDF, the browsers' viewers) were seen to do with the
// spans the writer gives them:
// - a number or a punctuation mark among or beside right-to-left words is
//   read where it stands on the page, which puts the words around it out
//   of their order (a mark between them and a left-to-right word is read
//   before them);
// - a combining mark that ends a right-to-left stretch is read before its
//   letters;
// - the right-to-left scripts encoded after Thaana (N'Ko, Samaritan,
//   Mandaic, Adlam, ...) are read as if written from left to right;
// - the invisible format characters (joiners, variation selectors, a soft
//   hyphen) are left out, as the PDF draws nothing for them;
// - and what no document may hold (NUL and the other control characters,
//   U+FFFE, U+FFFF) is left out of the PDF and the Word report alike.
#pragma once

#include <QString>

#include <string>
#include <vector>

#include "reports/content/report_model.h"
#include "reports/pdf/pdf_module.h"

namespace kelvara::reports::pdf::detail {

using Unsearchable = PdfShortfalls::Unsearchable;

// The pieces of one text: each right-to-left stretch (from its first
// right-to-left letter or number to its last, with the punctuation that
// clings to either end) the first three rules find, in the order they
// stand; then each word the last finds.
std::vector<Unsearchable> unsearchable_pieces(const QString& text);

// The words of a text with a right-to-left letter, one of `missing` (the
// characters no font has) and a character a font draws: the box drawn for
// the one, in a font of its own, splits the word's run, and poppler reads
// the pieces apart. A word of boxes alone is one run.
std::vector<Unsearchable> boxed_right_to_left_words(const QString& text, const std::u32string& missing);

// Those of every text of the report and of its title, with each word that
// holds what no document may hold, each once, in the order they first
// appear.
std::vector<Unsearchable> unsearchable_texts(const Report& report, const std::string& title,
                                             const std::u32string& missing = {});

}  // namespace kelvara::reports::pdf::detail
