// The report HTML: cover, contents, numbered body, data tables, figures,
// escaping, page breaks and the picture boxes, as fragments of the text.
#include "reports/html/report_html.h"

#include <gtest/gtest.h>
#include <link.h>

#include <optional>
#include <string>
#include <vector>

#include "api/session/session.h"
#include "reports/common/base64.h"
#include "reports/common/export_common.h"
#include "reports/content/build_report.h"
#include "reports/content/report_plan.h"
#include "reports/html/report_html_parts.h"
#include "support/temp_dir.h"

namespace kelvara::reports {
namespace {

using kelvara::testing::TempDir;
using kelvara::testing::write_file;

// Held as a std::string so that the expected texts can join it to literals with + and hand the
// result to find.
const std::string BREAK(PAGE_BREAK_HTML);

// Builds just the first 24 bytes of a PNG: the 8-byte signature, the IHDR length and type, then
// width and height. No pixel data follows, so these bytes serve only code that reads the size from
// the header, not code that decodes the picture.
std::vector<std::uint8_t> png_header(std::uint32_t w, std::uint32_t h) {
    std::vector<std::uint8_t> b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // PNG stores both numbers with the high byte first, so the shift runs down from 24. A width of
    // 2000 becomes 00 00 07 D0.
    for (std::uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(v >> shift));
    return b;
}

// Counts matches that do not overlap, because each search resumes after the whole of the last
// match. The part must not be empty, or the search would never move forward.
std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// The document's body, between "<body>" and "</body>".
std::string body_of(const std::string& html) {
    // The 6 is the length of "<body>". Both tags must be present. Cutting here also drops the
    // style sheet, whose selectors contain the same class names that some tests count or expect to
    // be absent.
    const std::size_t start = html.find("<body>") + 6;
    return html.substr(start, html.rfind("</body>") - start);
}

Table table(std::string title, std::vector<std::string> headers, std::vector<Row> rows) {
    return Table{std::move(title), std::move(headers), std::move(rows)};
}

// A logo file of its own for each test, so no test depends on the shipped
// picture; the default comes back afterwards.
class ReportHtml : public ::testing::Test {
protected:
    TempDir dir;
    // Writes the bytes to one fixed name in the test's own folder and points the report at it. A
    // second call in the same test reuses the path with new content, so the report has to read the
    // file again for each document.
    void use_logo(const std::vector<std::uint8_t>& png) {
        const std::string path = (dir / "logo.png").string();
        write_file(path, std::string(png.begin(), png.end()));
        set_logo_path(path);
    }
    // No test creates missing.png, so each test starts without a logo and gets one only by calling
    // use_logo or setting a path itself.
    void SetUp() override { set_logo_path((dir / "missing.png").string()); }
    // The path is kept outside the fixture and outlives it. Without this reset a later test in the
    // same process would still point into this test's folder.
    void TearDown() override { set_logo_path(""); }
};

// The three rows end up in three different places on the cover: the title row is left out of the
// small table, Client becomes a table row, and Notes becomes a paragraph below it. Client and
// Notes also carry characters that need escaping.
const Report PROJECT_ONLY = {
    {"project", "Project Information",
     {table("", {"Field", "Value"},
            {{std::string("Project Title"), std::string("Pier 4")}, {std::string("Client"), std::string("A&B <Co>")},
             {std::string("Notes"), std::string("Check \"it\"'s fine")}})}}};

TEST_F(ReportHtml, TheDocumentIsTheStyleSheetAndTheFragments) {
    const std::string html = report_html(PROJECT_ONLY, "T", {});
    // With default options the style sheet appears exactly as report_css returns it. The option
    // unbreakable_numbers adds a rule before the closing style tag, so this exact prefix holds
    // only while that option is off.
    EXPECT_TRUE(html.starts_with("<html><head><style>" + report_css() + "</style></head><body>"));
    EXPECT_TRUE(html.ends_with("</body></html>"));
}

TEST_F(ReportHtml, CoverWithoutLogoFileWithRowsNotesAndNoContents) {
    // The whole body is compared, not a fragment, so anything the project section wrote after the
    // cover's break would fail here.
    const std::string body = body_of(report_html(PROJECT_ONLY, "Pier 4", {}));
    // The title row is the big title; the project section has no number and
    // no contents of its own, so the cover's break is the document's last.
    EXPECT_EQ(body,
              "<div class='cover'><p class='cover-pad'>&nbsp;<br/>&nbsp;<br/>&nbsp;</p><hr width='55%'/>"
              "<div class='cover-kicker'>LATERALLY LOADED PILE ANALYSIS</div>"
              "<div class='cover-title'>Pier 4</div><div class='cover-sub'>ANALYSIS REPORT</div>"
              "<p class='cover-pad'>&nbsp;</p><table class='meta' align='center' cellspacing='0' cellpadding='0'>"
              "<tr><td class='meta-k'>Client</td><td class='meta-v'>A&amp;B &lt;Co&gt;</td></tr></table>"
              "<p class='cover-note'><b>Notes.</b> Check &quot;it&quot;&#x27;s fine</p></div>" +
                  BREAK);
}

TEST_F(ReportHtml, CoverWithoutRowsOrNotesHasNeitherSpacerNorTable) {
    const std::string body = body_of(report_html({{"soils", "Soils", {}}}, "T", {}));
    // The one spacer left is the one above the rule. The second spacer belongs to the table of
    // project rows and goes away with it.
    EXPECT_EQ(count(body, "cover-pad"), 1u);
    EXPECT_EQ(body.find("class='meta'"), std::string::npos);
    EXPECT_EQ(body.find("cover-note"), std::string::npos);
}

TEST_F(ReportHtml, WithoutCoverTheDocumentStartsWithTheBody) {
    HtmlOptions o;
    o.cover = false;
    // Leaving out the cover also leaves out the contents and the page breaks. The project section
    // writes nothing into the body and uses up no number, so Soils is section 1 although it comes
    // second in the report.
    const Report report = {PROJECT_ONLY[0], {"soils", "Soils", {Heading{"Layers"}}}};
    EXPECT_EQ(body_of(report_html(report, "T", o)), "<h2>1. Soils</h2><hr/><h3>1.1 Layers</h3>");
}

TEST_F(ReportHtml, LogoByDataInItsBox) {
    // At the default width of 760 the logo box is 760 x 0.42 = 319.2, so 319 wide. The picture is
    // 20 times as wide as it is high, and 319 / 20 = 15.95 gives the height 16.
    use_logo(png_header(2000, 100));
    HtmlOptions o;
    EXPECT_NE(report_html(PROJECT_ONLY, "T", o)
                  .find("<img width='319' height='16' src='" + detail::data_source(png_header(2000, 100)) + "'/>"),
              std::string::npos);
    o.logo = false;
    EXPECT_EQ(report_html(PROJECT_ONLY, "T", o).find("<img"), std::string::npos);
}

TEST_F(ReportHtml, ALogoThatCannotBeReadEndsTheCall) {
    // A missing file only leaves the logo out, as in the other cover tests. A path that exists but
    // cannot be read as a file is an error and must reach the caller.
    set_logo_path(dir.str());  // a folder stands where the picture should be
    EXPECT_THROW(report_html(PROJECT_ONLY, "T", {}), core::IsADirectoryError);
    HtmlOptions o;
    o.logo = false;
    // With the logo turned off the path must not be read at all, so the same folder does no harm.
    EXPECT_NO_THROW(report_html(PROJECT_ONLY, "T", o));
}

// The box is 0.42 of the image width across and 0.26 of it high, each side rounded to a whole
// number before the picture is fitted. Wide logos are held by the width, and tall or square ones
// by the height. The other side is then rounded too: a 150 high box gives a 1 to 20 logo the width
// 7.5, which goes to 8.
TEST_F(ReportHtml, LogoBoxIsRoundedHalfToEven) {
    struct Case {
        double image_width;
        std::vector<std::uint8_t> logo;
        // The start of the expected tag, up to the size. It also names the case when a check
        // fails.
        std::string img;
    };
    const std::vector<Case> cases = {
        // 525 x 0.42 = 220.5 and 525 x 0.26 = 136.5: both go down to even.
        {525, png_header(2000, 100), "<img width='220' height='11'"},
        {525, png_header(100, 2000), "<img width='7' height='136'"},
        // 575 x 0.42 = 241.5 and 575 x 0.26 = 149.5: both go up to even.
        {575, png_header(2000, 100), "<img width='242' height='12'"},
        {575, png_header(100, 2000), "<img width='8' height='150'"},
        {1000, png_header(2000, 2000), "<img width='260' height='260'"},
        {760, png_header(2000, 2000), "<img width='198' height='198'"},
        // The box follows the integer part of the width.
        {760.9, png_header(2000, 2000), "<img width='198' height='198'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.img);
        use_logo(c.logo);
        HtmlOptions o;
        o.image_width = c.image_width;
        EXPECT_NE(report_html(PROJECT_ONLY, "T", o).find(c.img + " src='" + detail::data_source(c.logo) + "'/>"),
                  std::string::npos);
    }
}

TEST_F(ReportHtml, ContentsRowsWithTheirPageCells) {
    // Each section gives a first-level row and each heading a second-level row, and the heading
    // count starts again at 1 in the next section.
    const Report report = {{"a", "A", {Heading{"x"}, Heading{"y"}}}, {"b", "B & C", {Heading{"z"}}}};
    const std::string body = body_of(report_html(report, "T", {}));
    const std::string contents =
        "<div class='toc-title'>Table of Contents</div><hr/>"
        "<table class='toc' width='100%' cellspacing='0' cellpadding='0'>"
        "<tr><td class='toc-1'>1. A</td><td class='toc-p'></td></tr>"
        "<tr><td class='toc-2'>1.1 x</td><td class='toc-p'></td></tr>"
        "<tr><td class='toc-2'>1.2 y</td><td class='toc-p'></td></tr>"
        "<tr><td class='toc-1'>2. B &amp; C</td><td class='toc-p'></td></tr>"
        "<tr><td class='toc-2'>2.1 z</td><td class='toc-p'></td></tr></table>" +
        BREAK + "<h2>1. A</h2>";
    // The leading closing tag and break tie the contents to the end of the cover, and the break
    // inside the expected text puts the first section on a new page. The page cells stay empty in
    // this HTML.
    EXPECT_NE(body.find("</div>" + BREAK + contents), std::string::npos) << body;
}

TEST_F(ReportHtml, BodyBlocksInOrderWithTheirNumbers) {
    // Three tables show when a title becomes a numbered heading. A title equal to the section's
    // own and an empty title give none, while "Numbered" takes 1.1 from the same counter as the
    // headings, so "Head" becomes 1.2.
    const Report report = {
        {"s", "S",
         {Paragraph{"Lead <b>"}, table("S", {"a"}, {}), table("Numbered", {"a"}, {}), Heading{"Head"},
          table("", {"a"}, {})}},
    };
    HtmlOptions o;
    o.cover = false;
    // A table without rows still writes its header and an empty tbody.
    const std::string empty_table =
        "<table class='data' cellspacing='0' cellpadding='4' style='font-size:8.2pt' width='100%'>"
        "<thead><tr><th>a</th></tr></thead><tbody></tbody></table>";
    EXPECT_EQ(body_of(report_html(report, "T", o)), "<h2>1. S</h2><hr/><p class='lead'>Lead &lt;b&gt;</p>" +
                                                        empty_table + "<h3>1.1 Numbered</h3>" + empty_table +
                                                        "<h3>1.2 Head</h3>" + empty_table);
}

TEST_F(ReportHtml, DataTableRowsCellsStripesAndAlignment) {
    // The first row is longer than the header and the last one shorter. Cells past the third
    // header are dropped, and a short row is not filled up with blanks. The blank cell in the
    // second row is centred like the numbers but does not get the num class.
    const Table t = table("t", {"Name", "Value", "Note"},
                          {{std::string("a"), Num{1.5, "1.5"}, std::string("x'"), std::string("extra"), 9.0},
                           {std::string("b"), std::monostate{}, std::string("y")},
                           {std::string("c"), std::int64_t{2}}});
    std::vector<std::string> fragments;
    // The table arrives as one fragment up to the opening tbody, one for each row and one for the
    // end, so three rows give five. The next test finds its rows by this layout.
    detail::add_data_table(t, [&](std::string s) { fragments.push_back(std::move(s)); });
    const std::vector<std::string> want = {
        "<table class='data' cellspacing='0' cellpadding='4' style='font-size:8.2pt' width='100%'><thead><tr>"
        "<th>Name</th><th>Value</th><th>Note</th></tr></thead><tbody>",
        "<tr style='background:#FFFFFF'><td align='left'>a</td><td align='center' class='num'>1.5</td>"
        "<td align='left'>x&#x27;</td></tr>",
        "<tr style='background:#F4F7F9'><td align='left'>b</td><td align='center'></td><td align='left'>y</td></tr>",
        "<tr style='background:#FFFFFF'><td align='left'>c</td><td align='center' class='num'>2</td></tr>",
        "</tbody></table>",
    };
    EXPECT_EQ(fragments, want);
}

// A number is written as one unbreakable piece, a text may wrap: every
// number cell of a real report is marked, and no text cell.
TEST_F(ReportHtml, NumberCellsOfARealReportCannotWrap) {
    api::Session s;
    s.open(std::string(KELVARA_TEST_DATA) + "/../../examples/soft_clay_pile.kelv");
    s.run();
    const api::SessionResults& r = s.results();
    // The run must come first, because the load cases and the model are dereferenced here without
    // a check.
    const Report report = build_report(s.project(), &*r.load_cases, &*r.model);
    std::size_t numbers = 0, texts = 0;
    for (const Section& section : report)
        for (const Block& block : section.blocks)
            if (const auto* t = std::get_if<Table>(&block)) {
                std::vector<std::string> fragments;
                detail::add_data_table(*t, [&](std::string f) { fragments.push_back(std::move(f)); });
                // Inside this loop r is the row index and hides the session results of the same
                // name.
                for (std::size_t r = 0; r < t->rows.size(); ++r) {
                    // Fragment 0 holds the header, so row r is fragment r + 1.
                    const std::string& row = fragments[r + 1];
                    std::size_t at = 0;
                    // Cells beyond the headers are not written, so the walk stops at the shorter
                    // of the two lengths to stay in step with the HTML.
                    for (std::size_t c = 0; c < std::min(t->rows[r].size(), t->headers.size()); ++c) {
                        at = row.find("<td ", at);
                        // Takes the opening tag without its closing bracket, so the class is
                        // looked for in the attributes and not in the cell's text. If a cell were
                        // missing, the position would be npos and substr would throw, failing the
                        // test.
                        const std::string opening = row.substr(at, row.find('>', at) - at);
                        const bool number = is_number_cell(t->rows[r][c]);
                        (number ? numbers : texts) += 1;
                        // Comparing the two flags checks both directions: a number without the
                        // class fails, and so does a text with it.
                        EXPECT_EQ(opening.find("class='num'") != std::string::npos, number) << opening;
                        ++at;
                    }
                }
            }
    // These lower bounds keep the test from passing on a report that has hardly any cells to
    // check.
    EXPECT_GT(numbers, 1000u);
    EXPECT_GT(texts, 10u);
    // Asked for, the marked cells are unbreakable; the PDF does not ask.
    HtmlOptions o;
    EXPECT_EQ(report_html(report, "T", o).find("white-space:nowrap"), std::string::npos);
    o.unbreakable_numbers = true;
    // The rule is added as the last one in the sheet, directly before the closing style tag.
    EXPECT_NE(report_html(report, "T", o).find("td.num { white-space:nowrap; }\n</style>"), std::string::npos);
}

TEST(TableFontSize, WideThenLongThenNormal) {
    struct Case {
        std::size_t headers, rows;
        std::string_view size;
    };
    // The column count is looked at first: 8 columns give 6.8pt even with 100 rows. Below that the
    // row count decides, and the pair 30 and 31 marks the limit, since 30 rows still get the
    // normal size.
    for (const Case& c : std::vector<Case>{
             {8, 1, "6.8pt"}, {8, 100, "6.8pt"}, {7, 31, "7.6pt"}, {7, 30, "8.2pt"}, {1, 0, "8.2pt"}}) {
        SCOPED_TRACE(std::to_string(c.headers) + " x " + std::to_string(c.rows));
        EXPECT_EQ(detail::table_font_size(c.headers, c.rows), c.size);
    }
}

TEST_F(ReportHtml, FiguresSkipEmptyPicturesAndUseTheirBox) {
    const std::vector<std::uint8_t> first = png_header(2000, 1000);
    const std::vector<std::uint8_t> second = png_header(1000, 2000);
    const std::vector<std::uint8_t> junk = {1, 2, 3};
    // The picture without data is skipped and takes no number, so "Second" is Figure 2. The junk
    // bytes have no readable size, so that picture gets the full box width and no height.
    const Report report = {
        {"f", "F", {Image{"First <a>", first}, Image{"none", {}}, Image{"Second", second}, Image{"Junk", junk}}},
    };
    HtmlOptions o;
    o.cover = false;
    const auto figure = [](const std::string& img, const std::string& caption) {
        return "<table class='figure' cellspacing='0' cellpadding='0' width='100%'><tr><td align='center' "
               "style='line-height:1'>" +
               img + "<div class='figcap'>" + caption + "</div></td></tr></table>";
    };
    const auto src = [](const std::vector<std::uint8_t>& png) { return " src='" + detail::data_source(png) + "'/>"; };
    // 760 wide gives a box 517 high: 258.5 goes to 258.
    EXPECT_EQ(body_of(report_html(report, "T", o)),
              "<h2>1. F</h2><hr/>" +
                  figure("<img width='760' height='380'" + src(first), "Figure 1. First &lt;a&gt;") +
                  figure("<img width='258' height='517'" + src(second), "Figure 2. Second") +
                  figure("<img width='760'" + src(junk), "Figure 3. Junk"));
    // 1000 wide gives a box 680 high.
    o.image_width = 1000;
    // The first picture is held by the width, 1000 x 1000 / 2000 = 500 high. The second is held by
    // the height, 680 x 1000 / 2000 = 340 wide.
    const std::string wide = report_html(report, "T", o);
    EXPECT_NE(wide.find("<img width='1000' height='500'" + src(first)), std::string::npos);
    EXPECT_NE(wide.find("<img width='340' height='680'" + src(second)), std::string::npos);
    // A picture smaller than the box keeps its size.
    const std::vector<std::uint8_t> small_png = png_header(100, 50);
    const Report small = {{"f", "F", {Image{"s", small_png}}}};
    EXPECT_NE(report_html(small, "T", {}).find("<img width='100' height='50'" + src(small_png)), std::string::npos);
}

TEST_F(ReportHtml, EverythingFromTheReportIsEscaped) {
    // Holds all five characters that are escaped: both angle brackets, the ampersand and the two
    // kinds of quote.
    const std::string nasty = "<i>\"A&B\"'s</i>";
    const std::string safe = "&lt;i&gt;&quot;A&amp;B&quot;&#x27;s&lt;/i&gt;";
    const Report report = {
        {"project", "P", {table("", {"k", "v"}, {{nasty, nasty}})}},
        {"k", nasty, {Paragraph{nasty}, Heading{nasty}, table(nasty, {nasty}, {{nasty}}), Image{nasty, png_header(1, 1)}}},
    };
    // Text escaped twice would contain neither the raw form nor the safe one, so only the count of
    // safe copies below can reveal it.
    const std::string html = report_html(report, "Title " + nasty, {});
    EXPECT_EQ(html.find(nasty), std::string::npos);
    // Title; cover label and value; two contents labels; h2; paragraph; the
    // heading's h3 (the table repeats its section's title: none); header;
    // cell; caption.
    EXPECT_EQ(count(html, safe), 11u);
}

TEST_F(ReportHtml, HeadingsOfARealReportMatchTheirContentsLabels) {
    api::Session s;
    s.open(std::string(KELVARA_TEST_DATA) + "/../../examples/soft_clay_pile.kelv");
    ReportSeams seams;
    seams.decimal_point = ".";
    // No load cases and no model are passed, so the session needs no run. The fixed decimal point
    // keeps the content independent of the system's settings.
    const Report report = build_report(s.project(), nullptr, nullptr, std::nullopt, 10, false, nullptr, nullptr, seams);
    const std::string html = report_html(report, "Soft clay", {});
    const std::vector<ContentsEntry> entries = contents_entries(plan_report(report).body);
    ASSERT_FALSE(entries.empty());
    // Each search starts where the last heading was found, so the headings must come in the order
    // of the contents entries and not merely exist.
    std::size_t at = html.find("<h2>");
    for (const ContentsEntry& e : entries) {
        const std::string tag = e.level == 1 ? "h2" : "h3";
        const std::string heading = "<" + tag + ">" + detail::escape_html(e.label) + "</" + tag + ">";
        const std::size_t next = html.find(heading, at);
        ASSERT_NE(next, std::string::npos) << heading;
        at = next;
    }
    // The cover's rule has a width attribute and so does not match the plain tag counted here.
    EXPECT_EQ(count(html, "<h2>"), count(html, "<hr/>") - 1);  // each h2 has its rule; the contents one more
}

TEST(ReportCss, RulesInTheirOrderWithThePalette) {
    const std::string& css = report_css();
    const std::vector<std::string> selectors = {
        "body", "h2", "hr", "h3", "p", ".lead", ".cover", ".cover-pad", ".cover-kicker", ".cover-title",
        ".cover-sub", ".cover-note", "table.meta", "table.meta td", "td.meta-k", "td.meta-v", ".toc-title",
        "table.toc", "table.toc td", "td.toc-1", "td.toc-2", "td.toc-p", "table.data", "table.data th",
        "table.data td", "table.figure", "table.figure td", ".figcap"};
    std::vector<std::string> found;
    // A small scan of the sheet: skip blanks, take the text up to " {" as the selector, then jump
    // behind the closing brace. It relies on flat rules; a comment in the sheet would be read as
    // part of the next selector.
    for (std::size_t at = 0; (at = css.find_first_not_of(" \n", at)) != std::string::npos;) {
        const std::size_t open = css.find(" {", at);
        found.push_back(css.substr(at, open - at));
        at = css.find('}', open) + 1;
    }
    EXPECT_EQ(found, selectors);
    // Some entries stop before the closing brace, so they fix only the first declarations of their
    // rule.
    for (const char* declaration :
         {"body { font-family:'Segoe UI',sans-serif; font-size:9pt; color:#24313A; line-height:1.35; }",
          "hr { border:0; border-top:1px solid #9FB3C2; margin:0 0 8px 0; }",
          "table.data th { background:#D9E6F2; color:#1F3648;", "table.data td { border:1px solid #B5C1CA;",
          "td.toc-p { text-align:right; color:#5F6D78; width:44px; }"})
        EXPECT_NE(css.find(declaration), std::string::npos) << declaration;
}

TEST(Base64, StandardAlphabetWithPadding) {
    // The inputs cover all three remainders of the length by 3, and so two, one or no padding
    // signs. The bytes FF FE FD split into 63, 63, 59 and 61, which gives "//79". The last input
    // needs its explicit length, because it begins with a zero byte that would otherwise end the
    // string.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"}, {"\xff\xfe\xfd", "//79"}, {std::string("\0\x10\x83", 3), "ABCD"}};
    for (const auto& [in, out] : cases) {
        const std::vector<std::uint8_t> bytes(in.begin(), in.end());
        EXPECT_EQ(detail::base64(bytes), out) << in;
    }
}

// The report library draws nothing, so the preview and the command line
// build the document without Qt in the process.
TEST_F(ReportHtml, BuildsWithoutQtInTheProcess) {
    // The document is built before the libraries are listed, so one loaded during the call would
    // be found as well.
    const std::string html = report_html(PROJECT_ONLY, "T", {});
    ASSERT_FALSE(html.empty());
    std::vector<std::string> qt;
    // Visits every object loaded in the process. The callback is a plain C function pointer, so
    // the lambda cannot capture and gets the vector through the data pointer. Returning 0
    // continues the walk.
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            const std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
            if (name.find("libQt") != std::string::npos) static_cast<std::vector<std::string>*>(data)->push_back(name);
            return 0;
        },
        &qt);
    // The message is evaluated only when the check fails, so front is not called on an empty
    // vector.
    EXPECT_TRUE(qt.empty()) << qt.front();
}

}  // namespace
}  // namespace kelvara::reports
