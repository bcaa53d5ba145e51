/*
 * Sends stored values of many kinds, from a missing key to an integer beyond the range of a
 * double, through the readers of section parameters and compares the outcomes. run() turns a
 * returned number, an empty optional or an exception into an Out, so that readers which throw and
 * readers which fall back can share one table row. The further tests pin down NaN order in min and
 * max, number texts, choice texts, bundle sizes and the unit system. No state passes from one test
 * to the next.
 */
#include "core/model_check/readers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>

#include "core/base/errors.h"
#include "core/base/numtext.h"

namespace kelvara::core::model_check {
namespace {

// The outcome of one read: a number (NaN included), no number, or an error.
struct Out {
    // The order matters: operator<< uses the enumerator as an index into its names.
    enum Kind { Num, None, ValueErr, TypeErr, Overflow } kind;
    double x = 0.0;
    // Two NaN results count as equal, which plain == would deny, so a row can expect NaN. For the
    // kinds without a number, x is ignored.
    bool operator==(const Out& o) const {
        return kind == o.kind && (kind != Num || x == o.x || (std::isnan(x) && std::isnan(o.x)));
    }
};
// The first name is never printed, because a Num shows its value instead.
std::ostream& operator<<(std::ostream& os, const Out& o) {
    const char* names[] = {"", "none", "ValueError", "TypeError", "OverflowError"};
    return o.kind == Out::Num ? os << repr_float(o.x) : os << names[o.kind];
}
Out num(double x) { return {Out::Num, x}; }
const Out NONE{Out::None}, VAL{Out::ValueErr}, TYP{Out::TypeErr}, OVF{Out::Overflow};

// An exception of another type is not caught here and fails the test.
Out run(const std::function<std::optional<double>()>& f) {
    try {
        const auto x = f();
        return x ? num(*x) : NONE;
    } catch (const OverflowError&) {
        return OVF;
    } catch (const ValueError&) {
        return VAL;
    } catch (const TypeError&) {
        return TYP;
    }
}

// Every way the section rules read a stored value, side by side:
//   nan      messages and required positives (number_or_nan)
//   plate    plate dimensions (num_nonzero_or with 0.0)
//   geom     bar geometry (float_blank_zero_or with 0.0)
//   wall     casing wall, nullopt meaning "present" (blank_zero_number)
//   count    transverse bar count (int_or with 0)
TEST(ModelCheckReaders, OneTableForEveryReading) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        // A missing key and a stored null are separate rows because the switch tells them apart:
        // missing leaves it on, null turns it off. The other readings agree for the two.
        std::optional<Value> stored;  // nullopt: key missing
        Out nan_, plate, geom, wall, count;
        // The pre-run check's readings: spacing and covers, a dimension the
        // cover must fit in, a choice text, an entered capacity, a switch on
        // when missing.
        Out spacing, dim;
        std::string text;
        // An empty list shows how the two differ: it counts as an entered capacity but leaves the
        // switch off.
        bool mcap, is_active;
    };
    // Text may carry blanks and digit underscores, so ' 1_000.5 ' reads as 1000.5, and the count
    // cuts it to 1000. NaN and infinity have no whole number and count as 0. The integer 10**400
    // fits no double: messages get NaN, plates get 0, and geometry, spacing and dimension
    // overflow.
    const Case cases[] = {
        {"missing", std::nullopt, num(nan), num(0), num(0), num(0), num(0),
         num(0), NONE, "", false, true},
        {"None", Value(), num(nan), num(0), num(0), num(0), num(0),
         num(0), NONE, "", false, false},
        {"false", Value(false), num(0), num(0), num(0), num(0), num(0),
         num(0), NONE, "", false, false},
        {"true", Value(true), num(1), num(1), num(1), num(1), num(1),
         num(1), num(1), "True", true, true},
        {"0", Value(0), num(0), num(0), num(0), num(0), num(0),
         num(0), NONE, "", false, false},
        {"''", Value(""), num(nan), num(0), num(0), num(0), num(0),
         num(0), NONE, "", true, false},
        {"[]", Value(List{}), num(nan), num(0), num(0), num(0), num(0),
         num(0), TYP, "", true, false},
        {"2.5", Value(2.5), num(2.5), num(2.5), num(2.5), num(2.5), num(2),
         num(2.5), num(2.5), "2.5", true, true},
        {"'-3'", Value("-3"), num(-3), num(-3), num(-3), num(-3), num(-3),
         num(-3), NONE, "-3", true, true},
        {"' 1_000.5 '", Value(" 1_000.5 "), num(1000.5), num(1000.5), num(1000.5), num(1000.5), num(1000),
         num(1000.5), num(1000.5), " 1_000.5 ", true, true},
        {"'abc'", Value("abc"), num(nan), num(0), VAL, NONE, num(0),
         num(0), VAL, "abc", true, true},
        {"[1]", Value(List{Value(1)}), num(nan), num(0), TYP, NONE, num(0),
         num(0), TYP, "[1]", true, true},
        {"nan", Value(nan), num(nan), num(nan), num(nan), num(nan), num(0),
         num(nan), NONE, "nan", true, true},
        {"'inf'", Value("inf"), num(inf), num(inf), num(inf), num(inf), num(0),
         num(inf), num(inf), "inf", true, true},
        {"10**400", Value(BigInt{"1" + std::string(400, '0')}), num(nan), num(0), OVF, NONE, num(0),
         OVF, OVF, "1" + std::string(400, '0'), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Map p;
        // Leaving the key out is what makes the first row differ from the row with a stored null.
        if (c.stored) p.set("k", *c.stored);
        EXPECT_EQ(run([&] { return number_or_nan(p.get("k")); }), c.nan_) << "angka_atau_nan";
        EXPECT_EQ(run([&] { return num_nonzero_or(p, "k", 0.0); }), c.plate) << "plate";
        EXPECT_EQ(run([&] { return float_blank_zero_or(p, "k", 0.0); }), c.geom) << "geometry";
        // With TooLarge::unreadable, 10**400 comes back as no number, as 'abc' does, instead of an
        // overflow error.
        EXPECT_EQ(run([&] { return blank_zero_number(p, "k", TooLarge::unreadable); }), c.wall) << "casing wall";
        EXPECT_EQ(run([&] { return static_cast<double>(int_or(p, "k", 0)); }), c.count) << "count";
        // Text such as 'abc' falls back to 0 here, while the geometry reading throws ValueError
        // for it.
        EXPECT_EQ(run([&] { return float_nonblank_or(p, "k", 0.0); }), c.spacing) << "spacing";
        // Zero, -3 and NaN give no number, infinity passes, and 'abc' throws.
        EXPECT_EQ(run([&] { return positive_dimension(p, "k"); }), c.dim) << "dimension";
        EXPECT_EQ(nonblank_text(p, "k"), c.text) << "text";
        EXPECT_EQ(has_nonzero(p.get("k")), c.mcap) << "entered, not zero";
        EXPECT_EQ(bool_or(p, "k", true), c.is_active) << "switch";
    }
}

// The first argument stays unless the second compares smaller or greater. Comparisons with NaN are
// false, so a NaN in first place is kept and one in second place is dropped; swapping the
// arguments changes the result.
TEST(ModelCheckReaders, PythonMinMaxAndGeneralFormat) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(std::isnan(min_py(nan, 1.0)));
    EXPECT_EQ(min_py(1.0, nan), 1.0);
    EXPECT_TRUE(std::isnan(max_py(nan, 1.0)));
    EXPECT_EQ(max_py(1.0, nan), 1.0);
    EXPECT_EQ(max_py(-0.0, 0.0), -0.0);
    struct Case {
        double x;
        const char* text;
    };
    // Six significant digits, as with %g: 1234567 rounds to 1.23457e+06 while 123456 stays whole,
    // and the exponent form begins below 0.0001.
    const Case cases[] = {{1234567.0, "1.23457e+06"}, {0.00001, "1e-05"}, {nan, "nan"},  {INFINITY, "inf"},
                          {-INFINITY, "-inf"},        {0.0, "0"},         {-200.0, "-200"}, {0.3, "0.3"},
                          {123456.0, "123456"},       {0.0001, "0.0001"}};
    for (const Case& c : cases) EXPECT_EQ(format_g_text(c.x), c.text);
}

