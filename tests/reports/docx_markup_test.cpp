// The markup pieces of the Word report: run text, measures, styled
// paragraphs, the raw data rows of tables and picture sizes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/errors.h"
#include "reports/docx/docx_parts.h"
#include "reports/common/export_common.h"
#include "docx_test_util.h"

namespace kelvara::reports::detail::docx {
namespace {

using testing::count_of;
using testing::make_png;

struct RunTextCase {
    std::string text;
    std::string markup;
};

TEST(DocxRunText, SplitsTabsAndBreaksAndKeepsEdgeBlanks) {
    // Only a blank at either end asks for xml:space, since a reader may otherwise trim it; a
    // no-break space and an em space count as blanks too. Tabs and breaks become elements of their
    // own and split the text around them. Carriage return and line feed each give a break, so the
    // pair gives two. Quotes stay as they are, because element text needs no escape for them.
    const std::vector<RunTextCase> cases = {
        {"", ""},
        {"plain", "<w:t>plain</w:t>"},
        {" lead", "<w:t xml:space=\"preserve\"> lead</w:t>"},
        {"trail ", "<w:t xml:space=\"preserve\">trail </w:t>"},
        {"in side", "<w:t>in side</w:t>"},
        {"nbsp\u00A0", "<w:t xml:space=\"preserve\">nbsp\u00A0</w:t>"},
        {"\u2003em", "<w:t xml:space=\"preserve\">\u2003em</w:t>"},
        {"a\tb", "<w:t>a</w:t><w:tab/><w:t>b</w:t>"},
        {"a\r\nb", "<w:t>a</w:t><w:br/><w:br/><w:t>b</w:t>"},
        {"\n", "<w:br/>"},
        {"x & <y> \"q\" 'a'", "<w:t>x &amp; &lt;y&gt; \"q\" 'a'</w:t>"},
        {"é\u2014", "<w:t>é\u2014</w:t>"},
    };
    for (const auto& c : cases) EXPECT_EQ(run_text(c.text), c.markup) << c.text;
}

TEST(DocxMeasures, HalfPointsTwipsAndColumnWidths) {
    // Word states font sizes in half points, so the size is doubled and the fraction cut, not
    // rounded: 6.8 gives 13.6 and then 13, and 7.6 gives 15.2 and then 15.
    const std::vector<std::pair<double, std::string>> sizes = {
        {6.8, "13"}, {7.5, "15"}, {7.6, "15"}, {8.2, "16"}, {8.5, "17"}, {9, "18"}, {9.5, "19"}, {12.5, "25"}, {25, "50"}};
    for (const auto& [pt, text] : sizes) EXPECT_EQ(half_points(pt), text) << pt;
    // A point is 20 twips, so 4 points make 80.
    EXPECT_EQ(spacing_twips(4), "80");
    EXPECT_EQ(spacing_twips(14), "280");
    // A centimetre is 360000 EMU and a twip 635: 1.9 cm is 684000 EMU, or 1077.17 twips, which
    // becomes 1077.
    EXPECT_EQ(emu_to_twips(cm_to_emu(1.9)), 1077);
    EXPECT_EQ(emu_to_twips(cm_to_emu(1.8)), 1020);
    // The writing width (Letter less two 1077-twip margins) shared evenly.
    EXPECT_EQ(column_width_twips(1), 10086);
    EXPECT_EQ(column_width_twips(2), 5043);
    // 10086 / 7 is 1440.86 and rounds up, so seven such columns together are one twip wider than
    // the writing width.
    EXPECT_EQ(column_width_twips(7), 1441);
}

TEST(DocxStyled, WritesSpacingAlignmentAndRunPropertiesInSchemaOrder) {
    // After the colour come bold, italic, alignment, and the space after and before in points: 4
    // gives 80 twips and 14 gives 280. Italic is off but still written, with the value 0, so that
    // it overrides whatever the paragraph's style would pass on.
    EXPECT_EQ(styled("LATERALLY LOADED PILE ANALYSIS", 8.5, "5F6D78", true, false, Align::Center, 4, 14),
              "<w:p><w:pPr><w:spacing w:after=\"80\" w:before=\"280\"/><w:jc w:val=\"center\"/></w:pPr><w:r><w:rPr>"
              "<w:rFonts w:ascii=\"Segoe UI\" w:hAnsi=\"Segoe UI\"/><w:b/><w:i w:val=\"0\"/>"
              "<w:color w:val=\"5F6D78\"/><w:sz w:val=\"17\"/></w:rPr><w:t>LATERALLY LOADED PILE ANALYSIS</w:t>"
              "</w:r></w:p>");
    const std::string notes = styled("Notes. one\ntwo", 8.5, "5F6D78");
    EXPECT_EQ(notes.find("<w:pPr>"), std::string::npos) << "no spacing and no alignment were asked";
    EXPECT_NE(notes.find("<w:b w:val=\"0\"/><w:i w:val=\"0\"/>"), std::string::npos);
    EXPECT_NE(notes.find("<w:t>Notes. one</w:t><w:br/><w:t>two</w:t>"), std::string::npos);
    // The run properties are followed at once by the end of the run.
    EXPECT_NE(styled("", 10, "1F4E79").find("</w:rPr></w:r>"), std::string::npos) << "an empty text has no w:t";
}

TEST(DocxDataRows, EveryRowIsAsWideAsTheHeadersAndStripedFromTheSecond) {
    // The rows differ in length on purpose: the first has one cell per header, the second lacks
    // two, and the third has a fourth cell that must be dropped.
    const std::vector<Row> rows = {
        {Num{1.23456789, "1.23457"}, std::string("a&b"), std::monostate{}},
        {std::int64_t{7}},
        {std::string("x"), std::string("y"), std::string("z"), std::string("beyond")},
    };
    const std::vector<Align> align = {Align::Right, Align::Left, Align::Center};
    // Only two widths are given for three columns, so the last column has none to write. The size
    // of 7.6 points shows up below as 15 half points.
    const std::string m = data_rows(rows, 3, align, 7.6, {100, 200});
    EXPECT_EQ(count_of(m, "<w:tr>"), 3u);
    // Three rows of three cells, whatever the length of the input rows.
    EXPECT_EQ(count_of(m, "<w:tc>"), 9u);
    EXPECT_EQ(m.find("beyond"), std::string::npos);
    EXPECT_NE(m.find("<w:t>1.23457</w:t>"), std::string::npos) << "a number cell shows its printed text";
    EXPECT_EQ(m.find("1.23456789"), std::string::npos);
    EXPECT_NE(m.find("<w:t>a&amp;b</w:t>"), std::string::npos);
    // A cell of no value keeps its run, with properties and no text.
    EXPECT_NE(m.find("<w:sz w:val=\"15\"/></w:rPr></w:r>"), std::string::npos);
    // The second row is striped, and its two missing cells are empty cells:
    // width and shading only, no vertical alignment and no run.
    const std::size_t second = m.find("<w:tr>", 1);
    const std::size_t third = m.find("<w:tr>", second + 1);
    const std::string row2 = m.substr(second, third - second);
    EXPECT_EQ(count_of(row2, "<w:shd w:fill=\"F4F7F9\"/>"), 3u);
    // The paragraph is there although the cell is empty, because Word requires every table cell to
    // hold one.
    EXPECT_NE(row2.find("<w:tcPr><w:tcW w:type=\"dxa\" w:w=\"200\"/><w:shd w:fill=\"F4F7F9\"/></w:tcPr><w:p><w:pPr>"
                        "<w:spacing w:after=\"0\"/></w:pPr></w:p>"),
              std::string::npos);
    EXPECT_NE(row2.find("<w:tcPr><w:shd w:fill=\"F4F7F9\"/></w:tcPr>"), std::string::npos)
        << "a column beyond the known widths has no width element";
    // The text before and after the second row has no shading, so the stripe falls on every other
    // row.
    EXPECT_EQ(count_of(m.substr(0, second), "w:shd"), 0u);
    EXPECT_EQ(count_of(m.substr(third), "w:shd"), 0u);
    // Per column alignment, in the first row.
    EXPECT_NE(m.find("<w:jc w:val=\"right\"/></w:pPr><w:r><w:rPr><w:rFonts w:ascii=\"Segoe UI\" "
                     "w:hAnsi=\"Segoe UI\"/><w:sz w:val=\"15\"/></w:rPr><w:t>1.23457</w:t>"),
              std::string::npos);
    EXPECT_EQ(data_rows({}, 3, align, 8.2, {}), "");
}

TEST(DocxTables, HeaderRowRepeatsAndIsShadedBetweenWidthAndAlignment) {
    const std::string row = header_row({"A", "B"}, 5043);
    // Searching backwards from position 0 can only match at the very start, so this checks what
    // the row begins with. The two properties keep the row from splitting across pages and repeat
    // it at the top of each page.
    EXPECT_EQ(row.rfind("<w:tr><w:trPr><w:cantSplit/><w:tblHeader w:val=\"true\"/></w:trPr>", 0), 0u);
    EXPECT_EQ(count_of(row, "<w:tcPr><w:tcW w:type=\"dxa\" w:w=\"5043\"/><w:shd w:fill=\"D9E6F2\"/>"
                            "<w:vAlign w:val=\"center\"/></w:tcPr>"),
              2u);
    // At two columns the header size is 8.5 points, hence 17 half points.
    EXPECT_NE(row.find("<w:b/><w:color w:val=\"1F3648\"/><w:sz w:val=\"17\"/>"), std::string::npos);

    struct SizeCase {
        std::size_t columns, rows;
        double header, data;
    };
    // The cases stand on both sides of each limit. The header drops from 8.5 to 7.5 between six
    // and seven columns. At seven columns the data drops from 8.2 to 7.6 between 30 and 31 rows.
    // At eight columns it is 6.8 with 2 rows as with 500.
    for (const SizeCase& c : std::vector<SizeCase>{
             {6, 5, 8.5, 8.2}, {7, 30, 7.5, 8.2}, {7, 31, 7.5, 7.6}, {8, 2, 7.5, 6.8}, {8, 500, 7.5, 6.8}}) {
        EXPECT_EQ(header_font_size(c.columns), c.header) << c.columns;
        EXPECT_EQ(data_font_size(c.columns, c.rows), c.data) << c.columns << " x " << c.rows;
    }
}

TEST(DocxTables, ReportTableUsesTheGridStyleCentredAndAutofit) {
    Table t{"T", {"Depth (m)", "Note"}, {{Num{1.0, "1"}, std::string("x")}, {Num{2.0, "2"}, std::string("y")}}};
    const std::string m = report_table(t);
    EXPECT_EQ(m.rfind("<w:tbl><w:tblPr><w:tblStyle w:val=\"TableGrid\"/><w:tblW w:type=\"auto\" w:w=\"0\"/>"
                      "<w:jc w:val=\"center\"/><w:tblLayout w:type=\"autofit\"/>",
                      0),
              0u);
    // Two columns share the 10086 twips of the writing width, 5043 each.
    EXPECT_EQ(count_of(m, "<w:gridCol w:w=\"5043\"/>"), 2u);
    // Two rows with one numeric column make two matches; a centred Note column would raise the
    // count to four. Header cells do not match, since bold and colour stand between their font and
    // size.
    EXPECT_EQ(count_of(m, "<w:jc w:val=\"center\"/></w:pPr><w:r><w:rPr><w:rFonts w:ascii=\"Segoe UI\" "
                          "w:hAnsi=\"Segoe UI\"/><w:sz w:val=\"16\"/>"),
              2u)
        << "a numeric column of a narrow table is centred";
}

struct PictureCase {
    std::uint32_t w, h;
    long long shown_cm100;  // the width the writer asks for, in 0.01 cm
};

TEST(DocxPictures, FittedWidthAndProportionalHeight) {
    // The box is 1710 by 1150 in hundredths of a centimetre. 800 x 600 fits and is not enlarged,
    // 3420 x 1150 is halved to meet the width, and 1000 x 2300 is halved to meet the height, which
    // leaves a width of 500.
    for (const PictureCase& c : std::vector<PictureCase>{{800, 600, 800}, {3420, 1150, 1710}, {1000, 2300, 500}}) {
        const auto png = make_png(c.w, c.h);
        EXPECT_EQ(fit_picture(png, 17.1 * 100, 11.5 * 100).first, c.shown_cm100) << c.w << "x" << c.h;
        const long long cx = cm_to_emu(static_cast<double>(c.shown_cm100) / 100.0);
        const auto [w, h] = picture_extent(png, cx);
        EXPECT_EQ(w, cx);
        // The height is a whole number of EMU, so the ratio can be off by a rounding step; at
        // these sizes that is far below the tolerance.
        EXPECT_NEAR(static_cast<double>(h) / static_cast<double>(w), static_cast<double>(c.h) / c.w, 1e-5);
    }
    // The stated resolution sets the natural size; the proportions stay.
    EXPECT_EQ(png_dpi(make_png(4, 2, 3780)), std::make_pair(96, 96));
    EXPECT_EQ(png_dpi(make_png(4, 2)), std::make_pair(72, 72));
    // The width is given and the height follows from the pixels: 200 / 400 of 360000 is 180000.
    EXPECT_EQ(picture_extent(make_png(400, 200, 3780), 360000).second, 180000);
    // The first bytes of a GIF: data that is not a PNG must raise an error instead of yielding
    // some size.
    const std::vector<std::uint8_t> not_png = {'G', 'I', 'F', '8', '9', 'a'};
    EXPECT_THROW(picture_extent(not_png, 360000), core::ValueError);
}

}  // namespace
}  // namespace kelvara::reports::detail::docx
