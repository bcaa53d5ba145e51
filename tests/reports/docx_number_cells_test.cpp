// Numbers in the Word report's tables stay on one line: a break after the
// minus sign would show a negative value as a lone sign above its digits.
// The markup marks number cells not to wrap (Word) and makes their columns
// wide enough (LibreOffice, which has no such mark); the example reports,
// converted by LibreOffice and read back with pdftotext, show every number
// of their tables whole.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "api/session/session.h"
#include "docx_test_util.h"
#include "reports/common/export_common.h"
#include "reports/content/build_report.h"
#include "reports/docx/docx_parts.h"
#include "reports/docx/docx_writer.h"

namespace kelvara::reports {
namespace {

using detail::docx::Align;
using testing::count_of;
using testing::run_command;
using testing::ScratchFolder;

long long sum(const std::vector<long long>& w) {
    long long s = 0;
    for (long long x : w) s += x;
    return s;
}

TEST(DocxNumberCells, NumberCellsDoNotWrapAndTextCellsDo) {
    // The first row holds each kind of number a cell can have (printed number, integer, plain
    // double) next to a text. The second row is two cells short.
    const std::vector<Row> rows = {{Num{-0.00182095, "-0.00182095"}, std::string("soft clay"), std::int64_t{7}, 2.5},
                                   {Num{1.0, "1"}, std::string("sand")}};
    const std::string m = detail::docx::data_rows(rows, 4, {Align::Right, Align::Left, Align::Right, Align::Right},
                                                  7.6, {2000, 2000, 2000, 2000});
    // Three numbers in the first row and one in the second; neither the texts nor the two missing
    // cells carry the mark.
    EXPECT_EQ(count_of(m, "<w:noWrap/>"), 4u) << m;
    // Cell properties in schema order: width, shading, no wrap, alignment.
    EXPECT_NE(m.find("<w:tcPr><w:tcW w:type=\"dxa\" w:w=\"2000\"/><w:noWrap/><w:vAlign w:val=\"center\"/></w:tcPr>"
                     "<w:p><w:pPr><w:spacing w:after=\"0\"/><w:jc w:val=\"right\"/></w:pPr><w:r><w:rPr>"
                     "<w:rFonts w:ascii=\"Segoe UI\" w:hAnsi=\"Segoe UI\"/><w:sz w:val=\"15\"/></w:rPr>"
                     "<w:t>-0.00182095</w:t>"),
              std::string::npos)
        << m;
    // The number in the striped second row, where the shading has to come between the width and
    // the wrap mark.
    EXPECT_NE(m.find("<w:tcW w:type=\"dxa\" w:w=\"2000\"/><w:shd w:fill=\"F4F7F9\"/><w:noWrap/>"
                     "<w:vAlign w:val=\"center\"/>"),
              std::string::npos)
        << m;
    EXPECT_NE(m.find("<w:tcPr><w:tcW w:type=\"dxa\" w:w=\"2000\"/><w:vAlign w:val=\"center\"/></w:tcPr>"
                     "<w:p><w:pPr><w:spacing w:after=\"0\"/><w:jc w:val=\"left\"/></w:pPr><w:r><w:rPr>"
                     "<w:rFonts w:ascii=\"Segoe UI\" w:hAnsi=\"Segoe UI\"/><w:sz w:val=\"15\"/></w:rPr>"
                     "<w:t>soft clay</w:t>"),
              std::string::npos)
        << "a text cell may wrap";
}

TEST(DocxNumberCells, ColumnsAreAsWideAsTheirWidestNumber) {
    using detail::docx::column_widths;
    using detail::docx::text_width_twips;
    // 10086 / 10 is 1008.6, rounded to 1009 twips.
    const long long even10 = detail::docx::column_width_twips(10);
    const std::string wide = "-2.92573e-09";
    // Measured at the data size passed to column_widths below, so that the comparison uses the
    // same scale as the layout.
    const long long wide_twips = text_width_twips(wide, 6.8);
    ASSERT_GT(wide_twips, even10) << "the case needs a number wider than an even share";

    struct Case {
        const char* what;
        Table table;
        std::vector<std::size_t> number_columns;  // those that must hold `wide`
        // False only where the numbers alone need more than the page: ten columns, each wider than
        // an even share.
        bool keeps_the_page_width;
    };
    // One-letter headers ask for almost nothing, so in the cases that use them the numbers decide
    // the widths.
    std::vector<std::string> ten_headers(10, "h");
    Row all_short(10, Cell{Num{1.5, "1.5"}});
    Row four_wide = all_short;
    // Four columns need more than their share while the other six hold a short 1.5 and can give
    // some up.
    for (std::size_t c : {1u, 3u, 5u, 7u}) four_wide[c] = Num{-2.92573e-09, wide};
    Row all_wide(10, Cell{Num{-2.92573e-09, wide}});
    // Headers of 24 letters without a place to break compete with the numbers for the same width;
    // the numbers must win, even if a header then breaks.
    std::vector<std::string> long_words(10, "Pneumonoultramicroscopic");
    const Case cases[] = {
        {"numbers that fit keep the even widths", Table{"", ten_headers, {all_short}}, {}, true},
        {"wide numbers widen their columns", Table{"", ten_headers, {all_short, four_wide}}, {1, 3, 5, 7}, true},
        {"numbers before words when not all fit", Table{"", long_words, {four_wide}}, {1, 3, 5, 7}, true},
        {"numbers wider than the page widen the table",
         Table{"", ten_headers, {all_wide, all_wide}}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The header size comes first, then the data size.
        const std::vector<long long> w = column_widths(c.table, 7.5, 6.8);
        ASSERT_EQ(w.size(), 10u);
        if (c.keeps_the_page_width) {
            // The limit is ten rounded shares, 10090 twips, and not the exact writing width of
            // 10086, since even widths already add up to the larger sum.
            EXPECT_LE(sum(w), even10 * 10);
        }
        if (c.number_columns.empty()) {
            // Columns that need nothing extra must not move at all, so the widths are compared
            // exactly.
            EXPECT_EQ(w, std::vector<long long>(10, even10));
        }
        for (std::size_t col : c.number_columns) EXPECT_GE(w[col], wide_twips) << "column " << col;
    }
    // A word that fits with the rest keeps its column from breaking it.
    const Table words{"", {"Combination", "y", "z"}, {{std::string("converged"), Num{1, "1"}, Num{2, "2"}}}};
    // Measured in bold at the header size, because that is how a header cell is set; in regular
    // type the word would come out narrower and the check weaker.
    EXPECT_GE(column_widths(words, 8.5, 8.2)[0], text_width_twips("Combination", 8.5, true));
}

// The report of an example after a run, as the export writes it.
Report example_report(const std::string& name) {
    api::Session s;
    s.open(std::string(KELVARA_TEST_DATA) + "/../../examples/" + name + ".kelv");
    // The run has to come before the results are read: the load cases and the model are
    // dereferenced below, which is valid only once they hold a value.
    s.run();
    ReportSeams seams;
    // A fixed separator keeps the printed numbers the same on every machine.
    seams.decimal_point = ".";
    const api::SessionResults& r = s.results();
    const SpecialResults special(r.special.begin(), r.special.end());
    // All sections, a print increment of 10 and no findings. The pointers lead into the session's
    // results, which live until this function returns, and thus through the whole build.
    return build_report(s.project(), &*r.load_cases, &*r.model, std::nullopt, 10, false, &special, nullptr, seams);
}

// The printed texts of the number cells of every table, counted.
std::map<std::string, std::size_t> number_texts(const Report& report) {
    // Counts instead of a plain set: a number that stands in three cells has to be found three
    // times.
    std::map<std::string, std::size_t> out;
    // Cells beyond the headers are passed over because the writer drops them, so they could not be
    // found in the PDF. Whatever is neither text nor empty counts as a number.
    for (const Section& section : report)
        for (const Block& block : section.blocks)
            if (const auto* t = std::get_if<Table>(&block))
                for (const Row& row : t->rows)
                    for (std::size_t c = 0; c < row.size() && c < t->headers.size(); ++c)
                        if (!std::holds_alternative<std::string>(row[c]) &&
                            !std::holds_alternative<std::monostate>(row[c]))
                            ++out[cell_text(row[c])];
    return out;
}

std::map<std::string, std::size_t> words_of(const std::string& text) {
    std::map<std::string, std::size_t> out;
    std::istringstream in(text);
    // Splits at white space alone, so -0.5 broken after its sign gives the two words "-" and
    // "0.5".
    for (std::string word; in >> word;) ++out[word];
    return out;
}

TEST(DocxNumberCells, LibreOfficeShowsEveryNumberOfTheExamplesWhole) {
    // Without the tool the test is skipped, not failed, and nothing below runs.
    if (run_command("command -v soffice").first != 0) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    if (run_command("command -v pdftotext").first != 0) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const std::vector<std::string> examples = {"soft_clay_pile", "layered_sand_clay", "rc_pile_nonlinear",
                                               "lrfd_pipe", "special_analyses"};
    ScratchFolder folder;
    std::map<std::string, std::map<std::string, std::size_t>> expected;
    std::string files;
    for (const std::string& name : examples) {
        const Report report = example_report(name);
        // Taken from the same report that is exported next, so the PDF is compared with the cells
        // themselves and not with markup read back.
        expected[name] = number_texts(report);
        // With no numbers expected, the loop at the end would check nothing and still pass.
        ASSERT_FALSE(expected[name].empty()) << name;
        export_docx(report, folder.file(name + ".docx"), name);
        files += " '" + folder.file(name + ".docx") + "'";
    }
    // One call converts all the reports. The profile in the scratch folder keeps it apart from a
    // LibreOffice already running under the user's own profile, which could otherwise take over
    // the call. The time limit turns a hang into a failing status.
    const auto [status, output] =
        run_command("timeout 600 soffice --headless -env:UserInstallation=file://" + folder.file("lo-profile") +
                    " --convert-to pdf --outdir '" + folder.path() + "'" + files);
    ASSERT_EQ(status, 0) << output;
    for (const std::string& name : examples) {
        SCOPED_TRACE(name);
        // The layout option keeps the cells of a table row side by side on one line; the closing
        // dash sends the text to standard output.
        const auto [text_status, text] = run_command("pdftotext -layout '" + folder.file(name + ".pdf") + "' -");
        ASSERT_EQ(text_status, 0) << text;
        // A number broken across lines shows as two words, neither of them
        // the number: each number cell must be found as a whole word.
        const std::map<std::string, std::size_t> shown = words_of(text);
        std::size_t broken = 0;
        for (const auto& [number, cells] : expected[name]) {
            const auto it = shown.find(number);
            const std::size_t found = it == shown.end() ? 0 : it->second;
            // More finds than cells are fine, since a number may also stand in running text. The
            // counter is raised only for numbers that fall short, and only the first five are
            // printed: with twelve broken numbers there are five messages and a count of 12.
            if (found < cells && broken++ < 5) ADD_FAILURE() << number << ": " << found << " of " << cells << " whole";
        }
        EXPECT_EQ(broken, 0u);
        // Catches a split the counts can miss, when the same number also stands whole in running
        // text and makes up for the broken cell.
        EXPECT_EQ(shown.count("-"), 0u) << "a lone minus sign";
    }
}

}  // namespace
}  // namespace kelvara::reports
