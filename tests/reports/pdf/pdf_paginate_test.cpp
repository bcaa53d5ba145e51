// The page rules of the paginator on items of chosen heights: a table
// ending exactly at a page foot, a table continuing under its header row,
// headings at a page foot and in the foot band, a figure taller than what
// is left of a page, a cell longer than a page, forced breaks that would
// leave a page empty, margins at a page top, and the pages of the contents
// entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/cancel.h"
#include "core/base/errors.h"
#include "reports/pdf/layout/pdf_pages.h"

namespace kelvara::reports::pdf::layout {
namespace {

constexpr double H = 100;

Item block(double height, double margin_top = 0, double margin_bottom = 0) {
    Item item;
    item.height = height;
    item.margin_top = margin_top;
    item.margin_bottom = margin_bottom;
    return item;
}

// A paragraph of lines `line` high.
Item lines(int count, double line) {
    Item item = block(count * line);
    for (int k = 1; k < count; ++k) item.cuts.push_back(k * line);
    return item;
}

Item heading(double height, int level = 3, int entry = -1, bool foot_band = false) {
    Item item = block(height);
    item.keep_with_next = true;
    item.heading_level = level;
    item.contents_entry = entry;
    item.foot_band_rule = foot_band;
    return item;
}

Item header(int table, double height = 10) {
    Item item = block(height);
    item.table = table;
    item.table_header = true;
    item.keep_with_next = true;
    return item;
}

// A table row of lines 10 high, kept whole as the writer keeps its rows.
Item row(int table, double height = 10) {
    Item item = block(height);
    item.table = table;
    item.keep_whole = true;
    for (double c = 10; c < height; c += 10) item.cuts.push_back(c);
    return item;
}

Item page_break() {
    Item item;
    item.page_break = true;
    return item;
}

// Each page as "item@top" or "item@top[from-to]" for a part of an item.
std::vector<std::string> pages_of(const std::vector<Item>& items, std::size_t entries = 0) {
    std::vector<std::string> out;
    for (const Page& page : paginate(items, H, entries).pages) {
        std::string text;
        for (const Placement& p : page) {
            if (!text.empty()) text += " ";
            text += std::to_string(p.item) + "@" + std::to_string(static_cast<int>(p.y));
            if (p.from != 0 || p.to != items[p.item].height)
                text += "[" + std::to_string(static_cast<int>(p.from)) + "-" + std::to_string(static_cast<int>(p.to)) + "]";
        }
        out.push_back(text);
    }
    return out;
}

std::vector<Item> table_of(int rows, double row_height = 10) {
    std::vector<Item> items = {header(0)};
    for (int r = 0; r < rows; ++r) items.push_back(row(0, row_height));
    return items;
}

TEST(PdfPagination, PageRuleCases) {
    struct Case {
        const char* name;
        std::vector<Item> items;
        std::vector<std::string> pages;
    };
    std::vector<Case> cases;
    {
        // Header and nine rows fill the page exactly: what follows begins
        // the next page without a header row above it.
        std::vector<Item> items = table_of(9);
        items.push_back(block(10));
        cases.push_back({"table ending exactly at a page foot", items,
                         {"0@0 1@10 2@20 3@30 4@40 5@50 6@60 7@70 8@80 9@90", "10@0"}});
    }
    cases.push_back({"table continuing under its header row", table_of(11),
                     {"0@0 1@10 2@20 3@30 4@40 5@50 6@60 7@70 8@80 9@90", "0@0 10@10 11@20"}});
    {
        std::vector<Item> items = {header(0)};
        items.push_back(row(0, 250));
        cases.push_back({"cell longer than a page, cut between its lines, the header on every page", items,
                         {"0@0 1@10[0-90]", "0@0 1@10[90-180]", "0@0 1@10[180-250]"}});
    }
    cases.push_back({"heading with no room for what follows goes with it",
                     {block(80), heading(10), block(20)},
                     {"0@0", "1@0 2@10"}});
    cases.push_back({"heading stays when the first line of a paragraph fits",
                     {block(80), heading(10), lines(6, 5)},
                     {"0@0 1@80 2@90[0-10]", "2@0[10-30]"}});
    cases.push_back({"a run of headings moves whole", {block(70), heading(10, 2), heading(10), block(20)},
                     {"0@0", "1@0 2@10 3@20"}});
    cases.push_back({"heading kept with a table's header and first row",
                     {block(80), heading(5), header(0), row(0)},
                     {"0@0", "1@0 2@5 3@15"}});
    cases.push_back({"section heading in the foot band begins a page",
                     {block(89), heading(2, 2, -1, true), block(1)},
                     {"0@0", "1@0 2@2"}});
    cases.push_back({"section heading at the foot band's edge stays",
                     {block(88), heading(2, 2, -1, true), block(1)},
                     {"0@0 1@88 2@90"}});
    cases.push_back({"figure taller than what is left of a page", {block(60), block(50), block(10)},
                     {"0@0", "1@0 2@50"}});
    {
        std::vector<Item> items = table_of(8);
        items.push_back(row(0, 20));
        cases.push_back({"a two-line row that fits on a page goes whole under its repeated header", items,
                         {"0@0 1@10 2@20 3@30 4@40 5@50 6@60 7@70 8@80", "0@0 9@10"}});
    }
    cases.push_back({"a paragraph flows on line by line", {block(95), lines(4, 5)}, {"0@0 1@95[0-5]", "1@0[5-20]"}});
    cases.push_back({"an item kept whole that no page holds is cut between its lines",
                     {block(50), row(-1, 120)},
                     {"0@0 1@50[0-50]", "1@0[50-120]"}});
    // Only a picture has no line to be cut at; it is never taller than a
    // page in a report, and stands alone if it were.
    cases.push_back({"item taller than a page with no line to cut at", {block(10), block(150), block(10)},
                     {"0@0", "1@0", "2@0"}});
    cases.push_back({"forced breaks never leave a page empty",
                     {page_break(), block(100), page_break(), page_break(), block(10), page_break()},
                     {"1@0", "4@0"}});
    cases.push_back({"margins: the larger between neighbours, none at a page top",
                     {block(50, 20, 8), block(30, 4, 0), block(30, 20, 0)},
                     {"0@0 1@58", "2@0"}});
    for (const Case& c : cases) EXPECT_EQ(pages_of(c.items), c.pages) << c.name;
}

TEST(PdfPagination, ContentsEntriesNameThePagesTheirHeadingsLandOn) {
    const std::vector<Item> items = {heading(10, 2, 0), block(50), heading(10, 3, 1), block(45),
                                     heading(10, 3, 2), block(10)};
    const Paginated paged = paginate(items, H, 4);
    ASSERT_EQ(paged.pages.size(), 2u);
    // Entry 3 names no heading.
    EXPECT_EQ(paged.entry_pages, (std::vector<int>{1, 2, 2, 0}));
}

TEST(PdfPagination, ACancelStopsIt) {
    core::CANCEL_EVENT.set();
    EXPECT_THROW(paginate(table_of(3), H, 0), core::ExportCancelled);
    core::CANCEL_EVENT.clear();
}

}  // namespace
}  // namespace kelvara::reports::pdf::layout
