// Literal forms of texts and Values, as Python 3's repr() and str() show
// them.
#include <gtest/gtest.h>

#include <limits>
#include <string_view>
#include <vector>

#include "core/base/numtext.h"

namespace kelvara::core {
namespace {

using namespace std::literals;

struct TextCase {
    std::string_view text;  // may hold NUL bytes
    const char* want;
};

// Single quotes are the rule; double ones are used only when the text has a single quote and no
// double quote. With both present, single quotes stay outside and the inner one is escaped.
TEST(ReprText, QuoteChoiceAndEscapes) {
    const std::vector<TextCase> cases = {
        {""sv, "''"},
        {"abc"sv, "'abc'"},
        {"it's"sv, "\"it's\""},
        {"say \"hi\""sv, "'say \"hi\"'"},
        {"both ' and \""sv, "'both \\' and \"'"},
        {"back\\slash"sv, "'back\\\\slash'"},
        {"a\nb\tc\rd"sv, "'a\\nb\\tc\\rd'"},
        {"\000\001\037\177"sv, "'\\x00\\x01\\x1f\\x7f'"},
        {"\302\200\302\237\302\240\302\255"sv, "'\\x80\\x9f\\xa0\\xad'"},
        {"é ü ² ⌀ · ′ 中 😀"sv, "'é ü ² ⌀ · ′ 中 😀'"},
        {"\342\200\250\342\200\251\342\200\213\357\273\277\343\200\200"sv, "'\\u2028\\u2029\\u200b\\ufeff\\u3000'"},
        {"\356\200\200"sv, "'\\ue000'"},
        {"\355\240\200"sv, "'\\ud800'"},
        {"\355\277\277 x"sv, "'\\udfff x'"},
        {"\363\240\200\201"sv, "'\\U000e0001'"},
        {"line\302\205"sv, "'line\\x85'"},
    };
    for (const auto& c : cases) EXPECT_EQ(repr_text(c.text), c.want);
}

TEST(ReprText, UndecodableBytesShowAsTheCodePointsTheyReadAs) {
    EXPECT_EQ(repr_text("a\xff"), "'a\\udcff'");
    EXPECT_EQ(repr_text("\xc3("), "'\\udcc3('");        // lead byte without continuation
    EXPECT_EQ(repr_text("\xe0\x80\x80"), "'\\udce0\\udc80\\udc80'");  // overlong form
}

TEST(ShownText, ControlsEscapedAsInTheLiteralFormTheRestAsItStands) {
    struct ShownCase {
        std::string_view text;
        const char* want;
        const char* want_keeping_line_feeds;
    };
    // Quotes and backslashes pass unescaped, unlike in repr_text. The flag spares the line feed
    // alone; tab and carriage return are escaped either way.
    const std::vector<ShownCase> cases = {
        {"\x1b]0;TITLE\x07\x1b[2J"sv, "\\x1b]0;TITLE\\x07\\x1b[2J", "\\x1b]0;TITLE\\x07\\x1b[2J"},
        {"a\nb\tc\rd"sv, "a\\nb\\tc\\rd", "a\nb\\tc\\rd"},
        {"\000\177 \302\233[2J \342\200\256"sv, "\\x00\\x7f \\x9b[2J \\u202e", "\\x00\\x7f \\x9b[2J \\u202e"},
        {"it's \"back\\slash\" é 中"sv, "it's \"back\\slash\" é 中", "it's \"back\\slash\" é 中"},
        {"a\xff"sv, "a\\udcff", "a\\udcff"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shown_text(c.text), c.want);
        EXPECT_EQ(shown_text(c.text, true), c.want_keeping_line_feeds);
    }
}

TEST(Repr, NestedValuesInLiteralForm) {
    Map inner;
    inner.set("k", 1);
    inner.set("it's", List{Value()});
    const Value v = List{1, "a", 2.5, true, Value(), List{false, 1e16, -0.0}, inner, Map{}, List{}};
    // Each text picks its own quotes, and map entries come out in the order they were set, not
    // sorted.
    EXPECT_EQ(repr(v), "[1, 'a', 2.5, True, None, [False, 1e+16, -0.0], {'k': 1, \"it's\": [None]}, {}, []]");
    // This is 2 to the 70th, too large for a 64-bit Int.
    EXPECT_EQ(repr(Value(BigInt{"1180591620717411303424"})), "1180591620717411303424");
    EXPECT_EQ(repr(Value(std::numeric_limits<double>::quiet_NaN())), "nan");
}

TEST(Str, TextUnchangedEverythingElseAsRepr) {
    EXPECT_EQ(str(Value("it's")), "it's");
    EXPECT_EQ(str(Value(1e-5)), "1e-05");
    EXPECT_EQ(str(Value(false)), "False");
    EXPECT_EQ(str(Value()), "None");
    // Only a text at the top level goes unquoted; inside a list it takes its literal form.
    EXPECT_EQ(str(Value(List{"a", 1})), "['a', 1]");
}

}  // namespace
}  // namespace kelvara::core
