/*
 * Checks the unit suffixes, the factors for display and for conversion between systems, and the
 * snap that turns a result a few ulps off a short decimal into that decimal. Factors are compared
 * as exact doubles. The snap is tested on chosen values and then against a slow reference that
 * follows its definition step by step. The last tests turn the snap off through a setting that
 * can't be changed once a conversion has read it, which is why they go through scoped helpers.
 */
#include "core/units/units.h"

#include <gtest/gtest.h>

#include "core/base/errors.h"
#include "core/base/numtext.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelvara::core::units {
namespace {

// A system that is no known key falls back to SI, and that includes us in lower case. An unknown
// quantity gives an empty suffix, not an error.
TEST(Units, SuffixLookupWithFallbacks) {
    struct Case {
        std::string_view system, quantity, expected;
    };
    const Case cases[] = {
        {"SI", "depth", "m"},
        {"US", "depth", "ft"},
        {"XX", "depth", "m"},
        {"US", "nope", ""},
        {"", "force", "kN"},
        {"US", "label", "US · lbs, in, ft, psi"},
        {"US", "moment_k", "in·kips"},
        {"SI", "inertia", "m⁴"},
        {"us", "depth", "m"},
    };
    for (const auto& c : cases) EXPECT_EQ(u(c.system, c.quantity), c.expected) << c.system << "/" << c.quantity;
}

TEST(Units, TablesHaveAllQuantitiesInOrder) {
    ASSERT_EQ(quantity_keys().size(), 23u);
    EXPECT_EQ(quantity_keys().front(), "length");
    EXPECT_EQ(quantity_keys().back(), "curvature");
    ASSERT_EQ(UNITS().size(), 2u);
    EXPECT_EQ(UNITS()[0].key, "SI");
    EXPECT_EQ(UNITS()[1].key, "US");
    ASSERT_EQ(SI_TO_US().size(), 23u);
}

TEST(Units, DisplayFactors) {
    // This is 1/12: US depths are stored in inches and shown in feet.
    EXPECT_EQ(unit_display_factor("US", "depth"), 0.08333333333333333);
    EXPECT_EQ(unit_display_factor("SI", "depth"), 1.0);
    EXPECT_EQ(unit_display_factor("us", "depth"), 1.0);
    EXPECT_EQ(unit_display_factor("US", "force"), 1.0);
    EXPECT_EQ(unit_display_factor("US", "force_k"), 0.001);
}

TEST(Units, DisplayConversionKeepsKinds) {
    EXPECT_EQ(to_display("US", "depth", Value(120)), Value(10.0));
    EXPECT_EQ(from_display("US", "depth", Value(10)), Value(120.0));
    // 144 is 12 x 12, the square inches in a square foot.
    EXPECT_EQ(to_display("US", "cohesion", Value(1)), Value(144.0));
    EXPECT_EQ(to_display("US", "force_k", Value(1500)), Value(1.5));
    EXPECT_EQ(from_display("US", "force_k", Value(2)), Value(2000.0));
    // 18 / 1728, as a cubic foot has 12 x 12 x 12 = 1728 cubic inches.
    EXPECT_EQ(from_display("US", "unit_weight_soil", Value(18)), Value(0.010416666666666666));
    // A factor of one returns the integer itself.
    EXPECT_EQ(to_display("SI", "depth", Value(5)), Value(5));
    EXPECT_EQ(to_display("US", "force", Value(5)), Value(5));
    // What is no number passes through unchanged in both directions. The value true belongs here
    // and isn't taken for 1.
    for (const Value& v : {Value(), Value("abc"), Value(true)}) {
        EXPECT_EQ(to_display("US", "depth", v), v);
        EXPECT_EQ(from_display("US", "depth", v), v);
    }
}

// An unknown system gets the SI value from gamma_w, but movement_conversion_factor has no such
// fallback: a value that is present and isn't SI gives 1.0, so XX and true are treated like US.
TEST(Units, WaterLabelAndMovementFactor) {
    EXPECT_EQ(gamma_w("US"), 0.0361);
    EXPECT_EQ(gamma_w("XX"), 9.81);
    EXPECT_EQ(units_label("US"), "US · lbs, in, ft, psi");
    EXPECT_EQ(units_label(""), "SI · kN, m, kPa");
    EXPECT_EQ(movement_conversion_factor(Value("SI")), 0.001);
    EXPECT_EQ(movement_conversion_factor(Value()), 0.001);
    EXPECT_EQ(movement_conversion_factor(Value("")), 0.001);
    EXPECT_EQ(movement_conversion_factor(Value(false)), 0.001);
    // Any empty value counts as absent, not only None and the empty text.
    EXPECT_EQ(movement_conversion_factor(Value(0)), 0.001);
    EXPECT_EQ(movement_conversion_factor(Value(List{})), 0.001);
    EXPECT_EQ(movement_conversion_factor(Value(true)), 1.0);
    EXPECT_EQ(movement_conversion_factor(Value("US")), 1.0);
    EXPECT_EQ(movement_conversion_factor(Value("XX")), 1.0);
}

// The factor doubles are normative: each must be exactly this value.
TEST(Units, ConversionFactorsAreExact) {
    struct Case {
        const char* quantity;
        double factor;
    };
    // Quantities stored in different sizes of one unit have factors of their own: depth in metres
    // has 39.37, length_small in millimetres a thousandth of that.
    const Case cases[] = {
        {"length", 39.37007874015748},        {"depth", 39.37007874015748},
        {"cohesion", 0.14503773773020923},    {"unit_weight_soil", 0.003683958538347314},
        {"force_k", 224.8089430997105},       {"moment_k", 8850.745791327185},
        {"ei_k", 348454.5587136687},          {"stress_k", 0.14503773773020923},
        {"length_small", 0.03937007874015748}, {"force", 224.8089430997105},
        {"moment", 8850.745791327185},        {"stress", 0.14503773773020923},
        {"stress_big", 0.14503773773020923},  {"unit_weight", 0.003683958538347314},
        {"ei", 348454.5587136687},            {"area", 1550.0031000062002},
        {"area_small", 0.0015500031000062},   {"area_sec", 0.0015500031000062},
        {"inertia", 2402509.6100288304},      {"inertia_sec", 2.40250961002883e-06},
        {"stiffness", 5.710147154732646},     {"p", 5.710147154732646},
        {"curvature", 0.0254},
    };
    for (const auto& c : cases) {
        auto f = si_to_us(c.quantity);
        // Ends the test before an empty optional would be dereferenced.
        ASSERT_TRUE(f) << c.quantity;
        EXPECT_EQ(*f, c.factor) << c.quantity;
    }
    // A quantity without a factor gives an empty optional, so callers can tell it from a factor of
    // one.
    EXPECT_FALSE(si_to_us("deg"));
    EXPECT_TRUE(no_convert("") && no_convert("°") && no_convert("%"));
    EXPECT_FALSE(no_convert("length"));
}

TEST(Units, SnapToShortDecimal) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double in, out;
    };
    // 0.30000000000000004 lies one ulp above 0.3 and snaps to it. 1/3 stays as it is, since its
    // rounding to 12 digits is about 3e-13 away, which is thousands of ulps.
    const Case cases[] = {
        {0.9999999999999999, 1.0},
        {-0.9999999999999999, -1.0},
        {0.30000000000000004, 0.3},
        {1.0 / 3.0, 0.3333333333333333},
        {39.37007874015748, 39.37007874015748},
        {25.4 * (0.001 / 0.0254), 1.0},
        {inf, inf},
        {-inf, -inf},
    };
    for (const auto& c : cases) EXPECT_EQ(snap_ulp(c.in), c.out) << c.in;
    // -0.0 compares equal to 0.0, so the sign has to be asked for by itself. NaN, below, doesn't
    // even equal itself and needs isnan.
    EXPECT_TRUE(std::signbit(snap_ulp(-0.0)));
    EXPECT_TRUE(std::isnan(snap_ulp(std::nan(""))));
    // Rounded to two digits the largest double becomes 1.8e308, which is out of range, so the snap
    // must not return infinity here.
    EXPECT_EQ(snap_ulp(std::numeric_limits<double>::max()), std::numeric_limits<double>::max());
}

