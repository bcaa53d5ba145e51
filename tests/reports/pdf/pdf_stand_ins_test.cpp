// The characters above U+FFFF of the box font: their glyphs reach the map
// under stand-in codes, which the mending writes as the characters
// themselves, in UTF-16, in a file that stays whole, however the engine
// laid it out; and the glyphs of such characters in a machine's font join
// the map, known by their outlines.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QPainterPath>
#include <QRawFont>
#include <QString>

#include <zlib.h>

#include <set>
#include <utility>
#include <string>
#include <vector>

#include "cmap_fixture.h"
#include "engine_fixture.h"
#include "layout_fixture.h"
#include "pdf_file_fixture.h"
#include "pdf_objects.h"
#include "pdf_readback.h"
#include "reports/pdf/fonts/pdf_box_font.h"
#include "reports/pdf/fonts/pdf_font_files.h"
#include "reports/pdf/fonts/pdf_text_map.h"
#include "sink_fixture.h"
#include "support/temp_dir.h"

namespace kelvara::reports::pdf {
namespace {

using testing::cmap_of;
using testing::pdf_of;
using testing::Sunk;
using testing::through_mending;

const fonts::StandIns STAND_INS = {{0xD800, U'\U0001F9EA'}, {0xD801, U'\U00020000'}, {0xD802, U'\U00012000'}};

// The mapping lines of a map, between its first and last block.
std::string mappings_of(const std::string& cmap) {
    const std::size_t from = cmap.find("endcodespacerange\n") + 18;
    return cmap.substr(from, cmap.find("endcmap") - from);
}

TEST(StandInMending, StandInsBecomeTheirCharactersInUtf16) {
    struct Case {
        const char* what;
        std::string ranges;
        std::string mended;  // the mapping lines as the grown map has them
    };
    const std::vector<Case> cases = {
        {"a range of one glyph", "1 beginbfrange\n<0001> <0001> <D800>\nendbfrange\n",
         "1 beginbfrange\n<0001> <0001> <D83EDDEA>\nendbfrange\n"},
        {"a list, beside a letter and a ligature",
         "1 beginbfrange\n<0001> <0004> [<0041> <D801> <FB01> <D802> ]\nendbfrange\n",
         "1 beginbfrange\n<0001> <0004> [<0041> <D840DC00> <00660069> <D808DC00>]\nendbfrange\n"},
        // Glyphs whose codes follow each other (ten or more, as the engine
        // writes them) count on from one target: the range becomes a list.
        {"a counted range through stand-ins", "1 beginbfrange\n<0005> <0007> <D800>\nendbfrange\n",
         "1 beginbfrange\n<0005> <0007> [<D83EDDEA> <D840DC00> <D808DC00>]\nendbfrange\n"},
        {"single characters", "2 beginbfchar\n<0003> <D802>\n<0004> <0041>\nendbfchar\n",
         "2 beginbfchar\n<0003> <D808DC00>\n<0004> <0041>\nendbfchar\n"},
    };
    for (const Case& c : cases) {
        const std::string cmap = cmap_of(c.ranges);
        EXPECT_TRUE(fonts::unicode_map_needs_mending(cmap, STAND_INS)) << c.what;
        const auto grown = fonts::grown_unicode_map(cmap, STAND_INS);
        ASSERT_TRUE(grown) << c.what;
        EXPECT_EQ(mappings_of(*grown), c.mended) << c.what;
        EXPECT_FALSE(fonts::unicode_map_needs_mending(*grown, STAND_INS)) << c.what;
        // Without the stand-ins the surrogates are no concern of the map.
        EXPECT_EQ(fonts::unicode_map_needs_mending(cmap), c.ranges.find("FB01") != std::string::npos) << c.what;
    }
}

TEST(BoxFont, EachCharacterHasABoxOfItsOwnNoTallerThanTheReportFont) {
    testing::ensure_gui_application();
    const std::u32string characters = U"\U0001F9EA\U00020000\uA984\U00012000";
    std::vector<fonts::BoxGlyph> glyphs;
    for (std::size_t i = 0; i < characters.size(); ++i)
        glyphs.push_back({characters[i], characters[i] > 0xFFFF ? static_cast<char16_t>(0xD800 + i) : char16_t{0}});
    const std::string bytes = fonts::box_font("Box Test", glyphs);
    QRawFont font(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), 100);
    ASSERT_TRUE(font.isValid());
    EXPECT_EQ(font.familyName(), "Box Test");
    std::set<quint32> seen;
    for (const char32_t c : characters) {
        EXPECT_TRUE(font.supportsCharacter(c)) << static_cast<unsigned>(c);
        const QList<quint32> ids = font.glyphIndexesForString(QString::fromUcs4(&c, 1));
        ASSERT_EQ(ids.size(), 1);
        EXPECT_NE(ids[0], 0u);
        EXPECT_TRUE(seen.insert(ids[0]).second) << "a box shared by two characters";
        // A box drawn, not an empty glyph.
        EXPECT_FALSE(font.pathForGlyph(ids[0]).isEmpty());
    }
    EXPECT_FALSE(font.supportsCharacter(U'A'));
    QRawFont report(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), 100);
    if (report.isValid()) {
        EXPECT_LE(font.ascent(), report.ascent());
        EXPECT_LE(font.descent(), report.descent());
    }
}

