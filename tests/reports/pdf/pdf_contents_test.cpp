// The heading list of a laid-out document, the pairing of contents entries
// with headings, and the page numbers written into the contents table.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include "layout_fixture.h"
#include "reports/pdf/pdf_layout.h"

namespace kelvara::reports::pdf {
namespace {

using testing::breaks;
using testing::laid_out;

// Page height in the same units as a heading's top, so offsets from 400 up to, but not including,
// 800 fall on the second page.
constexpr double H = 400;

// Only h2 and h3 are listed: the h4 and the h1 leave no record. The no-break space and line
// separator around "2. Soil" are trimmed from its text.
TEST(PdfHeadings, ListsSectionAndSubHeadingsWithTheirPages) {
    // Each break begins a page and pages count from 1, so the cover is page 1, "1. Pile" page 2
    // and "2. Soil" page 3.
    auto doc = laid_out(QStringLiteral("<p>cover</p>") + breaks(1) +
                            "<h2>1. Pile</h2><hr/><p>text</p><h3>1.1 Steel</h3><p>x</p><h4>not counted</h4>" +
                            breaks(1) + "<h1>nor this</h1><h2>\u00a0 2. Soil \u2028</h2>",
                        H);
    const auto list = headings(*doc);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].level, 2);
    EXPECT_EQ(list[0].text, "1. Pile");
    EXPECT_EQ(list[0].page, 2);
    EXPECT_EQ(list[1].level, 3);
    EXPECT_EQ(list[1].text, "1.1 Steel");
    // Both headings stand on page 2, so only their tops tell them apart.
    EXPECT_GT(list[1].top, list[0].top);
    EXPECT_EQ(list[2].text, "2. Soil");
    EXPECT_EQ(list[2].page, 3);
}

TEST(PdfHeadings, HeadingWhoseFirstLineWasPushedOntoTheNextPageBelongsThere) {
    // The margin leaves the heading's block starting on the first page but
    // its line straddling the boundary, so Qt moves the line to page 2.
    for (int margin = 300; margin < 400; ++margin) {
        // Where the line meets the boundary depends on the font's metrics, so whole-pixel margins
        // are tried until one fits.
        auto doc = laid_out(QStringLiteral("<p style='margin:0'>a</p><h2 style='margin-top:%1px'>1. Late</h2>").arg(margin), H);
        const QTextBlock block = doc->begin().next();
        const double block_top = doc->documentLayout()->blockBoundingRect(block).top();
        const auto list = headings(*doc);
        ASSERT_EQ(list.size(), 1u);
        // Top is measured from the start of the document, not of the page. Only a block starting
        // above 400 whose first line lands at 400 or below shows the case; other margins are
        // passed over.
        if (block_top < H && list[0].top >= H) {
            EXPECT_EQ(list[0].page, 2);
            EXPECT_DOUBLE_EQ(list[0].top, detail::first_line_top(*doc, block));
            return;
        }
    }
    // Without this the test would pass even if no margin ever produced the split.
    FAIL() << "no margin put the heading's block and its first line on different pages";
}

TEST(PdfHeadings, PageHeightZeroGivesNone) {
    auto doc = laid_out(QStringLiteral("<h2>1. A</h2>"), 0);
    EXPECT_TRUE(headings(*doc).empty());
}

TEST(PdfHeadings, LineTopOnABoundaryBelongsToThePageBeginningThere) {
    // The index counts from 0, one less than a heading's page: 800 / 400 is exactly 2, the third
    // page, while 799.999 still falls in the second.
    EXPECT_EQ(detail::page_index(800.0, 400.0), 2);
    EXPECT_EQ(detail::page_index(799.999, 400.0), 1);
    EXPECT_EQ(detail::page_index(0.0, 400.0), 0);
}

// Every top is 0, so the order of the list alone says which heading comes first.
HeadingRecord h(int level, int page, std::string text) { return {level, 0.0, page, std::move(text)}; }

struct PairingCase {
    const char* name;
    std::vector<HeadingRecord> headings;
    std::vector<ContentsEntry> entries;
    // Empty optional when the pairing fails; an empty vector is a success with nothing to number.
    std::optional<std::vector<int>> pages;
};

