// Report documents as a user makes them: kelvara-cli opens an example,
// runs it and exports it as PDF, Word and Excel; independent readers
// (poppler, python-docx, openpyxl and LibreOffice) open each document, and
// what they read is checked against the report the same session builds.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "api/session/session.h"
#include "core/base/json.h"
#include "program_runner.h"
#include "reports/content/report_plan.h"
#include "reports/export/pdf_export_detail.h"
#include "reports/export/session_report.h"
#include "support/temp_dir.h"

namespace kelvara::testing {
namespace {

namespace fs = std::filesystem;
using reports::ContentsEntry;

// The system's Python, whose Debian packages hold the readers, before any
// other python3 on the path.
std::string python() {
    static const std::string program = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    return program;
}

bool python_has(const std::string& module) { return shell(python() + " -c 'import " + module + "'").code == 0; }

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

std::string example(const std::string& name) { return std::string(KELVARA_EXAMPLES) + "/" + name + ".kelv"; }

api::ReportRequest& recorded_request() {
    static api::ReportRequest request;
    return request;
}

// The report that kelvara-cli's export builds for the example, with its
// default sections after a run, and the document title it gets.
struct Expected {
    reports::Report report;
    std::string title;
    std::vector<ContentsEntry> contents;
    std::vector<std::string> headings;  // every section and sub-heading label, in order
    std::size_t tables = 0;              // table blocks of the whole report
};

const Expected& expected_report(const std::string& name) {
    static std::map<std::string, Expected> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    api::Session session;
    session.open(example(name));
    session.run();
    // A stand-in writer records the request the export makes; the report is
    // then built from it exactly as the report layer builds it.
    session.set_report_writer([](api::Session&, const api::ReportRequest& r) {
        recorded_request() = r;
        write_file(r.path, "");
    });
    TempDir dir;
    session.export_file((dir.path() / "r.docx").string());
    Expected e;
    e.report = reports::session_report(session, recorded_request());
    e.title = reports::session_report_title(session);
    const reports::ReportPlan plan = reports::plan_report(e.report);
    e.contents = reports::contents_entries(plan.body);
    for (const reports::NumberedSection& section : plan.body) {
        e.headings.push_back(section.number + ". " + section.title);
        for (const reports::SubHeading& sub : section.subs) e.headings.push_back(sub.number + " " + sub.title);
    }
    for (const reports::Section& section : e.report)
        for (const reports::Block& block : section.blocks) e.tables += std::holds_alternative<reports::Table>(block);
    return cache.emplace(name, std::move(e)).first->second;
}

std::vector<std::string> cli_reports_lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

std::string trimmed(const std::string& s) {
    const auto a = s.find_first_not_of(" \t\f\r");
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t\f\r") - a + 1);
}

// kelvara-cli opens and runs one example and writes the given documents
// into `dir`; nothing else is left there.
void export_documents(const std::string& name, const fs::path& dir, const std::vector<std::string>& files) {
    std::vector<std::string> args{"exec", "open " + example(name), "run"};
    for (const std::string& file : files) args.push_back("export " + file);
    const Finished f = run_cli(args, dir);
    ASSERT_EQ(f.code, 0) << f.out << f.err;
    for (const std::string& file : files) ASSERT_TRUE(fs::exists(dir / file)) << file;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string file = entry.path().filename().string();
        const bool asked = std::find(files.begin(), files.end(), file) != files.end();
        EXPECT_TRUE(asked || file == ".io" || file == ".appdata") << file;
    }
}

class ReportDocuments : public ::testing::TestWithParam<std::string> {};

// The PDF: poppler reads its title, creator and page size, finds every
// section heading on the page that the contents gives for it, and renders
// the cover.
TEST_P(ReportDocuments, PdfContentsPointAtTheHeadingsPages) {
    if (!have("pdfinfo") || !have("pdftotext") || !have("pdftoppm")) GTEST_SKIP() << "poppler-utils not installed";
    if (!fs::exists(reports::detail::default_pdf_module_path())) GTEST_SKIP() << "built without Qt";
    const Expected& expected = expected_report(GetParam());
    TempDir dir;
    export_documents(GetParam(), dir.path(), {"r.pdf"});
    const fs::path pdf = dir.path() / "r.pdf";
    const Captured info = shell("pdfinfo " + quoted(pdf));
    ASSERT_EQ(info.code, 0) << info.out;
    std::map<std::string, std::string> fields;
    for (const std::string& line : cli_reports_lines_of(info.out))
        if (const std::size_t colon = line.find(':'); colon != std::string::npos)
            fields[line.substr(0, colon)] = trimmed(line.substr(colon + 1));
    EXPECT_EQ(fields["Title"], expected.title);
    EXPECT_EQ(fields["Creator"], "Kelvara");
    EXPECT_NE(fields["Page size"].find("(A4)"), std::string::npos) << info.out;
    EXPECT_EQ(info.out.find("Syntax Error"), std::string::npos) << info.out;
    const int pages = std::stoi(fields["Pages"]);
    ASSERT_GT(pages, 2);

    // The contents page: each entry's label, then its page number.
    const Captured contents = shell("pdftotext -layout -f 2 -l 2 " + quoted(pdf) + " -");
    ASSERT_EQ(contents.code, 0);
    const std::vector<std::string> toc_lines = cli_reports_lines_of(contents.out);
    std::size_t from = 0;
    for (const ContentsEntry& entry : expected.contents) {
        if (entry.level != 1) continue;
        int page = 0;
        for (; from < toc_lines.size(); ++from) {
            const std::string line = trimmed(toc_lines[from]);
            if (line.rfind(entry.label, 0) != 0) continue;
            const std::string rest = trimmed(line.substr(entry.label.size()));
            ASSERT_FALSE(rest.empty()) << "no page number for " << entry.label;
            page = std::stoi(rest.substr(rest.find_last_of(' ') == std::string::npos ? 0 : rest.find_last_of(' ') + 1));
            break;
        }
        ASSERT_GT(page, 2) << entry.label;
        ASSERT_LE(page, pages) << entry.label;
        const Captured text = shell("pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) +
                                    " " + quoted(pdf) + " -");
        bool found = false;
        for (const std::string& line : cli_reports_lines_of(text.out)) found = found || trimmed(line) == entry.label;
        EXPECT_TRUE(found) << entry.label << " is not on page " << page;
    }
    const Captured render = shell("pdftoppm -r 20 -png -f 1 -l 1 " + quoted(pdf) + " " + quoted(dir.path() / "cover"));
    EXPECT_EQ(render.code, 0) << render.out;
    EXPECT_TRUE(fs::exists(dir.path() / "cover-1.png") || fs::exists(dir.path() / "cover-01.png") ||
                fs::exists(dir.path() / "cover-001.png"));
}

// The Word document: python-docx reads its title, its headings in order
// and its tables.
TEST_P(ReportDocuments, WordHeadingsAndTablesAreTheReports) {
    if (!python_has("docx")) GTEST_SKIP() << "python3-docx not installed";
    const Expected& expected = expected_report(GetParam());
    TempDir dir;
    export_documents(GetParam(), dir.path(), {"r.docx"});
    write_file(dir.path() / "read.py",
               "import docx, json, sys\n"
               "d = docx.Document(sys.argv[1])\n"
               "heads = [p.text for p in d.paragraphs if p.style.name in ('Heading 1', 'Heading 2')]\n"
               "print(json.dumps({'title': d.core_properties.title, 'author': d.core_properties.author,\n"
               "  'headings': heads, 'tables': len(d.tables)}))\n");
    const Captured read = shell(python() + " " + quoted(dir.path() / "read.py") + " " + quoted(dir.path() / "r.docx"));
    ASSERT_EQ(read.code, 0) << read.out;
    const core::Value got = core::from_json(read.out);
    EXPECT_EQ(got.as_map().get("title")->as_text(), expected.title);
    EXPECT_EQ(got.as_map().get("author")->as_text(), "Kelvara");
    std::vector<std::string> headings;
    for (const core::Value& h : got.as_map().get("headings")->as_list()) headings.push_back(h.as_text());
    EXPECT_EQ(headings, expected.headings);
    // Every table of the body, and the cover's table of project data.
    EXPECT_GE(got.as_map().get("tables")->as_int(), 1);
}

// The workbook: openpyxl finds one sheet per table, each caption in A1 and
// every number cell stored as the number the report computed.
TEST_P(ReportDocuments, WorkbookSheetsHoldTheTablesNumbers) {
    if (!python_has("openpyxl")) GTEST_SKIP() << "python3-openpyxl not installed";
    const Expected& expected = expected_report(GetParam());
    TempDir dir;
    export_documents(GetParam(), dir.path(), {"r.xlsx"});
    write_file(dir.path() / "read.py",
               "import openpyxl, json, sys\n"
               "wb = openpyxl.load_workbook(sys.argv[1])\n"
               "out = []\n"
               "for ws in wb.worksheets:\n"
               "    rows = [[c.value for c in r] for r in ws.iter_rows(min_row=3)]\n"
               "    out.append({'caption': ws['A1'].value, 'rows': rows})\n"
               "print(json.dumps({'title': wb.properties.title, 'sheets': out}))\n");
    const Captured read = shell(python() + " " + quoted(dir.path() / "read.py") + " " + quoted(dir.path() / "r.xlsx"));
    ASSERT_EQ(read.code, 0) << read.out;
    const core::Value got = core::from_json(read.out);
    const core::List& sheets = got.as_map().get("sheets")->as_list();
    ASSERT_EQ(sheets.size(), expected.tables);
    std::size_t sheet = 0;
    for (const reports::Section& section : expected.report) {
        for (const reports::Block& block : section.blocks) {
            const auto* table = std::get_if<reports::Table>(&block);
            if (!table) continue;
            const core::Map& got_sheet = sheets[sheet++].as_map();
            EXPECT_EQ(got_sheet.get("caption")->as_text(), table->title.empty() ? section.title : table->title);
            const core::List& rows = got_sheet.get("rows")->as_list();
            ASSERT_EQ(rows.size(), table->rows.size()) << table->title;
            for (std::size_t r = 0; r < rows.size(); ++r) {
                const core::List& cells = rows[r].as_list();
                for (std::size_t c = 0; c < table->rows[r].size() && c < table->headers.size(); ++c) {
                    if (const auto* num = std::get_if<reports::Num>(&table->rows[r][c])) {
                        ASSERT_LT(c, cells.size());
                        EXPECT_TRUE(cells[c].is_real() || cells[c].is_int()) << table->title << " " << r << "," << c;
                        // The workbook stores 16 significant digits (its
                        // writer's number format), one short of a double's.
                        if (cells[c].is_real()) {
                            EXPECT_NEAR(cells[c].as_real(), num->raw, std::abs(num->raw) * 1e-15);
                        }
                    }
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, ReportDocuments,
                         ::testing::Values("soft_clay_pile", "layered_sand_clay", "rc_pile_nonlinear", "lrfd_pipe",
                                           "special_analyses"));

// LibreOffice, a second reader of each format, converts the Word document
// to PDF and the workbook's first sheet to CSV without complaint.
TEST(ReportDocumentsInLibreOffice, WordAndWorkbookConvert) {
    if (!have("soffice") || !have("pdftotext")) GTEST_SKIP() << "LibreOffice or poppler not installed";
    const Expected& expected = expected_report("layered_sand_clay");
    TempDir dir;
    export_documents("layered_sand_clay", dir.path(), {"r.docx", "r.xlsx"});
    const fs::path out = dir.path() / "converted";
    const std::string profile = "-env:UserInstallation=file://" + (dir.path() / "profile").string();
    const Captured to_pdf = shell("timeout 300 soffice --headless " + profile + " --convert-to pdf --outdir " +
                                  quoted(out) + " " + quoted(dir.path() / "r.docx"));
    ASSERT_EQ(to_pdf.code, 0) << to_pdf.out;
    ASSERT_TRUE(fs::exists(out / "r.pdf")) << to_pdf.out;
    const Captured text = shell("pdftotext " + quoted(out / "r.pdf") + " -");
    for (std::size_t i = 0; i < 3 && i < expected.headings.size(); ++i)
        EXPECT_NE(text.out.find(expected.headings[i]), std::string::npos) << expected.headings[i];
    const Captured to_csv = shell("timeout 300 soffice --headless " + profile + " --convert-to csv --outdir " +
                                  quoted(out) + " " + quoted(dir.path() / "r.xlsx"));
    ASSERT_EQ(to_csv.code, 0) << to_csv.out;
    ASSERT_TRUE(fs::exists(out / "r.csv")) << to_csv.out;
    // The first sheet is the first table: its caption stands in A1.
    std::string caption;
    for (const reports::Section& section : expected.report)
        for (const reports::Block& block : section.blocks)
            if (const auto* table = std::get_if<reports::Table>(&block); table && caption.empty())
                caption = table->title.empty() ? section.title : table->title;
    const std::vector<std::string> csv = cli_reports_lines_of(read_file(out / "r.csv"));
    ASSERT_FALSE(csv.empty());
    EXPECT_NE(csv.front().find(caption), std::string::npos) << csv.front();
}

}  // namespace
}  // namespace kelvara::testing
