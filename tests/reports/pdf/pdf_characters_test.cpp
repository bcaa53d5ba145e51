// Every character of a PDF report is drawn with a font that has it: CJK
// names fall back to the program's CJK font and read back as typed; a
// character that no font has is named by the export instead of being
// printed as a silent empty box.
#include <gtest/gtest.h>

#include <QFont>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "core/base/utf8.h"

#include "reports/export/pdf_export.h"
#include "reports/pdf/fonts/pdf_coverage.h"
#include "session_pdf_fixture.h"

namespace kelvara::reports::pdf {
namespace {

using PdfCharacters = testing::SessionPdf;
using testing::utf8_of;

// The first `count` characters above U+FFFF that no font of this machine
// draws, from cuneiform on, then the planes fonts reach least: which they
// are depends on the fonts installed (a desktop's draw cuneiform).
std::u32string without_a_font(std::size_t count) {
    testing::ensure_gui_application();
    std::string candidates;
    for (const auto& [first, end] : {std::pair<char32_t, char32_t>{0x12000, 0x12400}, {0x30000, 0x3134B}, {0xF0000, 0xF1000}})
        for (char32_t c = first; c < end; ++c) core::append_utf8(candidates, c);
    const std::u32string found = fonts::uncovered_characters(Report{Section{"s", "S", {Paragraph{candidates}}}}, "",
                                                             QFont(QStringLiteral("DejaVu Sans")));
    return found.substr(0, count);
}


TEST_F(PdfCharacters, CjkAndEuropeanNamesReadBackAsTyped) {
    command("set info.engineer \"\u676D \u8A2D\u8A08\u8005\"");
    command("edit layers 1 name=\"\u676D \u7C98\u571F\u5C64 \u03C6\u2032 \u00E4\u00FC \u00D8 \u2013 \u0394\"");
    command("run");
    const api::Reply reply = command("export " + path("cjk.pdf"));
    EXPECT_EQ(reply.text, "Exported " + path("cjk.pdf"));
    const std::string text = run("pdftotext '" + path("cjk.pdf") + "' -").value_or("");
    for (const char* typed : {"\u676D \u8A2D\u8A08\u8005", "\u676D \u7C98\u571F\u5C64 \u03C6\u2032 \u00E4\u00FC \u00D8 \u2013 \u0394"})
        EXPECT_NE(text.find(typed), std::string::npos) << typed;
    const std::string fonts = run("pdffonts '" + path("cjk.pdf") + "'").value_or("");
    EXPECT_NE(fonts.find("WenQuanYiMicroHei"), std::string::npos) << fonts;
}

TEST_F(PdfCharacters, ACharacterNoFontHasIsNamedInTheReply) {
    const std::u32string none = without_a_font(1);
    ASSERT_EQ(none.size(), 1u);
    command("edit layers 1 name=\"Clay " + utf8_of(none) + "\"");
    const api::Reply reply = command("export " + path("boxes.pdf"));
    const std::string warning = "Warning: no font on this machine has this character, which the PDF shows as empty "
                                "boxes: " +
                                utf8_of(none) + fmt::format(" (U+{:X})", static_cast<std::uint32_t>(none[0])) +
                                ". The Word report shows them.";
    EXPECT_EQ(reply.text, "Exported " + path("boxes.pdf") + "\n" + warning);
    const core::Value* warnings = reply.data.as_map().get("warnings");
    ASSERT_NE(warnings, nullptr);
    ASSERT_EQ(warnings->as_list().size(), 1u);
    EXPECT_EQ(warnings->as_list()[0].as_text(), warning);
    // The next export that can show everything says nothing of the last.
    command("edit layers 1 name=\"Clay\"");
    EXPECT_EQ(command("export " + path("plain.pdf")).text, "Exported " + path("plain.pdf"));
}

// A right-to-left run the text layer keeps in its drawn order (a mark no
// font draws, between two blanks, leaves a run of blanks alone) is told in
// the reply, as the boxes are, and the next export without one says
// nothing of it. The words on either side, each drawn with its own text
// layer, are named together: pdf.js, which finds no letter beside the
// blank in its run, reads them run together.
TEST_F(PdfCharacters, ARunTheTextLayerCannotMarkIsToldInTheReply) {
    const std::string title = "\u05E9\u05DC\u05D5\u05DD \u061C \u05E2\u05D5\u05DC\u05DD";
    command("set info.title \"" + title + "\"");
    const api::Reply reply = command("export " + path("layer.pdf"));
    const std::string layer = reports::text_layer_warning({.unmarked_runs = 1});
    const std::string apart =
        reports::unsearchable_warning({{pdf::PdfShortfalls::Unsearchable::Why::blank_drawn_apart, title}});
    EXPECT_EQ(reply.text, "Exported " + path("layer.pdf") + "\n" + layer + "\n" + apart);
    const core::Value* warnings = reply.data.as_map().get("warnings");
    ASSERT_NE(warnings, nullptr);
    ASSERT_EQ(warnings->as_list().size(), 2u);
    EXPECT_EQ(warnings->as_list()[0].as_text(), layer);
    EXPECT_EQ(warnings->as_list()[1].as_text(), apart);
    command("set info.title \"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD\"");
    EXPECT_EQ(command("export " + path("marked.pdf")).text, "Exported " + path("marked.pdf"));
}

TEST_F(PdfCharacters, RightToLeftNamesReadBackWithTheLettersTyped) {
    const std::string pile = "\u062E\u0627\u0632\u0648\u0642";     // Arabic
    const std::string engineer = "\u05DE\u05E9\u05D4 \u05DB\u05D4\u05DF";  // Hebrew
    command("set info.client \"" + pile + "\"");
    command("set info.engineer \"" + engineer + "\"");
    command("edit layers 1 name=\"" + pile + "\"");
    command("export " + path("rtl.pdf"));
    const std::string text = run("pdftotext '" + path("rtl.pdf") + "' -").value_or("");
    EXPECT_GE(count_of(text, pile), 2u) << text.substr(0, 400);
    EXPECT_NE(text.find(engineer), std::string::npos);
    // No shaped form of the Arabic Presentation Forms blocks.
    for (std::size_t at = 0; (at = text.find('\xEF', at)) != std::string::npos; ++at) {
        const unsigned code = ((static_cast<unsigned char>(text[at]) & 0x0F) << 12) |
                              ((static_cast<unsigned char>(text[at + 1]) & 0x3F) << 6) |
                              (static_cast<unsigned char>(text[at + 2]) & 0x3F);
        EXPECT_FALSE((code >= 0xFB50 && code <= 0xFDFF) || (code >= 0xFE70 && code <= 0xFEFE)) << std::hex << code;
    }
}

// What no document may hold (NUL, U+FFFE, U+FFFF), read from a project
// file, is left out of the PDF and the Word report; both replies name the
// words it was in, by the characters' codes, as the other characters left
// out are named. A text without them says nothing.
TEST_F(PdfCharacters, CharactersNoDocumentMayHoldAreNamedWhereLeftOut) {
    const std::string project = path("removed.kelv");
    command("save " + project);
    std::string text = run("cat '" + project + "'").value_or("");
    const std::size_t notes = text.find("\"notes\": \"\"");
    ASSERT_NE(notes, std::string::npos);
    text.replace(notes, 11, "\"notes\": \"Clay a\\uFFFEb\\uFFFFc and x\\u0000y\"");
    {
        std::FILE* out = std::fopen(project.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
    }
    command("open " + project);
    const std::string pdf = path("removed.pdf");
    const api::Reply pdf_reply = command("export " + pdf + " sections=project");
    EXPECT_EQ(pdf_reply.text, "Exported " + pdf +
                                  "\nWarning: a search or a copy of the PDF finds some of its text otherwise than "
                                  "typed: \"a<U+FFFE>b<U+FFFF>c\" (characters no document may hold, such as NUL, "
                                  "an unpaired surrogate, U+FFFE and U+FFFF, are left out); \"x<U+0000>y\" "
                                  "(characters no document may hold, such as NUL, an unpaired surrogate, U+FFFE and "
                                  "U+FFFF, are left out). The Word report has the text "
                                  "as typed, but for the characters no document may hold.");
    EXPECT_NE(run("pdftotext '" + pdf + "' -").value_or("").find("Clay abc and xy"), std::string::npos);
    const std::string docx = path("removed.docx");
    EXPECT_EQ(command("export " + docx + " sections=project").text,
              "Exported " + docx +
                  "\nWarning: the Word report leaves out characters no document may hold (NUL and the other "
                  "control characters, unpaired surrogates, U+FFFE and U+FFFF) from \"a<U+FFFE>b<U+FFFF>c\", \"x<U+0000>y\".");
    // A lone surrogate (an assistant's "\ud800" escape) is named by its
    // code point, never quoted as three bytes no reader can show.
    session_.project_for_change().info.notes = "a\xED\xA0\x80" "b";
    EXPECT_EQ(command("export " + docx + " sections=project").text,
              "Exported " + docx +
                  "\nWarning: the Word report leaves out characters no document may hold (NUL and the other "
                  "control characters, unpaired surrogates, U+FFFE and U+FFFF) from \"a<U+D800>b\".");
    command("set info.notes \"Clay\"");
    EXPECT_EQ(command("export " + pdf + " sections=project").text, "Exported " + pdf);
    EXPECT_EQ(command("export " + docx + " sections=project").text, "Exported " + docx);
}

TEST(UncoveredCharacters, OnlyCharactersWithoutAnyFontAreCounted) {
    testing::ensure_gui_application();
    QFont font(QStringLiteral("DejaVu Sans"));
    const std::u32string none = without_a_font(4);
    ASSERT_EQ(none.size(), 4u);
    const auto one = [&none](std::size_t i) { return utf8_of(none.substr(i, 1)); };
    const Report report{Section{"s",
                                "Title \u00E4 " + one(1),
                                {Paragraph{"\u676D \u00AD\u200B\t" + one(0) + " " + one(1)},
                                 Table{"t", {"\u03C6", "x"}, {{Cell{one(2) + one(0)}}}}}}};
    EXPECT_EQ(fonts::uncovered_characters(report, one(3), font),
              std::u32string({none[3], none[1], none[0], none[2]}));
}

}  // namespace
}  // namespace kelvara::reports::pdf