std::string stream_object(const std::string& cmap) {
    return "<< /Length " + std::to_string(cmap.size()) + " >>\nstream\n" + cmap + "\nendstream";
}

// A catalogue and its page tree, a map's stream, a font naming it, another
// object after them, and a page that draws with the font.
std::string pdf_around(const std::string& cmap) {
    return pdf_of({"<< /Type /Catalog /Pages 5 0 R >>", stream_object(cmap),
                   "<< /Type /Font /Subtype /Type0 /BaseFont /Box /ToUnicode 2 0 R >>", "<< /Producer (test) >>",
                   "<< /Type /Pages /Kids [6 0 R] /Count 1 >>",
                   "<< /Type /Page /Parent 5 0 R /MediaBox [0 0 10 10] /Resources << /Font << /F1 3 0 R >> >> >>"});
}

// The map grows with the stand-ins' characters, in a file that qpdf reads
// whole, whatever the engine's file was: updated after it was written, its
// objects in object streams. A file that qpdf reads only by repairing it
// is not mended, and its map is counted.
TEST(StandInMending, AGrownMapIsWrittenAGlyphALineInAWholeFile) {
    const std::string cmap = cmap_of("1 beginbfrange\n<0001> <0002> [<D800> <D801> ]\nendbfrange\n");
    const std::string original = pdf_around(cmap);
    ASSERT_TRUE(pdf_is_whole(original));
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t unmended;
    };
    std::vector<Case> cases = {
        {"as it came", original, 0},
        {"updated after it was written", testing::with_update(original, 4, {"<< /Producer (update) >>"}), 0},
    };
    if (have("qpdf"))
        cases.push_back({"its objects in object streams", testing::rewritten_by_qpdf(original, "--object-streams=generate"), 0});
    for (const Case& c : cases) {
        ASSERT_TRUE(pdf_is_whole(c.bytes)) << c.what;
        const Sunk out = through_mending(c.bytes, STAND_INS);
        EXPECT_EQ(out.unmended, c.unmended) << c.what;
        const std::vector<std::string> maps = testing::unicode_maps(out.bytes);
        ASSERT_EQ(maps.size(), 1u) << c.what;
        // Written a glyph a line, as every reader reads a map alike.
        EXPECT_NE(maps[0].find("2 beginbfchar\n<0001> <D83EDDEA>\n<0002> <D840DC00>\nendbfchar\n"), std::string::npos)
            << c.what << "\n" << maps[0];
        EXPECT_TRUE(pdf_is_whole(out.bytes)) << c.what;
    }
    // A file whose table is not found, which qpdf reads only by repairing it.
    const std::string no_table = original.substr(0, original.find("xref\n"));
    std::vector<file::MendedPdf> part;
    part.emplace_back(no_table, file::TextLayer{STAND_INS, {}, {}});
    EXPECT_TRUE(part.front().damage());
    EXPECT_EQ(part.front().unmended_maps(), 1u);
}

