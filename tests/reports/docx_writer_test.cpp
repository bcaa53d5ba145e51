// The written Word package, read back part by part: document properties,
// settings, page header and footer, styles, page margins, cover, contents
// field, numbered body, tables, figures; and the writer's behaviour on bad
// targets and on cancel.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "core/base/cancel.h"
#include "core/base/errors.h"
#include "reports/docx/docx_writer.h"
#include "reports/common/export_common.h"
#include "docx_test_util.h"
#include "support/read_only_folder.h"

namespace kelvara::reports {
namespace {

using testing::count_of;
using testing::make_png;
using testing::part_names;
using testing::read_part;
using testing::ScratchFolder;

// Keeps the cancel request and the logo setting from leaking into other
// tests.
struct WriterEnvironment {
    // A path without a file keeps the cover free of a logo on every machine, so the expected
    // markup does not depend on an installed picture.
    WriterEnvironment() { set_logo_path("/nonexistent/logo.png"); }
    ~WriterEnvironment() {
        // The cancel flag is shared by the whole process. Clearing it in the destructor also
        // covers tests that leave early on a failed assertion.
        core::CANCEL_EVENT.clear();
        set_logo_path("");
    }
};

// The input that the fixture's tests compare against. Its blocks are chosen for their edge cases,
// so changing one shifts the numbers, counts and sizes expected further down.
Report sample_report() {
    Report r;
    // These rows feed the cover and not the numbered body. The dash stands for a field left blank,
    // and the two-line note tests line breaks outside the table.
    r.push_back({"project",
                 "Project",
                 {Table{"Project",
                        {"Field", "Value"},
                        {{std::string("Project Title"), std::string("Pier 7")},
                         {std::string("Client"), std::string("Harbour & Co")},
                         {std::string("Engineer"), std::string("\u2014")},
                         {std::string("Notes"), std::string("first\nsecond")}}}}});
    // The first table repeats the section's title, the second carries control characters and
    // markup signs, one picture has no bytes and the last table has no columns. Literals such as
    // "\x02" "b" are split because b is a hex digit and would be read as part of the escape.
    r.push_back({"soils",
                 "Soil Layers",
                 {Paragraph{"Lead text."},
                  Table{"Soil Layers", {"Layer", "Top (m)"}, {{std::string("Clay"), Num{0.0, "0"}}}},
                  Table{"Strata\x01 <raw>", {"Name\x0b" "x", "Depth"}, {{std::string("a\x02" "b\x0c" "c"), Num{1.5, "1.5"}}}},
                  Heading{"Notes on strata"},
                  Image{"Model overview", make_png(800, 600)},
                  Image{"Skipped", {}},
                  Table{"", {}, {}}}});
    // A tall picture, so that the height and not the width limits its shown size.
    r.push_back({"plots", "Plots", {Image{"Deflection", make_png(1000, 2300)}}});
    return r;
}

class DocxWriter : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.file("report.docx");
        // Every test exports afresh into its own folder, then searches the main part as plain
        // text.
        export_docx(sample_report(), path, "Pier 7");
        document = read_part(path, "word/document.xml").value_or("");
        // Many tests assert that some text is absent, which an empty document would satisfy. A
        // fatal failure here keeps the test body from running.
        ASSERT_FALSE(document.empty());
    }
    // Declared first so that it is set up before the export and torn down after the folder is
    // gone.
    WriterEnvironment env;
    ScratchFolder dir;
    std::string path;
    std::string document;
};

TEST_F(DocxWriter, PackageHoldsEveryPartItsRelationshipsName) {
    const auto names = part_names(path);
    for (const char* part : {"[Content_Types].xml", "_rels/.rels", "docProps/core.xml", "docProps/app.xml",
                             "word/document.xml", "word/_rels/document.xml.rels", "word/styles.xml",
                             "word/settings.xml", "word/header1.xml", "word/footer1.xml", "word/media/image1.png",
                             "word/media/image2.png"})
        EXPECT_NE(std::find(names.begin(), names.end(), part), names.end()) << part;
    // The content types must be the first entry of the archive, so order is checked here and not
    // just presence.
    EXPECT_EQ(names.front(), "[Content_Types].xml");
    const std::string rels = read_part(path, "word/_rels/document.xml.rels").value_or("");
    // The first picture takes rId5, after the header's rId3 and the footer's rId4. The
    // relationship id, target name and stored part have to agree for the picture to show.
    EXPECT_NE(rels.find("Id=\"rId5\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                        "image\" Target=\"media/image1.png\""),
              std::string::npos);
    // The picture must be stored byte for byte. make_png gives the same bytes for the same size,
    // and the string is built with an explicit length because PNG data holds zero bytes.
    EXPECT_EQ(read_part(path, "word/media/image1.png"),
              std::string(reinterpret_cast<const char*>(make_png(800, 600).data()), make_png(800, 600).size()));
}

