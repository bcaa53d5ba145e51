// Every reader reads a table's header row, on every page it heads, before
// the rows below it: poppler's default reading (which groups a page's text
// into blocks and orders them by where they stand), its page layout and
// its reading in the order drawn, MuPDF's two readers and pdf.js. The
// tables are the load case summary of the layered example with many load
// cases, whose narrow number columns under wider centred headers poppler
// once read as "Iter", "8", "y top (m)", and the response profiles, whose
// headers take two lines; each runs over several pages.
#include <gtest/gtest.h>

#include <QChar>
#include <QString>

#include <cstddef>
#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "api/session/session.h"
#include "layered_example_fixture.h"
#include "layout_fixture.h"
#include "pdf_readers.h"
#include "reports/content/build_report.h"
#include "reports/content/report_model.h"
#include "reports/pdf/pdf_module.h"
#include "support/temp_dir.h"

namespace kelvara::reports::pdf {
namespace {

using testing::Reader;

std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string token; in >> token;) out.push_back(token);
    return out;
}

// The layered example with `cases` load cases of growing shear, moment and
// axial load, its report of the sections `keys`.
Report report_of_cases(int cases, const std::vector<std::string>& keys) {
    core::Project project = testing::layered_example();
    const core::PileHeadLoad first = project.pile_head_loads.front();
    project.pile_head_loads.clear();
    for (int k = 0; k < cases; ++k) {
        core::PileHeadLoad load = first;
        load.v1 = 50.0 + 2.0 * k;
        load.v2 = 5.0 * k;
        load.axial = 10.0 * k;
        project.pile_head_loads.push_back(load);
    }
    api::Session s(std::move(project));
    s.run();
    const api::SessionResults& r = s.results();
    return build_report(s.project(), &*r.load_cases, &*r.model, keys);
}

// A report's one table: the characters of its header (blanks left out),
// and the tokens of its rows that no heading holds and that are no whole
// numbers (a contents page's, a heading's), those of the header left out.
struct Headed {
    std::map<char32_t, int> header;
    std::set<std::string> rows;
};

std::u32string without_blanks(const std::string& text) {
    std::u32string out;
    for (const char32_t c : QString::fromStdString(text).toStdU32String())
        if (!QChar::isSpace(c)) out += c;
    return out;
}

Headed the_table(const Report& report) {
    Headed out;
    std::set<std::string> elsewhere;
    const Table* table = nullptr;
    for (const Section& section : report) {
        for (const std::string& token : words_of(section.title)) elsewhere.insert(token);
        for (const Block& block : section.blocks) {
            if (const auto* heading = std::get_if<Heading>(&block))
                for (const std::string& token : words_of(heading->text)) elsewhere.insert(token);
            if (const auto* t = std::get_if<Table>(&block)) {
                for (const std::string& token : words_of(t->title)) elsewhere.insert(token);
                EXPECT_EQ(table, nullptr) << "one table";
                table = t;
            }
        }
    }
    if (!table) return out;
    std::set<std::string> header;
    for (const std::string& cell : table->headers) {
        for (const char32_t c : without_blanks(cell)) ++out.header[c];
        for (const std::string& token : words_of(cell)) header.insert(token);
    }
    for (const Row& row : table->rows)
        for (const Cell& cell : row)
            for (const std::string& token : words_of(cell_text(cell)))
                if (!header.count(token) && !elsewhere.count(token) &&
                    token.find_first_not_of("0123456789") != std::string::npos)
                    out.rows.insert(token);
    return out;
}

// The characters of the header a page's text lacks before its first row's
// first value (counted alike however a reader splits the header's words
// and orders its lines); none for a page without rows.
std::map<char32_t, int> header_missing(const std::string& text, const Headed& table) {
    const std::vector<std::string> tokens = words_of(text);
    std::size_t first_row = 0;
    while (first_row < tokens.size() && !table.rows.count(tokens[first_row])) ++first_row;
    if (first_row == tokens.size()) return {};
    std::map<char32_t, int> missing = table.header;
    for (std::size_t k = 0; k < first_row; ++k)
        for (const char32_t c : without_blanks(tokens[k]))
            if (auto found = missing.find(c); found != missing.end() && --found->second == 0) missing.erase(found);
    return missing;
}

std::string listed(const std::map<char32_t, int>& characters) {
    std::string out;
    for (const auto& [c, n] : characters)
        out += QString::fromUcs4(&c, 1).toStdString() + (n > 1 ? " x" + std::to_string(n) : "") + " ";
    return out;
}

class PdfHeaderRows : public ::testing::Test {
protected:
    void SetUp() override {
        if (!have_poppler()) GTEST_SKIP() << "poppler-utils is not installed";
        if (!have("qpdf")) GTEST_SKIP() << "qpdf is not installed";
        testing::ensure_gui_application();
    }
    kelvara::testing::TempDir dir_;
};

// The readers of one page's file.
std::vector<Reader> page_readers() {
    std::vector<Reader> out = testing::readers();
    out.push_back({"pdftotext -layout", "pdftotext -layout -enc UTF-8 %s -"});
    out.push_back({"pdftotext -raw", "pdftotext -raw -enc UTF-8 %s -"});
    if (testing::pdfjs_missing().empty()) out.push_back({"pdf.js", "node '" KELVARA_PDFJS_DIR "/read.mjs' %s"});
    return out;
}

TEST_F(PdfHeaderRows, EveryReaderReadsTheHeaderRowOfEveryPageBeforeItsRows) {
    if (!testing::have_mupdf_readers()) GTEST_SKIP() << "MuPDF's readers are not installed";
    if (!testing::pdfjs_missing().empty() && testing::pdfjs_required()) FAIL() << testing::pdfjs_missing();
    // The summary of many cases, whose number columns stand under wider
    // centred headers, and a response profile, whose headers take two
    // lines: each over several pages.
    struct Case {
        const char* name;
        int cases;
        std::vector<std::string> keys;
    };
    const std::vector<Case> reports = {{"summary", 70, {"summary"}}, {"profile", 1, {"profiles"}}};
    for (const Case& made : reports) {
        SCOPED_TRACE(made.name);
        const Report report = report_of_cases(made.cases, made.keys);
        const Headed table = the_table(report);
        ASSERT_FALSE(table.header.empty());
        ASSERT_FALSE(table.rows.empty());
        const std::string path = (dir_.path() / (std::string(made.name) + ".pdf")).string();
        kelvara_report_pdf_writer()(report, path, "Headers", {});
        const int pages = pdf_page_count(path);
        int with_rows = 0;
        for (int page = 1; page <= pages; ++page) {
            const std::string one = (dir_.path() / (std::string(made.name) + "_page.pdf")).string();
            ASSERT_TRUE(run("qpdf '" + path + "' --pages . " + std::to_string(page) + " -- '" + one + "'"));
            for (const Reader& reader : page_readers()) {
                const std::string text = testing::read_with(reader, one);
                const std::map<char32_t, int> missing = header_missing(text, table);
                EXPECT_TRUE(missing.empty()) << reader.name << ", page " << page
                                             << ": read after the first row's first value: " << listed(missing);
                if (std::string(reader.name) == "pdftotext" && !words_of(text).empty() &&
                    std::any_of(table.rows.begin(), table.rows.end(),
                                [&](const std::string& t) { return text.find(t) != std::string::npos; }))
                    ++with_rows;
            }
        }
        EXPECT_GE(with_rows, 2) << "the table is on one page";
    }
}

}  // namespace
}  // namespace kelvara::reports::pdf
