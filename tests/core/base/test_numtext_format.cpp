// Writing reals and integers as text; expected texts come from Python 3's
// repr(), format() and %-formatting of the same values.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/base/errors.h"
#include "core/base/numtext.h"

namespace kelvara::core {
namespace {

constexpr double kNumtextFormatInf = std::numeric_limits<double>::infinity();
const double kNumtextFormatNan = std::numeric_limits<double>::quiet_NaN();

struct RealText {
    double x;
    const char* want;
};

TEST(ReprFloat, ShortestRoundTripWithPythonLayout) {
    // Plain digits are used from 0.0001 up to just below 1e+16; outside that range the exponent
    // form takes over, with at least two exponent digits. A whole number in plain digits keeps its
    // ".0", while 1e+16 gets none. The digits are the fewest that read back as the same double,
    // which is why 0.30000000000000004 needs all seventeen.
    const std::vector<RealText> cases = {
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {1.0, "1.0"},
        {10.0, "10.0"},
        {0.1, "0.1"},
        {0.3333333333333333, "0.3333333333333333"},
        {0.30000000000000004, "0.30000000000000004"},
        {2.675, "2.675"},
        {0.0001, "0.0001"},
        {1e-05, "1e-05"},
        {0.00012345, "0.00012345"},
        {9999999999999998.0, "9999999999999998.0"},
        {1e+16, "1e+16"},
        {1.5e+300, "1.5e+300"},
        {1e+100, "1e+100"},
        {1e-100, "1e-100"},
        {1.2345678901234568e+17, "1.2345678901234568e+17"},
        {5e-324, "5e-324"},
        {2.2250738585072014e-308, "2.2250738585072014e-308"},
        {1.7976931348623157e+308, "1.7976931348623157e+308"},
        {-12345.678, "-12345.678"},
        {kNumtextFormatInf, "inf"},
        {-kNumtextFormatInf, "-inf"},
        {kNumtextFormatNan, "nan"},
    };
    for (const auto& c : cases) EXPECT_EQ(repr_float(c.x), c.want) << c.want;
}

// The printf table below uses this row type as well; there the spec holds a whole format string,
// with any text around the conversion.
struct RealSpec {
    double x;
    const char* spec;
    const char* want;
};

TEST(FormatFloat, MatchesPythonFormat) {
    // Zeros that fill the width are grouped along with the digits, and a text may not begin with a
    // comma. So -1234567.891 under "015,.1f" takes sixteen characters, one more than asked. The
    // "=" alignment puts the fill between the sign and the digits. A fill character outside ASCII
    // counts as one column however many bytes it has: "·>8.1f" puts five of them before "3.1".
    // Infinities and NaN are padded but never grouped.
    const std::vector<RealSpec> cases = {
        {1234567.0, ".6g", "1.23457e+06"},
        {0.5, ".6g", "0.5"},
        {100.0, ".6g", "100"},
        {1e-05, ".6g", "1e-05"},
        {0.0001, ".6g", "0.0001"},
        {123456.0, ".6g", "123456"},
        {999999.5, ".6g", "1e+06"},
        {2.5, ".6g", "2.5"},
        {-0.75, ".6g", "-0.75"},
        {0.0, ".6g", "0"},
        {-0.0, ".6g", "-0"},
        {1e+300, ".6g", "1e+300"},
        {1.5e-300, ".6g", "1.5e-300"},
        {5e-324, ".6g", "4.94066e-324"},
        {1234.5, ",.4g", "1,234"},
        {12345.6, ",.4g", "1.235e+04"},
        {-150.0, ",.4g", "-150"},
        {1500.0, ",.4g", "1,500"},
        {-3210.0, ",.4g", "-3,210"},
        {17563.3, ",.4g", "1.756e+04"},
        {0.00012345, ",.4g", "0.0001234"},
        {512.345, ",.4g", "512.3"},
        {9999.5, ",.4g", "1e+04"},
        {0.125, ".2f", "0.12"},
        {0.375, ".2f", "0.38"},
        {2.675, ".2f", "2.67"},
        {1.005, ".2f", "1.00"},
        {0.5, ".0f", "0"},
        {1.5, ".0f", "2"},
        {2.5, ".0f", "2"},
        {-0.001, ".2f", "-0.00"},
        {1e+22, ".1f", "10000000000000000000000.0"},
        {1.7976931348623157e+308, ".0f", "179769313486231570814527423731704356798070567525844996598917476803157260780028538760589558632766878171540458953514382464234321326889464182768467546703537516986049910576551282076245490090389328944075868508455133942304583236903222948165808559332123348274797826204144723168738177180919299881250404026184124858368"},
        {5e-324, ".3f", "0.000"},
        {0.1, ".20f", "0.10000000000000000555"},
        {1234.5678, ".3f", "1234.568"},
        {12345.678, ".5e", "1.23457e+04"},
        {0.000123, ".4E", "1.2300E-04"},
        {1e-300, ".2e", "1.00e-300"},
        {1e+300, ".3E", "1.000E+300"},
        {5e-324, ".3e", "4.941e-324"},
        {9.9999, ".2e", "1.00e+01"},
        {0.5, ".0e", "5e-01"},
        {1.25, ".1e", "1.2e+00"},
        {1e+16, "g", "1e+16"},
        {123456789.0, "g", "1.23457e+08"},
        {0.0001, "g", "0.0001"},
        {1e-05, "G", "1E-05"},
        {1e-10, ".3G", "1E-10"},
        {100.0, ".2g", "1e+02"},
        {0.5, ".0g", "0.5"},
        {1.5, "n", "1.5"},
        {3.14159, ">10.2f", "      3.14"},
        {3.14159, "<10.2f", "3.14      "},
        {3.14159, "^10.2f", "   3.14   "},
        {3.14159, "*^11.3f", "***3.142***"},
        {-3.14159, "=+10.2f", "-     3.14"},
        {3.14159, "+.2e", "+3.14e+00"},
        {3.14159, " .2f", " 3.14"},
        {-3.14159, "010.2f", "-000003.14"},
        {3.14159, "·>8.1f", "·····3.1"},
        {-1234567.891, "015,.1f", "-0,001,234,567.9"},
        {1234.5, "012,.2f", "0,001,234.50"},
        {1234567.0, ",", "1,234,567.0"},
        {1234567.25, "_.1f", "1_234_567.2"},
        {-1e+16, ",", "-1e+16"},
        {0.5, "%", "50.000000%"},
        {0.256, ".1%", "25.6%"},
        {-0.0012, ".2%", "-0.12%"},
        {2.0, "#.0f", "2."},
        {2.0, "#g", "2.00000"},
        {2.0, "#.0e", "2.e+00"},
        {100.0, ".3", "1e+02"},
        {12.0, ".3", "12.0"},
        {0.0, ".0", "0e+00"},
        {123.456, ".5", "123.46"},
        {1e-05, ".3", "1e-05"},
        {2.0, "", "2.0"},
        {1e+16, ">8", "   1e+16"},
        {0.1, "+", "+0.1"},
        {kNumtextFormatInf, "f", "inf"},
        {kNumtextFormatInf, "F", "INF"},
        {-kNumtextFormatInf, "e", "-inf"},
        {kNumtextFormatInf, "E", "INF"},
        {kNumtextFormatNan, "g", "nan"},
        {kNumtextFormatNan, "G", "NAN"},
        {kNumtextFormatInf, "%", "inf%"},
        {kNumtextFormatInf, "010", "0000000inf"},
        {-kNumtextFormatInf, "+", "-inf"},
        {kNumtextFormatNan, "+.2f", "+nan"},
        {kNumtextFormatInf, "<6,.1f", "inf   "},
        {kNumtextFormatNan, "", "nan"},
    };
    // Comparing texts lets the NaN rows match and tells -0 from 0.
    for (const auto& c : cases)
        EXPECT_EQ(format_float(c.x, c.spec), c.want) << "x=" << repr_float(c.x) << " spec=" << c.spec;
}

// Serves the refusal tests of both format_float and format_int.
struct BadSpec {
    const char* spec;
    const char* message;
};

TEST(FormatFloat, RefusesSpecificationsWithPythonMessages) {
    // A letter in the type position that floats do not take is named by itself, while text left
    // over after a valid type, as in ".2fx", gets the whole specification quoted. A doubled comma
    // and a comma mixed with an underscore have different messages.
    const std::vector<BadSpec> cases = {
        {"x", "Unknown format code 'x' for object of type 'float'"},
        {".", "Format specifier missing precision"},
        {".2d", "Unknown format code 'd' for object of type 'float'"},
        {",,", "Cannot specify ',' with ','."},
        {",_", "Cannot specify both ',' and '_'."},
        {"_,", "Cannot specify both ',' and '_'."},
        {",n", "Cannot specify ',' with 'n'."},
        {"10.2q", "Unknown format code 'q' for object of type 'float'"},
        {".2fx", "Invalid format specifier '.2fx' for object of type 'float'"},
        {"s", "Unknown format code 's' for object of type 'float'"},
    };
    for (const auto& c : cases) {
        try {
            format_float(1.0, c.spec);
            // Reached only when the call returned without an error; the loop then goes on to the
            // next row.
            ADD_FAILURE() << "no error for " << c.spec;
        } catch (const ValueError& e) {
            // message() is the text alone, without the name of the error kind in front.
            EXPECT_EQ(e.message(), c.message) << c.spec;
        }
    }
}

struct IntSpec {
    long long i;
    const char* spec;
    const char* want;
};

// A precision with a real type letter, or "%", formats the integer as a real. 9007199254740993 is
// 2**53 + 1, which no double holds, so ".0f" gives the even neighbour ending in 992.
TEST(FormatInt, MatchesPythonFormat) {
    // Widths 8 and 9 both turn 1234 into "0,001,234": eight characters would have to start with a
    // comma, so one more zero is added. In "x=+7" the x is the fill, "=" the alignment, "+" the
    // sign and 7 the width. The lowest value is written as a subtraction because
    // 9223372036854775808 does not fit in a long long.
    const std::vector<IntSpec> cases = {
        {0LL, "", "0"},
        {-42LL, "d", "-42"},
        {1234567LL, ",", "1,234,567"},
        {1234567LL, "_", "1_234_567"},
        {-1234567LL, "n", "-1234567"},
        {42LL, ">8", "      42"},
        {42LL, "<8", "42      "},
        {42LL, "^8", "   42   "},
        {-42LL, "08", "-0000042"},
        {42LL, "+d", "+42"},
        {42LL, " d", " 42"},
        {1234LL, "09,", "0,001,234"},
        {1234LL, "08,", "0,001,234"},
        {-1234LL, "010_", "-0_001_234"},
        {42LL, "x=+7", "+xxxx42"},
        {-9223372036854775807LL - 1LL, "", "-9223372036854775808"},
        {9223372036854775807LL, ",", "9,223,372,036,854,775,807"},
        {1234567LL, ",.2f", "1,234,567.00"},
        {1234567LL, ".3e", "1.235e+06"},
        {7LL, "%", "700.000000%"},
        {9007199254740993LL, ".0f", "9007199254740992"},
        {3LL, "g", "3"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_int(c.i, c.spec), c.want) << c.i << " spec=" << c.spec;
}

TEST(FormatInt, RefusesSpecificationsWithPythonMessages) {
    // A precision is refused when no real type letter follows it; ",.2f" in the table above is
    // accepted. "n" refuses either separator.
    const std::vector<BadSpec> cases = {
        {".2", "Precision not allowed in integer format specifier"},
        {",n", "Cannot specify ',' with 'n'."},
        {"_n", "Cannot specify '_' with 'n'."},
    };
    for (const auto& c : cases) {
        try {
            format_int(1, c.spec);
            ADD_FAILURE() << "no error for " << c.spec;
        } catch (const ValueError& e) {
            EXPECT_EQ(e.message(), c.message) << c.spec;
        }
    }
}

TEST(PrintfFloat, MatchesPythonPercentFormatting) {
    // Text around the conversion is copied, and "%%" becomes a single percent sign. "%d" cuts
    // toward zero, so -3.7 gives -3 and -0.0 gives 0, and it writes 1e+20 in full although that
    // exceeds 64 bits. For "%d" a precision is the least number of digits, as in -003, but for
    // "%s" it cuts the text, so -1.5 under "%.3s" is "-1.". The l in "%ld" changes nothing. The 0
    // flag pads infinities and NaN with zeros too, after the sign.
    const std::vector<RealSpec> cases = {
        {12345.678, "%.4E", "1.2346E+04"},
        {-0.000123456789, "%.14E", "-1.23456789000000E-04"},
        {1e-300, "%.4E", "1.0000E-300"},
        {0.3333333333333333, "%g", "0.333333"},
        {1234567.0, "%g", "1.23457e+06"},
        {0.0001, "%g", "0.0001"},
        {1e-05, "%g", "1e-05"},
        {3.14159, "%8.3f", "   3.142"},
        {-3.14159, "%8.3f", "  -3.142"},
        {2.5, "%.0f", "2"},
        {3.5, "%.0f", "4"},
        {1.5, "%-8.2f|", "1.50    |"},
        {1.5, "%+.3e", "+1.500e+00"},
        {1.5, "% .2f", " 1.50"},
        {-1.5, "%08.2f", "-0001.50"},
        {1.5, "%+08.2f", "+0001.50"},
        {2.0, "%#.0f", "2."},
        {2.0, "%#g", "2.00000"},
        {2.0, "%#.3g", "2.00"},
        {2.0, "%.0e", "2e+00"},
        {0.5, "%5.1f%%", "  0.5%"},
        {1.25, "x = %.2f m", "x = 1.25 m"},
        {5e-324, "%e", "4.940656e-324"},
        {0.125, "%.2g", "0.12"},
        {1e+100, "%G", "1E+100"},
        {1e-07, "%G", "1E-07"},
        {3.7, "%d", "3"},
        {-3.7, "%d", "-3"},
        {1e+20, "%d", "100000000000000000000"},
        {-0.0, "%d", "0"},
        {42.9, "%5d", "   42"},
        {42.0, "%-5d|", "42   |"},
        {42.0, "%+05d", "+0042"},
        {-3.0, "%.3d", "-003"},
        {7.2, "%i", "7"},
        {1.5, "%s", "1.5"},
        {1e+16, "%r", "1e+16"},
        {0.1, "%10s", "       0.1"},
        {-1.5, "%.3s", "-1."},
        {1.5, "%ld", "1"},
        {kNumtextFormatInf, "%f", "inf"},
        {-kNumtextFormatInf, "%E", "-INF"},
        {kNumtextFormatNan, "%08.2f", "00000nan"},
        {-kNumtextFormatInf, "%08.2f", "-0000inf"},
        {kNumtextFormatInf, "%-8.2f|", "inf     |"},
        {kNumtextFormatNan, "%+g", "+nan"},
        {kNumtextFormatInf, "%#.0e", "inf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(printf_float(c.spec, c.x), c.want) << "x=" << repr_float(c.x) << " fmt=" << c.spec;
}

TEST(PrintfFloat, IntegerConversionRefusesNonFiniteValues) {
    // "%f" writes an infinity as "inf", but an integer conversion has no digits to give.
    // Infinities and NaN raise different kinds of error, as they do in round_to_int.
    EXPECT_THROW(printf_float("%d", kNumtextFormatInf), OverflowError);
    EXPECT_THROW(printf_float("%d", -kNumtextFormatInf), OverflowError);
    EXPECT_THROW(printf_float("%d", kNumtextFormatNan), ValueError);
}

TEST(PrintfFloat, RefusesMalformedConversions) {
    // These three are faults in the format itself: an unknown letter, and two conversions that end
    // before their letter.
    EXPECT_THROW(printf_float("%q", 1.0), ValueError);
    EXPECT_THROW(printf_float("%", 1.0), ValueError);
    EXPECT_THROW(printf_float("%.2", 1.0), ValueError);
    // One value needs exactly one conversion. With none the value is left over, with two the
    // second has nothing to write, and both are TypeErrors.
    EXPECT_THROW(printf_float("no conversion", 1.0), TypeError);
    EXPECT_THROW(printf_float("%f and %f", 1.0), TypeError);
    // "%%" takes no value, so it does not count as a conversion.
    EXPECT_EQ(printf_float("100%% of %.1f", 1.0), "100% of 1.0");
}

}  // namespace
}  // namespace kelvara::core