TEST_F(DocxWriter, CorePropertiesNameTheProgramAndOneWholeSecond) {
    const std::string core = read_part(path, "docProps/core.xml").value_or("");
    EXPECT_NE(core.find("<dc:title>Pier 7</dc:title>"), std::string::npos);
    EXPECT_NE(core.find("<dc:creator>Kelvara</dc:creator>"), std::string::npos);
    EXPECT_NE(core.find("<cp:lastModifiedBy>Kelvara</cp:lastModifiedBy>"), std::string::npos);
    EXPECT_NE(core.find("<dc:description></dc:description>"), std::string::npos);
    EXPECT_NE(core.find("<cp:revision>1</cp:revision>"), std::string::npos);
    std::smatch created, modified;
    // The pattern accepts whole seconds in UTC only; a fraction or an offset would not match. The
    // match results point into `core`, which must therefore outlive them.
    const std::regex c(R"(<dcterms:created xsi:type="dcterms:W3CDTF">(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)<)");
    const std::regex m(R"(<dcterms:modified xsi:type="dcterms:W3CDTF">(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)<)");
    ASSERT_TRUE(std::regex_search(core, created, c));
    ASSERT_TRUE(std::regex_search(core, modified, m));
    // Equal times show that both properties carry one and the same moment, even if the export
    // crosses a second.
    EXPECT_EQ(created[1], modified[1]);
}

TEST_F(DocxWriter, SettingsAskWordToUpdateFieldsOnOpening) {
    const std::string settings = read_part(path, "word/settings.xml").value_or("");
    // The contents field is written with placeholder text only, so Word has to be told to fill it.
    // The closing tag in the search also pins this setting as the last one.
    EXPECT_NE(settings.find("<w:updateFields w:val=\"true\"/></w:settings>"), std::string::npos);
}

TEST_F(DocxWriter, HeaderAndFooterCarryTheFixedTextsAndThePageField) {
    const std::string header = read_part(path, "word/header1.xml").value_or("");
    // Sizes in this markup are half-points, so 15 is 7.5 pt.
    EXPECT_NE(header.find("<w:jc w:val=\"right\"/></w:pPr><w:r><w:rPr><w:rFonts w:ascii=\"Segoe UI\" "
                          "w:hAnsi=\"Segoe UI\"/><w:b/><w:color w:val=\"5F6D78\"/><w:sz w:val=\"15\"/></w:rPr>"
                          "<w:t>KELVARA  |  LATERALLY LOADED PILE ANALYSIS</w:t></w:r></w:p>"),
              std::string::npos);
    const std::string footer = read_part(path, "word/footer1.xml").value_or("");
    // The blank after "Page" survives only through xml:space="preserve"; without it the number
    // could stick to the word. The PAGE field is written without a value, and the reader supplies
    // it for each page.
    EXPECT_NE(footer.find("<w:jc w:val=\"center\"/></w:pPr><w:r><w:rPr><w:rFonts w:ascii=\"Segoe UI\" "
                          "w:hAnsi=\"Segoe UI\"/><w:color w:val=\"5F6D78\"/><w:sz w:val=\"15\"/></w:rPr>"
                          "<w:t xml:space=\"preserve\">Kelvara Engineering Report  |  Page </w:t></w:r>"
                          "<w:fldSimple w:instr=\"PAGE\"/></w:p>"),
              std::string::npos);
    // The section must refer to both parts by their relationship ids, or they would be in the
    // package yet not shown.
    EXPECT_NE(document.find("<w:headerReference w:type=\"default\" r:id=\"rId3\"/>"
                            "<w:footerReference w:type=\"default\" r:id=\"rId4\"/>"),
              std::string::npos);
}

TEST_F(DocxWriter, MarginsAreTheReportsInTwips) {
    // A twip is 1/1440 inch: 1077 is 19 mm, 1020 is 18 mm, and 720 is half an inch.
    EXPECT_NE(document.find("<w:pgMar w:top=\"1077\" w:right=\"1077\" w:bottom=\"1020\" w:left=\"1077\" "
                            "w:header=\"720\" w:footer=\"720\" w:gutter=\"0\"/>"),
              std::string::npos);
}

