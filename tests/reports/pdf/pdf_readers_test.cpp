// The words of the scripts whose glyphs do not spell their letters one by
// one (ligatures, syllables, stacks, conjuncts, right-to-left words,
// letters above U+FFFF) read back from the PDF by the four common readers
// of its text layer: poppler, which takes the actual text the writer gives
// a run, MuPDF's two (mutool and PyMuPDF), which take the fonts' character
// maps and the order and places of the glyphs drawn, and pdf.js, which
// takes them too and turns right-to-left pieces round. Under whichever
// font set the machine has, each word reads back as typed in every reader,
// and so do the blanks between them; the export's warning names no word
// that every reader reads as typed, and the file reads whole to qpdf.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "reports/pdf/fonts/pdf_coverage.h"
#include "reports/pdf/layout/pdf_items_detail.h"
#include "pdf_readers.h"
#include "session_pdf_fixture.h"

namespace kelvara::reports::pdf {
namespace {

using PdfReaders = testing::SessionPdf;
using testing::composed;
using testing::have_mupdf_readers;
using testing::Reader;
using testing::readers;

struct Script {
    const char* name;
    std::vector<const char*> words;
    // Whether every reader reads the blanks between the words. An old
    // Korean syllable's letters, each as wide as the syllable where a
    // desktop's fonts draw them, cannot all stand within it: poppler and
    // pdf.js run its words together there.
    bool blanks_read = true;
};

const std::vector<Script> SCRIPTS = {
    {"Latin ligatures", {"office", "difficult", "Profile", "fluffy"}},
    {"Latin, marks typed apart", {"\u0110a\u0302\u0301t", "se\u0301t", "me\u0302\u0300m", "q\u0323\u0307"}},
    {"Korean", {"\uC810\uD1A0\uCE35", "\uD55C\uAD6D\uC5B4"}},
    {"Tibetan",
     {"\u0F56\u0F7C\u0F51\u0F0B\u0F61\u0F72\u0F42", "\u0F66\u0F90\u0F51",
      "\u0F56\u0F66\u0F92\u0FB2\u0F74\u0F56\u0F66", "\u0F66\u0F0B\u0F5E\u0F72\u0F44", "\u0F62\u0F92\u0FB1\u0F0B",
      "\u0F60\u0F56\u0FB2\u0F74\u0F42"}},
    {"Arabic",
     {"\u0637\u064A\u0646", "\u0631\u0645\u0644", "\u062D\u062C\u0631", "\u0637\u0628\u0642\u0629",
      "\u0645\u0627\u0621", "\u0639\u0645\u0642"}},
    {"Hebrew",
     {"\u05D7\u05E8\u05E1\u05D9\u05EA", "\u05E8\u05DB\u05D4", "\u05D7\u05D5\u05DC",
      "\u05E2\u05D1\u05E8\u05D9\u05EA", "\u05D0\u05D1\u05DF"}},
    {"Hebrew with points", {"\u05E9\u05B8\u05C1\u05DC\u05D5\u05B9\u05DD"}},
    {"Mongolian",
     {"\u1831\u1820\u182A\u1820\u1837", "\u182E\u1823\u1829\u182D\u1823\u182F", "\u1831\u1824\u1837",
      "\u182C\u1824\u1837\u1823"}},
    {"Khmer",
     {"\u178A\u17B8\u17A5\u178A\u17D2\u178B", "\u1781\u17D2\u179F\u17B6\u1785\u17CB", "\u1791\u17B9\u1780",
      "\u1790\u17D2\u1798"}},
    {"Gothic",
     {"\U00010332\U0001033F\U00010344\U00010339\U00010343\U0001033A", "\U00010330\U0001033D\U00010333",
      "\U0001033A\U00010330\U0001033F"}},
    {"Old Korean", {"\u1112\u119E\u11AB", "\u1105\u1106", "\u1111\u1112"}, false},
    {"Devanagari conjuncts",
     {"\u092E\u093F\u091F\u094D\u091F\u0940", "\u0915\u094D\u0937\u0947\u0924\u094D\u0930",
      "\u0936\u094D\u0930\u0940", "\u0926\u094D\u0935\u093E\u0930", "\u0939\u093F\u0928\u094D\u0926\u0940"}},
    {"Devanagari with a reph",
     {"\u0915\u0930\u094D\u092E", "\u0927\u0930\u094D\u092E", "\u092A\u0943\u0925\u094D\u0935\u0940"}},
    {"Bengali", {"\u09AE\u09BE\u099F\u09BF", "\u09AC\u09BE\u09B2\u09BF", "\u09AA\u09BE\u09A5\u09B0"}},
    {"Malayalam", {"\u0D15\u0D33\u0D3F\u0D2E\u0D23\u0D4D\u0D23\u0D4D", "\u0D2E\u0D23\u0D32\u0D4D"}},
    {"Telugu", {"\u0C2E\u0C1F\u0C4D\u0C1F\u0C3F", "\u0C07\u0C38\u0C41\u0C15"}},
};

// Whether a warning of the reply names the word as found otherwise than
// typed.
bool named(const api::Reply& reply, const std::string& word) {
    const core::Value* warnings = reply.data.as_map().get("warnings");
    if (warnings == nullptr) return false;
    for (const core::Value& w : warnings->as_list())
        if (w.as_text().starts_with("Warning: a search or a copy of the PDF finds some of its text otherwise than "
                                    "typed: ") &&
            w.as_text().find("\"" + word + "\"") != std::string::npos)
            return true;
    return false;
}

// The words of `words` that a reader's text runs into the next one: each
// two read one after another with one blank between them, or with a line
// end after the first, where a line of the notes ends.
std::vector<std::string> run_into_the_next(const std::string& text, const std::vector<const char*>& words) {
    QString lines = QString::fromStdString(text);
    lines.replace(QRegularExpression("[ \t\u00A0]+"), " ");
    lines.replace(QRegularExpression(" ?\n ?"), "\n");
    std::vector<std::string> out;
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        const QString word = QString::fromStdString(composed(words[i]));
        if (!lines.contains(word + " " + QString::fromStdString(composed(words[i + 1]))) &&
            !lines.contains(word + "\n"))
            out.push_back(words[i]);
    }
    return out;
}

TEST_F(PdfReaders, EachWordReadsBackInEveryReaderAndOnlyAWordThatDoesNotIsNamed) {
    if (!have_mupdf_readers()) GTEST_SKIP() << "mupdf-tools and python3-fitz are not installed";
    for (const Script& script : SCRIPTS) {
        SCOPED_TRACE(script.name);
        std::string notes;
        for (const char* word : script.words) notes += (notes.empty() ? "" : " ") + std::string(word);
        command("set info.notes \"" + notes + "\"");
        const std::string file = path("words.pdf");
        const api::Reply reply = command("export " + file);
        if (have("qpdf")) {
            EXPECT_TRUE(run("qpdf --check '" + file + "' >/dev/null").has_value()) << "qpdf --check";
        }
        const std::vector<Reader> all = testing::all_readers();
        std::vector<std::string> texts;
        for (const Reader& reader : all) {
            texts.push_back(read_with(reader, file));
            ASSERT_FALSE(texts.back().empty()) << reader.name;
        }
        // The blanks typed between the words, unless the warning names a
        // word.
        const bool any_named = std::any_of(script.words.begin(), script.words.end(),
                                           [&](const char* word) { return named(reply, word); });
        for (std::size_t r = 0; r < texts.size() && !any_named && script.blanks_read; ++r) {
            for (const std::string& word : run_into_the_next(texts[r], script.words))
                ADD_FAILURE() << all[r].name << " runs " << word << " into the next word";
        }
        for (const char* word : script.words) {
            SCOPED_TRACE(word);
            bool everywhere = true;
            for (std::size_t r = 0; r < texts.size(); ++r) {
                if (texts[r].find(composed(word)) != std::string::npos) continue;
                everywhere = false;
                const std::size_t notes_at = texts[r].find("Notes");
                const std::string seen = texts[r].substr(notes_at == std::string::npos ? 0 : notes_at, 300);
                ADD_FAILURE() << all[r].name << " reads: " << seen;
            }
            if (everywhere) {
                EXPECT_FALSE(named(reply, word)) << "named, though every reader reads it: " << reply.text;
            }
        }
    }
    if (!testing::pdfjs_missing().empty()) {
        if (testing::pdfjs_required()) FAIL() << testing::pdfjs_missing();
        GTEST_SKIP() << "read without pdf.js: " << testing::pdfjs_missing();
    }
}

// The text with the characters that mark a change of direction taken out
// (poppler puts the right-to-left text between embedding characters), each
// run of blanks one blank.
std::string without_direction_marks(const std::string& text) {
    QString out = QString::fromStdString(text);
    out.remove(QRegularExpression("[\u200E\u200F\u202A-\u202E\u2066-\u2069]"));
    out.replace(QRegularExpression("[ \t\u00A0]+"), " ");
    return out.toStdString();
}

// A line of Latin and right-to-left words, the blanks and punctuation
// between them where they were typed, in every reader; and the reply names
// none of it. Poppler reads each neutral character after a right-to-left
// letter as part of the right-to-left text, up to the next left-to-right
// letter, and would turn the blank or the mark after the word round with
// it ("clay  طينsand").
TEST_F(PdfReaders, LatinAndRightToLeftWordsKeepTheirBlanksAndMarksInEveryReader) {
    if (!have_mupdf_readers()) GTEST_SKIP() << "mupdf-tools and python3-fitz are not installed";
    const std::vector<std::string> lines = {
        "clay \u0637\u064A\u0646 sand",
        "Pile \u05E2\u05DE\u05D5\u05D3 end",
        "clay \u0637\u064A\u0646 \u0631\u0645\u0644 sand",
        "x (\u0637\u064A\u0646) y",
        "\u0623\u0648\u0644\u0649 \u2014 response profile",
        "\u05D8\u05D9\u05D8, sand",
    };
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        command("set info.notes \"Notes of " + line + "\"");
        const std::string file = path("mixed.pdf");
        const api::Reply reply = command("export " + file);
        const std::vector<Reader> all = testing::all_readers();
        for (const Reader& reader : all) {
            const std::string text = without_direction_marks(read_with(reader, file));
            const std::size_t at = text.find("Notes of");
            EXPECT_NE(text.find("Notes of " + composed(line)), std::string::npos)
                << reader.name << " reads: " << text.substr(at == std::string::npos ? 0 : at, 120);
        }
        const core::Value* warnings = reply.data.as_map().get("warnings");
        EXPECT_TRUE(warnings == nullptr || warnings->as_list().empty()) << reply.text;
    }
    if (!testing::pdfjs_missing().empty()) {
        if (testing::pdfjs_required()) FAIL() << testing::pdfjs_missing();
        GTEST_SKIP() << "read without pdf.js: " << testing::pdfjs_missing();
    }
}

