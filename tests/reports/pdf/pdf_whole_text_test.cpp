// No word of a PDF report is lost, drawn twice or drawn over another,
// read back by poppler: a field longer than a page continues on the next
// pages, a long table row stays on one page, and a word wider than its
// column is broken inside its own cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "reports/pdf/layout/pdf_items_detail.h"
#include "session_pdf_fixture.h"

namespace kelvara::reports::pdf {
namespace {

struct Word {
    double x0, y0, x1, y1;
    std::string text;
};

// Each page's words with their boxes, as poppler finds them.
std::vector<std::vector<Word>> words_by_page(const std::string& path) {
    const std::string html = run("pdftotext -bbox '" + path + "' -").value_or("");
    std::vector<std::vector<Word>> pages;
    const std::regex page("<page "), word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (std::size_t at = html.find("<page "); at != std::string::npos;) {
        const std::size_t next = html.find("<page ", at + 1);
        const std::string body = html.substr(at, next == std::string::npos ? std::string::npos : next - at);
        std::vector<Word>& words = pages.emplace_back();
        for (std::sregex_iterator it(body.begin(), body.end(), word), end; it != end; ++it)
            words.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4]), (*it)[5]});
        at = next;
    }
    return pages;
}

using PdfWholeText = testing::SessionPdf;

std::string numbered_words(const char* stem, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += (i ? " " : "") + std::string(stem) + std::to_string(i);
    return text;
}

TEST_F(PdfWholeText, FieldsLongerThanAPageKeepEveryWordOnce) {
    // The client is a row of the cover's table, the notes a paragraph.
    command("set info.client \"" + numbered_words("c", 1500) + " clientend\"");
    command("set info.notes \"" + numbered_words("n", 1500) + " notesend\"");
    command("export " + path("long.pdf") + " sections=project");
    for (const char* stem : {"c", "n"}) {
        std::vector<int> seen;
        int pages_with_words = 0;
        for (const std::vector<Word>& page : words_by_page(path("long.pdf"))) {
            bool any = false;
            for (const Word& w : page)
                if (std::regex_match(w.text, std::regex(std::string(stem) + "\\d+"))) {
                    seen.push_back(std::stoi(w.text.substr(1)));
                    any = true;
                }
            pages_with_words += any;
        }
        ASSERT_EQ(seen.size(), 1500u) << stem;
        for (int i = 0; i < 1500; ++i) ASSERT_EQ(seen[static_cast<std::size_t>(i)], i) << stem;
        EXPECT_GE(pages_with_words, 2) << stem;
    }
    const std::string text = run("pdftotext '" + path("long.pdf") + "' -").value_or("");
    EXPECT_NE(text.find("clientend"), std::string::npos);
    EXPECT_NE(text.find("notesend"), std::string::npos);
}

TEST_F(PdfWholeText, ATableRowThatFitsOnAPageStaysOnOne) {
    // Sixty layers whose names wrap to two lines in the layer table.
    for (int k = 1; k <= 60; ++k) {
        std::string name = "s" + std::to_string(k) + "x";
        for (int i = 0; i < 14; ++i) name += " word" + std::to_string(k) + "y" + std::to_string(i);
        command(k == 1 ? "edit layers 1 name=\"" + name + "\" thickness=0.5"
                       : "add layers name=\"" + name + "\" thickness=0.5 soil=1");
    }
    command("export " + path("rows.pdf") + " sections=soils");
    std::map<int, std::set<std::size_t>> pages_of_layer;
    const std::vector<std::vector<Word>> pages = words_by_page(path("rows.pdf"));
    const std::regex tagged(R"(word(\d+)y\d+)");
    for (std::size_t p = 0; p < pages.size(); ++p)
        for (const Word& w : pages[p])
            if (std::smatch m; std::regex_match(w.text, m, tagged)) pages_of_layer[std::stoi(m[1])].insert(p);
    ASSERT_EQ(pages_of_layer.size(), 60u);
    std::set<std::size_t> all;
    for (const auto& [layer, on] : pages_of_layer) {
        EXPECT_EQ(on.size(), 1u) << "layer " << layer << " is on pages " << *on.begin() + 1 << " and "
                                 << *on.rbegin() + 1;
        all.insert(on.begin(), on.end());
    }
    EXPECT_GE(all.size(), 2u);  // the table does continue onto another page
}

TEST_F(PdfWholeText, WordsWiderThanTheirColumnStayInTheirCells) {
    const std::string soil = "Soft_grey_silty_CLAY_with_shell_fragments_and_organic_inclusions_borehole_BH-07_sample_12";
    const std::string layer = "Stratum_A_very_soft_to_soft_grey_silty_clay_lightly_overconsolidated_BH07";
    command("edit soils 1 name=" + soil);
    command("edit layers 1 name=" + layer);
    command("run");
    command("export " + path("wide.pdf"));
    const std::vector<std::vector<Word>> pages = words_by_page(path("wide.pdf"));
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const std::vector<Word>& words = pages[p];
        for (std::size_t i = 0; i < words.size(); ++i) {
            for (std::size_t j = i + 1; j < words.size(); ++j) {
                const Word& a = words[i];
                const Word& b = words[j];
                const bool overlap = a.x0 < b.x1 - 0.2 && b.x0 < a.x1 - 0.2 && a.y0 < b.y1 - 0.2 && b.y0 < a.y1 - 0.2;
                EXPECT_FALSE(overlap) << "page " << p + 1 << ": '" << a.text << "' over '" << b.text << "'";
            }
        }
    }
    // Broken inside their cells, the names are whole: read in the order
    // they are drawn, a cell's lines one after the other, the pieces join
    // up again.
    std::string drawn = run("pdftotext -raw '" + path("wide.pdf") + "' -").value_or("");
    std::erase(drawn, '\n');
    for (const std::string& name : {soil, layer}) EXPECT_NE(drawn.find(name), std::string::npos) << name;
}