// The snap by its definition: each rounding to 1..12 digits written and
// read back, the first within max_ulp ulps.
double snap_by_definition(double x, int max_ulp) {
    // Zero and non-finite values come back as they are, which keeps the sign of a negative zero.
    if (x == 0.0 || !std::isfinite(x)) return x;
    double a = std::fabs(x);
    double up = std::nextafter(a, std::numeric_limits<double>::infinity());
    // An ulp is the step to the next larger double. Above the largest double that step would be
    // infinite, so the step below it is used.
    const double ulp = std::isinf(up) ? a - std::nextafter(a, 0.0) : up - a;
    for (int digit = 1; digit <= 12; ++digit) {
        const std::string text = format_float(x, "." + std::to_string(digit) + "g");
        double y = 0.0;
        const auto res = std::from_chars(text.data(), text.data() + text.size(), y);
        // A rounding outside the range of double is reported through ec and skipped. Fewer digits
        // are tried first, so the shortest decimal near enough wins. The product is computed in
        // double, so even the largest int as max_ulp can't overflow an integer.
        if (res.ec == std::errc() && std::fabs(y - x) <= max_ulp * ulp) return y;
    }
    return x;
}

// The snap passes over the roundings that cannot come back near enough:
// it gives what trying each of them gives, bit for bit, for numbers of
// every size, those a few ulps from a short decimal (which snap), and
// converted values, at several widths of the snap, the widest there is
// among them.
TEST(Units, SnapIsTheRoundingFoundByTryingEach) {
    // The fixed seed makes a failure come back with the same numbers on the same standard library.
    std::mt19937_64 random(20261231);
    std::vector<double> numbers;
    for (int i = 0; i < 20000; ++i) {
        // Any bit pattern of a finite number, subnormals among them.
        double x = std::bit_cast<double>(random());
        // A random bit pattern can also be an infinity or a NaN. Those are dropped, so this loop
        // may add fewer than 20000 numbers.
        if (std::isfinite(x)) numbers.push_back(x);
    }
    std::uniform_int_distribution<int> digits(1, 15);
    std::uniform_int_distribution<int> exponent(-300, 300);
    std::uniform_int_distribution<int> ulps(-8, 8);
    for (int i = 0; i < 20000; ++i) {
        // A short decimal, moved a few ulps away.
        std::string text = std::to_string(random() % 1000000000000000ULL);
        // substr stops at the end of the text, so asking for 15 digits of a shorter number does no
        // harm. Many digits with a large exponent can pass the range, as 100000000000000e300 does;
        // strtod then gives infinity, on which both functions must agree as well.
        text = text.substr(0, static_cast<std::size_t>(digits(random))) + "e" + std::to_string(exponent(random));
        double x = std::strtod(text.c_str(), nullptr);
        const int k = ulps(random);
        for (int j = 0; j < std::abs(k); ++j)
            x = std::nextafter(x, k > 0 ? std::numeric_limits<double>::infinity() : 0.0);
        // Signs alternate, so the negative side is tried as often as the positive one.
        numbers.push_back(i % 2 == 0 ? x : -x);
    }
    // Quarter steps from 0.25 to 750 times each factor, values whose products often miss a short
    // decimal by rounding alone.
    for (const double factor : {0.0254, 1.0 / 0.0254, 0.3048, 4.4482216152605, 47.880258980335844, 6894.757})
        for (int i = 1; i <= 3000; ++i) numbers.push_back(i * 0.25 * factor);
    numbers.push_back(std::numeric_limits<double>::max());
    numbers.push_back(std::numeric_limits<double>::min());
    numbers.push_back(std::numeric_limits<double>::denorm_min());
    // The results are compared as bits, so a lost sign of zero would count as a difference. ASSERT
    // ends the test at the first mismatch instead of printing thousands.
    for (const int max_ulp : {0, 1, 4, 16, std::numeric_limits<int>::max()})
        for (const double x : numbers)
            ASSERT_EQ(std::bit_cast<std::uint64_t>(snap_ulp(x, max_ulp)),
                      std::bit_cast<std::uint64_t>(snap_by_definition(x, max_ulp)))
                << format_float(x, ".17g") << " with " << max_ulp << " ulps";
}

