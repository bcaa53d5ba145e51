// Word table rows as python-docx reads them: a row that fits on a page is
// kept whole, one taller than a page may break (Word cuts off a row kept
// whole that does not fit), and the header row repeats on every page.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "reports/docx/docx_writer.h"
#include "docx_test_util.h"

namespace kelvara::reports {
namespace {

using reports::testing::python_with_docx;
using reports::testing::run_command;
using reports::testing::ScratchFolder;

constexpr const char* READ_ROWS = R"PY(
import sys, docx
from docx.oxml.ns import qn
d = docx.Document(sys.argv[1])
t = max(d.tables, key=lambda t: len(t.rows))
for r in t.rows:
        pr = r._tr.trPr
        whole = pr is not None and pr.find(qn("w:cantSplit")) is not None
        header = pr is not None and pr.find(qn("w:tblHeader")) is not None
        sys.stdout.write(("whole " if whole else "split ") + ("header" if header else "data") + "\n")
)PY";

TEST(DocxRows, RowsThatFitAPageAreKeptWholeAndTheHeaderRepeats) {
    const auto python = python_with_docx();
    if (!python) GTEST_SKIP() << "python-docx is not installed";
    // Sixty soils of long names, two rows each of several lines, and one
    // row whose text fills pages.
    std::vector<Row> rows;
    for (int i = 1; i <= 60; ++i) {
        std::string name = "Soil " + std::to_string(i) + " —";
        for (int w = 0; w < 40; ++w) name += " weathered silty clay with gravel";
        rows.push_back({name, Num{1.5 * i, "1.5"}, std::string("Soft clay\nsecond line\nthird line")});
        rows.push_back({name + " (lower)", Num{2.0 * i, "2.0"}, std::string("Stiff clay")});
    }
    std::string long_text;
    while (long_text.size() < 100000) long_text += "a note that runs on and on ";
    rows.push_back({long_text, Num{1.0, "1"}, std::string("x")});
    const Report report{
        Section{"project", "Project", {Table{"", {"Item", "Value"}, {{std::string("Project Title"), std::string("T")}}}}},
        Section{"soils", "Soil Materials", {Table{"Soils", {"Name", "Unit weight", "Model"}, rows}}}};
    const ScratchFolder folder;
    const std::string path = folder.file("rows.docx");
    export_docx(report, path, "Rows");
    std::ofstream(folder.file("rows.py")) << READ_ROWS;
    const auto [code, out] = run_command(*python + " " + folder.file("rows.py") + " " + path);
    ASSERT_EQ(code, 0) << out;
    std::vector<std::string> want{"whole header"};
    for (int i = 0; i < 120; ++i) want.push_back("whole data");
    want.push_back("split data");
    std::vector<std::string> got;
    std::size_t at = 0;
    for (std::size_t end; (end = out.find('\n', at)) != std::string::npos; at = end + 1)
        got.push_back(out.substr(at, end - at));
    EXPECT_EQ(got, want);
}

// Six information fields of some 1,900 characters each fill most of a page
// apiece: each is kept whole, and LibreOffice prints each on one page; a
// field longer than a page may break.
TEST(DocxRows, CoverRowsThatFitAPageAreKeptWhole) {
    const auto python = python_with_docx();
    if (!python) GTEST_SKIP() << "python-docx is not installed";
    std::vector<Row> info{{std::string("Project Title"), std::string("Cover")}};
    for (int k = 1; k <= 6; ++k) {
        std::string text = "Begin" + std::to_string(k);
        while (text.size() < 1890) text += " boring clay layer " + std::to_string(text.size());
        info.push_back({"Field " + std::to_string(k), text + " End" + std::to_string(k)});
    }
    std::string long_text;
    while (long_text.size() < 20000) long_text += "a note that runs on and on ";
    info.push_back({std::string("Remarks"), long_text});
    const Report report{Section{"project", "Project", {Table{"", {"Item", "Value"}, info}}},
                        Section{"soils", "Soil Materials", {Paragraph{"Soils follow."}}}};
    const ScratchFolder folder;
    const std::string path = folder.file("cover.docx");
    export_docx(report, path, "Cover");
    std::ofstream(folder.file("rows.py")) << R"PY(
import sys, docx
from docx.oxml.ns import qn
for r in docx.Document(sys.argv[1]).tables[0].rows:
    pr = r._tr.trPr
    sys.stdout.write("whole\n" if pr is not None and pr.find(qn("w:cantSplit")) is not None else "split\n")
)PY";
    const auto [code, out] = run_command(*python + " " + folder.file("rows.py") + " " + path);
    ASSERT_EQ(code, 0) << out;
    EXPECT_EQ(out, "whole\nwhole\nwhole\nwhole\nwhole\nwhole\nsplit\n");
    if (run_command("command -v soffice").first != 0) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    if (run_command("command -v pdftotext").first != 0) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const auto [status, output] =
        run_command("timeout 300 soffice --headless -env:UserInstallation=file://" + folder.file("profile") +
                    " --convert-to pdf --outdir '" + folder.path() + "' '" + path + "'");
    ASSERT_EQ(status, 0) << output;
    const auto [text_status, text] = run_command("pdftotext '" + folder.file("cover.pdf") + "' -");
    ASSERT_EQ(text_status, 0) << text;
    // The page each field begins and ends on, pages parted by form feeds.
    const auto page_of = [&text = text](const std::string& word) {
        const std::size_t at = text.find(word);
        return at == std::string::npos ? -1 : static_cast<int>(std::count(text.begin(), text.begin() + at, '\f'));
    };
    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE("field " + std::to_string(k));
        ASSERT_GE(page_of("Begin" + std::to_string(k)), 0);
        EXPECT_EQ(page_of("Begin" + std::to_string(k)), page_of("End" + std::to_string(k)));
    }
}

}  // namespace
}  // namespace kelvara::reports