// A name without blanks of any length: the soil tables keep their normal
// size whatever the name's length, every other word of a short name's
// export is there too, no word lies beyond the page's edge, and the name
// reads back whole, broken inside its cells.
TEST_F(PdfWholeText, ANameWithoutBlanksOfAnyLengthLeavesItsTablesLegibleAndWhole) {
    struct Read {
        std::map<std::string, double> heights;  // each word's tallest box
        std::string name_pieces;                 // the name's pieces joined in reading order
        double page_width = 0.0;
        double rightmost = 0.0;
    };
    const auto export_named = [&](const std::string& named, const std::string& name, const char* file) {
        command("edit " + named + " name=" + name);
        command("export " + path(file) + " sections=soils");
        Read read;
        const std::string html = run("pdftotext -bbox '" + path(file) + "' -").value_or("");
        std::smatch m;
        if (std::regex_search(html, m, std::regex(R"re(<page width="([\d.]+)")re"))) read.page_width = std::stod(m[1]);
        for (const std::vector<Word>& page : words_by_page(path(file)))
            for (const Word& w : page) {
                read.rightmost = std::max(read.rightmost, w.x1);
                if (std::regex_match(w.text, std::regex("[Qqxz]+"))) read.name_pieces += w.text;
                else read.heights[w.text] = std::max(read.heights[w.text], w.y1 - w.y0);
            }
        return read;
    };
    const auto name_of = [](std::size_t letters) {
        std::string name = "Q";
        while (name.size() < letters) name += "qxz"[name.size() % 3];
        return name;
    };
    // A soil's name, then a layer's: each shown in cells of its own.
    for (const std::string named : {"soils 1", "layers 1"}) {
        SCOPED_TRACE(named);
        const Read plain = export_named(named, name_of(8), "plain.pdf");
        ASSERT_FALSE(plain.heights.empty());
        ASSERT_GT(plain.page_width, 0.0);
        ASSERT_NE(plain.heights.find("Thickness"), plain.heights.end());
        const std::size_t shown = plain.name_pieces.size() / 8;  // the cells that show the name
        ASSERT_GE(shown, 1u);
        for (const std::size_t letters : {60, 250, 1500, 4000}) {
            SCOPED_TRACE(std::to_string(letters) + " letters");
            const std::string name = name_of(letters);
            const Read got = export_named(named, name, "long.pdf");
            for (const auto& [word, height] : plain.heights) {
                const auto found = got.heights.find(word);
                ASSERT_NE(found, got.heights.end()) << "'" << word << "' is lost";
                EXPECT_NEAR(found->second, height, 0.05) << "'" << word << "' changes size";
            }
            std::string want;
            for (std::size_t k = 0; k < shown; ++k) want += name;
            EXPECT_EQ(got.name_pieces, want);
            EXPECT_LE(got.rightmost, got.page_width);
        }
        export_named(named, "Short", "plain.pdf");
    }
}

}  // namespace
}  // namespace kelvara::reports::pdf

namespace kelvara::reports::pdf::layout::detail {
namespace {

// A word wider than its column is broken between characters as a reader
// sees them: never between a letter and its combining accents, never inside
// a character beyond the BMP, and nothing is dropped.
TEST(CellWrapping, AWordIsBrokenBetweenCharactersOnly) {
    testing::ensure_gui_application();
    const QFontMetricsF metrics(report_font(9));
    const QString accent = QString::fromUtf8("e\u0301\u0301");
    const QString wide = QString::fromUtf8("\U0001D4AE");
    const QString word = QStringLiteral("Clay_") + accent + wide + accent + QStringLiteral("m").repeated(40) + wide +
                         accent + accent + wide + QStringLiteral("_end");
    for (const double width : {8.0, 15.0, 22.0, 40.0, 61.0}) {
        const QStringList lines = wrap_cell(word, metrics, width, false);
        ASSERT_GT(lines.size(), 1) << width;
        EXPECT_EQ(lines.join(QString()), word) << width;
        for (const QString& line : lines) {
            ASSERT_FALSE(line.isEmpty()) << width;
            EXPECT_FALSE(line.front().isLowSurrogate()) << width;
            EXPECT_FALSE(line.back().isHighSurrogate()) << width;
            EXPECT_NE(line.front().category(), QChar::Mark_NonSpacing) << width;
            // A line of more than one character fits its column.
            if (line.size() > 2) {
                EXPECT_LE(metrics.horizontalAdvance(line), width + 0.01) << width;
            }
        }
    }
    // A number stays whole on its line, however narrow the column.
    EXPECT_EQ(wrap_cell(QStringLiteral("-123456.789"), metrics, 5.0, true), QStringList{QStringLiteral("-123456.789")});
}

}  // namespace
}  // namespace kelvara::reports::pdf::layout::detail