TEST(Units, SnapSwitchOff) {
    {
        // The override ends with the inner braces, so the check after them sees the snap switched
        // on again.
        settings::ScopedOverride off(ROUND_CONVERSION, false);
        EXPECT_EQ(snap_ulp(25.4 * LEN_S), 0.9999999999999999);
    }
    EXPECT_EQ(snap_ulp(25.4 * LEN_S), 1.0);
}

TEST(Units, SnapComesBackAfterATestBodyThrows) {
    try {
        settings::ScopedOverride off(ROUND_CONVERSION, false);
        // The exception leaves the scope early, and the override's destructor must still put the
        // setting back during unwinding.
        throw std::runtime_error("a failing check");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(snap_ulp(25.4 * LEN_S), 1.0);
}

TEST(Units, SnapSwitchIsSetBeforeTheFirstConversion) {
    // Earlier tests have already read the switch, which would make set() throw. The thaw allows it
    // to be set here.
    settings::ScopedThaw thaw;
    ROUND_CONVERSION.set(false);
    // This conversion reads the switch and thereby fixes it, so the set() that follows must throw.
    // Exchanging the two lines would change the result.
    EXPECT_EQ(snap_ulp(25.4 * LEN_S), 0.9999999999999999);
    EXPECT_THROW(ROUND_CONVERSION.set(true), RuntimeError);
}

}  // namespace
}  // namespace kelvara::core::units