TEST_F(DocxWriter, StylesCarryTheReportFontSizesAndColours) {
    const std::string styles = read_part(path, "word/styles.xml").value_or("");
    struct StyleCase {
        std::string id, must_hold;
    };
    const std::string font = "<w:rFonts w:ascii=\"Segoe UI\" w:hAnsi=\"Segoe UI\"/>";
    // Font sizes are half-points, so 18 is 9 pt, 50 is 25 pt and 25 is 12.5 pt; spacing is in
    // twentieths of a point, so 100 is 5 pt. One style may have several rows, as its fragments
    // need not stand side by side.
    for (const StyleCase& c : std::vector<StyleCase>{
             {"Normal", "<w:spacing w:after=\"100\"/></w:pPr><w:rPr>" + font + "<w:sz w:val=\"18\"/>"},
             {"Title", "<w:b/><w:color w:val=\"1F4E79\"/>"},
             {"Title", "<w:sz w:val=\"50\"/>"},
             {"Title", "<w:keepNext/>"},
             {"Heading1", font + "<w:b/><w:bCs/><w:color w:val=\"1F4E79\"/><w:sz w:val=\"25\"/>"},
             {"Heading1", "<w:keepNext/>"},
             {"Heading2", font + "<w:b/><w:bCs/><w:color w:val=\"334E62\"/><w:sz w:val=\"19\"/>"},
             {"TableGrid", "<w:insideV w:val=\"single\""}}) {
        // The search is cut to one style element, so a fragment found in another style does not
        // count. The closing quote keeps an id from matching a longer one that begins alike.
        const std::size_t at = styles.find("w:styleId=\"" + c.id + "\"");
        ASSERT_NE(at, std::string::npos) << c.id;
        const std::string style = styles.substr(at, styles.find("</w:style>", at) - at);
        EXPECT_NE(style.find(c.must_hold), std::string::npos) << c.id << " lacks " << c.must_hold;
    }
}

TEST_F(DocxWriter, CoverShowsTheMetaRowsButNotTheTitleRowThenTheNotes) {
    const std::size_t kicker = document.find("<w:t>LATERALLY LOADED PILE ANALYSIS</w:t>");
    ASSERT_NE(kicker, std::string::npos);
    // The first drawing of the document must also be the first one after the kicker line, which
    // means that none comes before it. The figures of the body come later and do not disturb this.
    EXPECT_EQ(document.find("<w:drawing>"), document.find("<w:drawing>", kicker)) << "no logo without its file";
    EXPECT_NE(document.find("<w:t>Harbour &amp; Co</w:t>"), std::string::npos);
    // The title row is left out of the cover table, and so is the engineer, whose value is only a
    // dash.
    EXPECT_EQ(document.find("<w:t>Project Title</w:t>"), std::string::npos);
    EXPECT_EQ(document.find("Engineer"), std::string::npos);
    // The notes leave the table and become a paragraph below it, label and text joined as "Notes.
    // first". The line feed turns into a break element, since a raw one would show as a blank.
    EXPECT_NE(document.find("<w:spacing w:before=\"360\"/></w:pPr><w:r><w:rPr><w:rFonts w:ascii=\"Segoe UI\" "
                            "w:hAnsi=\"Segoe UI\"/><w:b w:val=\"0\"/><w:i w:val=\"0\"/><w:color w:val=\"5F6D78\"/>"
                            "<w:sz w:val=\"17\"/></w:rPr><w:t>Notes. first</w:t><w:br/>"
                            "<w:t>second</w:t>"),
              std::string::npos);
}

TEST_F(DocxWriter, ContentsFieldStandsInOneRunBetweenTwoPageBreaks) {
    // The field collects heading levels 1 and 2, the two the body uses. The text between
    // "separate" and "end" is what a reader shows until the field is updated.
    const std::string field =
        "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/><w:instrText xml:space=\"preserve\"> TOC \\o \"1-2\" \\h "
        "\\z \\u </w:instrText><w:fldChar w:fldCharType=\"separate\"/><w:t>Right-click here and choose "
        "\u201CUpdate Field\u201D to build the contents.</w:t><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>";
    const std::string brk = "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>";
    EXPECT_NE(document.find(brk + "<w:p><w:pPr><w:spacing w:after=\"160\"/></w:pPr>"), std::string::npos);
    EXPECT_NE(document.find(field + brk), std::string::npos);
    // One break ends the cover and one ends the contents, so the body sections are not parted by
    // further breaks of this form.
    EXPECT_EQ(count_of(document, brk), 2u);
}

