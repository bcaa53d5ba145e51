// Reading JSON text: the expected values are what Python's json.loads gives,
// shown by describe() with their kinds, map order and the exact bits of reals.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "core/base/json.h"

namespace kelvara::core {
namespace {

// Reads JSON texts and compares the resulting values through describe, a compact text that shows
// each value's kind. describe walks lists and maps recursively and passes texts and map keys to
// describe_text, which keeps printable ASCII and turns other bytes, quotes and backslashes into
// \xNN. Round trips through to_json then check that the reader loses nothing the writer needs. The
// last test checks has_lone_surrogate directly on bytes.
std::string describe_text(const std::string& s) {
    std::string out = "s\"";
    // The byte must be unsigned: where char is signed, 0xC2 would widen to ffffffc2 in the %02x
    // below instead of printing c2.
    for (unsigned char c : s) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        }
    }
    return out + "\"";
}

// Kind-tagged form that Value's own == cannot give: map order, -0.0 against
// 0.0, NaN, and the exact bytes of texts.
std::string describe(const Value& v) {
    // Int and BigInt get different letters, so a test sees where the reader changes kind:
    // 9223372036854775807 gives an i, and one more gives a b.
    switch (v.kind()) {
        case Value::Kind::None: return "N";
        case Value::Kind::Bool: return v.as_bool() ? "T" : "F";
        case Value::Kind::Int: return "i" + std::to_string(v.as_int());
        case Value::Kind::BigInt: return "b" + v.as_bigint().digits;
        case Value::Kind::Real: {
            // Needs 18 bytes: the r, sixteen hex digits and the terminator. The bits tell -0.0
            // (r8000000000000000) from 0.0 (r0000000000000000), which compare equal as doubles.
            char buf[24];
            std::snprintf(buf, sizeof buf, "r%016llx",
                          static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(v.as_real())));
            return buf;
        }
        case Value::Kind::Text: return describe_text(v.as_text());
        case Value::Kind::List: {
            std::string out = "[";
            // The size is above 1 once an item follows the opening bracket, since no item is
            // described by an empty string; so the first item gets no comma.
            for (const auto& item : v.as_list()) out += (out.size() > 1 ? "," : "") + describe(item);
            return out + "]";
        }
        case Value::Kind::Map: {
            std::string out = "{";
            for (const auto& [k, item] : v.as_map())
                out += (out.size() > 1 ? "," : "") + describe_text(k) + ":" + describe(item);
            return out + "}";
        }
    }
    return "?";
}

struct ReadCase {
    std::string text;
    std::string expected;
};

