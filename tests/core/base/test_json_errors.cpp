// JSON read errors: messages and positions as Python's json.loads reports
// them, and the faults Python's reader meets elsewhere (bytes that are not
// UTF-8, nesting too deep).
#include <gtest/gtest.h>

#include <string>

#include "core/base/json.h"

namespace kelvara::core {
namespace {

// Feeds broken JSON texts to from_json and checks the JsonError that comes out: its message, line,
// column, position, fault and kind name. error_of turns the throw into a value, so that a test can
// compare the fields one by one; the duplicate-key test catches the error itself, because error_of
// reads with the default rule for keys. Lines and columns count from 1 and pos from 0, in
// characters rather than bytes. Nesting as deep as kMaxJsonDepth must still be read.
struct ErrorCase {
    std::string text;
    std::string msg;
    int line;
    int column;
    long pos;
};

JsonError error_of(const std::string& text) {
    try {
        from_json(text);
    } catch (const JsonError& e) {
        return e;
    }
    ADD_FAILURE() << "no error for " << text;
    return JsonError("none", 0, 0, 0);
}

TEST(JsonErrors, MatchPythonMessagesAndPositions) {
    const ErrorCase cases[] = {
    {"", "Expecting value", 1, 1, 0},
    {" ", "Expecting value", 1, 2, 1},
    {"{", "Expecting property name enclosed in double quotes", 1, 2, 1},
    {"[", "Expecting value", 1, 2, 1},
    {"[1,", "Expecting value", 1, 4, 3},
    {"[1", "Expecting ',' delimiter", 1, 3, 2},
    {"[1 2]", "Expecting ',' delimiter", 1, 4, 3},
    {"{\"a\" 1}", "Expecting ':' delimiter", 1, 6, 5},
    {"{\"a\":1 \"b\":2}", "Expecting ',' delimiter", 1, 8, 7},
    {"{\"a\":1,}", "Expecting property name enclosed in double quotes", 1, 8, 7},
    {"[1,]", "Expecting value", 1, 4, 3},
    {"1 2", "Extra data", 1, 3, 2},
    {"\"abc", "Unterminated string starting at", 1, 1, 0},
    {"\"a\001\"", "Invalid control character at", 1, 3, 2},
    {"\"a\nb\"", "Invalid control character at", 1, 3, 2},
    {"\"\\x\"", "Invalid \\escape", 1, 2, 1},
    {"\"\\u12\"", "Invalid \\uXXXX escape", 1, 3, 2},
    {"\"\\u123", "Invalid \\uXXXX escape", 1, 3, 2},
    {"\"\\u1234", "Invalid \\uXXXX escape", 1, 3, 2},
    {"\"\\u12g4\"", "Invalid \\uXXXX escape", 1, 3, 2},
    {"\"\\ud800\\u12g4\"", "Invalid \\uXXXX escape", 1, 9, 8},
    {"\"\\ud800\\x\"", "Invalid \\escape", 1, 8, 7},
    {"\"\\", "Unterminated string starting at", 1, 1, 0},
    {"-", "Expecting value", 1, 1, 0},
    {"-a", "Expecting value", 1, 1, 0},
    {"1.", "Extra data", 1, 2, 1},
    {"1e", "Extra data", 1, 2, 1},
    {"1e+", "Extra data", 1, 2, 1},
    {"01", "Extra data", 1, 2, 1},
    {"[01]", "Expecting ',' delimiter", 1, 3, 2},
    {"nul", "Expecting value", 1, 1, 0},
    {"tru", "Expecting value", 1, 1, 0},
    {"Infinit", "Expecting value", 1, 1, 0},
    {"-Inf", "Expecting value", 1, 1, 0},
    {"{\"a\":}", "Expecting value", 1, 6, 5},
    {"{1:2}", "Expecting property name enclosed in double quotes", 1, 2, 1},
    {"\n\n  [1,\n x]", "Expecting value", 4, 2, 9},
    {"[\"\303\251\360\237\230\200\", x]", "Expecting value", 1, 8, 7},
    {"{\"\302\260\":\r\n 1,\n\t\"b\" 2}", "Expecting ':' delimiter", 3, 6, 16},
    {"\"\\ud800", "Invalid \\uXXXX escape", 1, 3, 2},
    {"\"\\ud800\\u", "Invalid \\uXXXX escape", 1, 9, 8},
    {"\"\\ud800\\udc0", "Invalid \\uXXXX escape", 1, 9, 8},
    {"{'a': 1}", "Expecting property name enclosed in double quotes", 1, 2, 1},
    {"[1] x", "Extra data", 1, 5, 4},
    {"true false", "Extra data", 1, 6, 5},
    {"[.5]", "Expecting value", 1, 2, 1},
    {"[+1]", "Expecting value", 1, 2, 1},
    {"[0x10]", "Expecting ',' delimiter", 1, 3, 2},
    {"[1,,2]", "Expecting value", 1, 4, 3},
    {"nan", "Expecting value", 1, 1, 0},
    {"{\"a\" : 1 , }", "Expecting property name enclosed in double quotes", 1, 12, 11},
    };
    for (const auto& c : cases) {
        const JsonError e = error_of(c.text);
        EXPECT_EQ(e.msg, c.msg) << c.text;
        EXPECT_EQ(e.line, c.line) << c.text;
        EXPECT_EQ(e.column, c.column) << c.text;
        EXPECT_EQ(e.pos, c.pos) << c.text;
        EXPECT_EQ(e.fault, JsonError::Fault::Syntax) << c.text;
    }
}

TEST(JsonErrors, FullMessageAndKind) {
    // The 2 that stands where a colon is due is character 18 and the line feed before it is
    // character 11, hence column 7.
    const JsonError e = error_of("{\n  \"a\": 1,\n  \"b\" 2\n}");
    EXPECT_STREQ(e.what(), "Expecting ':' delimiter: line 3 column 7 (char 18)");
    EXPECT_EQ(e.describe(), "JSONDecodeError: Expecting ':' delimiter: line 3 column 7 (char 18)");
    // An error answers to its wider kind as well as its own, as JSONDecodeError is a subclass of
    // ValueError in Python.
    EXPECT_TRUE(e.is_kind("ValueError"));
    EXPECT_TRUE(e.is_kind("JSONDecodeError"));
    EXPECT_FALSE(e.is_kind("RecursionError"));
}

// A key given twice keeps the later value unless keys must be unique;
// then the second key is refused where it stands, in any object.
TEST(JsonErrors, DuplicateKeysWhereKeysMustBeUnique) {
    EXPECT_EQ(from_json("{\"a\": 1, \"a\": 2}"), from_json("{\"a\": 2}"));
    // Uniqueness is judged per object: the inner "a" does not clash with the outer one.
    EXPECT_EQ(from_json("{\"a\": 1, \"b\": {\"a\": 2}}", JsonKeys::Unique), from_json("{\"a\": 1, \"b\": {\"a\": 2}}"));
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"{\"cu\": 20.0, \"cu\": 200.0}", "Duplicate key 'cu': line 1 column 14 (char 13)"},
        {"[{}, {\"p\": {\"x\": 1,\n  \"x\": [1]}}]", "Duplicate key 'x': line 2 column 3 (char 22)"},
        {"{\"a\\u0001\": 1, \"a\\u0001\": 2}", "Duplicate key 'a\\x01': line 1 column 16 (char 15)"},
    };
    for (const auto& c : cases) {
        try {
            from_json(c.text, JsonKeys::Unique);
            ADD_FAILURE() << c.text;
        } catch (const JsonError& e) {
            EXPECT_STREQ(e.what(), c.message);
            EXPECT_EQ(e.fault, JsonError::Fault::DuplicateKey);
            // The text is well-formed JSON, so the kind is plain ValueError and not
            // JSONDecodeError.
            EXPECT_STREQ(e.kind_name(), "ValueError");
        }
    }
}

