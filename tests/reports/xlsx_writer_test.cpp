// The Excel report as independent readers see it: openpyxl for the sheets,
// cells, formats and print settings, LibreOffice for the values of the
// first sheet; and what a failed or cancelled export leaves behind.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/base/cancel.h"
#include "core/base/errors.h"
#include "reports/xlsx/xlsx_writer.h"
#include "support/read_only_folder.h"
#include "support/temp_dir.h"
#include "xlsx_readers.h"

namespace {

namespace fs = std::filesystem;
using namespace kelvara::reports;
using kelvara::core::Value;
using kelvara::reports::testing::first_sheet_csv;
using kelvara::reports::testing::have_soffice;
using kelvara::reports::testing::openpyxl_python;
using kelvara::reports::testing::read_with_openpyxl;
using kelvara::testing::read_file;
using kelvara::testing::TempDir;
using kelvara::testing::write_file;

// With two added, its 42 characters would ask for a width of 44, so column D shows the upper bound
// of 36.
const std::string FORTY = "A remark far longer than any column allows";  // 42 characters

// A report with everything the writer must tell apart: a section without
// tables, a six-column table with every kind of cell and rows too short and
// too long, a one-column table named after its section, and a table with
// headers only whose title is taken already.
Report sample_report() {
    // A Num pairs a raw value with its printed text. The two differ in {0.125, "0.13"} so that the
    // tests can tell which one was used: cells take the value, column widths the text. The second
    // row has five cells and the third seven, against six headers.
    Table results{"Results",
                  {"Case", "Depth (m)", "Moment (kN-m)", "Note", "Count", "Remark"},
                  {{Num{0.125, "0.13"}, Num{2.5, "2.5"}, 1.5, std::string("=SUM(A1:A3)"), std::int64_t{42},
                    std::string("#N/A")},
                   {Num{1.0, "1"}, std::monostate{}, 0.1, std::string("a\x02" "b\x0b" "c"), std::int64_t{-7}},
                   {Num{3.0, "3"}, Num{4.0, "4.00000000"}, Num{5.0, "5"}, FORTY, std::int64_t{1},
                    std::string("y"), std::string("beyond the headers")}}};
    // The empty title makes the writer fall back on the section's title, "Pile-Head Loads", for
    // both the caption and the sheet name.
    Table single{"", {"Only"}, {{std::string("a")}}};
    // Five columns stand just below the six of the first table, which is where the page turns from
    // portrait to landscape.
    Table bare{"Results", {"A", "B", "C", "D", "E"}, {}};
    // The paragraph, the heading and the image give no sheet, so the three tables make exactly
    // three sheets.
    return {Section{"notes", "Notes", {Paragraph{"Text"}, Heading{"Sub"}}},
            Section{"loads", "Pile-Head Loads", {results, Image{"Figure", {}}, single}},
            Section{"more", "More", {bare}}};
}

class XlsxWorkbook : public ::testing::Test {
protected:
    // The export and the reading run once for the suite, and every test looks at the same book_.
    // Without openpyxl book_ stays empty and SetUp skips the tests, so a test added here must not
    // change the shared state.
    static void SetUpTestSuite() {
        dir_ = std::make_unique<TempDir>();
        path_ = *dir_ / "report.xlsx";
        // The control characters in the title are there for the CoreProperties test, which expects
        // the first dropped and the second turned into a line break.
        sheets_ = export_xlsx(sample_report(), path_.string(), "Pile\x01 report\x0c");
        if (openpyxl_python()) book_ = read_with_openpyxl(path_);
    }
    // The folder has to last until the final test, because the LibreOffice test opens path_ itself
    // instead of using book_.
    static void TearDownTestSuite() { dir_.reset(); }
    // A skip or a failed assertion in SetUp keeps the test body from running, so the bodies can
    // index book_ without checking it first.
    void SetUp() override {
        if (!openpyxl_python()) GTEST_SKIP() << "openpyxl is not installed";
        ASSERT_TRUE(book_.is_map());
    }
    static const Value& sheet(std::size_t i) { return book_["sheets"][i]; }
    // The result is a pair: [0] is the openpyxl type letter, "s" for text and "n" for a number or
    // an empty cell, and [1] is the value. Sheets count from 0, unlike rows and columns.
    static const Value& cell(std::size_t s, std::size_t row, std::size_t col) {  // 1-based like the sheet
        return sheet(s)["cells"][row - 1][col - 1];
    }
    static const Value& style(std::size_t s, std::size_t row, std::size_t col) {
        return sheet(s)["styles"][row - 1][col - 1];
    }