// The default stands in for a missing key alone: a stored null becomes the text "None" and the
// number 3 becomes "3".
TEST(ModelCheckReaders, ChoiceTextsAndBundleSizes) {
    const Map p{{"pattern", "manual"}, {"none", Value()}, {"n", 3}};
    EXPECT_EQ(text_or_default(p, "pattern", "circle"), "manual");
    EXPECT_EQ(text_or_default(p, "missing", "circle"), "circle");
    EXPECT_EQ(text_or_default(p, "none", "circle"), "None");
    EXPECT_EQ(text_or_default(p, "n", "circle"), "3");
    // What follows a lower-case b must read as a whole number, where blanks, a sign and
    // underscores are accepted: "b1_0" gives 10. "b4.0", "B4" and "bx" give 1. The sizes are
    // Values because twenty nines exceed a 64-bit integer and must come back exact.
    const struct {
        const char* bar_size;
        Value n;
    } cases[] = {{"b3", Value(3)},    {"b4", Value(4)},   {"b", Value(1)},      {"bx", Value(1)},
                 {"single", Value(1)}, {"b 2 ", Value(2)}, {"b-5", Value(-5)},   {"b4.0", Value(1)},
                 {"", Value(1)},       {"B4", Value(1)},   {"b1_0", Value(10)},
                 {"b99999999999999999999", Value(BigInt{"99999999999999999999"})}};
    for (const auto& c : cases) EXPECT_EQ(bundle_size(c.bar_size), c.n) << c.bar_size;
    EXPECT_EQ(float_blank_zero(Value()), 0.0);
    EXPECT_EQ(float_blank_zero(Value("1.5")), 1.5);
    // A blank is zero, but text that is no number is an error, as in the geometry column above.
    EXPECT_THROW(float_blank_zero(Value("x")), ValueError);
}

TEST(ModelCheckReaders, UnitSystemOfTheProject) {
    Project p;
    EXPECT_EQ(unit_system(p), "SI");
    p.options.units = "";
    EXPECT_EQ(unit_system(p), "SI");
    p.options.units = "US";
    EXPECT_EQ(unit_system(p), "US");
}

}  // namespace
}  // namespace kelvara::core::model_check
