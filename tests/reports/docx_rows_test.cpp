// Word table rows as python-docx reads them: a row that fits on a page is
// kept whole, one taller than a page may break (Word cuts off a row kept
// whole that does not fit), and the header row repeats on every page.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kelvara::reports