    static inline std::unique_ptr<TempDir> dir_;
    static inline fs::path path_;
    static inline int sheets_ = 0;
    static inline Value book_;
};

TEST_F(XlsxWorkbook, OneSheetPerTableInReportOrder) {
    EXPECT_EQ(sheets_, 3);
    ASSERT_EQ(book_["sheets"].as_list().size(), 3u);
    EXPECT_EQ(sheet(0)["name"].as_text(), "Results");
    EXPECT_EQ(sheet(1)["name"].as_text(), "Pile-Head Loads");
    // Only the sheet name gets the suffix; the caption in the cell stays "Results", as the next
    // test checks.
    EXPECT_EQ(sheet(2)["name"].as_text(), "Results_2");
}

TEST_F(XlsxWorkbook, CaptionBandAndHeaderRow) {
    struct Case {
        std::size_t sheet;
        std::string caption;
        std::vector<std::string> merged;
        std::vector<std::string> headers;
    };
    // The caption is merged across as many columns as there are headers, A1:F1 for six. A table of
    // one column has nothing to merge, so its list is empty.
    const std::vector<Case> cases{
        {0, "Results", {"A1:F1"}, {"Case", "Depth (m)", "Moment (kN-m)", "Note", "Count", "Remark"}},
        {1, "Pile-Head Loads", {}, {"Only"}},
        {2, "Results", {"A1:E1"}, {"A", "B", "C", "D", "E"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(cell(c.sheet, 1, 1)[1].as_text(), c.caption);
        std::vector<std::string> merged;
        for (const Value& m : sheet(c.sheet)["merged"].as_list()) merged.push_back(m.as_text());
        EXPECT_EQ(merged, c.merged);
        for (std::size_t k = 0; k < c.headers.size(); ++k) {
            EXPECT_EQ(cell(c.sheet, 2, k + 1)[0].as_text(), "s");
            EXPECT_EQ(cell(c.sheet, 2, k + 1)[1].as_text(), c.headers[k]);
        }
        // Index 1 is row 2. Its cell count equals the header count, which also shows that the
        // seventh value of the long row did not widen the sheet.
        EXPECT_EQ(sheet(c.sheet)["cells"][1].as_list().size(), std::max<std::size_t>(c.headers.size(), 1));
        EXPECT_EQ(sheet(c.sheet)["heights"]["1"].to_double(), 24.0);
        EXPECT_EQ(sheet(c.sheet)["heights"]["2"].to_double(), 28.0);
    }
}

TEST_F(XlsxWorkbook, NumbersAreNumericCellsAndTextsStayTexts) {
    // (row, column, type, value): numbers by their raw value, not their print.
    struct Case {
        std::size_t row, col;
        const char* type;
        Value value;
    };
    // "=SUM(A1:A3)" must come back as "s", or a spreadsheet would calculate it as a formula. In
    // row 4 the \x02 is dropped and the \x0b becomes a line break, giving "ab\nc". Both the
    // monostate and the cell missing from the short row read as empty.
    const std::vector<Case> cases{
        {3, 1, "n", 0.125},         {3, 2, "n", 2.5},      {3, 3, "n", 1.5},
        {3, 4, "s", "=SUM(A1:A3)"}, {3, 5, "n", 42},       {3, 6, "s", "#N/A"},
        {4, 2, "n", Value()},       {4, 4, "s", "ab\nc"},  {4, 5, "n", -7},
        {4, 6, "n", Value()},       {5, 2, "n", 4.0},      {5, 6, "s", "y"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "row " << c.row << " column " << c.col);
        const Value& got = cell(0, c.row, c.col);
        EXPECT_EQ(got[0].as_text(), c.type);
        // Numbers are compared as doubles, so it does not matter whether the reader returns 4 or
        // 4.0; texts and empty values are compared as whole Values.
        if (c.value.is_number()) EXPECT_EQ(got[1].to_double(), c.value.to_double());
        else EXPECT_EQ(got[1], c.value);
    }
    // The cell past the last header is dropped.
    EXPECT_EQ(sheet(0)["cells"][4].as_list().size(), 6u);
}

TEST_F(XlsxWorkbook, FormatsOfTitleHeaderAndStripedRows) {
    const Value& title = style(0, 1, 1);
    EXPECT_EQ(title["font"].as_text(), "Segoe UI");
    EXPECT_EQ(title["size"].to_double(), 12.0);
    EXPECT_TRUE(title["bold"].as_bool());
    // Colours are read as eight hex digits with the alpha pair first; substr(2) leaves the RGB
    // part.
    EXPECT_EQ(title["colour"].as_text().substr(2), "FFFFFF");
    EXPECT_EQ(title["fill_colour"].as_text().substr(2), "1F4E79");
    EXPECT_EQ(title["vertical"].as_text(), "center");

    for (std::size_t col = 1; col <= 6; ++col) {
        const Value& head = style(0, 2, col);
        EXPECT_EQ(head["size"].to_double(), 9.0);
        EXPECT_TRUE(head["bold"].as_bool());
        EXPECT_EQ(head["colour"].as_text().substr(2), "1F3648");
        EXPECT_EQ(head["fill_colour"].as_text().substr(2), "D9E6F2");
        EXPECT_EQ(head["horizontal"].as_text(), "center");
        EXPECT_TRUE(head["wrap"].as_bool());
    }

    // Rows 3 and 5 plain, row 4 striped; every body cell bordered, the
    // empty cells of the short row included.
    for (std::size_t row = 3; row <= 5; ++row) {
        for (std::size_t col = 1; col <= 6; ++col) {
            SCOPED_TRACE(::testing::Message() << "row " << row << " column " << col);
            const Value& body = style(0, row, col);
            EXPECT_EQ(body["font"].as_text(), "Segoe UI");
            EXPECT_EQ(body["size"].to_double(), 9.0);
            EXPECT_FALSE(body["bold"].as_bool());
            for (const Value& edge : body["edges"].as_list()) EXPECT_EQ(edge, Value("thin"));
            EXPECT_EQ(body["edge_colour"].as_text().substr(2), "B5C1CA");
            EXPECT_EQ(body["vertical"].as_text(), "top");
            EXPECT_TRUE(body["wrap"].as_bool());
            // Striping starts with the second data row, which is sheet row 4 because the caption
            // and the headers take rows 1 and 2.
            if (row == 4) EXPECT_EQ(body["fill_colour"].as_text().substr(2), "F4F7F9");
            else EXPECT_TRUE(body["fill"].is_none());
        }
    }
}

TEST_F(XlsxWorkbook, ColumnWidthsFollowTheLongestPrintedText) {
    // Case 4 characters (a Num counts as its printed "0.13"), Depth 10 ("4.00000000"),
    // Moment 13, Note over 34, Count 5, Remark 6 (the short row's missing cell counts nothing).
    const std::vector<std::pair<std::string, double>> first{{"A", 11}, {"B", 12}, {"C", 15},
                                                           {"D", 36}, {"E", 11}, {"F", 11}};
    for (const auto& [col, width] : first) EXPECT_EQ(sheet(0)["widths"][col].to_double(), width) << col;
    // The caption does not count towards the width: "Pile-Head Loads" has 15 characters and would
    // give 17, while the header "Only" gives 6, raised to the lower bound of 11.
    EXPECT_EQ(sheet(1)["widths"]["A"].to_double(), 11.0);
    EXPECT_EQ(sheet(2)["widths"]["E"].to_double(), 11.0);
}

TEST_F(XlsxWorkbook, SheetViewFilterAndPrintSettings) {
    struct Case {
        std::size_t sheet;
        Value filter;
        const char* orientation;
    };
    // The filter runs from the header row to the last data row, so three data rows end at 2 + 3 =
    // 5. A table without data rows gets no filter.
    const std::vector<Case> cases{{0, "A2:F5", "landscape"}, {1, "A2:A3", "portrait"}, {2, Value(), "portrait"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sheet);
        const Value& s = sheet(c.sheet);
        // The pane frozen at A3 keeps rows 1 and 2 in sight, the same two that are repeated on
        // each printed page.
        EXPECT_EQ(s["freeze"].as_text(), "A3");
        EXPECT_EQ(s["filter"], c.filter);
        EXPECT_EQ(s["print_rows"].as_text(), "$1:$2");
        EXPECT_EQ(s["orientation"].as_text(), c.orientation);
        EXPECT_TRUE(s["fit"].as_bool());
        EXPECT_EQ(s["fit_wide"].as_int(), 1);
        // Zero leaves the number of pages in height open, so a long table is fitted to one page in
        // width only.
        EXPECT_EQ(s["fit_tall"].as_int(), 0);
        EXPECT_FALSE(s["grid"].as_bool());
    }
}

TEST_F(XlsxWorkbook, CoreProperties) {
    EXPECT_EQ(book_["creator"].as_text(), "Kelvara");
    EXPECT_EQ(book_["modified_by"].as_text(), "Kelvara");
    // The title passes through the same cleaning as the cell texts: \x01 is gone and \x0c has
    // become a line break.
    EXPECT_EQ(book_["title"].as_text(), "Pile report\n");
}

TEST_F(XlsxWorkbook, LibreOfficeReadsTheFirstSheetsValues) {
    if (!have_soffice()) GTEST_SKIP() << "LibreOffice is not installed";
    const std::string csv = first_sheet_csv(path_);
    // Values appear as stored, not as the report prints them: 0.125 rather than 0.13, and 4 rather
    // than 4.00000000. The short row still has its last comma for the empty sixth cell, and the
    // text with the line break is quoted.
    EXPECT_EQ(csv,
              "Results,,,,,\n"
              "Case,Depth (m),Moment (kN-m),Note,Count,Remark\n"
              "0.125,2.5,1.5,=SUM(A1:A3),42,#N/A\n"
              "1,,0.1,\"ab\nc\",-7,\n"
              "3,4,5," + FORTY + ",1,y\n");
}

// ---- Workbooks of one kind ------------------------------------------------

TEST(XlsxExport, ReportWithoutTablesGivesThePlaceholderSheet) {
    if (!openpyxl_python()) GTEST_SKIP() << "openpyxl is not installed";
    TempDir dir;
    const fs::path path = dir / "empty.xlsx";
    const Report report{Section{"notes", "Notes", {Paragraph{"Only text"}, Image{"Figure", {}}}}};
    // The result counts tables, not sheets: it is 0 although the workbook holds the placeholder,
    // since an Excel workbook needs at least one sheet. No title is passed, so the default one is
    // expected below.
    EXPECT_EQ(export_xlsx(report, path.string()), 0);
    const Value book = read_with_openpyxl(path);
    ASSERT_EQ(book["sheets"].as_list().size(), 1u);
    EXPECT_EQ(book["sheets"][0]["name"].as_text(), "Empty");
    EXPECT_EQ(book["sheets"][0]["cells"][0][0][1].as_text(), "(no tables in the selected sections)");
    EXPECT_EQ(book["title"].as_text(), "Kelvara Report");
}

TEST(XlsxExport, RealsThatNoSpreadsheetHoldsAreWrittenAsTheirText) {
    if (!openpyxl_python()) GTEST_SKIP() << "openpyxl is not installed";
    TempDir dir;
    const fs::path path = dir / "odd.xlsx";
    const double inf = std::numeric_limits<double>::infinity();
    // A plain double has no printed text of its own and comes out as "inf", while the Num brings
    // its text, the dash, along with the NaN.
    const Report report{Section{"r", "R", {Table{"T", {"a", "b"}, {{inf, Num{std::nan(""), "—"}}}}}}};
    EXPECT_EQ(export_xlsx(report, path.string()), 1);
    const Value book = read_with_openpyxl(path);
    EXPECT_EQ(book["sheets"][0]["cells"][2][0][1].as_text(), "inf");
    EXPECT_EQ(book["sheets"][0]["cells"][2][1][1].as_text(), "—");
}

// ---- What a failed export leaves --------------------------------------------

struct CancelGuard {
    // CANCEL_EVENT is shared by the whole program. The destructor clears it however the block is
    // left, by an exception or by the return inside FAIL, so that later exports are not cancelled
    // too.
    CancelGuard() { kelvara::core::CANCEL_EVENT.set(); }
    ~CancelGuard() { kelvara::core::CANCEL_EVENT.clear(); }
};

// The order of a directory_iterator is unspecified, which does no harm here because the tests
// expect at most one name; a test expecting more would have to sort.
std::vector<std::string> folder_names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
}

TEST(XlsxExport, CancelLeavesTheOldFileWhole) {
    TempDir dir;
    const fs::path path = dir / "report.xlsx";
    write_file(path, "the previous workbook");
    {
        // The event is set before the export starts, so the writer has to notice it by itself
        // while working.
        CancelGuard cancel;
        try {
            export_xlsx(sample_report(), path.string());
            FAIL() << "no ExportCancelled";
        } catch (const kelvara::core::ExportCancelled& e) {
            EXPECT_STREQ(e.what(), "The export was cancelled.");
        }
    }
    EXPECT_EQ(read_file(path), "the previous workbook");
    // A single name shows that no partly written file stays beside the old one.
    EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"report.xlsx"});
}

