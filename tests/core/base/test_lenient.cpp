/*
 * Reads the same stored values through several readers and compares each result with a row of
 * expected ones, so the places where the readers differ stand side by side. Most tests put one
 * value under a key in a Map, or pass it straight to a conversion. Calls that may throw go through
 * run, which turns a number, an empty result or a caught error into an Out that can be compared
 * and printed. The wording of errors is checked apart, by catching the exception itself. No test
 * leaves state behind for another.
 */
#include "core/base/lenient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "core/base/errors.h"
#include "core/base/numtext.h"

namespace kelvara::core {
namespace {

TEST(LenientReaders, OneTableForEveryReader) {
    // The key "missing" is left out of the map on purpose. The integer under "big" has 401 digits,
    // past the range of a double, and these three readers answer it with the default instead of
    // raising.
    const Map p{{"zero", 0},       {"zero_r", 0.0},   {"none", Value()},  {"empty", ""},
                {"text", " 2.5 "}, {"bad", "abc"},    {"flag", true},     {"off", false},
                {"int", 7},        {"neg", -3.7},     {"list", List{}},   {"under", "1_000"},
                {"big", BigInt{"1" + std::string(400, '0')}}};
    struct Case {
        const char* key;
        double num_or, num_nonzero_or;
        std::int64_t int_or;
    };
    // The defaults 9.0 and 5 differ from every number stored above, so a result that came from the
    // default cannot pass for one that was read.
    const double D = 9.0;
    // A stored zero counts as a number for num_or but gives the default in num_nonzero_or and
    // int_or. int_or cuts toward zero, so " 2.5 " gives 2 and -3.7 gives -3.
    const Case cases[] = {
        {"missing", D, D, 5}, {"zero", 0.0, D, 5},   {"zero_r", 0.0, D, 5},  {"none", D, D, 5},
        {"empty", D, D, 5},   {"text", 2.5, 2.5, 2}, {"bad", D, D, 5},       {"flag", 1.0, 1.0, 1},
        {"off", 0.0, D, 5},   {"int", 7.0, 7.0, 7},  {"neg", -3.7, -3.7, -3}, {"list", D, D, 5},
        {"under", 1000.0, 1000.0, 1000}, {"big", D, D, 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(num_or(p, c.key, D), c.num_or) << c.key;
        EXPECT_EQ(num_nonzero_or(p, c.key, D), c.num_nonzero_or) << c.key;
        EXPECT_EQ(int_or(p, c.key, 5), c.int_or) << c.key;
    }
}

// The outcome of one read: a number, no number, or the error kind raised.
struct Out {
    // The order matters: operator<< uses the kind as an index into its list of names, so a new
    // kind needs a name at the same position.
    enum Kind { Num, None, ValueErr, TypeErr, Overflow } kind;
    // Carries meaning for Num alone; the other kinds leave it at 0.0 and the comparison ignores
    // it.
    double x = 0.0;
    bool operator==(const Out& o) const {
        // NaN is unequal to itself, so two NaN results need the extra test to match. Zeros of
        // either sign compare equal, so num(-0.0) and num(0) are interchangeable in the tables.
        return kind == o.kind && (kind != Num || x == o.x || (std::isnan(x) && std::isnan(o.x)));
    }
};
Out num(double x) { return {Out::Num, x}; }
const Out NONE{Out::None};
const Out VAL_ERR{Out::ValueErr};
const Out TYPE_ERR{Out::TypeErr};
const Out OVERFLOW{Out::Overflow};

// gtest prints both sides of a failed EXPECT_EQ through this operator. The first name is empty
// because a Num is written by repr_float instead.
std::ostream& operator<<(std::ostream& os, const Out& o) {
    const char* names[] = {"", "none", "ValueError", "TypeError", "OverflowError"};
    return o.kind == Out::Num ? os << repr_float(o.x) : os << names[o.kind];
}

// A lambda returning a plain double fits as well, since it converts to a filled optional. An
// exception of another type passes through and fails the test.
Out run(const std::function<std::optional<double>()>& f) {
    try {
        const auto x = f();
        return x ? num(*x) : NONE;
    } catch (const OverflowError&) {
        return OVERFLOW;
    } catch (const ValueError&) {
        return VAL_ERR;
    } catch (const TypeError&) {
        return TYPE_ERR;
    }
}

// The readers whose Parts differ in what a blank or unreadable value means,
// side by side; the default is 9.0 wherever a reader takes one.
TEST(LenientReaders, StrictAndBlankReaders) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        // Keeps a missing key apart from a stored empty Value: float_or gives the default 9 for
        // the first and a TypeError for the second.
        std::optional<Value> stored;  // nullopt: key missing
        bool truthy_at;
        Out float_or, float_blank_zero_or, float_nonblank_or, positive_or_none, blank_zero_raise,
            blank_zero_unreadable;
    };
    const BigInt huge{"1" + std::string(400, '0')};
    // float_or falls back only when the key is missing. float_blank_zero_or reads blank stored
    // values as 0, while float_nonblank_or takes the default for blank and unreadable ones alike.
    // The text '0' is not blank, so float_nonblank_or gives 0 there and not 9. The two
    // blank_zero_number columns part only in the last row, where TooLarge decides between an
    // OverflowError and no number.
    const Case cases[] = {
        {"missing", std::nullopt, false, num(9), num(9), num(9), NONE, num(0), num(0)},
        {"None", Value(), false, TYPE_ERR, num(0), num(9), NONE, num(0), num(0)},
        {"false", Value(false), false, num(0), num(0), num(9), NONE, num(0), num(0)},
        {"true", Value(true), true, num(1), num(1), num(1), num(1), num(1), num(1)},
        {"0", Value(0), false, num(0), num(0), num(9), NONE, num(0), num(0)},
        {"-0.0", Value(-0.0), false, num(-0.0), num(0), num(9), NONE, num(0), num(0)},
        {"''", Value(""), false, VAL_ERR, num(0), num(9), NONE, num(0), num(0)},
        {"[]", Value(List{}), false, TYPE_ERR, num(0), num(9), NONE, num(0), num(0)},
        {"2.5", Value(2.5), true, num(2.5), num(2.5), num(2.5), num(2.5), num(2.5), num(2.5)},
        {"-3", Value(-3), true, num(-3), num(-3), num(-3), NONE, num(-3), num(-3)},
        {"' 1_000.5 '", Value(" 1_000.5 "), true, num(1000.5), num(1000.5), num(1000.5), num(1000.5),
         num(1000.5), num(1000.5)},
        {"'0'", Value("0"), true, num(0), num(0), num(0), NONE, num(0), num(0)},
        {"'abc'", Value("abc"), true, VAL_ERR, VAL_ERR, num(9), NONE, NONE, NONE},
        {"[1]", Value(List{Value(1)}), true, TYPE_ERR, TYPE_ERR, num(9), NONE, NONE, NONE},
        {"{'a': 1}", Value(Map{{"a", 1}}), true, TYPE_ERR, TYPE_ERR, num(9), NONE, NONE, NONE},
        {"nan", Value(nan), true, num(nan), num(nan), num(nan), NONE, num(nan), num(nan)},
        {"'-inf'", Value("-inf"), true, num(-INFINITY), num(-INFINITY), num(-INFINITY), NONE, num(-INFINITY),
         num(-INFINITY)},
        {"1e20 as integer", Value(BigInt{"100000000000000000000"}), true, num(1e20), num(1e20), num(1e20), num(1e20),
         num(1e20), num(1e20)},
        {"10**400", Value(huge), true, OVERFLOW, OVERFLOW, OVERFLOW, OVERFLOW, OVERFLOW, NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Map p;
        // For the "missing" row the map stays empty.
        if (c.stored) p.set("k", *c.stored);
        EXPECT_EQ(truthy_at(p, "k"), c.truthy_at);
        EXPECT_EQ(run([&] { return float_or(p, "k", 9.0); }), c.float_or) << "float_or";
        EXPECT_EQ(run([&] { return float_blank_zero_or(p, "k", 9.0); }), c.float_blank_zero_or)
            << "float_blank_zero_or";
        EXPECT_EQ(run([&] { return float_nonblank_or(p, "k", 9.0); }), c.float_nonblank_or) << "float_nonblank_or";
        EXPECT_EQ(run([&] { return positive_or_none(p, "k"); }), c.positive_or_none) << "positive_or_none";
        EXPECT_EQ(run([&] { return blank_zero_number(p, "k", TooLarge::raise); }), c.blank_zero_raise)
            << "blank_zero_number raise";
        EXPECT_EQ(run([&] { return blank_zero_number(p, "k", TooLarge::unreadable); }), c.blank_zero_unreadable)
            << "blank_zero_number unreadable";
    }
}

// A stored value the strict readers cannot read is refused naming the
// field and the value, under the kind of error a conversion gives.
TEST(LenientReaders, AnUnreadableFieldIsNamedWithItsValue) {
    struct Case {
        Value stored;
        std::string message;
    };
    const BigInt huge{"1" + std::string(400, '0')};
    // The part before the colon is the kind of error. An empty Value and a number that is too
    // large have wordings of their own, and the latter does not quote its 401 digits.
    const Case cases[] = {
        {Value("abc"), "ValueError: eps50 is not a number: 'abc'"},
        {Value(""), "ValueError: eps50 is not a number: ''"},
        {Value(List{Value(1)}), "TypeError: eps50 is not a number: [1]"},
        {Value(), "TypeError: eps50 has no value."},
        {Value(huge), "OverflowError: eps50 is too large a number."},
    };
    for (const Case& c : cases) {
        const Map p{{"eps50", c.stored}};
        for (const auto& read : {float_or, float_blank_zero_or}) {
            // float_blank_zero_or reads a blank value as 0 and raises nothing, so the rows for ''
            // and the empty Value apply to float_or alone.
            if (read == float_blank_zero_or && !truthy(c.stored)) continue;
            try {
                (void)read(p, "eps50", 9.0);
                ADD_FAILURE() << c.message;
            } catch (const Error& e) {
                // Catching the base Error is enough, because describe() puts the kind in front of
                // the message and the comparison covers both.
                EXPECT_EQ(e.describe(), c.message);
            }
        }
    }
}

// int() of one stored value, beside float() of the same value.
TEST(LenientReaders, IntegerConversion) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        Value v;
        Out py_int, py_float;
    };
    // Reals are cut toward zero, but a text must already be whole: '3.0' is a ValueError for
    // py_int and 3 for py_float. The integer range ends at 2**63 - 1, about 9.22e18, so 1e19
    // overflows while -2**63 still fits.
    const Case cases[] = {
        {"true", Value(true), num(1), num(1)},
        {"false", Value(false), num(0), num(0)},
        {"-3.7", Value(-3.7), num(-3), num(-3.7)},
        {"2.999", Value(2.999), num(2), num(2.999)},
        {"7", Value(7), num(7), num(7)},
        {"' -12 '", Value(" -12 "), num(-12), num(-12)},
        {"'1_000'", Value("1_000"), num(1000), num(1000)},
        {"'3.0'", Value("3.0"), VAL_ERR, num(3)},
        {"''", Value(""), VAL_ERR, VAL_ERR},
        {"'abc'", Value("abc"), VAL_ERR, VAL_ERR},
        {"None", Value(), TYPE_ERR, TYPE_ERR},
        {"[]", Value(List{}), TYPE_ERR, TYPE_ERR},
        {"nan", Value(nan), VAL_ERR, num(nan)},
        {"inf", Value(INFINITY), OVERFLOW, num(INFINITY)},
        {"1e19", Value(1e19), OVERFLOW, num(1e19)},
        {"-2**63", Value(-9223372036854775808.0), num(-9223372036854775808.0), num(-9223372036854775808.0)},
        {"10**20", Value(BigInt{"100000000000000000000"}), OVERFLOW, num(1e20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cast lets run handle the integer; every integer expected in the table is exact as a
        // double.
        EXPECT_EQ(run([&] { return static_cast<double>(py_int(c.v)); }), c.py_int) << "py_int";
        EXPECT_EQ(run([&] { return py_float(c.v); }), c.py_float) << "py_float";
    }
}

// A text that is no whole number is quoted back in the program's words.
TEST(LenientReaders, TextsThatAreNoWholeNumberAreQuoted) {
    // The quotes follow the text: one that holds an apostrophe is put in double quotes.
    const struct {
        Value v;
        const char* words;
    } cases[] = {
        {Value("abc"), "'abc' is not a whole number."},
        {Value("3.0"), "'3.0' is not a whole number."},
        {Value(""), "'' is not a whole number."},
        {Value("it's"), "\"it's\" is not a whole number."},
    };
    for (const auto& c : cases) {
        try {
            (void)py_int(c.v);
            ADD_FAILURE() << "no error for " << c.words;
        } catch (const ValueError& e) {
            // EXPECT_STREQ compares the characters; EXPECT_EQ on two char pointers would compare
            // addresses.
            EXPECT_STREQ(e.what(), c.words);
        }
    }
}

TEST(LenientReaders, BlankValues) {
    // A null pointer counts as blank, just like an empty stored value.
    EXPECT_TRUE(is_blank(nullptr));
    for (const Value& v : {Value(), Value(false), Value(0), Value(0.0), Value(""), Value(List{})})
        EXPECT_TRUE(is_blank(&v));
    // A single space is not blank, nor is a list whose only item is zero: neither is trimmed or
    // looked into.
    for (const Value& v : {Value(true), Value(-1), Value(0.5), Value(" "), Value(List{Value(0)})})
        EXPECT_FALSE(is_blank(&v));
}

TEST(LenientReaders, NonFiniteTextsReadAsTheyAre) {
    EXPECT_TRUE(std::isinf(*as_double(Value("inf"))));
    EXPECT_TRUE(std::isnan(*as_double(Value("nan"))));
    // A value with no numeric reading gives an empty result here, not an error.
    EXPECT_FALSE(as_double(Value(Map{})));
}

}  // namespace
}  // namespace kelvara::core
