// The parts of a long report, each a whole file the PDF engine wrote (and
// the sink may have edited since), joined into the one file the user gets:
// the first part's header, Info and Catalog, one page tree whose kids are
// every part's pages in order, and every other object of every part,
// renumbered after each other with each reference to it; stream data is
// copied as it came, byte for byte, never read for references. Each font
// subset keeps a tag of its own (the six letters before its name's "+"):
// the engine tags the subsets of each part as it tags those of any other.
//
// Each part must be of the engine's shape: the Info as object 1, the
// Catalog as 2 naming the page tree's root as 3, and that root's /Kids the
// pages themselves. A part that is not, or whose structure does not read
// (see pdf_xref.h), stops the join, as does a reference to an object the
// part has not: a file made of it would not be the report.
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
