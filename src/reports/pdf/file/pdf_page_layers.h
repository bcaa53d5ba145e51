// The pages of a report as the engine drew them: each page of the report
// in one or more of the engine's pages, its pieces, made one page of the
// file once the engine's file is mended.
//
// A table's header row is drawn once on a page of its own, a layer that
// each page the row stands on takes in at its place: the row's text is then
// a content stream of its own, small enough to be mended for its readers
// (see HeaderCell in pdf_actual_text.h) where mending the whole page
// would mean compressing it all again. What a page draws before and after
// the row are pieces of their own, so that every reader still meets the
// page's text in the order drawn.
#pragma once

#include <cstddef>
#include <vector>

class QPDF;

namespace kelvara::reports::pdf::file {

struct PagePiece {
    std::size_t engine_page = 0;  // 1 for the file's first
    // Whether the piece is a layer that other pages take in too, or the
    // page's own.
    bool layer = false;
    double down = 0.0;  // how far the piece is moved down the page, in the PDF's units
};

// The pieces of each page of the report, in the order they are drawn; empty
// where each of the engine's pages is a page of the report.
using PageLayers = std::vector<std::vector<PagePiece>>;

// Makes each page of the report one page of `pdf`, its pages' tree of one
// level: the engine's page of its first own piece, with the content of
// every piece in order, each under a drawing state of its own and moved
// down as it says, and the resources of them all. The engine's pages that
// are no page of the report are left out of the tree. Raises
// std::runtime_error for pieces the file cannot give: a page it has not, a
// page of the report without a piece of its own, or two pieces that name
// different resources alike.
void merge_layers(QPDF& pdf, const PageLayers& layers);

}  // namespace kelvara::reports::pdf::file