// A right-to-left word with a mark that no font has: the box drawn for it
// comes from a font of its own, which splits the word's run in two. MuPDF's
// readers read the word back whole; poppler does, or the warning names it
// (not its box alone).
TEST_F(PdfReaders, ARightToLeftWordSplitByABoxReadsBackOrIsNamed) {
    if (!have_mupdf_readers()) GTEST_SKIP() << "mupdf-tools and python3-fitz are not installed";
    // The upper dot where no font has it, else a character of a private
    // plane no font has.
    std::string missing;
    for (const char* candidate : {"\u05C4", "\U000F0000"})
        if (missing.empty() && !fonts::uncovered_characters(Report{Section{"s", "S", {Paragraph{candidate}}}}, "",
                                                              layout::detail::report_font(9))
                                    .empty())
            missing = candidate;
    ASSERT_FALSE(missing.empty());
    const std::string word = "\u05E9\u05DC" + missing + "\u05D5\u05DD";
    command("set info.notes \"sand " + word + " clay\"");
    const std::string file = path("split.pdf");
    const api::Reply reply = command("export " + file);
    for (const Reader& reader : readers()) {
        SCOPED_TRACE(reader.name);
        const std::string text = read_with(reader, file);
        if (text.find(composed(word)) != std::string::npos) continue;
        EXPECT_EQ(std::string_view(reader.name), "pdftotext") << text;
        EXPECT_TRUE(named(reply, word)) << reply.text;
    }
}

// A right-to-left word with a mark that its letters' font lacks and
// another font has (a desktop's fonts have the upper dot in a Hebrew font
// of its own; elsewhere no font has it): the word, drawn by two fonts or
// with a box, reads back in each reader or the warning names it.
TEST_F(PdfReaders, ARightToLeftWordTwoFontsDrawReadsBackOrIsNamed) {
    if (!have_mupdf_readers()) GTEST_SKIP() << "mupdf-tools and python3-fitz are not installed";
    for (const char* word : {"\u05E9\u05C4\u05DC\u05D5\u05DD", "\u05D0\u05D1\u05C4\u05DF"}) {
        SCOPED_TRACE(word);
        command(std::string("set info.notes \"sand ") + word + " clay\"");
        const std::string file = path("fonts.pdf");
        const api::Reply reply = command("export " + file);
        for (const Reader& reader : readers()) {
            SCOPED_TRACE(reader.name);
            const std::string text = read_with(reader, file);
            if (text.find(composed(word)) != std::string::npos) continue;
            EXPECT_TRUE(named(reply, word)) << reply.text << "\n" << text.substr(0, 400);
        }
    }
}

}  // namespace
}  // namespace kelvara::reports::pdf
