// Decoding list files: UTF-16 after its byte-order mark, strict UTF-8, and
// Windows-1252 for everything else. The system's own converter (iconv)
// makes the encoded fixtures and serves as the reference for the code page.
#include <iconv.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>

#include "core/batch/batch.h"

namespace kelvara::core::batch {
namespace {

// text converted from one encoding to another by iconv, or nullopt when
// iconv refuses any of it.
std::optional<std::string> iconv_convert(const std::string& text, const char* from, const char* to) {
    iconv_t cd = ::iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string in = text, out(text.size() * 4 + 16, '\0');
    char* ip = in.data();
    char* op = out.data();
    std::size_t il = in.size(), ol = out.size();
    const std::size_t r = ::iconv(cd, &ip, &il, &op, &ol);
    ::iconv_close(cd);
    if (r == static_cast<std::size_t>(-1)) return std::nullopt;
    out.resize(out.size() - ol);
    return out;
}

const std::string LIST_UTF8 =
    "# Pfähle für die Brücke\r\n"
    "C:\\Projekte\\Brücke Süd\\pfahl à 1.kelv\r\n"
    "\"D:\\Dossiers\\Étude été\\pieu €.kelv\"\r\n"
    "\r\n"
    "relative\\ñandú.vdx\r\n";

const std::vector<std::string> PATHS = {
    "C:\\Projekte\\Brücke Süd\\pfahl à 1.kelv",
    "D:\\Dossiers\\Étude été\\pieu €.kelv",
    "relative\\ñandú.vdx",
};

TEST(ListText, EveryEncodingGivesTheSamePaths) {
    const std::optional<std::string> utf16le = iconv_convert(LIST_UTF8, "UTF-8", "UTF-16LE");
    const std::optional<std::string> utf16be = iconv_convert(LIST_UTF8, "UTF-8", "UTF-16BE");
    const std::optional<std::string> cp1252_ = iconv_convert(LIST_UTF8, "UTF-8", "CP1252");
    ASSERT_TRUE(utf16le && utf16be && cp1252_);
    const std::string& cp1252 = *cp1252_;
    ASSERT_NE(cp1252, LIST_UTF8);  // the accents really are single bytes there
    const std::pair<const char*, std::string> files[] = {
        {"UTF-8", LIST_UTF8},
        {"UTF-8 with byte-order mark", "\xEF\xBB\xBF" + LIST_UTF8},
        {"UTF-16 little-endian", "\xFF\xFE" + *utf16le},
        {"UTF-16 big-endian", "\xFE\xFF" + *utf16be},
        {"Windows-1252", cp1252},
    };
    for (const auto& [what, bytes] : files) {
        EXPECT_EQ(decode(bytes), LIST_UTF8) << what;
        EXPECT_EQ(read_list(bytes), PATHS) << what;
    }
}

// Every byte of the code page's upper half as the system's converter reads
// it; the five bytes the code page leaves undefined become U+FFFD.
TEST(ListText, Windows1252AgreesWithTheSystemConverter) {
    for (int b = 0x80; b <= 0xFF; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const bool undefined = b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
        const std::optional<std::string> system = iconv_convert(byte, "CP1252", "UTF-8");
        ASSERT_TRUE(undefined || system.has_value()) << b;
        const std::string expected = undefined ? "\xEF\xBF\xBD" : *system;
        EXPECT_EQ(decode("x" + byte), "x" + expected) << b;
    }
}

TEST(ListText, Utf16CodeUnitsThatCannotBeDecodedBecomeReplacements) {
    const std::string R = "\xEF\xBF\xBD";
    const std::pair<std::string, std::string> cases[] = {
        {std::string("\xFF\xFE" "A\0B", 5), "A" + R},                       // odd last byte
        {std::string("\xFF\xFE" "A\0\x00\xDC" "B\0", 8), "A" + R + "B"},    // low surrogate alone
        {std::string("\xFF\xFE\x00\xD8" "A\0", 6), R + "A"},                // high surrogate, no pair
        {std::string("\xFF\xFE\x00\xD8" "A", 5), R},                        // high surrogate at the end
        {std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6), "\xF0\x9F\x98\x80"},   // a pair (U+1F600)
        {std::string("\xFF\xFE", 2), ""},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(decode(bytes), text);
}

TEST(ListText, Utf8IsStrictOrTheWholeFileIsWindows1252) {
    // A mark and one invalid byte further on: the whole file is the code
    // page, so the mark becomes three characters of the first path.
    EXPECT_EQ(read_list("\xEF\xBB\xBF" "a.kelv\r\nb\xE9.kelv\r\n"),
              (std::vector<std::string>{"\xC3\xAF\xC2\xBB\xC2\xBF" "a.kelv", "b\xC3\xA9.kelv"}));
    // Overlong forms, encoded surrogates and code points beyond U+10FFFF
    // are no UTF-8.
    const std::pair<std::string, std::string> not_utf8[] = {
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
        {"\xF4\x90\x80\x80", "\xC3\xB4\xEF\xBF\xBD\xE2\x82\xAC\xE2\x82\xAC"},
        {"\xE2\x82", "\xC3\xA2\xE2\x80\x9A"},
    };
    for (const auto& [bad, text] : not_utf8) EXPECT_EQ(decode(bad), text) << bad;
    // Only one leading mark is dropped.
    EXPECT_EQ(decode("\xEF\xBB\xBF\xEF\xBB\xBF" "a"), "\xEF\xBB\xBF" "a");
}

}  // namespace
}  // namespace kelvara::core::batch
