// The report on pages without a text document: each block of the report is
// measured once with the report's fonts and becomes one or more flow items
// (a heading, a paragraph, a table row, a figure with its caption), the
// items are broken into pages in one forward pass, and each page is drawn
// with a painter.
//
// The page rules are the paginator's own: a page never starts with a gap
// nor stays empty, a heading (or a run of headings) goes to the next page
// unless the first line of what follows it fits below it, a section heading
// in the foot band begins a new page, a figure and its caption are one
// item, a table's header row is drawn again at the top of every page its
// rows continue onto. A paragraph flows on from one page to the next line by
// line; every other item (a table row, a heading, a cover or contents row,
// a figure) goes whole to the next page when it does not fit, and only an
// item taller than a page is cut between its lines. Every line of an item is
// drawn on exactly one page: the one its top falls on.
//
// Units are the PDF writer's pixels (150 per inch); the fonts are those of
// the report HTML as Qt's text document lays them out (a point is 96/72
// pixels), so that a line measures in the PDF as it does in the preview of
// the same report.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/session/session_types.h"
#include "reports/content/report_model.h"
#include "reports/content/report_plan.h"

class QPaintDevice;
class QPainter;

namespace kelvara::reports::pdf::layout {

// Draws the part [from, to) of an item (item coordinates, from its top)
// with `from` at page height `y`: the lines whose tops lie in the part.
using DrawPart = std::function<void(QPainter& painter, double y, double from, double to)>;

struct Item {
    double height = 0.0;
    double margin_top = 0.0;     // dropped at the top of a page
    double margin_bottom = 0.0;  // the larger of two neighbouring margins counts
    bool page_break = false;     // a forced break: the next item begins a page
    bool keep_with_next = false; // a heading or a table's header row
    int heading_level = 0;       // 2 a section, 3 a sub-heading
    bool foot_band_rule = false; // a section heading that may not start in the foot band
    int contents_entry = -1;     // the contents row that names this heading's page
    int table = -1;              // the table whose row this is
    bool table_header = false;   // the header row of `table`
    bool keep_whole = false;     // cut only when taller than a page
    // Where the item may be cut when it is taller than what is left: item
    // heights of line ends, increasing, the last below `height`.
    std::vector<double> cuts;
    DrawPart draw;
};

// One placed part of an item.
struct Placement {
    std::size_t item = 0;
    double y = 0.0;  // page height of the part's top
    double from = 0.0;
    double to = 0.0;
};

using Page = std::vector<Placement>;

struct Paginated {
    std::vector<Page> pages;
    // The page (from 1) of each item with a contents entry, by entry.
    std::vector<int> entry_pages;
};

// Breaks the items into pages of `page_height`; ExportCancelled when the
// cancel request is set. `entries` is the number of contents entries.
Paginated paginate(const std::vector<Item>& items, double page_height, std::size_t entries);

// The report as items on a page `width` wide, measured for `device`; the
// contents rows draw their page numbers from `entry_pages` when drawn;
// ExportCancelled when the cancel request is set.
std::vector<Item> report_items(const Report& report, const std::string& title, QPaintDevice& device, double width,
                               const std::shared_ptr<const std::vector<int>>& entry_pages);

// The report's pieces, in order: the cover, the contents, and each heading
// and block of the body. Each is laid out alone, from what the pieces
// before it count (figures, tables, contents entries), so that the items of
// a run of pieces can be made apart from the rest, on another thread, and
// are the very items the whole report has there.
struct Pieces {
    std::size_t first = 0;
    std::size_t last = 0;  // past the last
};

// What laying out each piece of the report `plan` plans costs, roughly: a
// table by its cells.
std::vector<std::size_t> piece_weights(const ReportPlan& plan);

// The items of `pieces` alone, as report_items makes them; `counts`, when
// given, gets the number of items of each piece.
std::vector<Item> piece_items(const ReportPlan& plan, const std::string& title, QPaintDevice& device, double width,
                              const std::shared_ptr<const std::vector<int>>& entry_pages, Pieces pieces,
                              std::vector<std::size_t>* counts = nullptr);

}  // namespace kelvara::reports::pdf::layout
