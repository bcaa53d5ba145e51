// What a reader of a PDF report's text layer finds, read back by poppler:
// control characters cleaned as the Word and Excel reports clean them,
// drawn in none of the machine's other fonts; bold CJK text painted once;
// right-to-left text in a table row read as whole words, each in its cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "layout_fixture.h"
#include "pdf_readback.h"
#include "reports/pdf/pdf_module.h"
#include "support/temp_dir.h"

namespace kelvara::reports::pdf {
namespace {

struct Box {
    double x0, y0, x1, y1;
    std::string text;
};

// A word as poppler gives it, without the left-to-right mark that ends the
// text of a right-to-left word that text from left to right follows.
std::string without_marks(std::string word) {
    for (std::size_t at = word.find("\u200E"); at != std::string::npos; at = word.find("\u200E"))
        word.erase(at, std::string("\u200E").size());
    return word;
}

// The words of a page, with their boxes, as poppler gives them.
std::vector<Box> words_of_page(const std::string& path, int page) {
    const std::string p = std::to_string(page);
    const std::string html = run("pdftotext -bbox -f " + p + " -l " + p + " '" + path + "' -").value_or("");
    const std::regex word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    std::vector<Box> out;
    for (std::sregex_iterator it(html.begin(), html.end(), word), end; it != end; ++it)
        out.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4]),
                       without_marks((*it)[5])});
    return out;
}


Num num(double raw, const char* text) { return Num{raw, text}; }

class PdfTextRuns : public ::testing::Test {
protected:
    void SetUp() override {
        // The readers are part of the test set-up (scripts/install-deps).
        ASSERT_TRUE(have_poppler()) << "poppler-utils is not installed";
        testing::ensure_gui_application();
    }
    std::string write(const Report& report, const std::string& title, const char* name) {
        const std::string path = (dir_.path() / name).string();
        kelvara_report_pdf_writer()(report, path, title, {});
        return path;
    }
    kelvara::testing::TempDir dir_;
};

TEST_F(PdfTextRuns, ControlCharactersAreCleanedAsTheOtherReportsCleanThem) {
    // U+0001 and U+0002 are removed, a vertical tab and a form feed become
    // line breaks.
    const std::string dirty = "Ctl\x01X\x02Y\x0BZed\x0C" "end";
    const Report report{Section{"soils",
                                "Sec\x01tion " + dirty,
                                {Paragraph{"Para " + dirty},
                                 Table{"", {"Layer", "Top"}, {{Cell{std::string("Cell " + dirty)}, Cell{num(1.5, "1.5")}}}}}}};
    const std::string path = write(report, "Title " + dirty, "controls.pdf");
    const std::string text = run("pdftotext '" + path + "' -").value_or("");
    ASSERT_FALSE(text.empty());
    EXPECT_GE(count_of(text, "CtlXY\nZed\nend"), 3u) << text;
    EXPECT_NE(text.find("Section CtlXY"), std::string::npos) << text;
    for (const char c : text) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\f') << int(c);
    const std::string info = run("pdfinfo '" + path + "'").value_or("");
    EXPECT_TRUE(std::regex_search(info, std::regex("Title: +Title CtlXY\nZed\nend\n"))) << info;
    // Only the report's own fonts: nothing stood in for a control character.
    const std::vector<std::string> fonts = lines_of(run("pdffonts '" + path + "'").value_or(""));
    ASSERT_GT(fonts.size(), 2u);
    for (std::size_t i = 2; i < fonts.size(); ++i) {
        // Each a subset, its name past its tag.
        const std::string name = fonts[i].substr(0, fonts[i].find(' '));
        const std::string face = name.size() > 7 && name[6] == '+' ? name.substr(7) : "(untagged) " + name;
        EXPECT_TRUE(face == "DejaVuSans" || face == "DejaVuSans-Bold") << fonts[i];
    }
}

