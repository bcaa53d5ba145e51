// The Word report of a real example read by independent readers: python-docx
// must find the title, the numbered headings in order and every table cell
// as the report model prints it; LibreOffice must convert the document and
// show the headings, figure captions and page numbers. A document either
// reader rejects is a failure; the tests skip only when a reader is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "api/session/session.h"
#include "docx_test_util.h"
#include "reports/common/export_common.h"
#include "reports/content/build_report.h"
#include "reports/content/report_plan.h"
#include "reports/docx/docx_writer.h"

namespace kelvara::reports {
namespace {

using reports::testing::make_png;
using reports::testing::run_command;
using reports::testing::ScratchFolder;

// The soft-clay example's whole report after a run, with a figure section.
const Report& docx_readers_example_report() {
    static const Report report = [] {
        api::Session s;
        s.open(std::string(KELVARA_TEST_DATA) + "/../../examples/soft_clay_pile.kelv");
        s.run();
        ReportSeams seams;
        seams.decimal_point = ".";
        const api::SessionResults& r = s.results();
        const SpecialResults special(r.special.begin(), r.special.end());
        Report built = build_report(s.project(), &*r.load_cases, &*r.model, std::nullopt, 10, false, &special,
                                    nullptr, seams);
        built.push_back({"figures", "Figures", {Image{"Pile & soil model", make_png(600, 400)}}});
        return built;
    }();
    return report;
}

// Text as one line: backslash, line feed, tab and carriage return escaped.
std::string one_line(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// What a reader must find: the properties, the headings in order, then
// every table row (the cover table first, then the report tables, each
// header row first and every row as wide as its headers).
std::vector<std::string> expected_reading(const Report& report, const std::string& title) {
    std::vector<std::string> out = {"title\t" + one_line(title), "author\tKelvara"};
    const ReportPlan plan = plan_report(report);
    for (const NumberedSection& s : plan.body) {
        out.push_back("Heading 1\t" + one_line(s.number + ". " + s.title));
        for (const SubHeading& sub : s.subs) out.push_back("Heading 2\t" + one_line(sub.number + " " + sub.title));
    }
    int table_no = 0;
    auto row_line = [&](const std::vector<std::string>& cells) {
        std::string line = "row\t" + std::to_string(table_no);
        for (const std::string& c : cells) line += "\t" + one_line(c);
        out.push_back(line);
    };
    for (const CoverRow& r : cover_meta(plan.cover_rows, title)) row_line({r.first, r.second});
    for (const NumberedSection& s : plan.body)
        for (const Block& b : *s.blocks) {
            const auto* t = std::get_if<Table>(&b);
            if (t == nullptr || t->headers.empty()) continue;
            ++table_no;
            row_line(t->headers);
            for (const Row& r : t->rows) {
                std::vector<std::string> cells;
                for (std::size_t c = 0; c < t->headers.size(); ++c) cells.push_back(c < r.size() ? cell_text(r[c]) : "");
                row_line(cells);
            }
        }
    return out;
}

constexpr const char* READ_WITH_PYTHON_DOCX = R"PY(
import sys, docx
d = docx.Document(sys.argv[1])
esc = lambda s: s.replace('\\', '\\\\').replace('\n', '\\n').replace('\t', '\\t').replace('\r', '\\r')
out = ['title\t' + esc(d.core_properties.title), 'author\t' + esc(d.core_properties.author)]
for p in d.paragraphs:
    if p.style.name in ('Heading 1', 'Heading 2'):
        out.append(p.style.name + '\t' + esc(p.text))
for i, t in enumerate(d.tables):
    for r in t.rows:
        out.append('row\t%d\t' % i + '\t'.join(esc(c.text) for c in r.cells))
sys.stdout.write('\n'.join(out) + '\n')
)PY";

class DocxReaders : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new ScratchFolder;
        path = folder->file("soft clay report.docx");
        export_docx(docx_readers_example_report(), path, title);
    }
    static void TearDownTestSuite() { delete folder; }

    static inline ScratchFolder* folder = nullptr;
    static inline std::string path;
    static inline const std::string title = "Soft clay pile";
};

TEST_F(DocxReaders, PythonDocxReadsTitleHeadingsAndEveryCell) {
    const auto python = reports::testing::python_with_docx();
    if (!python) GTEST_SKIP() << "python-docx is not installed";
    const std::string script = folder->file("read.py");
    std::ofstream(script) << READ_WITH_PYTHON_DOCX;
    const auto [status, output] = run_command(*python + " '" + script + "' '" + path + "'");
    ASSERT_EQ(status, 0) << output;
    const std::vector<std::string> got = lines_of(output);
    const std::vector<std::string> want = expected_reading(docx_readers_example_report(), title);
    ASSERT_GT(want.size(), 50u) << "the example report holds its tables";
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) ASSERT_EQ(got[i], want[i]) << "line " << i;
}

// Text with every run of white space made one blank.
std::string collapsed(const std::string& text) {
    std::string out;
    bool blank = false;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f') {
            blank = true;
            continue;
        }
        if (blank && !out.empty()) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

TEST_F(DocxReaders, LibreOfficeConvertsItAndShowsHeadingsCaptionsAndPageNumbers) {
    if (run_command("command -v soffice").first != 0) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    if (run_command("command -v pdftotext").first != 0) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const std::string profile = folder->file("lo-profile");
    const auto [status, output] =
        run_command("timeout 300 soffice --headless -env:UserInstallation=file://" + profile +
                    " --convert-to pdf --outdir '" + folder->path() + "' '" + path + "'");
    const std::string pdf = folder->file("soft clay report.pdf");
    ASSERT_EQ(status, 0) << output;
    ASSERT_TRUE(std::filesystem::exists(pdf)) << output;
    const auto [text_status, text] = run_command("pdftotext '" + pdf + "' -");
    ASSERT_EQ(text_status, 0) << text;
    const std::string shown = collapsed(text);
    for (const char* fixed : {"LATERALLY LOADED PILE ANALYSIS", "ANALYSIS REPORT", "Table of Contents",
                              "Figure 1. Pile & soil model", "Kelvara Engineering Report | Page 3"})
        EXPECT_NE(shown.find(fixed), std::string::npos) << fixed;
    for (const NumberedSection& s : plan_report(docx_readers_example_report()).body)
        EXPECT_NE(shown.find(collapsed(s.number + ". " + s.title)), std::string::npos) << s.title;
}

}  // namespace
}  // namespace kelvara::reports