TEST(XlsxExport, CellTooLongForASpreadsheetReplacesTheOldFileAndIsTold) {
    TempDir dir;
    const fs::path path = dir / "report.xlsx";
    write_file(path, "the previous workbook");
    const Report report{Section{"r", "R", {Table{"T", {"a"}, {{std::string(40000, 'x')}}}}}};
    std::vector<std::string> notes;
    // The last argument receives each note as one line. The 40,000 characters overflow into
    // further columns of the same sheet, so the result is still 1.
    EXPECT_EQ(export_xlsx(report, path.string(), "T", {}, [&](const std::string& l) { notes.push_back(l); }), 1);
    EXPECT_NE(read_file(path), "the previous workbook");
    EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"report.xlsx"});
    EXPECT_EQ(notes.size(), 1u);
}

TEST(XlsxExport, CellTooLongNamesItsSheetRowColumnAndField) {
    // One character over the limit of 32,767, the shortest text that has to be split.
    const std::string too_long(32768, 'x');
    std::string e_acute;
    // Each letter takes two bytes, so the text has 65,534 bytes but exactly 32,767 characters and
    // must give no note.
    for (int i = 0; i < 32767; ++i) e_acute += "\u00e9";
    struct Case {
        const char* what;
        Table table;
        std::string note;  // empty: nothing to tell
    };
    const std::string tail = ": the text has 32,768 characters, more than the 32,767 an Excel cell holds, and "
                             "continues in the cells beside it";
    // Rows are counted as in the sheet: the caption is row 1, the headers row 2, and the second
    // data row therefore row 4. Continuation columns come after the last header, so a table of
    // three columns uses D and E for its two long texts. Only the first long text of a sheet is
    // described, and the others are counted in "So do 1 more".
    const Case cases[] = {
        {"a value of an item table",
         Table{"Project Information", {"Item", "Value"}, {{std::string("Company"), std::string("D")},
                                                          {std::string("Project Title"), too_long}}},
         "Sheet 'Project Information', row 4, column B (Value), field 'Project Title'" + tail +
             " (column C, headed \"(continued)\")."},
        {"a cell of a wider table",
         Table{"Loads", {"Case", "V", "M"}, {{std::int64_t{1}, std::string("a"), std::string("b")},
                                             {std::int64_t{2}, too_long, too_long}}},
         "Sheet 'Loads', row 4, column B (V)" + tail + " (columns D to E, headed \"(continued)\"). So do 1 more "
                                                       "texts of this sheet."},
        {"a header", Table{"H", {"a", too_long}, {}},
         "Sheet 'H', row 2, column B (the header)" + tail + " (column C, headed \"(continued)\")."},
        {"the caption", Table{too_long, {"a"}, {}}, "Sheet '" + std::string(31, 'x') + "', row 1, column A (the caption)" + tail + "."},
        {"at the limit", Table{"T", {"a"}, {{std::string(32767, 'x')}}}, ""},
        {"characters, not bytes", Table{"T", {"a"}, {{e_acute}}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path path = dir / "report.xlsx";
        const Report report{Section{"r", "R", {c.table}}};
        std::vector<std::string> notes;
        EXPECT_EQ(export_xlsx(report, path.string(), "T", {}, [&](const std::string& l) { notes.push_back(l); }), 1);
        // An empty note in the case stands for an empty list, so a needless note fails the test as
        // well as a missing or differently worded one.
        EXPECT_EQ(notes, c.note.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.note});
        EXPECT_TRUE(fs::exists(path));
    }
}

TEST(XlsxExport, SuccessReplacesAnOlderFile) {
    if (!openpyxl_python()) GTEST_SKIP() << "openpyxl is not installed";
    TempDir dir;
    const fs::path path = dir / "report.xlsx";
    write_file(path, "the previous workbook");
    EXPECT_EQ(export_xlsx(sample_report(), path.string()), 3);
    // Reading the file again proves that a complete workbook took the place of the old text, not
    // merely that the bytes changed.
    EXPECT_EQ(read_with_openpyxl(path)["sheets"].as_list().size(), 3u);
    EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"report.xlsx"});
}

