// The page rules of the written PDF read back with poppler: a long table's
// header row at the top of every page it continues onto, its rows and a
// cell longer than a page each printed once and in order, numbers never
// split across lines nor printed outside the text area, no page without
// text, each figure on the page of its caption, and the example whose
// sub-heading was once drawn in the bottom margin of a page and again on
// the next: every heading once, every number of its tables in the report's
// order.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "api/session/session.h"
#include "layout_fixture.h"
#include "pdf_readback.h"
#include "reports/content/build_report.h"
#include "reports/content/report_plan.h"
#include "reports/pdf/pdf_module.h"
#include "support/temp_dir.h"

namespace kelvara::reports::pdf {
namespace {

using kelvara::testing::TempDir;

constexpr int LONG_ROWS = 260;
constexpr int LONG_CELL_WORDS = 1200;

std::vector<std::uint8_t> picture_png(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {bytes.begin(), bytes.end()};
}

std::string numbered(const char* prefix, int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%s%04d", prefix, n);
    return text;
}

// A long table whose middle row holds a cell longer than a page, a wide
// table of long numbers, and figures taller than half a page one after
// another.
const Report& paging_report() {
    static const Report report = [] {
        Table long_table{"Long table", {"Row", "Depth (m)", "Note"}, {}};
        for (int r = 0; r < LONG_ROWS; ++r) {
            std::string note = "short";
            if (r == LONG_ROWS / 2) {
                note.clear();
                for (int w = 1; w <= LONG_CELL_WORDS; ++w) note += (w > 1 ? " " : "") + numbered("w", w);
            }
            long_table.rows.push_back({Cell{numbered("r", r)}, number_cell(0.25 * r), Cell{note}});
        }
        Table wide{"Wide numbers", {}, {}};
        for (int c = 0; c < 11; ++c) wide.headers.push_back("Column " + std::to_string(c));
        for (int r = 0; r < 40; ++r) {
            Row row;
            for (int c = 0; c < 11; ++c) row.push_back(number_cell(-1.234567891e-5 * (r + 1) * (c + 3), 9));
            wide.rows.push_back(std::move(row));
        }
        Section figures{"figures", "Figures", {}};
        for (int f = 0; f < 5; ++f) figures.blocks.emplace_back(Image{"Tall " + std::to_string(f), picture_png(500, 700)});
        return Report{Section{"tables", "Tables", {Paragraph{"Rows of a long table."}, long_table, wide}},
                      std::move(figures)};
    }();
    return report;
}

const Report& example(const std::string& name) {
    static std::map<std::string, Report> reports;
    auto [at, added] = reports.try_emplace(name);
    if (added) {
        api::Session s;
        s.open(std::string(KELVARA_TEST_DATA) + "/../../examples/" + name + ".kelv");
        s.run();
        ReportSeams seams;
        seams.decimal_point = ".";
        const api::SessionResults& r = s.results();
        const SpecialResults special(r.special.begin(), r.special.end());
        // The sections an export takes unless told: all but the p-y curves.
        std::vector<std::string> keys;
        for (const ReportSectionInfo& info : report_sections())
            if (info.key != "pycurves") keys.emplace_back(info.key);
        at->second = build_report(s.project(), &*r.load_cases, &*r.model, keys, 1, false, &special, nullptr, seams);
    }
    return at->second;
}

std::vector<std::string> tokens_of(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string t; in >> t;) out.push_back(t);
    return out;
}

class PdfPagesReadBack : public ::testing::Test {
protected:
    void SetUp() override {
        if (!have_poppler()) GTEST_SKIP() << "poppler-utils is not installed";
        testing::ensure_gui_application();
    }
    // The report written and read back, page by page (index 0 unused).
    std::vector<std::vector<std::string>> written(const Report& report) {
        const std::string path = (dir_.path() / "r.pdf").string();
        kelvara_report_pdf_writer()(report, path, "Pages", {});
        path_ = path;
        std::vector<std::vector<std::string>> pages(pdf_page_count(path) + 1);
        for (std::size_t p = 1; p < pages.size(); ++p) pages[p] = lines_of(pdf_page_text(path, static_cast<int>(p)));
        return pages;
    }
    TempDir dir_;
    std::string path_;
};

TEST_F(PdfPagesReadBack, LongTableRowsOnceInOrderUnderTheirHeaderOnEveryPage) {
    const auto pages = written(paging_report());
    // The narrow depth column puts "(m)" on a second header line.
    const std::regex header("Row\\s+Depth\\s+Note");
    const std::regex row_id("^r(\\d{4})\\b");
    std::vector<int> rows, words;
    int first_page = 0, continued = 0;
    for (std::size_t p = 1; p < pages.size(); ++p) {
        bool holds_table = false;
        for (const std::string& line : pages[p]) {
            std::smatch m;
            if (std::regex_search(line, m, row_id)) rows.push_back(std::stoi(m[1]));
            for (const std::string& t : tokens_of(line))
                if (std::regex_match(t, std::regex("w\\d{4}"))) words.push_back(std::stoi(t.substr(1)));
            holds_table = holds_table || std::regex_search(line, row_id) || line.find("w0") != std::string::npos;
        }
        if (!holds_table) continue;
        if (first_page == 0) {
            first_page = static_cast<int>(p);
            continue;
        }
        ++continued;
        EXPECT_TRUE(std::regex_match(pages[p].front(), header)) << "page " << p << " begins " << pages[p].front();
    }
    EXPECT_GE(continued, 4);
    std::vector<int> expected_rows(LONG_ROWS), expected_words(LONG_CELL_WORDS);
    for (int i = 0; i < LONG_ROWS; ++i) expected_rows[i] = i;
    for (int i = 0; i < LONG_CELL_WORDS; ++i) expected_words[i] = i + 1;
    EXPECT_EQ(rows, expected_rows);
    EXPECT_EQ(words, expected_words);
}

TEST_F(PdfPagesReadBack, NumbersStayWholeAndEveryPageHasText) {
    const Report& report = paging_report();
    const auto pages = written(report);
    std::multiset<std::string> printed;
    for (std::size_t p = 1; p < pages.size(); ++p) {
        EXPECT_FALSE(pages[p].empty()) << "page " << p << " has no text";
        for (const std::string& line : pages[p])
            for (const std::string& t : tokens_of(line)) printed.insert(t);
    }
    const Table& wide = std::get<Table>(report[0].blocks[2]);
    std::size_t checked = 0;
    for (const Row& row : wide.rows)
        for (const Cell& cell : row) {
            ASSERT_TRUE(is_number_cell(cell));
            EXPECT_GT(printed.count(cell_text(cell)), 0u) << cell_text(cell);
            ++checked;
        }
    EXPECT_EQ(checked, 440u);
    // Every word inside the text area: A4 less 16 mm (45.35 pt) each side.
    const std::string boxes = run("pdftotext -bbox '" + path_ + "' -").value_or("");
    const std::regex word("xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\"");
    std::size_t words = 0;
    for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), word); it != std::sregex_iterator(); ++it, ++words) {
        EXPECT_GE(std::stod((*it)[1]), 45.35 - 0.5);
        EXPECT_GE(std::stod((*it)[2]), 45.35 - 0.5);
        EXPECT_LE(std::stod((*it)[3]), 595.28 - 45.35 + 0.5) << (*it)[0];
        EXPECT_LE(std::stod((*it)[4]), 841.89 - 45.35 + 0.5) << (*it)[0];
    }
    EXPECT_GT(words, 1000u);
}

