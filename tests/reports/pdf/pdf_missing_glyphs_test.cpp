// Every character of a PDF report reads back from the text layer as the
// character it is, above U+FFFF too: one that no font of the machine draws
// keeps a box of its own, and one that a font draws keeps that font's
// glyph. A name holding emoji, characters beyond U+FFFF or letters of a
// script no font has is found whole by a search, in order, once; the reply
// still names the characters missing from the fonts.
#include <gtest/gtest.h>

#include <QGlyphRun>
#include <QTextLayout>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "session_pdf_fixture.h"

namespace kelvara::reports::pdf {
namespace {

using PdfMissingGlyphs = testing::SessionPdf;

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Whether Qt draws `c` in the report's regular text with a font of this
// machine, itself or a fallback: which fonts a machine has decides which
// characters the export must name (a fresh Debian has the mathematical bold
// A only in DejaVu Serif Bold, which the regular text does not fall back
// to; a machine with fonts-dejavu-extra draws it).
bool drawn_here(char32_t c) {
    const char32_t one[1] = {c};
    QTextLayout layout(QString::fromUcs4(one, 1), QFont(QStringLiteral("DejaVu Sans")));
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.isEmpty()) return false;
    for (const QGlyphRun& run : runs)
        for (const quint32 glyph : run.glyphIndexes())
            if (glyph == 0 || run.rawFont().familyName().startsWith(QStringLiteral("KelvaraMissingGlyphs")))
                return false;
    return true;
}

// The characters of `name` that no font here draws, each once in order, as
// the export's warning names them.
std::string missing_here(const std::string& name) {
    std::string named;
    std::u32string seen;
    for (const char32_t c : QString::fromStdString(name).toStdU32String()) {
        if (c < 0x80 || seen.find(c) != std::u32string::npos) continue;
        seen += c;
        if (drawn_here(c)) continue;
        char code[16];
        std::snprintf(code, sizeof code, " (U+%04X)", static_cast<unsigned>(c));
        named += (named.empty() ? "" : ", ") + QString::fromStdU32String(std::u32string(1, c)).toStdString() + code;
    }
    return named;
}

TEST_F(PdfMissingGlyphs, NamesBeyondTheFontsAndBeyondU_FFFFReadBackWhole) {
    // No font that the program installs has the test tube, the CJK ideograph
    // of extension B, the cuneiform signs or the Javanese letter (a machine
    // with more fonts may draw some of them); DejaVu Sans has the two faces.
    // The second name is drawn with boxes the first made.
    const std::vector<std::string> names = {
        "Clay \U0001F9EA\U00020000\U00012000\uA984",
        "Sand \U00012000\U0001F9EA\U0001F9EA \U00012001",
        "Silt \U0001F600\U0001F601 \U0001D400\U0001F9EA",
    };
    ASSERT_TRUE(drawn_here(U'\U0001F600'));
    for (const std::string& name : names) {
        const std::string file = path("names.pdf");
        command("set info.engineer \"" + name + "\"");
        const api::Reply reply = command("export " + file);
        const std::string missing = missing_here(name);
        if (missing.empty()) {
            EXPECT_EQ(reply.text, "Exported " + file);
        } else {
            EXPECT_NE(reply.text.find("Warning: no font on this machine has th"), std::string::npos) << reply.text;
            EXPECT_NE(reply.text.find(": " + missing + ". The Word report shows them."), std::string::npos)
                << reply.text;
        }
        const std::string text = run("pdftotext '" + file + "' -").value_or("");
        EXPECT_EQ(occurrences(text, name), 1u) << name << "\n" << text;
        std::ifstream in(file, std::ios::binary);
        EXPECT_TRUE(pdf_is_whole({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()})) << name;
        // Every font is embedded, the boxes' one too.
        const std::string fonts = run("pdffonts '" + file + "'").value_or("");
        if (!missing.empty()) {
            EXPECT_TRUE(std::regex_search(fonts, std::regex("KelvaraMissingGlyphs\\d+ +CID TrueType +Identity-H +yes")))
                << fonts;
        }
        EXPECT_FALSE(std::regex_search(fonts, std::regex(" no +(yes|no) +(yes|no) +\\d+ +0\n"))) << fonts;
    }
}

}  // namespace
}  // namespace kelvara::reports::pdf