// The glyphs poppler's cairo output paints on a page: (glyph, x, y).
struct Painted {
    std::string glyph;
    double x, y;
};
std::vector<Painted> painted_glyphs(const std::string& path, int page, const std::string& svg) {
    const std::string p = std::to_string(page);
    EXPECT_TRUE(run("pdftocairo -svg -f " + p + " -l " + p + " '" + path + "' '" + svg + "'"));
    const std::string text = run("cat '" + svg + "'").value_or("");
    const std::regex use(R"re(<use xlink:href="#([^"]+)" x="([-\d.]+)" y="([-\d.]+)")re");
    std::vector<Painted> out;
    for (std::sregex_iterator it(text.begin(), text.end(), use), end; it != end; ++it)
        out.push_back({(*it)[1], std::stod((*it)[2]), std::stod((*it)[3])});
    return out;
}

TEST_F(PdfTextRuns, BoldCjkTextIsPaintedOnceAndReadOnce) {
    const std::string section = "\u65E5\u672C\u8A9E \u898B\u51FA\u3057";  // a section heading
    const std::string sub = "\u4E2D\u6587 \u6A19\u984C";                     // a sub-heading
    const std::string header = "\u571F\u5C64";                               // a table's header cell
    const Report report{Section{"soils",
                                section,
                                {Heading{sub},
                                 Paragraph{"Body"},
                                 Table{"", {header, "Top"}, {{Cell{std::string("Clay")}, Cell{num(2.0, "2")}}}}}}};
    const std::string path = write(report, "CJK \u6A19\u984C", "cjk.pdf");
    ASSERT_EQ(pdf_page_count(path), 3);  // cover, contents, body
    const std::string body = pdf_page_text(path, 3);
    EXPECT_EQ(count_of(body, section), 1u) << body;
    EXPECT_EQ(count_of(body, sub), 1u) << body;
    EXPECT_EQ(count_of(body, header), 1u) << body;
    // A simulated bold paints each glyph again a fraction of a point
    // beside itself; every glyph of a page is painted once.
    for (int page = 1; page <= 3; ++page) {
        const std::vector<Painted> glyphs = painted_glyphs(path, page, (dir_.path() / "page.svg").string());
        ASSERT_FALSE(glyphs.empty()) << page;
        std::size_t twice = 0;
        for (std::size_t i = 0; i < glyphs.size(); ++i)
            for (std::size_t j = i + 1; j < glyphs.size(); ++j)
                if (glyphs[i].glyph == glyphs[j].glyph && std::abs(glyphs[i].x - glyphs[j].x) < 1.0 &&
                    std::abs(glyphs[i].y - glyphs[j].y) < 1.0)
                    ++twice;
        EXPECT_EQ(twice, 0u) << "page " << page;
    }
}

// Bold CJK text is drawn in a bold face where the machine has a family
// that draws ideographs in one (Noto Sans CJK Bold on a desktop), though
// the program's own fallback (WenQuanYi Micro Hei) has none; a face that
// draws them in bold text is bold wherever its family has a bold face;
// and where no family has one, the regular face is painted once, as
// above. Each face on the heading's page is asked of fontconfig by its
// PostScript name.
TEST_F(PdfTextRuns, BoldCjkTextIsDrawnInTheFallbackFamilysBoldFaceWhereItHasOne) {
    if (!have("fc-list")) GTEST_SKIP() << "fontconfig's fc-list is not installed";
    // Ideographs, and old Hangul jamo, which a desktop draws in Noto Sans
    // CJK where WenQuanYi Micro Hei draws its ideographs; and ideographs
    // alone, with no kana to take them to a Japanese font.
    for (const std::string& heading : {std::string("\u65E5\u672C\u8A9E \u898B\u51FA\u3057 \u1100\u119E\u1105\u119E\u11B7"),
                                      std::string("\u571F\u58E4 \u7C98\u571F \u676D\u57FA\u790E")}) {
        SCOPED_TRACE(heading);
        const Report report{Section{"soils", heading, {Paragraph{"Body"}}}};
        const std::string path = write(report, "Bold CJK", "bold-cjk.pdf");
        ASSERT_EQ(pdf_page_count(path), 3);
        EXPECT_EQ(count_of(pdf_page_text(path, 3), heading), 1u);
        // The first answer of fontconfig, or "".
        const auto ask = [](const std::string& pattern, const char* format) {
            const std::vector<std::string> lines =
                lines_of(run("fc-list --format='" + std::string(format) + "\\n' '" + pattern + "'").value_or(""));
            return lines.empty() ? std::string() : trim(lines.front());
        };
        const std::vector<std::string> fonts = lines_of(run("pdffonts -f 3 -l 3 '" + path + "'").value_or(""));
        std::size_t cjk = 0, bold_ideographs = 0;
        for (std::size_t i = 2; i < fonts.size(); ++i) {
            const std::string name = fonts[i].substr(0, fonts[i].find(' '));
            const std::string face = name.size() > 7 && name[6] == '+' ? name.substr(7) : name;
            // Only the faces that draw the ideographs or the jamo.
            if (ask(":postscriptname=" + face + ":charset=65e5", "%{family[0]}").empty() &&
                ask(":postscriptname=" + face + ":charset=1100", "%{family[0]}").empty())
                continue;
            ++cjk;
            const std::string family = ask(":postscriptname=" + face, "%{family[0]}");
            const bool has_bold = !ask(family + ":weight=200", "%{postscriptname}").empty();
            const std::string weight = ask(":postscriptname=" + face, "%{weight}");
            if (has_bold) {
                EXPECT_GT(std::atof(weight.c_str()), 80.0)
                    << face << " draws bold text, though " << family << " has a bold face";
            }
            if (std::atof(weight.c_str()) > 80.0 && !ask(":postscriptname=" + face + ":charset=65e5", "%{family[0]}").empty())
                ++bold_ideographs;
        }
        EXPECT_GT(cjk, 0u) << "no face on the page draws the heading's ideographs";
        if (!ask(":charset=65e5:weight=200", "%{family[0]}").empty()) {
            EXPECT_GT(bold_ideographs, 0u) << "the ideographs are drawn regular, though "
                                           << ask(":charset=65e5:weight=200", "%{family[0]}") << " has a bold face";
        }
    }
}

TEST_F(PdfTextRuns, RightToLeftTextInARowIsReadAsWholeWordsInItsCell) {
    const std::string name = "RTL \u05D7\u05D5\u05DC \u05E2\u05D1\u05E8\u05D9\u05EA";
    const Report report{Section{"soils",
                                "Soils",
                                {Paragraph{"Layer " + name + " lies on top."},
                                 Table{"",
                                       {"Layer", "Top", "Bottom", "Thickness", "Step"},
                                       {{Cell{name}, Cell{num(17, "17")}, Cell{num(18, "18")}, Cell{num(35, "35")},
                                         Cell{num(0.02, "0.02")}}}}}}};
    const std::string path = write(report, "RTL", "rtl.pdf");
    const std::vector<Box> words = words_of_page(path, 3);
    ASSERT_FALSE(words.empty());
    // Poppler gives a right-to-left word with its letters in the order
    // they stand on the page, or as read.
    const std::vector<std::pair<std::string, std::string>> whole = {
        {"\u05D7\u05D5\u05DC", "\u05DC\u05D5\u05D7"},
        {"\u05E2\u05D1\u05E8\u05D9\u05EA", "\u05EA\u05D9\u05E8\u05D1\u05E2"}};
    for (const auto& [read, seen] : whole) {
        std::size_t found = 0;
        for (const Box& w : words) found += w.text == read || w.text == seen;
        EXPECT_EQ(found, 2u) << read;  // the paragraph and the cell
    }
    // The numbers each a word of their own, to the right of the name.
    double name_right = 0.0;
    for (const Box& w : words)
        if (w.text == "\u05E2\u05D1\u05E8\u05D9\u05EA" || w.text == "\u05EA\u05D9\u05E8\u05D1\u05E2")
            name_right = std::max(name_right, w.x1);
    std::map<std::string, int> numbers;
    for (const Box& w : words)
        if (w.text == "17" || w.text == "18" || w.text == "35" || w.text == "0.02") {
            ++numbers[w.text];
            EXPECT_GT(w.x0, name_right) << w.text;
        }
    EXPECT_EQ(numbers, (std::map<std::string, int>{{"0.02", 1}, {"17", 1}, {"18", 1}, {"35", 1}}));
    // No two word boxes overlap.
    for (std::size_t i = 0; i < words.size(); ++i)
        for (std::size_t j = i + 1; j < words.size(); ++j) {
            const Box& a = words[i];
            const Box& b = words[j];
            const bool overlap = a.x0 < b.x1 - 0.001 && b.x0 < a.x1 - 0.001 && a.y0 < b.y1 - 0.001 && b.y0 < a.y1 - 0.001;
            EXPECT_FALSE(overlap) << a.text << " and " << b.text;
        }
}

}  // namespace
}  // namespace kelvara::reports::pdf

