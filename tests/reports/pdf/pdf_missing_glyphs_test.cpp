// Every character of a PDF report reads back from the text layer as the
// character it is, above U+FFFF too: one that no font of the machine draws
// keeps a box of its own, and one that a font draws keeps that font's
// glyph. A name holding emoji, characters beyond U+FFFF or letters of a
// script no font has is found whole by a search, in order, once; the reply
// still names the characters missing from the fonts.
#include <gtest/gtest.h>

#include <QGlyphRun>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include <spdlog/sinks/ringbuffer_sink.h>

#include "core/base/log.h"
#include "core/base/utf8.h"
#include "reports/pdf/fonts/pdf_coverage.h"
#include "reports/pdf/layout/pdf_items_detail.h"
#include "session_pdf_fixture.h"

namespace kelvara::reports::pdf {
namespace {

using PdfMissingGlyphs = testing::SessionPdf;
using testing::utf8_of;

// How Qt draws `c` in the report's regular text with the fonts of this
// machine, itself or a fallback: which fonts a machine has decides which
// characters the export must name (a fresh Debian has the mathematical bold
// A only in DejaVu Serif Bold, which the regular text does not fall back
// to; a machine with fonts-dejavu-extra draws it). Drawn means with an
// outline: a colour emoji font's pictures are none, and the PDF draws only
// outlines; a character only such a font has is named apart.
enum class Here { drawn, missing, colour_only };
Here drawn_here(char32_t c) {
    const char32_t one[1] = {c};
    QTextLayout layout(QString::fromUcs4(one, 1), QFont(QStringLiteral("DejaVu Sans")));
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.isEmpty()) return Here::missing;
    Here out = Here::drawn;
    for (const QGlyphRun& run : runs) {
        const QRawFont face = run.rawFont();
        // Qt's own face for what no font takes names neither style nor family.
        if (face.styleName().isEmpty() && face.fontTable("cmap").isEmpty()) return Here::missing;
        if (face.familyName().startsWith(QStringLiteral("Kelvara Missing Glyphs"))) return Here::missing;
        for (const quint32 glyph : run.glyphIndexes()) {
            if (glyph == 0) return Here::missing;
            if (face.pathForGlyph(glyph).isEmpty()) {
                if (face.fontTable("CBDT").isEmpty() && face.fontTable("sbix").isEmpty() &&
                    face.fontTable("COLR").isEmpty())
                    return Here::missing;
                out = Here::colour_only;
            }
        }
    }
    return out;
}

// The characters of `name` that no font here draws (or, with
// `colour_only`, that only a colour font here has), each once in order, as
// the export's warnings name them.
std::string missing_here(const std::string& name, Here kind = Here::missing) {
    std::string named;
    std::u32string seen;
    for (const char32_t c : QString::fromStdString(name).toStdU32String()) {
        if (c < 0x80 || seen.find(c) != std::u32string::npos) continue;
        seen += c;
        if (drawn_here(c) != kind) continue;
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
    ASSERT_EQ(drawn_here(U'\U0001F600'), Here::drawn);
    // Asked before the first export, whose boxes stand among the fonts
    // until the next export begins.
    std::vector<std::pair<std::string, std::string>> named;
    for (const std::string& name : names) named.emplace_back(missing_here(name), missing_here(name, Here::colour_only));
    for (std::size_t n = 0; n < names.size(); ++n) {
        const std::string& name = names[n];
        const auto& [missing, colour] = named[n];
        const std::string file = path("names.pdf");
        command("set info.engineer \"" + name + "\"");
        const api::Reply reply = command("export " + file);
        if (missing.empty() && colour.empty()) {
            EXPECT_EQ(reply.text, "Exported " + file);
        }
        if (!missing.empty()) {
            EXPECT_NE(reply.text.find("Warning: no font on this machine has th"), std::string::npos) << reply.text;
            EXPECT_NE(reply.text.find(": " + missing + ". The Word report shows them."), std::string::npos)
                << "missing here: " << missing << "\n" << reply.text;
        }
        if (!colour.empty()) {
            EXPECT_NE(reply.text.find("Warning: the PDF draws no colour glyphs, so th"), std::string::npos)
                << reply.text;
            EXPECT_NE(reply.text.find(": " + colour + ". The Word report has "), std::string::npos)
                << "only in colour here: " << colour << "\n" << reply.text;
        }
        const std::string text = run("pdftotext '" + file + "' -").value_or("");
        EXPECT_EQ(count_of(text, name), 1u) << name << "\n" << text;
        std::ifstream in(file, std::ios::binary);
        EXPECT_TRUE(pdf_is_whole({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()})) << name;
        // Every font is embedded, the boxes' one too.
        const std::string fonts = run("pdffonts '" + file + "'").value_or("");
        if (!missing.empty() || !colour.empty()) {
            EXPECT_TRUE(std::regex_search(fonts, std::regex("KelvaraMissingGlyphs\\d+ +CID TrueType +Identity-H +yes")))
                << fonts;
        }
        EXPECT_FALSE(std::regex_search(fonts, std::regex(" no +(yes|no) +(yes|no) +\\d+ +0\n"))) << fonts;
    }
}

// Texts longer than a text run of the layout engine: characters above
// U+FFFF at every seam of 4,096 UTF-16 units, in the cover's title, a
// cover row and the notes, in a font's glyphs and in boxes.
TEST_F(PdfMissingGlyphs, LongTextsAboveU_FFFFReadBackWholeAtEverySeam) {
    struct Case {
        std::string field;
        std::string text;
    };
    std::string faces, tubes;
    for (int i = 0; i < 5000; ++i) faces += "\U0001F600";
    for (int i = 0; i < 4500; ++i) tubes += "\U0001F9EA";
    // A letter and its accent make one glyph, which reads back as typed.
    std::string marks = "xy";
    for (int i = 0; i < 2500; ++i) marks += "e\u0301";
    const std::vector<Case> cases = {
        {"title", std::string(4095, 'a') + "\U0001F600"},
        {"notes", faces},
        {"client", "b" + faces},
        {"notes", tubes},
        {"notes", marks},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field + " of " + std::to_string(c.text.size()) + " bytes");
        const std::string file = path("seams.pdf");
        command("set info." + c.field + " \"" + c.text + "\"");
        command("export " + file + " sections=project");
        const std::string text = run("pdftotext -raw '" + file + "' -").value_or("");
        EXPECT_EQ(count_of(text, "\uFFFD"), 0u);
        std::string joined;
        for (char ch : text)
            if (ch != '\n' && ch != ' ' && ch != '\f') joined += ch;
        EXPECT_EQ(count_of(joined, c.text), 1u);
        command("set info." + c.field + " \"Short\"");
    }
}

// Characters above U+FFFF that no font of this machine has, from the
// ideographs of extension B on: the first `count` of them after `skip`.
std::u32string boxed_characters(std::size_t skip, std::size_t count) {
    testing::ensure_gui_application();
    // Then those of the planes a desktop's fonts reach least, should its
    // fonts draw extension B.
    std::string candidates;
    for (char32_t c = 0x20000; c < 0x2A6E0; ++c) core::append_utf8(candidates, c);
    for (char32_t c = 0x30000; c < 0x3134B; ++c) core::append_utf8(candidates, c);
    for (char32_t c = 0xF0000; c < 0xF1000; ++c) core::append_utf8(candidates, c);
    const std::u32string boxed = fonts::uncovered_characters(Report{Section{"s", "S", {Paragraph{candidates}}}}, "",
                                                             layout::detail::report_font(9));
    return skip + count <= boxed.size() ? boxed.substr(skip, count) : std::u32string();
}

// A box among the letters of a table's cell is drawn in its turn: drawn
// after the cell's letters (as the glyphs of one font are drawn together),
// it was read back under a fresh machine's fonts as a word of its own, a
// blank between it and the letter after it.
TEST_F(PdfMissingGlyphs, ABoxAmongTheLettersOfACellReadsBackInOrder) {
    const std::u32string boxed = boxed_characters(0, 1);
    ASSERT_EQ(boxed.size(), 1u) << "no character above U+FFFF lacks a font here";
    const std::string box = utf8_of(boxed);
    const auto shown = [&](const std::string& name) {
        command("edit layers 1 name=\"" + name + "\"");
        const std::string file = path("cell.pdf");
        command("export " + file);
        return count_of(run("pdftotext '" + file + "' -").value_or(""), name);
    };
    // As often as the same name in letters alone.
    const std::size_t places = shown("aXb");
    ASSERT_GE(places, 1u);
    for (const std::string& name : {"a" + box + "b", "x+" + box, box + "+y", box + box + "z"})
        EXPECT_EQ(shown(name), places) << name;
}

// The stand-in codes of the boxes belong to one export: a PDF that uses
// up all of them leaves the next PDF of the same process every one, and
// the characters left without one are told once in the log, in one line.
TEST_F(PdfMissingGlyphs, EachExportHasEveryStandInCodeForItsOwnBoxes) {
    const std::u32string first = boxed_characters(0, 2100);
    const std::u32string second = boxed_characters(2100, 220);
    ASSERT_EQ(first.size(), 2100u) << "too few characters without a font on this machine";
    ASSERT_EQ(second.size(), 220u);
    auto log = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64);
    log->set_pattern("%l %n: %v");
    const spdlog::level::level_enum threshold = core::log::threshold();
    core::log::configure_root({log}, spdlog::level::info);
    command("set info.notes \"" + utf8_of(first) + "\"");
    command("export " + path("first.pdf") + " sections=project");
    const std::vector<std::string> told = log->last_formatted();
    command("set info.notes \"" + utf8_of(second) + "\"");
    command("export " + path("second.pdf") + " sections=project");
    const std::vector<std::string> told_after = log->last_formatted();
    core::log::configure_root({}, threshold);
    std::string unmapped;
    for (const char32_t c : first.substr(2048)) unmapped += (unmapped.empty() ? "" : ", ") + fmt::format("U+{:X}", static_cast<std::uint32_t>(c));
    EXPECT_EQ(told, (std::vector<std::string>{"warning kelvara.reports.pdf: no stand-in code is left for 52 characters "
                                              "above U+FFFF: their boxes in the PDF are not mapped to them: " +
                                              unmapped + "\n"}));
    EXPECT_EQ(told_after, told);
    // The first PDF maps the characters that had a code, the second all.
    const auto joined_text = [&](const char* file) {
        std::string text;
        for (char ch : run("pdftotext -raw '" + path(file) + "' -").value_or(""))
            if (ch != '\n' && ch != ' ' && ch != '\f') text += ch;
        return text;
    };
    EXPECT_NE(joined_text("first.pdf").find(utf8_of(first.substr(0, 2048))), std::string::npos);
    EXPECT_NE(joined_text("second.pdf").find(utf8_of(second)), std::string::npos);
}

}  // namespace
}  // namespace kelvara::reports::pdf