TEST_F(DocxWriter, BodyIsNumberedLikeThePlan) {
    // The project section takes no number, so Soil Layers is 1. Its first table repeats the
    // section title and gets no heading, which leaves 1.1 to Strata and 1.2 to the notes. Figures
    // count through the whole report, and the picture without bytes uses up no number.
    const std::vector<std::string> in_order = {
        "<w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:t>1. Soil Layers</w:t>",
        "<w:color w:val=\"5F6D78\"/></w:rPr><w:t>Lead text.</w:t>",
        "<w:pStyle w:val=\"Heading2\"/></w:pPr><w:r><w:t>1.1 Strata &lt;raw&gt;</w:t>",
        "<w:pStyle w:val=\"Heading2\"/></w:pPr><w:r><w:t>1.2 Notes on strata</w:t>",
        "<w:t>Figure 1. Model overview</w:t>",
        "<w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:t>2. Plots</w:t>",
        "<w:t>Figure 2. Deflection</w:t>",
    };
    // Each search starts where the last piece was found, so the pieces must appear in this order
    // and not merely somewhere.
    std::size_t at = 0;
    for (const std::string& piece : in_order) {
        const std::size_t found = document.find(piece, at);
        ASSERT_NE(found, std::string::npos) << piece;
        at = found;
    }
    EXPECT_EQ(document.find("Skipped"), std::string::npos);
    // The two are Strata and the notes; a heading for either of the other body tables would raise
    // the count.
    EXPECT_EQ(count_of(document, "<w:pStyle w:val=\"Heading2\"/>"), 2u) << "untitled and title-repeating tables";
    // Every table, the column-less one included, is followed by a spacer.
    EXPECT_EQ(count_of(document, "<w:p><w:pPr><w:spacing w:after=\"20\"/></w:pPr></w:p>"), 3u);
    EXPECT_EQ(count_of(document, "<w:tbl>"), 3u) << "cover table and two report tables; none without columns";
}

TEST_F(DocxWriter, ControlCharactersAreCleanedFromTablesAndHeadings) {
    // XML 1.0 forbids these characters even when escaped, and a single one would make the document
    // unreadable.
    EXPECT_EQ(document.find('\x01'), std::string::npos);
    EXPECT_EQ(document.find('\x02'), std::string::npos);
    // A vertical tab and a form feed become line breaks, while other control characters vanish
    // without a trace: "a\x02b\x0cc" turns into "ab", a break and "c".
    EXPECT_NE(document.find("<w:t>Name</w:t><w:br/><w:t>x</w:t>"), std::string::npos);
    EXPECT_NE(document.find("<w:t>ab</w:t><w:br/><w:t>c</w:t>"), std::string::npos);
}

// Extents are in EMU, 360,000 to the centimetre: 2,880,000 by 2,160,000 is 8.0 by 6.0 cm. The
// keepNext property holds the picture on the page of the caption that follows it.
TEST_F(DocxWriter, FiguresAreCentredKeptWithTheirCaptionAndSizedToTheBox) {
    // 800 x 600 at 72 dpi shown 8.0 cm wide; 1000 x 2300 limited by the
    // height to 5.0 cm wide.
    EXPECT_NE(document.find("<w:p><w:pPr><w:keepNext/><w:spacing w:after=\"0\"/><w:jc w:val=\"center\"/></w:pPr>"
                            "<w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\">"
                            "<wp:extent cx=\"2880000\" cy=\"2160000\"/>"),
              std::string::npos);
    // The height stops at 4,140,000 EMU, which is 11.5 cm, and the width follows from the
    // proportions: 11.5 * 1000 / 2300 = 5.0 cm.
    EXPECT_NE(document.find("<wp:extent cx=\"1800000\" cy=\"4140000\"/>"), std::string::npos);
    EXPECT_NE(document.find("<w:spacing w:before=\"60\" w:after=\"240\"/><w:jc w:val=\"center\"/></w:pPr><w:r>"
                            "<w:rPr><w:rFonts w:ascii=\"Segoe UI\" w:hAnsi=\"Segoe UI\"/><w:i/>"
                            "<w:color w:val=\"52616D\"/><w:sz w:val=\"16\"/></w:rPr><w:t>Figure 1."),
              std::string::npos);
}