namespace kelvara::reports::pdf {
namespace {

// A text with format characters is drawn and read back as the same text
// without them: none is painted as a glyph of its own or takes a place,
// none joins a word to the next cell's; and a line or paragraph separator
// breaks the line as a line feed does, in a cell too, rather than losing
// the words after it.
TEST_F(PdfTextRuns, FormatCharactersAreNotDrawnAndSeparatorsBreakLines) {
    struct Case {
        std::string typed;
        std::string plain;  // what is drawn and read back
    };
    const std::vector<Case> cases = {
        {"zero\u200Bwidth", "zerowidth"},
        {"cell\u200B", "cell"},
        {"\uFEFFbom", "bom"},
        {"no\u2060break", "nobreak"},
        {"non\u200Cjoiner", "nonjoiner"},
        {"joi\u200Dner", "joiner"},
        {"crane \U0001F3D7\uFE0F", "crane \U0001F3D7"},
        {"text\uFE0E", "text"},
        {"upper\u2028lower", "upper\nlower"},
        {"first\u2029second", "first\nsecond"},
    };
    const auto report_of = [&](bool typed) {
        Row row;
        std::string paragraph;
        std::vector<std::string> headers;
        for (const Case& c : cases) {
            const std::string& text = typed ? c.typed : c.plain;
            row.push_back(Cell{text});
            paragraph += text + " ";
            headers.push_back(text);
        }
        return Report{Section{"soils", "Soils " + (typed ? cases[0].typed : cases[0].plain), {Paragraph{paragraph}, Table{"", headers, {row}}}}};
    };
    const std::string typed = write(report_of(true), "Title " + cases.back().typed, "typed.pdf");
    const std::string plain = write(report_of(false), "Title " + cases.back().plain, "plain.pdf");
    ASSERT_EQ(pdf_page_count(typed), pdf_page_count(plain));
    for (int page = 1; page <= pdf_page_count(plain); ++page) {
        EXPECT_EQ(pdf_page_text(typed, page), pdf_page_text(plain, page)) << "page " << page;
        const std::vector<Box> with = words_of_page(typed, page);
        const std::vector<Box> without = words_of_page(plain, page);
        ASSERT_EQ(with.size(), without.size()) << "page " << page;
        for (std::size_t w = 0; w < with.size(); ++w) {
            EXPECT_EQ(with[w].text, without[w].text) << "page " << page;
            // A joiner stops the kerning between its letters, a fraction
            // of a point; a glyph drawn for one would take several.
            EXPECT_NEAR(with[w].x0, without[w].x0, 1.0) << with[w].text;
            EXPECT_NEAR(with[w].x1, without[w].x1, 1.0) << with[w].text;
        }
        const std::vector<Painted> painted = painted_glyphs(typed, page, (dir_.path() / "typed.svg").string());
        EXPECT_EQ(painted.size(), painted_glyphs(plain, page, (dir_.path() / "plain.svg").string()).size())
            << "page " << page;
    }
    // Each cell's words are words of their own on the body page.
    std::vector<std::string> words;
    for (const Box& w : words_of_page(typed, 3)) words.push_back(w.text);
    for (const char* word : {"cell", "bom", "lower", "second", "zerowidth", "nonjoiner", "joiner"})
        EXPECT_GE(std::count(words.begin(), words.end(), word), 3) << word;  // header, paragraph and cell
}

}  // namespace
}  // namespace kelvara::reports::pdf
