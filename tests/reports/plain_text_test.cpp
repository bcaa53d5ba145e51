// The report as plain text: table layout, report layout and the input echo,
// on hand-made reports and on sections injected through the seams.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "reports/text/plain_text.h"

namespace kelvara::reports {
namespace {

using Headers = std::vector<std::string>;
using TableRows = std::vector<Row>;

// Six characters over the default column cap of 44, so a cell or header made of it shows the cut.
const std::string FIFTY(50, 'a');

// A blank line follows each block and another each section, so two stand between the table and AB;
// at the end the surplus is trimmed to one newline. The first column is as wide as its longest
// cell, 27 characters, and two gutter blanks follow.
TEST(PlainText, RendersTheWorkedExample) {
    const Report report = {
        {"example", "Example",
         {Paragraph{"First paragraph."},
          Table{"Demo table",
                {"Item", "Value", "Note"},
                {{std::string("Width"), std::string("0.60"), std::monostate{}},
                 {std::string("Length of the embedded part"), std::string("12.5"), std::string("x")},
                 {std::string("Extra"), std::string("1"), std::string(""), std::string("fourth")}}}}},
        {"ab", "Ab", {Table{"", {"K"}, {}}}},
    };
    EXPECT_EQ(report_to_text(report),
              "EXAMPLE\n"
              "=======\n"
              "First paragraph.\n"
              "\n"
              "[ Demo table ]\n"
              "Item                         Value  Note\n"
              "---------------------------  -----  ----\n"
              "Width                        0.60\n"
              "Length of the embedded part  12.5   x\n"
              "Extra                        1\n"
              "\n"
              "\n"
              "AB\n"
              "===\n"
              "K\n"
              "-\n");
}

// One call with the default cap. The expected text has no newline after its last line, because
// format_table puts newlines between lines only.
struct TableCase {
    const char* name;
    Headers headers;
    TableRows rows;
    std::string expected;
};

// A column is as wide as its longest header or cell, at most 44. In the number case "0,1235" makes
// the first column 6 wide, so "Num" gets 3 blanks of padding and 2 of gutter before "Int".
TEST(PlainText, LaysOutTables) {
    // A table without headers still gives a header, a rule and a row, all empty, hence two
    // newlines. In the accented case the widest cell has 4 characters in 8 bytes and the rule has
    // 4 dashes.
    const std::vector<TableCase> cases = {
        {"no rows: header and rule only", {"A", "Bb"}, {}, "A  Bb\n-  --"},
        {"absent and empty cells keep the header width",
         {"Name", "Col"},
         {{std::string("x"), std::monostate{}}, {std::string("y"), std::string("")}},
         "Name  Col\n----  ---\nx\ny"},
        {"empty last column: rule keeps the gutter, other lines are trimmed",
         {"A", ""},
         {{std::string("1"), std::monostate{}}},
         "A\n-  \n1"},
        {"empty middle column is only its gutters",
         {"A", "", "B"},
         {{std::string("1"), std::string(""), std::string("2")}},
         "A    B\n-    -\n1    2"},
        {"a 50-character cell is cut to 44", {"H"}, {{FIFTY}}, "H\n" + std::string(44, '-') + "\n" + std::string(44, 'a')},
        {"a header beyond 44 is cut too", {FIFTY}, {}, std::string(44, 'a') + "\n" + std::string(44, '-')},
        {"short row gets empty cells without trailing blanks",
         {"A", "B", "C"},
         {{std::string("1")}},
         "A  B  C\n-  -  -\n1"},
        {"long row loses the extra cells and they take no width",
         {"A"},
         {{std::string("1"), std::string("a long extra cell")}},
         "A\n-\n1"},
        {"number cells print their text, whole and real numbers their shortest form",
         {"Num", "Int", "Real"},
         {{Num{0.123456789, "0,1235"}, std::int64_t{-42}, 0.1}},
         "Num     Int  Real\n------  ---  ----\n0,1235  -42  0.1"},
        {"numbers are left-aligned", {"Value"}, {{std::string("1")}, {std::string("1000")}},
         "Value\n-----\n1\n1000"},
        {"widths count characters, not bytes",
         {"\u00c9t\u00e9", "B"},
         {{std::string("\u03b1\u03b2\u03b3\u03b4"), std::string("x")}},
         "\u00c9t\u00e9   B\n----  -\n\u03b1\u03b2\u03b3\u03b4  x"},
        {"no headers: no columns", {}, {{std::string("x")}}, "\n\n"},
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(format_table(c.headers, c.rows), c.expected);
    }
}

TEST(PlainText, CapIsAnArgument) {
    // The cap cuts header and cell alike, and the rule follows the cut width.
    EXPECT_EQ(format_table({"Header"}, {{std::string("abcdefgh")}}, 3), "Hea\n---\nabc");
}

struct ReportCase {
    const char* name;
    Report report;
    std::string expected;
};

// The rule under a title has one sign per character of the title as given, but at least three.
// "Straße" has 6 characters and gets 6 signs, although it prints as the 7 letters of STRASSE.
TEST(PlainText, LaysOutReports) {
    const Table titled{"T", {"K"}, {{std::int64_t{1}}}};
    const std::vector<ReportCase> cases = {
        {"empty report", {}, "\n"},
        {"section without blocks, then another",
         {{"a", "First", {}}, {"b", "Second", {Paragraph{"p"}}}},
         "FIRST\n=====\n\nSECOND\n======\np\n"},
        {"section without blocks last: its blank line is trimmed", {{"a", "Only", {}}}, "ONLY\n====\n"},
        {"one- and two-character titles get three", {{"a", "x", {}}, {"b", "Ab", {}}}, "X\n===\n\nAB\n===\n"},
        {"sub-headings and images leave no trace",
         {{"a", "Title", {Heading{"h"}, Paragraph{"p"}, Image{"cap", {1, 2}}, Paragraph{"q"}}}},
         "TITLE\n=====\np\n\nq\n"},
        {"paragraph line breaks stay as they are",
         {{"a", "Title", {Paragraph{"line 1\n  line 2"}}}},
         "TITLE\n=====\nline 1\n  line 2\n"},
        {"titled and untitled tables",
         {{"a", "Tables", {titled, Table{"", {"K"}, {}}}}},
         "TABLES\n======\n[ T ]\nK\n-\n1\n\nK\n-\n"},
        {"the rule counts the title before upper-casing",
         {{"a", "Stra\u00dfe", {}}},
         "STRASSE\n======\n"},
        {"upper-casing beyond ASCII",
         {{"a", "Caf\u00e9 \u03b1\u03b2 \u0434\u0430 \ufb01", {}}},
         "CAF\u00c9 \u0391\u0392 \u0414\u0410 FI\n============\n"},
        {"trailing blanks of the last paragraph are trimmed too",
         {{"a", "Title", {Paragraph{"text   "}}}},
         "TITLE\n=====\ntext\n"},
    };
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(report_to_text(c.report), c.expected);
    }
}

// Every section answers one paragraph holding its key.
ReportSeams stub_seams() {
    ReportSeams seams;
    // Stubs each listed section, not just the input ones, so a section picked by mistake would
    // show up as extra text.
    for (const ReportSectionInfo& s : report_sections()) {
        // An owned copy, captured by value below, because the builder runs after this loop
        // iteration has ended.
        const std::string key(s.key);
        seams.sections[key] = [key](const BuildContext& ctx) {
            // Checked while the builder runs: a context that carries results fails here even if
            // the text comes out right.
            EXPECT_FALSE(ctx.has_results());
            return std::vector<Block>{Paragraph{key}};
        };
    }
    return seams;
}

TEST(PlainText, InputTextHoldsTheFiveInputSectionsInReportOrder) {
    EXPECT_EQ(input_text(core::Project{}, stub_seams()),
              "PROJECT INFORMATION\n===================\nproject\n\n\n"
              "PROGRAM OPTIONS & SETTINGS\n==========================\noptions\n\n\n"
              "PILE SECTIONS\n=============\nsections\n\n\n"
              "SOIL MATERIALS & LAYERS\n=======================\nsoils\n\n\n"
              "LOADING\n=======\nloads\n");
}

// The sections before the soils build normally; the failure of a later one must still end the call
// and not be skipped.
TEST(PlainText, InputTextPassesBuildFailuresOn) {
    ReportSeams seams = stub_seams();
    // The return type is written out because a body that only throws would be deduced as returning
    // void.
    seams.sections["soils"] = [](const BuildContext&) -> std::optional<std::vector<Block>> {
        throw std::runtime_error("soil failure");
    };
    EXPECT_THROW(
        {
            try {
                input_text(core::Project{}, seams);
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "soil failure");
                // Rethrown so that the surrounding EXPECT_THROW still sees the exception and can
                // check its type.
                throw;
            }
        },
        std::runtime_error);
}

}  // namespace
}  // namespace kelvara::reports
