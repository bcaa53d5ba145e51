// Numbers for display: the exponent repair of the general format and the
// locale's decimal separator.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/base/display_number.h"
#include "core/base/numtext.h"

namespace kelvara::core {
namespace {

// One number under one format, with the text expected for a point and for a comma as separator.
// The two texts differ only where a decimal separator is shown, so "1e+15" is the same in both.
struct DisplayCase {
    double x;
    const char* spec;
    const char* point_text;
    const char* comma_text;
};

// An ordinary general format would turn 1234567 into "1.23457e+06"; here such values must come out
// in plain digits. The rows fix where that ends: 1e14 is written out but 1e15 keeps its exponent,
// and 0.00012345 is written out but 0.00001234 is not. A short precision does not cost whole
// digits either: 12345.678 under ".4g" gives "12346", not "12350".
TEST(DisplayNumber, RepairsTheExponentAndUsesTheGivenSeparator) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<DisplayCase> cases = {
        {0.0, "g", "0", "0"},
        {-0.0, "g", "-0", "-0"},
        {1.5, "g", "1.5", "1,5"},
        {123456.0, "g", "123456", "123456"},
        {1234567.0, "g", "1234567", "1234567"},
        {1234567.891, "g", "1234567.891", "1234567,891"},
        {999999.7, "g", "999999.7", "999999,7"},
        {123456789.123456, "g", "123456789.123", "123456789,123"},
        {0.00012345, "g", "0.00012345", "0,00012345"},
        {0.00001234, "g", "1.234e-05", "1,234e-05"},
        {1e14, "g", "100000000000000", "100000000000000"},
        {1e15, "g", "1e+15", "1e+15"},
        {2.5e15, "g", "2.5e+15", "2,5e+15"},
        {12345.678, ".4g", "12346", "12346"},
        {1234567.891, ".4g", "1234568", "1234568"},
        {123.0, ".2g", "123", "123"},
        {0.000123456, ".3g", "0.000123", "0,000123"},
        {123.456, ".2f", "123.46", "123,46"},
        {2.0, ".3f", "2.000", "2,000"},
        {12345.0, ".3e", "12345", "12345"},
        {0.5, ".2e", "0.5", "0,5"},
        {0.0, ".3e", "0", "0"},
        {2e15, ".3e", "2.000e+15", "2,000e+15"},
        {std::numeric_limits<double>::quiet_NaN(), "g", "nan", "nan"},
        {-inf, "g", "-inf", "-inf"},
        // A spec that does not apply to a real: the plain text, with the point.
        {3.7, "d", "3.7", "3.7"},
    };
    // The separator is passed in, so the result does not depend on the locale of the machine
    // running the test.
    for (const DisplayCase& c : cases) {
        SCOPED_TRACE(std::string(c.spec) + " " + c.point_text);
        EXPECT_EQ(display_number(c.x, c.spec, "."), c.point_text);
        EXPECT_EQ(display_number(c.x, c.spec, ","), c.comma_text);
    }
}

// Like the case above, but the input is a Value, which may hold a text, a whole number, a truth
// value, a list or nothing.
struct ValueDisplayCase {
    Value v;
    const char* spec;
    const char* point_text;
    const char* comma_text;
};

// A text that reads as a number is formatted like one, so " 2.50 " loses its blanks and its last
// zero; one that does not is returned as it stands. With "d", which suits no real, the text "1.5"
// keeps its point even when a comma is asked for.
TEST(DisplayNumber, ReadsTextsAndGivesOtherValuesTheirOwnText) {
    const std::vector<ValueDisplayCase> cases = {
        {Value("abc"), "g", "abc", "abc"},
        {Value("1.5"), "g", "1.5", "1,5"},
        // A comma is no decimal separator on the way in.
        {Value("1,5"), "g", "1,5", "1,5"},
        {Value(" 2.50 "), ".6g", "2.5", "2,5"},
        {Value("-inf"), "g", "-inf", "-inf"},
        {Value(1234567.8), ".6g", "1234568", "1234568"},
        {Value(3), "g", "3", "3"},
        {Value(true), "g", "1", "1"},
        {Value(3.7), "d", "3.7", "3.7"},
        {Value(3), "d", "3", "3"},
        {Value("1.5"), "d", "1.5", "1.5"},
        {Value(), "g", "None", "None"},
        {Value(List{1, 2}), "g", "[1, 2]", "[1, 2]"},
    };
    for (const ValueDisplayCase& c : cases) {
        SCOPED_TRACE(repr(c.v) + " " + c.spec);
        EXPECT_EQ(display_number(c.v, c.spec, "."), c.point_text);
        EXPECT_EQ(display_number(c.v, c.spec, ","), c.comma_text);
    }
}

// The texts are compared, not the numbers, because a display may round: what must survive is the
// value shown. For example, 2.5e15 shows as "2,5e+15", to_float reads the comma, and the second
// display gives the same text. This rests on to_float taking either separator, which
// display_number does not do for texts it is given.
TEST(DisplayNumber, EveryFiniteDisplayReadsBackAsTheValueShown) {
    for (double x : {0.0, 1.5, -2.25, 1234567.891, 0.00012345, 0.00001234, 2.5e15, 999999.7}) {
        for (const char* point : {".", ","}) {
            SCOPED_TRACE(display_number(x, "g", point));
            const std::optional<double> back = to_float(Value(display_number(x, "g", point)));
            ASSERT_TRUE(back.has_value());
            EXPECT_EQ(display_number(*back, "g", point), display_number(x, "g", point));
        }
    }
}

struct ToFloatCase {
    Value text;
    std::optional<double> expected;
};

// A lone comma counts as the decimal separator, but nothing is read as grouping: "1,234.5" is
// refused and "200.000" is two hundred. Out-of-range exponents part ways: "1e-999" shrinks to zero
// and is accepted, while "1e999" would be infinite and is refused.
TEST(ToFloat, AcceptsCommaOrPointAndRejectsNonFiniteNumbers) {
    const std::vector<ToFloatCase> cases = {
        {Value("1,5"), 1.5},
        {Value("1.5"), 1.5},
        {Value("  2  "), 2.0},
        {Value("1e3"), 1000.0},
        {Value("1_000"), 1000.0},
        {Value("+.5"), 0.5},
        {Value("1e-999"), 0.0},
        {Value("200.000"), 200.0},
        {Value("1,234.5"), std::nullopt},
        {Value("1 000"), std::nullopt},
        {Value("inf"), std::nullopt},
        {Value("-Infinity"), std::nullopt},
        {Value("nan"), std::nullopt},
        {Value("1e999"), std::nullopt},
        {Value(""), std::nullopt},
        {Value("abc"), std::nullopt},
        // A number is read from its own text.
        {Value(2.5), 2.5},
        {Value(7), 7.0},
        {Value(std::numeric_limits<double>::infinity()), std::nullopt},
        {Value(), std::nullopt},
    };
    for (const ToFloatCase& c : cases) {
        SCOPED_TRACE(repr(c.text));
        EXPECT_EQ(to_float(c.text), c.expected);
    }
    // Zero and negative zero compare equal, so a row in the table could not show that the sign is
    // kept; the sign bit is checked apart.
    const std::optional<double> negative_zero = to_float(Value("-0"));
    ASSERT_TRUE(negative_zero.has_value());
    EXPECT_EQ(*negative_zero, 0.0);
    EXPECT_TRUE(std::signbit(*negative_zero));
}

// The fallback also stands in for "nan", which can be parsed but is not finite; a readable text
// such as "3,25" ignores it.
TEST(ToFloat, GivesTheFallbackUnchangedForUnreadableText) {
    EXPECT_EQ(to_float(Value("abc"), -1.0), -1.0);
    EXPECT_EQ(to_float(Value("nan"), 4.5), 4.5);
    EXPECT_EQ(to_float(Value("3,25"), -1.0), 3.25);
}

TEST(DisplayNumber, SystemSeparatorIsLookedUpOnceAndUsedByDefault) {
    const std::string& point = system_decimal_point();
    EXPECT_FALSE(point.empty());
    // Equal addresses, not just equal texts, show that both calls hand out the same string object.
    EXPECT_EQ(&system_decimal_point(), &point);
    // The expected text is built with the separator just looked up, so this holds under a point or
    // a comma locale.
    EXPECT_EQ(display_number(1234567.891), display_number(1234567.891, "g", point));
    EXPECT_EQ(display_number(Value("1.5")), display_number(Value("1.5"), "g", point));
}

}  // namespace
}  // namespace kelvara::core