TEST(XlsxExport, FolderThatCannotHoldTheFileIsAFileError) {
    TempDir dir;
    write_file(dir / "plain file", "not a folder");
    // The parent folder is missing in the first round and a regular file in the second; both must
    // end in the same kind of error.
    for (const char* folder : {"no such folder", "plain file"}) {
        SCOPED_TRACE(folder);
        try {
            export_xlsx(sample_report(), (dir / folder / "report.xlsx").string());
            // ADD_FAILURE does not return as FAIL would, so the second folder is still tried.
            ADD_FAILURE() << "no error";
        } catch (const kelvara::core::Error& e) {
            EXPECT_TRUE(e.is_kind("OSError")) << e.describe();
        }
    }
    // The export must not create the missing folder, so the plain file remains the only entry.
    EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"plain file"});
}

TEST(XlsxExport, UnwritableFolderIsAPermissionError) {
    TempDir dir;
    const fs::path locked = dir / "locked";
    fs::create_directory(locked);
    {
        const kelvara::testing::ReadOnlyFolder read_only(locked);
        // The helper gives a reason when the folder cannot be made read-only here; the test is
        // then skipped, since the export would have nothing to fail on.
        if (!read_only.unavailable().empty()) GTEST_SKIP() << read_only.unavailable();
        try {
            export_xlsx(sample_report(), (locked / "report.xlsx").string());
            ADD_FAILURE() << "no error";
        } catch (const kelvara::core::Error& e) {
            EXPECT_TRUE(e.is_kind("PermissionError")) << e.describe();
        }
    }
    // The check comes after the guard's block has ended and finds that the refused export left
    // nothing in the folder.
    EXPECT_TRUE(folder_names(locked).empty());
}

}  // namespace
