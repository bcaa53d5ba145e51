// The parts of a long report, each a whole file the PDF engine wrote (and
// the sink may have edited since), joined into the one file the user gets,
// by qpdf, which reads any layout a PDF may take (object and
// cross-reference streams, any numbering, inherited page attributes): the
// first part's header, Catalog and Info, and one page tree of every part's
// pages in order, each with what it inherited in its own part and every
// object it reaches; stream data is copied as it came. Each font subset
// keeps a tag of its own (the six letters before its name's "+"): the
// engine tags the subsets of each part as it tags those of any other.
//
// What the joined file would lose stops the join: a part that qpdf reads
// only by repairing it (objects or pages may be missing), or a Catalog
// after the first's that holds more than what holds for the whole report
// (its language, marking, metadata, output intents, viewer settings).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "reports/pdf/file/pdf_xref.h"

namespace kelvara::reports::pdf::file {

// The parts' pages, in order, as one file, or the damage that stopped it
// (no bytes then).
struct JoinedPdf {
    std::string bytes;
    // Where in its part the damage is (an offset of the part's bytes), and
    // what is wrong, the part's index first: "part 2: ...".
    std::optional<PdfDamage> damage;
};
// One sound part comes back as it came.
JoinedPdf join_pdf_parts(const std::vector<std::string>& parts);

}  // namespace kelvara::reports::pdf::file
