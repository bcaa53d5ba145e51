// Reading numbers from text; accept/reject tables checked against
// Python 3's float(), int() and str.strip().
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/base/numtext.h"

namespace kelvara::core {
namespace {

struct FloatCase {
    const char* text;
    const char* want;  // repr of the value read, nullptr when no number
};

// An underscore is taken only between two digits, a point needs a digit on at least one side, and
// an exponent marker needs digits after it. Thus 1_0.2_5e1_0 reads as 10.25e10, while 1_.5 and
// 1e_5 are refused.
TEST(ParseFloat, GrammarAcceptsAndRejectsAsPython) {
    // Octal escapes end after three digits, so \302\24012 is a no-break space, then 12. That space
    // is skipped, but \034 is refused here although strip() trims it. Magnitudes out of range are
    // read, not refused; 4e-324 rounds to the smallest subnormal, shown as 5e-324.
    const std::vector<FloatCase> cases = {
        {"1_000", "1000.0"},
        {"_1", nullptr},
        {"1__0", nullptr},
        {"1_", nullptr},
        {".5", "0.5"},
        {"5.", "5.0"},
        {".", nullptr},
        {"e5", nullptr},
        {"1e", nullptr},
        {"1e+", nullptr},
        {"1E-3", "0.001"},
        {" 12 ", "12.0"},
        {"\302\24012", "12.0"},
        {"\343\200\20012\342\200\251", "12.0"},
        {"\03412", nullptr},
        {"\342\200\21312", nullptr},
        {"0x10", nullptr},
        {"1,5", nullptr},
        {"infinity", "inf"},
        {"-INF", "-inf"},
        {"nan", "nan"},
        {"+nan", "nan"},
        {"-Infinity", "-inf"},
        {"infinit", nullptr},
        {"in_f", nullptr},
        {"1e400", "inf"},
        {"-1e400", "-inf"},
        {"1e-400", "0.0"},
        {"4e-324", "5e-324"},
        {"1.5e-323", "1.5e-323"},
        {"1_0.2_5e1_0", "102500000000.0"},
        {"1_.5", nullptr},
        {"1._5", nullptr},
        {"1_e5", nullptr},
        {"1e_5", nullptr},
        {"+-1", nullptr},
        {"- 1", nullptr},
        {"1 2", nullptr},
        {"", nullptr},
        {"   ", nullptr},
        {"+", nullptr},
        {"-", nullptr},
        {"+.5e-3", "0.0005"},
        {"00012.50", "12.5"},
        {"1000000000000000000000000000000", "1e+30"},
        {"1.7976931348623158e308", "1.7976931348623157e+308"},
        {"1.7976931348623159e308", "inf"},
        {"99999999999999999999e-20", "1.0"},
        {"\t-0\n", "-0.0"},
    };
    for (const auto& c : cases) {
        auto got = parse_float(c.text);
        if (c.want == nullptr) {
            // The streamed message is evaluated only when the check fails, that is when got holds
            // a value, so an empty optional is not dereferenced.
            EXPECT_FALSE(got.has_value()) << "'" << c.text << "' read as " << repr_float(*got);
        } else {
            ASSERT_TRUE(got.has_value()) << "'" << c.text << "' refused";
            // Comparing text tells -0.0 from 0.0 and lets nan match nan, which == on doubles would
            // not do.
            EXPECT_EQ(repr_float(*got), c.want) << "'" << c.text << "'";
        }
    }
}

TEST(ParseFloat, LongDigitStringsOutOfRangeReadAsZeroOrInfinity) {
    const std::string zeros(400, '0');
    EXPECT_EQ(parse_float("0." + zeros + "1"), 0.0);
    EXPECT_EQ(parse_float("1" + zeros), std::numeric_limits<double>::infinity());
    EXPECT_EQ(parse_float("-1" + zeros), -std::numeric_limits<double>::infinity());
    // The digits alone are 1e-401, which underflows; with the exponent applied the value is 1, so
    // range can be judged only after both are combined.
    EXPECT_EQ(parse_float("0." + zeros + "1e401"), 1.0);
    EXPECT_EQ(parse_float("1" + zeros + "e-400"), 1.0);
    EXPECT_EQ(parse_float("1e-99999999999999999999"), 0.0);
    // A long exponent need not be a large one: its leading zeros leave 1.
    EXPECT_EQ(parse_float("1e0000000000000000000000000001"), 10.0);
}

struct IntCase {
    const char* text;
    const char* want;  // repr of the value read, nullptr when no integer
    Value::Kind kind;
};

TEST(ParseInt, GrammarAndExactBigIntegers) {
    // The kind changes at the signed 64-bit limits: 9223372036854775807 is still Int, one more is
    // BigInt, and the negative side turns below -9223372036854775808. A point or exponent is
    // refused even when the value is whole, as in 3.0 and 1e3.
    const std::vector<IntCase> cases = {
        {"3", "3", Value::Kind::Int},
        {"3.0", nullptr, Value::Kind::None},
        {"-0", "0", Value::Kind::Int},
        {"+7", "7", Value::Kind::Int},
        {"1_0", "10", Value::Kind::Int},
        {"1__0", nullptr, Value::Kind::None},
        {"_1", nullptr, Value::Kind::None},
        {"1_", nullptr, Value::Kind::None},
        {"007", "7", Value::Kind::Int},
        {" 42\n", "42", Value::Kind::Int},
        {"\302\240-12\343\200\200", "-12", Value::Kind::Int},
        {"\0345", nullptr, Value::Kind::None},
        {"1e3", nullptr, Value::Kind::None},
        {"0x10", nullptr, Value::Kind::None},
        {"", nullptr, Value::Kind::None},
        {"-", nullptr, Value::Kind::None},
        {"+ 7", nullptr, Value::Kind::None},
        {"9223372036854775807", "9223372036854775807", Value::Kind::Int},
        {"-9223372036854775808", "-9223372036854775808", Value::Kind::Int},
        {"9223372036854775808", "9223372036854775808", Value::Kind::BigInt},
        {"-9223372036854775809", "-9223372036854775809", Value::Kind::BigInt},
        {"123456789012345678901234567890", "123456789012345678901234567890", Value::Kind::BigInt},
        {"-000123456789012345678901234567890", "-123456789012345678901234567890", Value::Kind::BigInt},
        {"1_000_000_000_000_000_000_000", "1000000000000000000000", Value::Kind::BigInt},
        {"1 000", nullptr, Value::Kind::None},
    };
    for (const auto& c : cases) {
        auto got = parse_int(c.text);
        if (c.want == nullptr) {
            EXPECT_FALSE(got.has_value()) << "'" << c.text << "' read as " << repr(*got);
        } else {
            ASSERT_TRUE(got.has_value()) << "'" << c.text << "' refused";
            EXPECT_EQ(repr(*got), c.want) << "'" << c.text << "'";
            // Int and BigInt print the same digits, so the text check alone would miss a value
            // held in the wrong kind.
            EXPECT_EQ(got->kind(), c.kind) << "'" << c.text << "'";
        }
    }
}

struct StripCase {
    const char* text;
    const char* want;
};

TEST(Strip, TrimsUnicodeWhiteSpaceOnly) {
    // Bytes \034 to \037 and U+0085 count as white space; the zero-width space \342\200\213 and
    // the byte order mark \357\273\277 do not and stay. Inner spaces are kept, and a text of
    // spaces alone becomes empty.
    const std::vector<StripCase> cases = {
        {"  a b  ", "a b"},
        {"\t\n\013\014\r\034\035\036\037x\037", "x"},
        {"\302\240\342\200\200\342\200\212\342\200\250\342\200\251\342\200\257\342\201\237\343\200\200\341\232\200\302\205x\343\200\200", "x"},
        {"\342\200\213x\342\200\213", "\342\200\213x\342\200\213"},
        {"\357\273\277x", "\357\273\277x"},
        {" ", ""},
        {"", ""},
        {"é ", "é"},
        {"\342\200\203中\342\200\203", "中"},
    };
    for (const auto& c : cases) EXPECT_EQ(strip(c.text), c.want) << "'" << c.text << "'";
}

}  // namespace
}  // namespace kelvara::core
