// Decimal rounding and flooring division; expected values from Python 3's
// round(), // and % on the same operands.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "core/base/errors.h"
#include "core/base/numtext.h"

namespace kelvara::core {
namespace {

constexpr double kNumtextArithInf = std::numeric_limits<double>::infinity();
const double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

struct RoundCase {
    double x;
    // A negative count rounds to the left of the point: -1 rounds to tens, -2 to hundreds.
    int ndigits;
    const char* want;  // repr of the result, so that the sign of zero counts
};

TEST(RoundHalfEven, TiesToEvenOnTheExactBinaryValue) {
    // The stored binary value decides, not the decimal text: 2.675 is held slightly below a tie
    // and gives 2.67, while 0.125 is an exact tie and goes to the even 0.12. Likewise 5.0 to tens
    // lies midway between 0 and 10 and gives 0, and 15.0 gives 20. The smallest double, about
    // 4.94e-324, is less than half of 1e-323, so 323 digits turn it into zero and 324 keep it.
    const std::vector<RoundCase> cases = {
        {2.675, 2, "2.67"},
        {0.125, 2, "0.12"},
        {0.375, 2, "0.38"},
        {1.005, 2, "1.0"},
        {0.285, 2, "0.28"},
        {2.5, 0, "2.0"},
        {3.5, 0, "4.0"},
        {-2.5, 0, "-2.0"},
        {-0.001, 2, "-0.0"},
        {0.001, 2, "0.0"},
        {5.0, -1, "0.0"},
        {15.0, -1, "20.0"},
        {25.0, -1, "20.0"},
        {5.5, -1, "10.0"},
        {-25.0, -1, "-20.0"},
        {1234.5678, -2, "1200.0"},
        {1250.0, -2, "1200.0"},
        {1350.0, -2, "1400.0"},
        {0.5, -1, "0.0"},
        {-0.5, -1, "-0.0"},
        {9.5, -1, "10.0"},
        {99999.0, -5, "100000.0"},
        {1e+300, 2, "1e+300"},
        {1.7976931348623157e+308, -300, "1.79769313e+308"},
        {5e-324, 323, "0.0"},
        {5e-324, 324, "5e-324"},
        {123.456, 400, "123.456"},
        {-123.456, -400, "-0.0"},
        {1e+22, -22, "1e+22"},
        {5e+22, -23, "0.0"},
        {0.1, 1, "0.1"},
        {0.15, 1, "0.1"},
        {0.25, 1, "0.2"},
        {1.2345678901234567e+19, -3, "1.2345678901234567e+19"},
        {kNumtextArithInf, 2, "inf"},
        {-kNumtextArithInf, -2, "-inf"},
        {kNan, 1, "nan"},
    };
    // Comparing the texts tells -0.0 from 0.0 and lets a NaN match.
    for (const auto& c : cases)
        EXPECT_EQ(repr_float(round_half_even(c.x, c.ndigits)), c.want)
            << repr_float(c.x) << " to " << c.ndigits;
}

TEST(RoundHalfEven, ResultBeyondTheDoubleRangeOverflows) {
    // The nearest multiple of 1e308 is 2e308, beyond the largest double, which is about 1.8e308.
    EXPECT_THROW(round_half_even(1.7976931348623157e308, -308), OverflowError);
}

struct RoundIntCase {
    double x;
    std::int64_t want;
};

TEST(RoundToInt, TiesToEven) {
    // 0.49999999999999994 is the double just below 0.5; adding 0.5 and flooring would wrongly give
    // 1. The row for 9.223372036854775e+18 holds the largest double below 2**63, and -2**63 is the
    // lowest integer that fits.
    const std::vector<RoundIntCase> cases = {
        {0.5, 0LL},
        {1.5, 2LL},
        {2.5, 2LL},
        {-0.5, 0LL},
        {-1.5, -2LL},
        {-2.5, -2LL},
        {2.4999999999999996, 2LL},
        {0.49999999999999994, 0LL},
        {4503599627370497.0, 4503599627370497LL},
        {-9.223372036854776e+18, kMin},
        {9.223372036854775e+18, 9223372036854774784LL},
        {-7.5, -8LL},
        {1000000000000000.5, 1000000000000000LL},
    };
    for (const auto& c : cases) EXPECT_EQ(round_to_int(c.x), c.want) << repr_float(c.x);
}

TEST(RoundToInt, RefusesWhatNoIntegerHolds) {
    EXPECT_THROW(round_to_int(kNumtextArithInf), OverflowError);
    EXPECT_THROW(round_to_int(-kNumtextArithInf), OverflowError);
    EXPECT_THROW(round_to_int(kNan), ValueError);
    // This is 2**63, one more than kMax.
    EXPECT_THROW(round_to_int(9223372036854775808.0), OverflowError);
}

struct RealDivCase {
    double a, b;
    const char* quotient;
    const char* remainder;
};

TEST(FloorDivision, RealsFloorAndTakeTheDivisorsSign) {
    // The quotient goes down, not toward zero: -7 / 2 is -3.5, which floors to -4 and leaves -7 +
    // 8 = 1. A remainder that is not zero thus takes the divisor's sign, even where that makes
    // -1.0 % inf infinite. 0.1 is stored slightly above a tenth, so it fits into 5.5 only 54
    // times.
    const std::vector<RealDivCase> cases = {
        {7.0, 2.0, "3.0", "1.0"},
        {-7.0, 2.0, "-4.0", "1.0"},
        {7.0, -2.0, "-4.0", "-1.0"},
        {-7.0, -2.0, "3.0", "-1.0"},
        {-0.0, 2.0, "-0.0", "0.0"},
        {0.0, -2.0, "-0.0", "-0.0"},
        {1.0, kNumtextArithInf, "0.0", "1.0"},
        {-1.0, kNumtextArithInf, "-1.0", "inf"},
        {1.0, -kNumtextArithInf, "-1.0", "-inf"},
        {5.5, 0.1, "54.0", "0.0999999999999997"},
        {-5.5, 0.1, "-55.0", "3.0531133177191805e-16"},
        {1e-300, 1e+300, "0.0", "1e-300"},
        {-1e-300, 1e+300, "-1.0", "1e+300"},
        {6.0, 3.0, "2.0", "0.0"},
        {-6.0, 3.0, "-2.0", "0.0"},
        {kNumtextArithInf, 2.0, "nan", "nan"},
        {kNan, 2.0, "nan", "nan"},
        {2.0, kNan, "nan", "nan"},
        {0.7, 0.1, "6.0", "0.09999999999999992"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(repr_float(floor_div(c.a, c.b)), c.quotient) << repr_float(c.a) << " // " << repr_float(c.b);
        EXPECT_EQ(repr_float(floor_mod(c.a, c.b)), c.remainder) << repr_float(c.a) << " % " << repr_float(c.b);
    }
}

struct IntDivCase {
    std::int64_t a, b, quotient, remainder;
};

TEST(FloorDivision, IntegersFloorTowardMinusInfinity) {
    // Near the limits the plain formula a - q * b does not fit in 64 bits. For
    // -9223372036854775807 and 10 the quotient times 10 is -9223372036854775810, already below
    // kMin, yet the remainder must come out as 3.
    const std::vector<IntDivCase> cases = {
        {7LL, 2LL, 3LL, 1LL},
        {-7LL, 2LL, -4LL, 1LL},
        {7LL, -2LL, -4LL, -1LL},
        {-7LL, -2LL, 3LL, -1LL},
        {0LL, 5LL, 0LL, 0LL},
        {6LL, 3LL, 2LL, 0LL},
        {-6LL, 3LL, -2LL, 0LL},
        {-9223372036854775807LL, 10LL, -922337203685477581LL, 3LL},
        {9223372036854775807LL, -10LL, -922337203685477581LL, -3LL},
        {-1LL, 9223372036854775807LL, -1LL, 9223372036854775806LL},
        {kMin, 1LL, kMin, 0LL},
        {kMin, kMax, -2LL, kMax - 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(floor_div(c.a, c.b), c.quotient) << c.a << " // " << c.b;
        EXPECT_EQ(floor_mod(c.a, c.b), c.remainder) << c.a << " % " << c.b;
    }
}

TEST(FloorDivision, ZeroDivisorAndUnrepresentableQuotientThrow) {
    // The operands are spelled as std::int64_t to pick the integer form; the reals follow below.
    EXPECT_THROW(floor_div(std::int64_t{1}, std::int64_t{0}), ZeroDivisionError);
    EXPECT_THROW(floor_mod(std::int64_t{1}, std::int64_t{0}), ZeroDivisionError);
    EXPECT_THROW(floor_div(1.0, 0.0), ZeroDivisionError);
    // A negative zero counts as a zero divisor too.
    EXPECT_THROW(floor_mod(1.0, -0.0), ZeroDivisionError);
    // The quotient would be 2**63, one above kMax.
    EXPECT_THROW(floor_div(kMin, std::int64_t{-1}), OverflowError);
    // The remainder is simply 0 and must be returned, although C++ leaves kMin % -1 undefined; the
    // case cannot be handed to the built-in operator.
    EXPECT_EQ(floor_mod(kMin, std::int64_t{-1}), 0);
}

}  // namespace
}  // namespace kelvara::core