TEST_F(PdfPagesReadBack, EachFigureIsOnThePageOfItsCaption) {
    if (!have("pdfimages")) GTEST_SKIP() << "pdfimages is not installed";
    const auto pages = written(paging_report());
    std::vector<int> caption_pages;
    for (std::size_t p = 1; p < pages.size(); ++p)
        for (const std::string& line : pages[p])
            if (line.rfind("Figure ", 0) == 0) caption_pages.push_back(static_cast<int>(p));
    // pdfimages -list: a two-line head, then one line per picture whose
    // first column is its page.
    std::vector<int> picture_pages;
    std::istringstream list(run("pdfimages -list '" + path_ + "'").value_or(""));
    std::string line;
    for (int skip = 0; skip < 2 && std::getline(list, line); ++skip) {
    }
    while (std::getline(list, line)) {
        const auto t = tokens_of(line);
        // The cover's logo, when there is one, is no figure.
        if (!t.empty() && std::stoi(t[0]) > 1) picture_pages.push_back(std::stoi(t[0]));
    }
    ASSERT_EQ(caption_pages.size(), 5u);
    EXPECT_EQ(picture_pages, caption_pages);
}

// The example whose sub-heading "8.2 Load Case 2 — response profile" was
// drawn in the bottom margin of one page and again at the top of the next.
TEST_F(PdfPagesReadBack, ExampleHeadingsOnceAndItsNumbersInTheReportsOrder) {
    const Report& report = example("rc_pile_nonlinear");
    const auto pages = written(report);
    const std::vector<ContentsEntry> entries = contents_entries(plan_report(report).body);
    std::vector<std::string> body;  // every token after the contents
    std::map<std::string, int> heading_lines;
    for (std::size_t p = 3; p < pages.size(); ++p)
        for (const std::string& line : pages[p]) {
            for (const ContentsEntry& e : entries) heading_lines[e.label] += line == e.label;
            for (const std::string& t : tokens_of(line)) body.push_back(t);
        }
    for (const ContentsEntry& e : entries) EXPECT_EQ(heading_lines[e.label], 1) << e.label;
    std::size_t at = 0, numbers = 0;
    for (const Section& section : report) {
        if (section.key == "project") continue;  // the cover
        for (const Block& block : section.blocks) {
            const auto* table = std::get_if<Table>(&block);
            if (table == nullptr) continue;
            for (const Row& row : table->rows)
                for (std::size_t c = 0; c < row.size() && c < table->headers.size(); ++c) {
                    if (!is_number_cell(row[c]) || cell_text(row[c]).empty()) continue;
                    std::size_t found = at;
                    while (found < body.size() && body[found] != cell_text(row[c])) ++found;
                    ASSERT_LT(found, body.size()) << section.title << ": " << cell_text(row[c]) << " not in order";
                    at = found + 1;
                    ++numbers;
                }
        }
    }
    EXPECT_GT(numbers, 1000u);
}

}  // namespace
}  // namespace kelvara::reports::pdf