TEST(JsonRead, MatchesPythonLoads) {
    // The reals sit on rounding edges. 2.4703282292062328e-324 is just over half the smallest
    // subnormal and rounds up to it, while the same number ending in 7 rounds to zero.
    // 9007199254740993 stays exact as an integer, but with .0 it falls midway between two doubles
    // and becomes 9007199254740992. A -0 without a point is the integer 0 and loses its sign.
    const ReadCase cases[] = {
    {"{\"a\": 1, \"b\": [true, false, null], \"c\": {\"d\": \"e\"}}",
     "{s\"a\":i1,s\"b\":[T,F,N],s\"c\":{s\"d\":s\"e\"}}"},
    {"  \t\r\n[1, 2]\n  ",
     "[i1,i2]"},
    {"{\"a\": 1, \"b\": 2, \"a\": 3}",
     "{s\"a\":i3,s\"b\":i2}"},
    {"{\"k\": {\"x\": 1}, \"k\": [2]}",
     "{s\"k\":[i2]}"},
    {"[0, -0, 1, -1, 9223372036854775807, -9223372036854775808, 9223372036854775808, -9223372036854775809]",
     "[i0,i0,i1,i-1,i9223372036854775807,i-9223372036854775808,b9223372036854775808,b-9223372036854775809]"},
    {"[1180591620717411303424, -1180591620717411303424, 100000000000000000000000000000000000000000]",
     "[b1180591620717411303424,b-1180591620717411303424,b100000000000000000000000000000000000000000]"},
    {"[1.0, -0.0, 0.0, 0.1, 10.0, 1e-05, 1E+16, 1e16, 2.5e-3, 1.7976931348623157e308, 5e-324, 4.9e-324, 2e-324]",
     "[r3ff0000000000000,r8000000000000000,r0000000000000000,r3fb999999999999a,r4024000000000000,r3ee4f8b588e368f1,r4341c37937e08000,r4341c37937e08000,r3f647ae147ae147b,r7fefffffffffffff,r0000000000000001,r0000000000000001,r0000000000000000]"},
    {"[1e400, -1e400, 1e-400, -1e-400, 123456789e300, 0.000001e-320, 1e99999999999999999999]",
     "[r7ff0000000000000,rfff0000000000000,r0000000000000000,r8000000000000000,r7fe5f9dd9ed1a813,r0000000000000000,r7ff0000000000000]"},
    {"[1.7976931348623159e308, 2.4703282292062328e-324, 2.4703282292062327e-324]",
     "[r7ff0000000000000,r0000000000000001,r0000000000000000]"},
    {"[0.30000000000000004, 9007199254740993, 9007199254740993.0, 1e23]",
     "[r3fd3333333333334,i9007199254740993,r4340000000000000,r44b52d02c7e14af6]"},
    {"[NaN, Infinity, -Infinity]",
     "[r7ff8000000000000,r7ff0000000000000,rfff0000000000000]"},
    {"\"plain \\\" \\\\ \\/ \\b \\f \\n \\r \\t\"",
     "s\"plain \\x22 \\x5c / \\x08 \\x0c \\x0a \\x0d \\x09\""},
    {"\"\\u00b0 \\u00B3 \\u2014 \\ud83d\\ude00 \\u0000\"",
     "s\"\\xc2\\xb0 \\xc2\\xb3 \\xe2\\x80\\x94 \\xf0\\x9f\\x98\\x80 \\x00\""},
    {"\"\302\260\302\263\342\200\224\360\237\230\200\"",
     "s\"\\xc2\\xb0\\xc2\\xb3\\xe2\\x80\\x94\\xf0\\x9f\\x98\\x80\""},
    {"[\"\\ud800\", \"\\udc00\\ud800\", \"\\ud800\\u0041\", \"\\ud800\\n\", \"a\\udfff\", \"\\ud800\\ud800\\udc00\", \"\\ud83d\\ue000\"]",
     "[s\"\\xed\\xa0\\x80\",s\"\\xed\\xb0\\x80\\xed\\xa0\\x80\",s\"\\xed\\xa0\\x80A\",s\"\\xed\\xa0\\x80\\x0a\",s\"a\\xed\\xbf\\xbf\",s\"\\xed\\xa0\\x80\\xf0\\x90\\x80\\x80\",s\"\\xed\\xa0\\xbd\\xee\\x80\\x80\"]"},
    {"{\"\\u00e9\": \"\\u00e9\", \"\": \"\"}",
     "{s\"\\xc3\\xa9\":s\"\\xc3\\xa9\",s\"\":s\"\"}"},
    {"\"\177\"",
     "s\"\\x7f\""},
    {"[[[[[]]]], {}, {\"a\": {}}]",
     "[[[[[]]]],{},{s\"a\":{}}]"},
    };
    for (const auto& c : cases) EXPECT_EQ(describe(from_json(c.text)), c.expected) << c.text;
}

TEST(JsonRead, SkipsLeadingByteOrderMark) {
    EXPECT_EQ(describe(from_json("\xEF\xBB\xBF{\"a\": [1]}")), "{s\"a\":[i1]}");
    // Whitespace after the mark is skipped as at any start of text, so removing the mark must come
    // first.
    EXPECT_EQ(describe(from_json("\xEF\xBB\xBF  \"\xC2\xB0\"")), "s\"\\xc2\\xb0\"");
    // Only at the start: elsewhere it is a character like any other.
    EXPECT_THROW(from_json("[1, \xEF\xBB\xBF 2]"), JsonError);
}

