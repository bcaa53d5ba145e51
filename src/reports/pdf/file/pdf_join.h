// The parts of a long report, each a whole file the PDF engine wrote (and
// the sink may have edited since), joined into the one file the user gets:
// the first part's header, Catalog and Info (those its trailer names), one
// page tree whose root is the first part's and whose kids are every part's
// pages in order, each page's /Parent that root, and every object that the
// pages (and the first part's Catalog and Info) reach, numbered after each
// other, the first part's first, with each reference to it; stream data
// is copied as it came, byte for byte, never read for references. Each
// font subset keeps a tag of its own (the six letters before its name's
// "+"): the engine tags the subsets of each part as it tags those of any
// other.
//
// A part's tree may have any depth and its objects any numbers. What the
// joined file would lose or misread stops the join, as does a part whose
// structure does not read (see pdf_xref.h) or a reference to an object the
// part has not: a node of a tree that its pages inherit from (/Resources,
// /MediaBox, /CropBox, /Rotate), which another part's pages would inherit
// beside them; a Catalog after the first's with more than its pages.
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
