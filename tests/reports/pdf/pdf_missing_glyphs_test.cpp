// A character that no font of the machine draws keeps a box of its own in
// the PDF, and the text layer reads it back as the character it stands
// for: a name holding emoji, characters beyond U+FFFF or letters of a
// script no font has is found whole by a search, in order, once. The
// reply still names those characters as missing from the fonts.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "session_pdf_fixture.h"

namespace kelvara::reports::pdf {
namespace {

using PdfMissingGlyphs = testing::SessionPdf;

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST_F(PdfMissingGlyphs, ANameOfCharactersNoFontHasReadsBackWhole) {
    // A test tube, a CJK ideograph of extension B, a cuneiform sign and a
    // Javanese letter: none is in any font here. Two names, so that the
    // second export draws boxes made for the first.
    for (const std::string name :
         {"Clay \U0001F9EA\U00020000\U00012000\uA984", "Sand \U00012000\U0001F9EA\U0001F9EA \U00012001"}) {
        const std::string file = path("boxes.pdf");
        command("set info.engineer \"" + name + "\"");
        const api::Reply reply = command("export " + file);
        EXPECT_NE(reply.text.find("Warning: no font on this machine has th"), std::string::npos) << reply.text;
        const std::string text = run("pdftotext '" + file + "' -").value_or("");
        EXPECT_EQ(occurrences(text, name), 1u) << name << "\n" << text;
        std::ifstream in(file, std::ios::binary);
        EXPECT_TRUE(pdf_is_whole({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}));
        // Every font is embedded, the boxes' one too.
        const std::string fonts = run("pdffonts '" + file + "'").value_or("");
        EXPECT_TRUE(std::regex_search(fonts, std::regex("KelvaraMissingGlyphs\\d+ +CID TrueType +Identity-H +yes")))
            << fonts;
        EXPECT_FALSE(std::regex_search(fonts, std::regex(" no +(yes|no) +(yes|no) +\\d+ +0\n"))) << fonts;
    }
    const api::Reply reply = command("export " + path("again.pdf"));
    EXPECT_NE(reply.text.find("\U00012000 (U+12000), \U0001F9EA (U+1F9EA), \U00012001 (U+12001)"), std::string::npos)
        << reply.text;
}

}  // namespace
}  // namespace kelvara::reports::pdf