TEST(PdfPageNumbers, PairsEntriesWithTheNextMatchingHeading) {
    // The search resumes after the last match. In the passed-over case "1. A" takes the first
    // heading, "2. B" skips 1.1 and 1.2 to reach page 7, and "2.1 Z" follows on page 8.
    const std::vector<PairingCase> cases = {
        {"in order", {h(2, 3, "1. A"), h(3, 3, "1.1 X"), h(2, 5, "2. B")},
         {{1, "1. A"}, {2, "1.1 X"}, {1, "2. B"}}, std::vector<int>{3, 3, 5}},
        {"labels are trimmed", {h(2, 4, "1. A")}, {{1, " 1. A\u00a0"}}, std::vector<int>{4}},
        {"same text twice is taken in order", {h(3, 3, "1.1 X"), h(3, 6, "1.1 X")},
         {{2, "1.1 X"}, {2, "1.1 X"}}, std::vector<int>{3, 6}},
        {"sub-headings without entries are passed over",
         {h(2, 3, "1. A"), h(3, 3, "1.1 X"), h(3, 4, "1.2 Y"), h(2, 7, "2. B"), h(3, 8, "2.1 Z")},
         {{1, "1. A"}, {1, "2. B"}, {2, "2.1 Z"}}, std::vector<int>{3, 7, 8}},
        {"the level must be the entry's plus one", {h(3, 3, "1. A")}, {{1, "1. A"}}, std::nullopt},
        {"the search never goes back", {h(2, 3, "1. A"), h(2, 5, "2. B")}, {{1, "2. B"}, {1, "1. A"}},
         std::nullopt},
        {"one unmatched entry voids all", {h(2, 3, "1. A")}, {{1, "1. A"}, {1, "2. B"}}, std::nullopt},
        {"no entries", {h(2, 3, "1. A")}, {}, std::vector<int>{}},
    };
    for (const PairingCase& c : cases) EXPECT_EQ(page_numbers(c.headings, c.entries), c.pages) << c.name;
}

// A cover table and a contents table as the report HTML writes them.
QString contents_html(const QString& second_column = {}) {
    // The argument fills the page cell of the first contents row only; the other two stay empty.
    return QStringLiteral(
               "<table><tr><td>Project</td><td>P</td></tr><tr><td>By</td><td>Q</td></tr></table>") +
           breaks(1) +
           "<table class='toc'><tr><td>1. A</td><td>" + second_column +
           "</td></tr><tr><td>1.1 X</td><td></td></tr><tr><td>2. B</td><td></td></tr></table>";
}

// The page column of each top-level table with at least three rows.
std::vector<std::vector<std::string>> page_columns(QTextDocument& doc) {
    std::vector<std::vector<std::string>> out;
    // Only direct children of the root frame are visited. The row minimum leaves out the two-row
    // cover table.
    for (QTextFrame* frame : doc.rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame); table && table->rows() >= 3) {
            out.emplace_back();
            for (int r = 0; r < table->rows(); ++r) {
                const QTextTableCell cell = table->cellAt(r, 1);
                QTextCursor c = cell.firstCursorPosition();
                // Selecting from the cell's first to its last position yields its whole text, or
                // an empty string for an unfilled cell.
                c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                out.back().push_back(c.selectedText().toStdString());
            }
        }
    return out;
}

using Columns = std::vector<std::vector<std::string>>;

// The labels of contents_html's three rows, in order. Levels are one less than the matching
// heading's, so 1 stands for an h2.
const std::vector<ContentsEntry> ENTRIES = {{1, "1. A"}, {2, "1.1 X"}, {1, "2. B"}};

TEST(PdfContentsNumbers, WritesNumbersIntoTheTableWhoseLabelsMatch) {
    // The cover table has two columns too, but other labels and row count.
    auto doc = laid_out(contents_html(), H);
    // A page of 0 leaves its cell blank, while the rows around it still get their numbers.
    ASSERT_TRUE(fill_contents_numbers(*doc, ENTRIES, {3, 0, 12}));
    EXPECT_EQ(page_columns(*doc), (Columns{{"3", "", "12"}}));
}

TEST(PdfContentsNumbers, TheFirstOfTwoMatchingTablesIsTheContents) {
    auto doc = laid_out(contents_html() + contents_html(), H);
    ASSERT_TRUE(fill_contents_numbers(*doc, ENTRIES, {1, 2, 3}));
    // The second table keeps its empty cells, so filling stops after the first match.
    EXPECT_EQ(page_columns(*doc), (Columns{{"1", "2", "3"}, {"", "", ""}}));
}

TEST(PdfContentsNumbers, RefusesWithoutChangingAnything) {
    struct Case {
        const char* name;
        QString html;
        std::vector<ContentsEntry> entries;
        std::vector<int> pages;
    };
    // Unlike page_numbers, which trims labels and accepts an empty list, filling needs exact
    // labels and at least one entry. A single filled page cell is enough to refuse the table.
    const std::vector<Case> cases = {
        {"page column already filled", contents_html("9"), ENTRIES, {1, 2, 3}},
        {"labels differ", contents_html(), {{1, "1. A"}, {2, "1.1 Y"}, {1, "2. B"}}, {1, 2, 3}},
        {"labels are compared untrimmed", contents_html(), {{1, "1. A "}, {2, "1.1 X"}, {1, "2. B"}}, {1, 2, 3}},
        {"fewer pages than entries", contents_html(), ENTRIES, {1, 2}},
        {"no entries", contents_html(), {}, {}},
        {"no contents table", "<p>1. A</p>", ENTRIES, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        auto doc = laid_out(c.html, H);
        const QString before = doc->toPlainText();
        EXPECT_FALSE(fill_contents_numbers(*doc, c.entries, c.pages)) << c.name;
        // Comparing the whole text also catches a partial fill, such as two numbers written before
        // the third is found to be absent.
        EXPECT_EQ(doc->toPlainText(), before) << c.name;
    }
}

}  // namespace
}  // namespace kelvara::reports::pdf
