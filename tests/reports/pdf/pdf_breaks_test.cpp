// Where forced page breaks are wanted: section headings in the page-foot
// band, headings left as the last content of their page, figures split from
// their captions, and forced breaks that leave an empty page. Documents put
// things on chosen pages with forced breaks, which Qt always honours.
#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextDocument>

#include "layout_fixture.h"
#include "reports/export_common.h"
#include "reports/pdf/pdf_layout.h"

namespace kelvara::reports::pdf {
namespace {

using testing::breaks;
using testing::laid_out;
using testing::on_next_page;
using testing::picture;

// Both the page height given to laid_out and the one page_index measures against; the two must
// stay equal, or blocks would be counted on the wrong page.
constexpr double H = 400;

// The first member is "key" + n and the second is n itself, so an expected result such as {"7"}
// also proves that break keys are taken from the second.
std::vector<NumberedSection> plan_of(std::vector<std::string> numbers) {
    std::vector<NumberedSection> plan;
    for (auto& n : numbers) plan.push_back({"key" + n, n, "T", nullptr, {}});
    return plan;
}

TEST(PdfOrphanSections, ReportsSectionHeadingsInTheFootBand) {
    auto doc = laid_out(QStringLiteral("<p>x</p>"), 1000);
    // The page height is 1000 here, not H. Heading positions come only from the hand-made records,
    // so the document's own text plays no part.
    const double limit = 1000 * (1.0 - ORPHAN_BAND);
    struct Case {
        const char* name;
        std::vector<double> tops;  // of the level-2 headings
        BreakKeys expected;
    };
    // Tops run through the whole document, and the place on the page is what remains after whole
    // pages: 2950 is 950 down the third page, 2990 is 990 down it. The n-th top belongs to the
    // n-th of the sections 3, 7 and 8. The first section stays unreported even at 950, and a top
    // equal to the limit is still outside the band.
    const std::vector<Case> cases = {
        {"first section is never reported", {950, 1100, 2200}, {}},
        {"at 0.95 of its page", {0, 2950, 3100}, {"7"}},
        {"exactly at the limit is not", {0, limit, 3100}, {}},
        {"keys come from the plan", {0, 1500, 2990}, {"8"}},
    };
    for (const Case& c : cases) {
        std::vector<HeadingRecord> list;
        for (double t : c.tops) list.push_back({2, t, 0, "ignored"});
        // At 999 this would lie in the band, and counting it would make four headings for three
        // sections; the expected results hold only if level 3 is filtered out before pairing.
        list.push_back({3, 999, 0, "3.1 sub-headings are not paired"});
        EXPECT_EQ(orphan_sections(*doc, list, plan_of({"3", "7", "8"})), c.expected) << c.name;
    }
}

TEST(PdfOrphanSections, NothingWhenHeadingsAndPlanDoNotPair) {
    auto doc = laid_out(QStringLiteral("<p>x</p>"), 1000);
    // The second heading is 950 down its page, so it is reported once the counts agree. With one
    // section too many or too few, no number can be matched to a heading and the result is empty.
    const std::vector<HeadingRecord> list = {{2, 0, 1, ""}, {2, 1950, 2, ""}};
    EXPECT_TRUE(orphan_sections(*doc, list, plan_of({"1", "2", "3"})).empty());
    EXPECT_TRUE(orphan_sections(*doc, list, plan_of({"1"})).empty());
    EXPECT_EQ(orphan_sections(*doc, list, plan_of({"1", "2"})), BreakKeys{"2"});
}

// Expected keys are a heading's number or "fig:" and the figure's number, naming what the forced
// break goes before.
struct LayoutCase {
    const char* name;
    QString body;
    BreakKeys expected;
};

TEST(PdfStrandedHeadings, HeadingsThatEndTheirPage) {
    // The key is that of the first heading in the group ending the page, so a break there moves
    // the whole group: 4 with 4.1 gives "4". A first heading without a number gives no key, even
    // if a numbered one follows it. Headings with no content after them are not stranded.
    const std::vector<LayoutCase> cases = {
        {"section heading before content on the next page",
         breaks(3) + "<h2>4. Soil</h2><hr/>" + on_next_page("text"), {"4"}},
        {"content on the same page", breaks(3) + "<h2>4. Soil</h2><hr/><p>text</p>", {}},
        {"a section and its first sub-heading move together",
         breaks(3) + "<h2>4. Soil</h2><hr/><h3>4.1 Layers</h3>" + on_next_page("text"), {"4"}},
        {"a sub-heading alone on the page before the content",
         breaks(2) + "<h2>4. Soil</h2><hr/>" + breaks(1) + "<h3>4.1 Layers</h3>" + on_next_page("text"), {"4.1"}},
        {"an unnumbered first heading on the page",
         breaks(3) + "<h3>Notes</h3><h3>4.1 Layers</h3>" + on_next_page("text"), {}},
        {"blank blocks do not end the group",
         breaks(3) + "<h2>4. Soil</h2><hr/><p>&nbsp;</p>" + breaks(1) + "<p>text</p>", {"4"}},
        {"headings at the end of the document", "<p>x</p><h2>4. Soil</h2>" + breaks(1) + "<h3>4.1 A</h3>", {}},
    };
    for (const LayoutCase& c : cases) EXPECT_EQ(stranded_headings(*laid_out(c.body, H)), c.expected) << c.name;
}

// A figure as the report HTML writes it: one table cell holding the picture
// and its caption.
QString figure(int number, int picture_height) {
    // The call to arg binds to the last literal alone, so the width's percent sign and the
    // picture's markup are not searched for place markers.
    return QStringLiteral("<table width='100%'><tr><td>") + picture(picture_height) +
           QStringLiteral("<div>Figure %1. Deflection</div></td></tr></table>").arg(number);
}

// `prefix` and then figure `number`, its picture sized so that the
// picture ends at the foot of its page and the caption goes on to the next.
QString split_figure_after(const QString& prefix, int number) {
    // The height that splits the figure depends on the prefix and on font metrics, so each one
    // from 200 to 399 is laid out until one fits.
    for (int height = 200; height < H; ++height) {
        const QString body = prefix + figure(number, height);
        auto doc = laid_out(body, H);
        // QTextDocument stands U+FFFC in for an inline image, which is how the picture's block is
        // found; the block after it is the caption.
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
            if (b.text().contains(QChar(0xFFFC)) && b.next().isValid()) {
                const auto picture_page = detail::page_index(detail::first_line_top(*doc, b), H);
                // The caption must start on a later page than the picture, and the document's last
                // block, which follows the table, exactly one page on. Layouts that spill further
                // are passed over.
                if (detail::page_index(detail::first_line_top(*doc, b.next()), H) > picture_page &&
                    detail::page_index(detail::first_line_top(*doc, doc->lastBlock()), H) == picture_page + 1)
                    return body;
            }
    }
    // The failure is not fatal, so the remaining cases still run, this one with an empty body.
    ADD_FAILURE() << "no picture height splits the figure after " << prefix.toStdString();
    return {};
}

TEST(PdfSplitFigures, CaptionsPushedOntoTheNextPage) {
    // A numbered heading that leads straight into the figure on the picture's page takes the
    // break, so it moves along with the figure. With other content between, a heading on an
    // earlier page, or an unnumbered first heading, the key falls back to the figure's own.
    const std::vector<LayoutCase> cases = {
        {"figure after content", split_figure_after("<p style='margin:0'>text</p>", 7), {"fig:7"}},
        {"figure right after a sub-heading", split_figure_after("<h3>5.2 Profiles</h3>", 7), {"5.2"}},
        {"section and sub-heading on different pages",
         split_figure_after("<h2>5. Results</h2>" + breaks(1) + "<h3>5.1 Profiles</h3>", 7), {"5.1"}},
        {"heading on the page before the picture",
         split_figure_after("<h3>5.1 Profiles</h3>" + breaks(1), 7), {"fig:7"}},
        {"unnumbered first heading on the picture's page",
         split_figure_after("<h3>Plots</h3><h3>5.1 P</h3>", 7), {"fig:7"}},
        {"caption on the picture's page", "<p>text</p>" + figure(7, 100), {}},
        {"other content between picture and caption ends the figure",
         "<p>text</p>" + picture(100) + "<p>note</p>" + on_next_page("Figure 7. Late"), {}},
        {"a heading between picture and caption ends the figure",
         "<p>text</p>" + picture(100) + "<h3>5.1 X</h3>" + on_next_page("Figure 7. Late"), {}},
    };
    for (const LayoutCase& c : cases) EXPECT_EQ(split_figures(*laid_out(c.body, H)), c.expected) << c.name;
}

TEST(PdfEmptyPageBreaks, BreaksTwoOrMorePagesBelowTheLastContent) {
    // Content that fills its page exactly to the boundary: a picture of the
    // page's whole height in a block without margins.
    const QString full_page = picture(static_cast<int>(H));
    // The full-page picture ends at exactly 400, where the second page begins, and must still
    // count as content of the first: one break after it is accepted, two leave an empty page. The
    // key is read from the text after the breaks, so without a number there nothing is reported,
    // nor are empty pages before any content.
    const std::vector<LayoutCase> cases = {
        {"content ending on the boundary, break on the next page", full_page + testing::BREAK + "<h2>3. Loads</h2>",
         {}},
        {"an empty page between", full_page + breaks(2) + "<h2>3. Loads</h2>", {"3"}},
        {"a figure after the empty page", "<p>x</p>" + breaks(2) + figure(7, 50), {"fig:7"}},
        {"the heading level is not tested", "<p>x</p>" + breaks(2) + "<p>4.2 Loads</p>", {"4.2"}},
        {"no content before the break", breaks(3) + "<h2>1. A</h2>", {}},
        {"nothing numbered after the break", "<p>x</p>" + breaks(2) + "<p>Contents</p>", {}},
    };
    for (const LayoutCase& c : cases)
        EXPECT_EQ(breaks_leaving_empty_pages(*laid_out(c.body, H)), c.expected) << c.name;
}

TEST(PdfBreakMeasurements, PageHeightZeroGivesNothing) {
    // The body has breaks, a heading cut off from its text and a tall figure, so the empty results
    // come from the zero height, by which no page can be computed, and not from a lack of
    // candidates.
    auto doc = laid_out(QStringLiteral("<p>x</p>") + breaks(2) + "<h2>2. A</h2>" + on_next_page("y") + figure(1, 900),
                        0);
    EXPECT_TRUE(stranded_headings(*doc).empty());
    EXPECT_TRUE(split_figures(*doc).empty());
    EXPECT_TRUE(breaks_leaving_empty_pages(*doc).empty());
    // Two headings meet two sections, so a failed pairing cannot be what empties this result.
    EXPECT_TRUE(orphan_sections(*doc, {{2, 0, 1, ""}, {2, 1, 1, ""}}, plan_of({"1", "2"})).empty());
}

TEST(PdfBreakMeasurements, HeadingNumbers) {
    // A number counts only when a space and more text follow it; a dot before the space is
    // dropped, so "3.2. Steel" and "3.2 Steel" both give "3.2".
    const std::vector<std::pair<QString, std::optional<std::string>>> cases = {
        {"3. Pile Sections", "3"}, {"3.2 Steel", "3.2"}, {"3.2. Steel", "3.2"}, {"10.11.2 X", "10.11.2"},
        {"Notes", std::nullopt},   {"3", std::nullopt},   {"3.Steel", std::nullopt}, {"3.2Steel", std::nullopt},
    };
    for (const auto& [text, number] : cases)
        EXPECT_EQ(detail::heading_number(text), number) << text.toStdString();
    // A caption has to begin with the word Figure and have a dot right after its number, which
    // keeps references within a sentence from passing as captions.
    EXPECT_EQ(detail::caption_number(QStringLiteral("Figure 12. Plot")), "12");
    EXPECT_EQ(detail::caption_number(QStringLiteral("Figure 12 Plot")), std::nullopt);
    EXPECT_EQ(detail::caption_number(QStringLiteral("See Figure 12.")), std::nullopt);
}

}  // namespace
}  // namespace kelvara::reports::pdf