TEST(JsonRead, DuplicateKeyKeepsFirstPlaceAndLastValue) {
    const Value v = from_json(R"({"b": 1, "a": 2, "b": {"x": 3}, "c": 4, "a": null})");
    // Compared as a vector because the order matters here: "b" stays first although its last value
    // comes after "a".
    ASSERT_EQ(v.as_map().keys(), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(describe(v), "{s\"b\":{s\"x\":i3},s\"a\":N,s\"c\":i4}");
}

// One text with the writer options that should reproduce it; an empty indent means a single line.
struct RoundTrip {
    std::string text;
    std::optional<int> indent;
    bool ensure_ascii;
};

TEST(JsonRead, TextWrittenByPythonReadsAndWritesBackUnchanged) {
    // The texts must already be spelled the way the writer spells them: 1e-05 comes back
    // unchanged, whereas 1e-5 would not. 1.0 has to be kept as a real, or it would return as 1. In
    // the last row non-ASCII characters stay raw, but the control character is still escaped.
    const RoundTrip cases[] = {
    {"{\n"
     "  \"format_version\": 3,\n"
     "  \"a\": [\n"
     "    1.0,\n"
     "    1e-05,\n"
     "    1e+16,\n"
     "    -0.0,\n"
     "    NaN\n"
     "  ],\n"
     "  \"t\": \"\\u00b0 \\ud83d\\ude00\",\n"
     "  \"big\": -1180591620717411303424,\n"
     "  \"e\": {},\n"
     "  \"l\": []\n"
     "}",
     std::optional<int>(2), true},
    {"[\n"
     " {\n"
     "  \"name\": \"#5\",\n"
     "  \"od\": 0.625,\n"
     "  \"area\": 0.31\n"
     " },\n"
     " {\n"
     "  \"name\": \"\\u2014\",\n"
     "  \"x\": null\n"
     " }\n"
     "]",
     std::optional<int>(1), true},
    {"{\"t\": \"\302\263\342\200\224\360\237\230\200\\u0001\", \"i\": 5}",
     std::nullopt, false},
    };
    for (const auto& c : cases) {
        JsonWriteOptions o;
        o.indent = c.indent;
        o.ensure_ascii = c.ensure_ascii;
        EXPECT_EQ(to_json(from_json(c.text), o), c.text);
    }
}

TEST(JsonRead, LoneSurrogateSurvivesReadAndWrite) {
    // In the second text the halves stand in the wrong order, low before high, so they do not form
    // a pair and both must survive.
    for (const std::string text : {R"(["\ud800", "x\udfffy"])", R"(["\udc00\ud83d"])"}) {
        const Value v = from_json(text);
        EXPECT_TRUE(has_lone_surrogate(v[0].as_text())) << text;
        EXPECT_EQ(to_json(v), text);
        JsonWriteOptions raw;
        raw.ensure_ascii = false;
        // Turning ensure_ascii off makes no difference here, as a lone surrogate has no valid
        // UTF-8 form and has to stay an escape.
        EXPECT_EQ(to_json(v, raw), text);
    }
    // A proper pair is one character, not two surrogates.
    EXPECT_FALSE(has_lone_surrogate(from_json(R"("\ud83d\ude00")").as_text()));
}

TEST(JsonRead, HasLoneSurrogate) {
    // A surrogate is recognised from two bytes, ED and then A0 or above; ED 9F is still an
    // ordinary character. That is why ED A0 counts even without its third byte, while ED alone
    // does not.
    const struct {
        std::string text;
        bool expected;
    } cases[] = {
        {"", false},
        {"plain", false},
        {"\xED\x9F\xBF", false},          // U+D7FF, just below
        {"\xEE\x80\x80", false},          // U+E000, just above
        {"\xF0\x9F\x98\x80", false},      // a 4-byte character
        {"\xED\xA0\x80", true},           // U+D800
        {"ab\xED\xBF\xBF", true},         // U+DFFF at the end
        {"\xED\xA0", true},               // cut short, still a surrogate lead
        {"\xED", false},
    };
    // describe_text keeps the failure message readable, since some of these texts are not valid
    // UTF-8.
    for (const auto& c : cases) EXPECT_EQ(has_lone_surrogate(c.text), c.expected) << describe_text(c.text);
}

}  // namespace
}  // namespace kelvara::core
