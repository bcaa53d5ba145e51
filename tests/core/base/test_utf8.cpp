// The one UTF-8 decoder and the line splitter of the base layer: what each
// reader's options make of characters, lone surrogates and broken bytes.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/base/text_lines.h"
#include "core/base/utf8.h"

namespace kelvara::core {
namespace {

TEST(DecodeUtf8, CharactersAndFaultsUnderEachOption) {
    using F = Utf8Fault;
    struct Case {
        const char* what;
        std::string_view bytes;
        Utf8Options options;
        char32_t value;
        std::size_t size;
        Utf8Fault fault;
    };
    const Utf8Options strict{};
    // These options accept the three-byte form of a surrogate, which a strict reader refuses at
    // its second byte.
    const Utf8Options lenient = TEXT_WITH_SURROGATES;
    const Utf8Options replacing{.surrogates = false, .replace = true};
    // Without replacement a fault takes one byte and gives 0xDC00 plus that byte, so C1 becomes
    // 0xDCC1 and the byte stays recoverable. With replacement the value is U+FFFD and the size
    // covers the valid start of the sequence: F0 9F 98 before an A counts 3, but ED A0 80 counts
    // 1, since A0 may not follow ED there. The fault is invalid_start for a byte that cannot begin
    // a character, invalid_continuation for a later byte that does not fit, and cut_short when the
    // text ends first.
    const Case cases[] = {
        {"ASCII", "A", strict, 'A', 1, F::none},
        {"two bytes", "\xC3\xA9", strict, 0xE9, 2, F::none},
        {"three bytes", "\xE2\x82\xAC", strict, 0x20AC, 3, F::none},
        {"four bytes", "\xF0\x9F\x98\x80", strict, 0x1F600, 4, F::none},
        {"highest code point", "\xF4\x8F\xBF\xBF", strict, 0x10FFFF, 4, F::none},
        {"a continuation byte", "\x80", strict, 0xDC80, 1, F::invalid_start},
        {"overlong two bytes", "\xC1\x81", strict, 0xDCC1, 1, F::invalid_start},
        {"beyond U+10FFFF", "\xF5\x80\x80\x80", strict, 0xDCF5, 1, F::invalid_start},
        {"overlong three bytes", "\xE0\x80\xB1", strict, 0xDCE0, 1, F::invalid_continuation},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", strict, 0xDCF0, 1, F::invalid_continuation},
        {"past U+10FFFF in F4", "\xF4\x90\x80\x80", strict, 0xDCF4, 1, F::invalid_continuation},
        {"broken by ASCII", "\xE2\x82" "A", strict, 0xDCE2, 1, F::invalid_continuation},
        {"cut by the end", "\xE2\x82", strict, 0xDCE2, 1, F::cut_short},
        {"a surrogate, strictly", "\xED\xA0\x80", strict, 0xDCED, 1, F::invalid_continuation},
        {"a surrogate, kept", "\xED\xA0\x80", lenient, 0xD800, 3, F::none},
        {"an undecodable byte kept", "\xED\xB2\x80", lenient, 0xDC80, 3, F::none},
        {"replaced: the valid start as one", "\xF0\x9F\x98" "A", replacing, REPLACEMENT_CHARACTER, 3,
         F::invalid_continuation},
        {"replaced: cut by the end", "\xE2\x82", replacing, REPLACEMENT_CHARACTER, 2, F::cut_short},
        {"replaced: a lone byte", "\xFF\x80", replacing, REPLACEMENT_CHARACTER, 1, F::invalid_start},
        {"replaced: a surrogate", "\xED\xA0\x80", replacing, REPLACEMENT_CHARACTER, 1, F::invalid_continuation},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Utf8Char got = decode_utf8(c.bytes, 0, c.options);
        EXPECT_EQ(got.value, c.value);
        EXPECT_EQ(got.size, c.size);
        EXPECT_EQ(got.fault, c.fault);
    }
}

TEST(DecodeUtf8, TheCharacterBeforeAPosition) {
    struct Case {
        std::string_view bytes;
        char32_t value;
        std::size_t size;
    };
    // A sequence counts as a character only if it ends exactly at the position. Otherwise the last
    // byte is taken alone, so E2 82 gives 0xDC82 with size 1, and the E2 before it is left for the
    // next step back.
    const Case cases[] = {
        {"a\xE2\x82\xAC", 0x20AC, 3},    // a whole character
        {"a\x82", 0xDC82, 1},            // a stray continuation byte
        {"\xE2\x82", 0xDC82, 1},         // a sequence cut short: its last byte alone
        {"\xF0\x9F\x98\x80", 0x1F600, 4},
        {"\x80\x80\x80\x80\x80", 0xDC80, 1},  // never more than four bytes back
    };
    for (const Case& c : cases) {
        // PrintToString escapes the broken bytes, which keeps the failure message readable.
        SCOPED_TRACE(::testing::PrintToString(std::string(c.bytes)));
        const Utf8Char got = decode_utf8_before(c.bytes, c.bytes.size(), TEXT_WITH_SURROGATES);
        EXPECT_EQ(got.value, c.value);
        EXPECT_EQ(got.size, c.size);
    }
    // The end may lie inside a longer text: what follows it is not read.
    EXPECT_EQ(decode_utf8_before("\xE2\x82\xAC", 2, TEXT_WITH_SURROGATES).value, 0xDC82u);
}

// In the replacing case F0 9F 98 shares one U+FFFD as a valid start, while FF, ED, A0 and 80 get
// one each, which makes four in a row after the b.
TEST(Utf8Text, WholeTextReaders) {
    EXPECT_TRUE(is_utf8("plain \xE2\x80\x93 \xC3\xA9 \xF0\x9F\x98\x80"));
    EXPECT_FALSE(is_utf8("\xED\xA0\x80"));
    EXPECT_TRUE(is_utf8("\xED\xA0\x80", TEXT_WITH_SURROGATES));
    EXPECT_FALSE(is_utf8("ok\xE2\x82"));
    // Each maximal broken stretch becomes one U+FFFD; what follows it stays.
    EXPECT_EQ(utf8_replacing("a\xF0\x9F\x98" "b\xFF\xED\xA0\x80" "c\xE2\x82"),
              "a\uFFFD" "b\uFFFD\uFFFD\uFFFD\uFFFD" "c\uFFFD");
    // Two accented letters and the t make three; the stray 80 counts as a character of its own,
    // giving 4.
    EXPECT_EQ(utf8_length("\xC3\xA9t\xC3\xA9\x80"), 4u);
    // The count is in characters, not bytes: two characters take three bytes here.
    EXPECT_EQ(first_chars("\xC3\xA9t\xC3\xA9", 2), "\xC3\xA9t");
    EXPECT_EQ(first_chars("ab", 5), "ab");
    EXPECT_EQ(last_chars("x\xF0\x9F\x98\x80y", 2), "\xF0\x9F\x98\x80y");
    EXPECT_EQ(last_chars("ab", 0), "");
}

TEST(Utf8Text, ACutWithinALimitKeepsWholeCharacters) {
    struct Case {
        std::string_view text;
        std::size_t max_bytes;
        std::size_t cut;
    };
    // The cut is the last character boundary within both the limit and the text. With one letter
    // and a four-byte character, a limit of 4 falls inside the latter and gives 1, while 5 is just
    // past it and gives 5. The literals are split before the b because it is a hex digit and would
    // otherwise join the escape.
    const Case cases[] = {
        {"abc", 2, 2},
        {"abc", 3, 3},
        {"abc", 9, 3},
        {"a\xC3\xA9", 2, 1},                   // inside a two-byte character
        {"a\xF0\x9F\x98\x80" "b", 4, 1},      // inside a four-byte character
        {"a\xF0\x9F\x98\x80" "b", 5, 5},      // just after it
        {"\xE2\x80\x93", 2, 0},               // no whole character fits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.text)) + " within " + std::to_string(c.max_bytes));
        EXPECT_EQ(utf8_cut(c.text, c.max_bytes), c.cut);
    }
}

TEST(SplitLines, TheBreaksOfEachKind) {
    using Lines = std::vector<std::string_view>;
    struct Case {
        std::string_view text;
        LineBreaks breaks;
        Lines lines;
    };
    // A break ends a line instead of separating two, so an empty text has no lines and a final
    // break adds none. CR LF is one break: two pairs give two empty lines, not four. Under cr_lf a
    // vertical tab or U+2028 stays inside its line.
    const Case cases[] = {
        {"", LineBreaks::unicode, {}},
        {"a", LineBreaks::unicode, {"a"}},
        {"a\n", LineBreaks::unicode, {"a"}},
        {"a\n\nb", LineBreaks::unicode, {"a", "", "b"}},
        {"a\r\nb\rc\n", LineBreaks::unicode, {"a", "b", "c"}},
        {"a\vb\fc\x1c" "d\x1d" "e\x1e" "f", LineBreaks::unicode, {"a", "b", "c", "d", "e", "f"}},
        {"a\xC2\x85" "b\xE2\x80\xA8" "c\xE2\x80\xA9", LineBreaks::unicode, {"a", "b", "c"}},
        {"\r\n\r\n", LineBreaks::unicode, {"", ""}},
        {"a\xE2\x80\xA8" "b\vc\r\n", LineBreaks::cr_lf, {"a\xE2\x80\xA8" "b\vc"}},
        {"a\rb\n", LineBreaks::cr_lf, {"a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(split_lines(c.text, c.breaks), c.lines);
    }
}

}  // namespace
}  // namespace kelvara::core