TEST(DocxWriterCover, LogoOpensTheCoverWhenItsFileExists) {
    WriterEnvironment env;
    ScratchFolder dir;
    const std::string logo = dir.file("logo.png");
    const auto png = make_png(740, 200);
    // The stream is a temporary, so the file is closed and complete at the end of this statement,
    // before the export reads it.
    std::ofstream(logo, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::ssize(png));
    // Overrides the path set by `env`, whose destructor later resets it.
    set_logo_path(logo);
    const std::string path = dir.file("r.docx");
    // An empty report and no title: the cover must still be made. The logo opens it at 7.4 by 2.0
    // cm, keeping the 740 to 200 proportion of its pixels.
    export_docx({}, path);
    const std::string document = read_part(path, "word/document.xml").value_or("");
    EXPECT_NE(document.find("<w:body><w:p><w:pPr><w:spacing w:before=\"960\" w:after=\"200\"/>"
                            "<w:jc w:val=\"center\"/></w:pPr><w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" "
                            "distL=\"0\" distR=\"0\"><wp:extent cx=\"2664000\" cy=\"720000\"/>"),
              std::string::npos);
    EXPECT_NE(document.find("<w:t>Kelvara Report</w:t>"), std::string::npos) << "the default title";
    // No sections: nothing follows the contents page's break.
    EXPECT_NE(document.find("<w:br w:type=\"page\"/></w:r></w:p><w:sectPr>"), std::string::npos);
}

// --- bad targets and cancel -------------------------------------------------

TEST(DocxWriterFailures, MissingFolderIsReportedAndNothingIsWritten) {
    WriterEnvironment env;
    ScratchFolder dir;
    const std::string path = dir.file("absent/report.docx");
    // A try block is used instead of EXPECT_THROW because the message is checked as well: it must
    // name the folder that is absent. An exception of another type leaves the test and fails it.
    try {
        export_docx(sample_report(), path);
        FAIL() << "no error";
    } catch (const core::FileNotFoundError& e) {
        EXPECT_NE(std::string(e.what()).find("absent"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(DocxWriterFailures, UnwritableFolderIsReportedAndTheOldFileStays) {
    WriterEnvironment env;
    ScratchFolder dir;
    const std::string path = dir.file("report.docx");
    // The old file has to be written before the folder is locked.
    std::ofstream(path) << "old";
    {
        const kelvara::testing::ReadOnlyFolder locked(dir.path());
        if (!locked.unavailable().empty()) GTEST_SKIP() << locked.unavailable();
        // The lock's scope ends after this check, so the folder is inspected below without it.
        EXPECT_THROW(export_docx(sample_report(), path), core::PermissionError);
    }
    EXPECT_EQ(testing::read_file(path), "old");
    // One entry means that only the old report is there and no temporary file stayed behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(DocxWriterFailures, CancelAtATableLeavesTheOldFileWholeAndNoTemporaryFile) {
    WriterEnvironment env;
    ScratchFolder dir;
    const std::string path = dir.file("report.docx");
    std::ofstream(path) << "old";
    // Set before the export begins, so it takes effect at the first table the writer reaches.
    core::CANCEL_EVENT.set();
    try {
        export_docx(sample_report(), path);
        FAIL() << "no error";
    } catch (const core::ExportCancelled& e) {
        // The exact wording is pinned, so changing the message means changing this test.
        EXPECT_STREQ(e.what(), "The export was cancelled.");
    }
    EXPECT_EQ(testing::read_file(path), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// The export looks at the cancel flag when it comes to a table. With none in the report nothing
// stops it, and the new document replaces the old file although the flag is still set.
TEST(DocxWriterFailures, ReportWithoutTablesRunsToItsEndDespiteCancel) {
    WriterEnvironment env;
    ScratchFolder dir;
    const std::string path = dir.file("report.docx");
    std::ofstream(path) << "old";
    core::CANCEL_EVENT.set();
    export_docx({{"notes", "Notes", {Paragraph{"Only words."}, Heading{"More"}}}}, path, "T");
    // The old content was no zip package, so reading this part at all shows that the file was
    // replaced.
    const std::string document = read_part(path, "word/document.xml").value_or("");
    EXPECT_NE(document.find("<w:t>1.1 More</w:t>"), std::string::npos);
}

TEST(DocxWriterFailures, PictureThatIsNoPngEndsTheExportWithoutAFile) {
    WriterEnvironment env;
    ScratchFolder dir;
    const std::string path = dir.file("report.docx");
    // These bytes are present but are not a PNG, which is an error, unlike a picture with no
    // bytes, which is passed over.
    EXPECT_THROW(export_docx({{"f", "Figures", {Image{"broken", {'n', 'o', 't'}}}}}, path), core::ValueError);
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace kelvara::reports
