/*
 * Checks the readers that turn a loosely typed value into a yes/no, a double or a 64-bit integer,
 * and number_text, which writes a value for a reply. Accepted input is compared with the exact
 * result, and refused input with the full message, which value_words_refusal catches. Both number
 * readers share the same refusals for text that is no number, and read_int adds its own for
 * numbers that are not whole or do not fit.
 */
#include "api/values/value_words.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "api/text/command_error.h"
#include "core/base/errors.h"

namespace kelvara::api {
namespace {

using core::BigInt;
using core::List;
using core::Map;
using core::Value;

// The message of the CommandError that `read` raises for `v`, or a note
// that it raised none (or another kind).
template <class F>
std::string value_words_refusal(F read, const Value& v) {
    // The CommandError handler comes first so that its message is returned bare. Any other core
    // error comes back in angle brackets, as does the note for an accepted value, so neither can
    // equal an expected message and the comparison fails with a readable text.
    try {
        read(v);
        return "<accepted>";
    } catch (const CommandError& e) {
        // These refusals carry their message alone, with no data attached.
        EXPECT_TRUE(e.data().is_none());
        return e.message();
    } catch (const core::Error& e) {
        return "<" + e.describe() + ">";
    }
}

// Wrapped as function objects so that the template above can take any of the readers as its
// argument.
const auto bool_of = [](const Value& v) { return read_bool(v); };
const auto float_of = [](const Value& v) { return read_float(v); };
const auto int_of = [](const Value& v) { return read_int(v); };

// A one with 400 zeros, which is 1e400 and far above the largest double, about 1.8e308.
const std::string HUGE_DIGITS = "1" + std::string(400, '0');
const std::string KEPT = "a number is kept when it is 0 or between 5e-324 and 1.7976931348623157e308 in size.";

TEST(ValueWords, YesAndNo) {
    // Case and surrounding blanks are ignored, including the no-break space spelled here by its
    // two UTF-8 bytes. Numbers count only when they equal 1 or 0, so 1.0 and -0.0 are taken.
    const struct {
        Value v;
        bool expected;
    } cases[] = {{"YES", true}, {" on ", true}, {"1", true},   {1, true},       {1.0, true},      {true, true},
                 {"\xc2\xa0y\t", true}, {"Off", false}, {"0", false}, {0, false}, {-0.0, false}, {false, false},
                 {"n", false}, {"FALSE", false}};
    for (const auto& c : cases) EXPECT_EQ(read_bool(c.v), c.expected) << core::repr(c.v);
}

// The message quotes the input as given: ' maybe ' keeps its blanks although they are trimmed for
// matching.
TEST(ValueWords, WhatIsNoYesOrNo) {
    const struct {
        Value v;
        std::string message;
    } cases[] = {{2, "Expected yes/no, got '2'."},
                 {0.5, "Expected yes/no, got '0.5'."},
                 {"", "Expected yes/no, got ''."},
                 {Value(), "Expected yes/no, got 'None'."},
                 {"t", "Expected yes/no, got 't'."},
                 {"ja", "Expected yes/no, got 'ja'."},
                 {" maybe ", "Expected yes/no, got ' maybe '."},
                 {List{1}, "Expected yes/no, got '[1]'."},
                 {BigInt{HUGE_DIGITS}, "Expected yes/no, got '" + HUGE_DIGITS + "'."}};
    for (const auto& c : cases) EXPECT_EQ(value_words_refusal(bool_of, c.v), c.message) << core::repr(c.v);
}

TEST(ValueWords, NumbersRead) {
    // A lone comma is a decimal mark, even before three or fewer digits, so 1,23 is 1.23. The
    // integer 9007199254740993 is 2^53 + 1, which no double holds, and it becomes the even
    // neighbour 9007199254740992. A zero with a huge negative exponent is still zero and is not
    // taken for a number too small to keep.
    const struct {
        Value v;
        double expected;
    } cases[] = {{"2,5", 2.5},     {"1,23", 1.23}, {"1234,5", 1234.5}, {" 7 ", 7.0},      {"+.5e1", 5.0},
                 {"1_000", 1000.0}, {"5.", 5.0},     {",5", 0.5},        {3, 3.0},          {-0.0, -0.0},
                 {2.5, 2.5},        {"1e308", 1e308}, {BigInt{"100000000000000000000"}, 1e20},
                 {std::int64_t{9007199254740993}, 9007199254740992.0},
                 // The smallest sizes a double keeps, and zeros however written.
                 {"5e-324", 5e-324}, {"-1e-320", -1e-320}, {"0e-400", 0.0}, {"0.000e5", 0.0}};
    for (const auto& c : cases) EXPECT_EQ(read_float(c.v), c.expected) << core::repr(c.v);
}

TEST(ValueWords, NumbersRefused) {
    // Ambiguous is said only where digits are grouped in threes by one mark and the other mark
    // follows, as in 1.234,5. With four digits before the first mark, as in 1234.567,8, or with
    // one mark repeated, as in 1,234,567, the text is simply no number. Booleans are refused here,
    // though the yes/no reader takes 1 and 0.
    const struct {
        Value v;
        std::string message;
    } cases[] = {
        {"1.234,5", "Ambiguous number '1.234,5': do not use thousands separators."},
        {"-1.000,00", "Ambiguous number '-1.000,00': do not use thousands separators."},
        {"1,234.5", "Ambiguous number '1,234.5': do not use thousands separators."},
        {"12,345,678.90", "Ambiguous number '12,345,678.90': do not use thousands separators."},
        {"1.234,", "Ambiguous number '1.234,': do not use thousands separators."},
        {" +1,000. ", "Ambiguous number ' +1,000. ': do not use thousands separators."},
        {"1,234,567", "Expected a number, got '1,234,567'."},
        {"1.234.567", "Expected a number, got '1.234.567'."},
        {"1234.567,8", "Expected a number, got '1234.567,8'."},
        {"1 000", "Expected a number, got '1 000'."},
        {"0x10", "Expected a number, got '0x10'."},
        {" abc ", "Expected a number, got ' abc '."},
        {"", "Expected a number, got ''."},
        {Value(), "Expected a number, got 'None'."},
        {List{1, "a"}, "Expected a number, got '[1, 'a']'."},
        {Map{{"k", 1}}, "Expected a number, got '{'k': 1}'."},
        {true, "Expected a number, got 'True'."},
        {false, "Expected a number, got 'False'."},
        {"inf", "Expected a finite number, got 'inf'."},
        {"-Infinity", "Expected a finite number, got '-Infinity'."},
        {"NaN", "Expected a finite number, got 'NaN'."},
        // Written numbers the nearest double cannot keep, named with the range.
        {"1e999", "'1e999' cannot be kept: " + KEPT},
        {"-1e400", "'-1e400' cannot be kept: " + KEPT},
        {HUGE_DIGITS, "'" + HUGE_DIGITS + "' cannot be kept: " + KEPT},
        {"4e-400", "'4e-400' cannot be kept: " + KEPT},
        {"-0,1e-330", "'-0,1e-330' cannot be kept: " + KEPT},
        {std::nan(""), "Expected a finite number, got 'nan'."},
        {-HUGE_VAL, "Expected a finite number, got '-inf'."},
    };
    // Both readers must give the same words, so read_int has to report a bad number before it asks
    // whether the number is whole.
    for (const auto& c : cases) {
        EXPECT_EQ(value_words_refusal(float_of, c.v), c.message) << core::repr(c.v);
        EXPECT_EQ(value_words_refusal(int_of, c.v), c.message) << core::repr(c.v);
    }
}

// An integer too large for a double is refused naming the range, not left
// to fail as an overflow.
TEST(ValueWords, IntegerBeyondTheDoubleRangeCannotBeKept) {
    // Here the digits arrive as an integer value and not as text, in both signs.
    for (const std::string& digits : {HUGE_DIGITS, "-" + HUGE_DIGITS}) {
        const Value v = BigInt{digits};
        const std::string message = "'" + digits + "' cannot be kept: " + KEPT;
        EXPECT_EQ(value_words_refusal(float_of, v), message);
        EXPECT_EQ(value_words_refusal(int_of, v), message);
    }
}

TEST(ValueWords, WholeNumbers) {
    // Whole numbers pass through a double too, so 2^53 + 1 loses its last unit even when given as
    // an integer. The lowest 64-bit value is a power of two and comes through exactly.
    const struct {
        Value v;
        std::int64_t expected;
    } cases[] = {{"3", 3},  {"3.0", 3},    {"3,0", 3},   {"3e0", 3},  {3.0, 3}, {"1e2", 100}, {" -4 ", -4},
                 {-0.0, 0}, {"1_000", 1000}, {std::int64_t{9007199254740993}, 9007199254740992},
                 {"-9223372036854775808", INT64_MIN}};
    for (const auto& c : cases) EXPECT_EQ(read_int(c.v), c.expected) << core::repr(c.v);
}

TEST(ValueWords, WhatIsNoWholeNumber) {
    // A whole number outside the 64-bit range gets the same message as a fraction:
    // 9223372036854775808 is one more than the largest value that fits.
    const struct {
        Value v;
        const char* message;
    } cases[] = {{"3,5", "Expected a whole number, got '3,5'."},
                 {2.5, "Expected a whole number, got '2.5'."},
                 {"1e-3", "Expected a whole number, got '1e-3'."},
                 {"9223372036854775808", "Expected a whole number, got '9223372036854775808'."},
                 {1e300, "Expected a whole number, got '1e+300'."},
                 {BigInt{"100000000000000000000"}, "Expected a whole number, got '100000000000000000000'."}};
    for (const auto& c : cases) EXPECT_EQ(value_words_refusal(int_of, c.v), c.message) << core::repr(c.v);
}

TEST(ValueWords, NumbersForReplies) {
    // None is written as a dash, and text that reads as a number is formatted like one. Unlike
    // read_float, number_text takes no decimal comma, so 1,5 is left as typed. A value that the
    // format does not suit, such as 2.5 with d, is also written as it stands. With six significant
    // digits 999999.5 rounds up to 1e+06.
    const struct {
        Value v;
        const char* spec;
        const char* text;
    } cases[] = {{Value(), ".6g", "\xe2\x80\x94"},
                 {1234567.0, ".6g", "1.23457e+06"},
                 {999999.5, ".6g", "1e+06"},
                 {-0.0, ".6g", "-0"},
                 {0.5, ".6g", "0.5"},
                 {100.0, ".6g", "100"},
                 {0.00001, ".6g", "1e-05"},
                 {"12.50", ".6g", "12.5"},
                 {" 3 ", ".6g", "3"},
                 {"abc", ".6g", "abc"},
                 {"1,5", ".6g", "1,5"},
                 {true, ".6g", "1"},
                 {std::nan(""), ".6g", "nan"},
                 {"-inf", ".6g", "-inf"},
                 {42, ".6g", "42"},
                 {2.345, ".2f", "2.35"},
                 {1234.5, ",.1f", "1,234.5"},
                 {List{1}, ".6g", "[1]"},
                 {2.5, "d", "2.5"},
                 {"7", "d", "7"},
                 {Value(), "d", "\xe2\x80\x94"}};
    for (const auto& c : cases) EXPECT_EQ(number_text(c.v, c.spec), c.text) << core::repr(c.v) << " " << c.spec;
    // Called without a format, it falls back on its default.
    EXPECT_EQ(number_text(12.25), "12.25");
}

TEST(ValueWords, ReplyOfAnIntegerBeyondTheDoubleRangeOverflows) {
    // Writing such an integer raises OverflowError and not the CommandError that the readers give
    // for the same value, so a caller has to expect both kinds.
    EXPECT_THROW(number_text(BigInt{HUGE_DIGITS}), core::OverflowError);
}

}  // namespace
}  // namespace kelvara::api