TEST(JsonErrors, PositionsCountFromAfterByteOrderMark) {
    // Without the mark, the line feed is character 3 and the degree sign character 5, so the
    // column is 2; counting the mark would make pos 6.
    const JsonError e = error_of("\xEF\xBB\xBF[1,\n \xC2\xB0]");
    EXPECT_EQ(e.msg, "Expecting value");
    EXPECT_EQ(e.line, 2);
    EXPECT_EQ(e.column, 2);
    EXPECT_EQ(e.pos, 5);
}

TEST(JsonErrors, RefusesBytesThatAreNotUtf8) {
    // The byte named is the first of the bad sequence, 0xc3 and not the 0x28 after it. Its column
    // counts whole characters: eight come before it in that row, though they take eleven bytes.
    const struct {
        std::string text;
        std::string msg;
        int column;
    } cases[] = {
        {"\xFF", "Invalid UTF-8 byte 0xff", 1},
        {"[\"\xC2\xB0\xE2\x80\x94\", \"\xC3\x28\"]", "Invalid UTF-8 byte 0xc3", 9},  // bad continuation
        {"\"\xC0\x80\"", "Invalid UTF-8 byte 0xc0", 2},                           // overlong NUL
        {"\"\xED\xA0\x80\"", "Invalid UTF-8 byte 0xed", 2},                       // a surrogate, raw
        {"\"\xF4\x90\x80\x80\"", "Invalid UTF-8 byte 0xf4", 2},                   // beyond U+10FFFF
        {"\"\xE2\x80", "Invalid UTF-8 byte 0xe2", 2},                             // cut short
        {"1 \x80", "Invalid UTF-8 byte 0x80", 3},                                 // checked before syntax
    };
    for (const auto& c : cases) {
        const JsonError e = error_of(c.text);
        EXPECT_EQ(e.fault, JsonError::Fault::NotUtf8) << c.msg;
        EXPECT_EQ(e.msg, c.msg);
        EXPECT_EQ(e.column, c.column) << c.msg;
        EXPECT_STREQ(e.kind_name(), "UnicodeDecodeError");
        EXPECT_TRUE(e.is_kind("ValueError"));
    }
}

TEST(JsonErrors, DeepNestingIsRefusedNotOverflowed) {
    const auto nested = [](int depth, char open, char close) {
        return std::string(depth, open) + std::string(depth, close);
    };
    EXPECT_NO_THROW(from_json(nested(kMaxJsonDepth, '[', ']')));

    // The brackets at positions 0 to kMaxJsonDepth - 1 fill the allowed levels, so the first one
    // refused is at position kMaxJsonDepth.
    const JsonError lists = error_of(nested(kMaxJsonDepth + 1, '[', ']'));
    EXPECT_EQ(lists.fault, JsonError::Fault::TooDeep);
    EXPECT_EQ(lists.pos, kMaxJsonDepth);  // the bracket one level too deep
    EXPECT_STREQ(lists.kind_name(), "RecursionError");

    std::string maps;
    // These maps are never closed, so the text is also cut short; the depth fault has to be raised
    // before the reader gets to the end.
    for (int i = 0; i < 200000; ++i) maps += "{\"a\":";
    EXPECT_EQ(error_of(maps).fault, JsonError::Fault::TooDeep);
}

}  // namespace
}  // namespace kelvara::core
