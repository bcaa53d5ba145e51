// The file the user gets, written by qpdf from the engine's files as
// mended (see pdf_mended.h): a short report's one file, or the parts of a
// long one joined, which qpdf reads in any layout a PDF may take (object
// and cross-reference streams, any numbering, inherited page attributes):
// the first part's header, Catalog and Info, and one page tree of every
// part's pages in order, each with what it inherited in its own part and
// every object it reaches. Each font subset keeps a tag of its own (the six
// letters before its name's "+"): the engine tags the subsets of each part
// as it tags those of any other. The Catalog gains the document's metadata
// as XMP, drawn from its Info (see pdf_metadata.h).
//
// What the joined file would lose stops the join: a part that qpdf reads
// only by repairing it (objects or pages may be missing), or a Catalog
// after the first's that holds more than what holds for the whole report
// (its language, marking, metadata, output intents, viewer settings).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "reports/pdf/file/pdf_mended.h"

namespace kelvara::reports::pdf::file {

// The parts' pages, in order, as one file, or the damage that stopped it
// (no bytes then).
struct JoinedPdf {
    std::string bytes;
    // Where in its part the damage is (an offset of the part's bytes), and
    // what is wrong, the part's index first: "part 2: ...".
    std::optional<PdfDamage> damage;
};
// Written with a classic cross-reference table and no object streams, the
// streams the engine compressed as they came and those it did not (a map
// mended, a page marked) compressed, the identifier drawn from the
// content, so that a report gives the same file each time.
JoinedPdf join_pdf_parts(std::vector<MendedPdf>& parts);

}  // namespace kelvara::reports::pdf::file