TEST(DrawnGlyphs, AFontFilesGlyphOfACharacterAboveU_FFFFJoinsItsMap) {
    // A font file of three glyphs whose contours begin at the same places,
    // as the engine writes a subset, and the map it writes for it: glyph 1
    // reached from a letter, glyph 2 from nothing below U+FFFF.
    const std::string font = fonts::box_font("Subset", {{U'A', 0}, {U'\U0001F600', 0}});
    const std::vector<fonts::OutlineKey> keys = fonts::outline_keys(font).value_or(std::vector<fonts::OutlineKey>{});
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[2], (fonts::OutlineKey{{50, 0}, {100, 50}, {600, 0}}));
    const std::string cmap = cmap_of("1 beginbfrange\n<0001> <0001> <0041>\nendbfrange\n");
    uLongf packed_size = compressBound(static_cast<uLong>(font.size()));
    std::string packed(packed_size, '\0');
    ASSERT_EQ(compress(reinterpret_cast<Bytef*>(packed.data()), &packed_size,
                       reinterpret_cast<const Bytef*>(font.data()), static_cast<uLong>(font.size())),
              Z_OK);
    packed.resize(packed_size);
    for (const bool compressed : {true, false}) {
        const std::string data = compressed ? packed : font;
        const std::string original = pdf_of({
            "<< /Type /Catalog /Pages 8 0 R >>",
            "<<\n/Length1 " + std::to_string(font.size()) + "\n/Length 3 0 R\n" +
                (compressed ? "/Filter /FlateDecode\n" : "") + ">>\nstream\n" + data + "\nendstream",
            std::to_string(data.size()),
            "<< /Type /FontDescriptor /FontName /Subset /FontFile2 2 0 R >>",
            "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Subset /FontDescriptor 4 0 R >>",
            stream_object(cmap),
            "<< /Type /Font /Subtype /Type0 /BaseFont /Subset /DescendantFonts [5 0 R] /ToUnicode 6 0 R >>",
            "<< /Type /Pages /Kids [9 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 8 0 R /MediaBox [0 0 10 10] /Resources << /Font << /F1 7 0 R >> >> >>",
        });
        ASSERT_TRUE(pdf_is_whole(original));
        // The glyph of the drawn character is told by its outline: the one
        // whose key is glyph 2's. Where two characters share it, neither.
        for (const auto& [drawn, expected] :
             std::vector<std::pair<fonts::DrawnOutlines, std::string>>{
                 {{{keys[2], U'\U0001F600'}}, "2 beginbfchar\n<0001> <0041>\n<0002> <D83DDE00>\nendbfchar\nendcmap"},
                 {{{keys[2], 0}}, "1 beginbfchar\n<0001> <0041>\nendbfchar\nendcmap"}})
        {
            const Sunk out = through_mending(original, STAND_INS, drawn);
            const std::vector<std::string> maps = testing::unicode_maps(out.bytes);
            ASSERT_EQ(maps.size(), 1u);
            EXPECT_NE(maps[0].find(expected), std::string::npos) << maps[0];
            EXPECT_TRUE(pdf_is_whole(out.bytes));
            EXPECT_EQ(out.unmended, 0u);
        }
    }
}

// A subset's glyph matches the drawn glyph whose key is its own, or the one
// key within two units of it at every point; one that two keys lie near,
// or none, is of no character.
TEST(DrawnGlyphs, ASubsetsGlyphIsToldByTheNearestKeyAlone) {
    const fonts::OutlineKey a{{199, 0}, {1073, 0}}, b{{199, 0}, {1518, 0}};
    const fonts::DrawnOutlines drawn{{a, U'\U00010332'}, {b, U'\U0001033F'}};
    struct Case {
        fonts::OutlineKey key;
        char32_t expected;
    };
    for (const Case& c : std::vector<Case>{{a, U'\U00010332'},
                                           {{{200, -1}, {1075, 0}}, U'\U00010332'},
                                           {{{199, 0}, {1517, 0}}, U'\U0001033F'},
                                           {{{199, 0}, {1300, 0}}, 0},
                                           {{{199, 0}}, 0},
                                           {{{203, 0}, {1073, 0}}, 0}})
        EXPECT_EQ(fonts::drawn_character(drawn, c.key), c.expected) << c.key.size();
    // Two keys near one another: the glyph between them is of neither.
    const fonts::DrawnOutlines close{{a, U'\U00010332'}, {{{199, 0}, {1075, 0}}, U'\U0001033F'}};
    EXPECT_EQ(fonts::drawn_character(close, {{199, 0}, {1074, 0}}), 0u);
}

}  // namespace
}  // namespace kelvara::reports::pdf
