/*
 * Checks how numbers are read from typed text and written back under point and comma locales.
 * Reading accepts either sign as the decimal separator, so a separate test for ambiguity catches
 * texts that the locale would read as grouped thousands; the typed-number reader combines the two.
 * Formatting is checked with an explicit separator and with the system's. Most tests are tables of
 * cases, and expected values that depend on the machine's locale are computed from QLocale, not
 * written out.
 */
#include <cmath>
#include <limits>
#include <optional>

#include <gtest/gtest.h>

#include <QLocale>

#include "drawing/common/number_text.h"

namespace kelvara::drawing::common {
namespace {

// The decimal separator comes first, then the group separator.
const NumberSeparators COMMA_DECIMAL{QStringLiteral(","), QStringLiteral(".")};
const NumberSeparators POINT_DECIMAL{QStringLiteral("."), QStringLiteral(",")};

TEST(CommonNumberText, ToFloatReadsCommaOrPoint) {
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    // A text may hold one kind of separator, not both: "1,5" is 1.5 but "1,234.5" is refused. Too
    // small a number becomes 0.0, while one too large gives no value. "200.000" is 200.0 here
    // because this function knows nothing of grouping.
    const Case cases[] = {
        {"1,5", 1.5},    {"1.5", 1.5},          {"  2  ", 2.0},      {"1e3", 1000.0},
        {"1_000", 1000.0}, {"+.5", 0.5},         {"5.", 5.0},         {"1e-999", 0.0},
        {"200.000", 200.0}, {"1,234.5", std::nullopt}, {"1 000", std::nullopt},
        {"inf", std::nullopt}, {"-Infinity", std::nullopt}, {"nan", std::nullopt},
        {"1e999", std::nullopt}, {"", std::nullopt}, {"abc", std::nullopt},
    };
    // Comparing optionals tells "no value" apart from 0.0.
    for (const Case& c : cases) EXPECT_EQ(to_float(QString::fromUtf8(c.text)), c.expected) << c.text;

    const std::optional<double> negative_zero = to_float(QStringLiteral("-0"));
    ASSERT_TRUE(negative_zero);
    EXPECT_EQ(*negative_zero, 0.0);
    // Needed beside the comparison above, since -0.0 == 0.0 holds and would not show a lost sign.
    EXPECT_TRUE(std::signbit(*negative_zero));
}

TEST(CommonNumberText, ToFloatReturnsTheFallbackUnchanged) {
    EXPECT_EQ(to_float(QStringLiteral("abc"), -7.25), -7.25);
    // Infinity counts as unreadable, so the fallback is returned for it as well.
    EXPECT_EQ(to_float(QStringLiteral("inf"), 3.0), 3.0);
    EXPECT_EQ(to_float(QStringLiteral("4"), 3.0), 4.0);
}

TEST(CommonNumberText, AmbiguityUnderEachPairOfSeparators) {
    struct Case {
        const char* text;
        bool under_comma_decimal;
        bool under_point_decimal;
    };
    // A text is flagged when the locale's group separator splits it into one to three leading
    // digits and then groups of exactly three. "1234.567" has four leading digits and "12.34.567"
    // a group of two, so neither is flagged. A leading zero does not help: "0.125" is flagged
    // under a decimal comma. A sign and outer spaces are allowed.
    const Case cases[] = {
        {"200.000", true, false},   {"1.234.567", true, false}, {"-1.500", true, false},
        {"+12.345", true, false},   {"0.125", true, false},     {"  2.000  ", true, false},
        {"1.5", false, false},      {"1.2345", false, false},   {"1234.567", false, false},
        {"12.34.567", false, false}, {"1,5", false, false},     {"", false, false},
        {"1,234", false, true},     {"0,125", false, true},     {"1.234", true, false},
        {"1,234,567", false, true}, {"1234,567", false, false},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(is_ambiguous_number(text, COMMA_DECIMAL), c.under_comma_decimal) << c.text;
        EXPECT_EQ(is_ambiguous_number(text, POINT_DECIMAL), c.under_point_decimal) << c.text;
    }
}

TEST(CommonNumberText, OtherSeparatorPairsFlagNothing) {
    // Only the two pairs made of comma and point can be confused with each other. The same texts
    // that are flagged under those pairs must pass here.
    const NumberSeparators others[] = {
        {QStringLiteral(","), QString(QChar(0x202F))},  // narrow no-break space groups
        {QStringLiteral(","), QStringLiteral(" ")},
        {QStringLiteral("."), QStringLiteral(".")},
        {QStringLiteral("."), QString()},
    };
    for (const NumberSeparators& s : others) {
        EXPECT_FALSE(is_ambiguous_number(QStringLiteral("200.000"), s));
        EXPECT_FALSE(is_ambiguous_number(QStringLiteral("1,234"), s));
    }
}

TEST(CommonNumberText, AnyDecimalDigitCountsInTheGroups) {
    // Arabic-Indic digits in dotted groups.
    const QString text = QString::fromUtf8("\u0661.\u0662\u0663\u0664");
    // Same shape as "1.234": one digit, then a group of three.
    EXPECT_TRUE(is_ambiguous_number(text, COMMA_DECIMAL));
}

TEST(CommonNumberText, SystemAmbiguityFollowsTheSystemLocale) {
    const QLocale system = QLocale::system();
    // Builds the expected answer from the machine's own locale, so the test holds wherever it
    // runs; it compares the two overloads and does not fix what either returns.
    const NumberSeparators separators{system.decimalPoint(), system.groupSeparator()};
    for (const char* text : {"200.000", "1,234", "1.5"})
        EXPECT_EQ(is_ambiguous_number(QString::fromUtf8(text)), is_ambiguous_number(QString::fromUtf8(text), separators));
}

// An input field's reading: under a comma-decimal locale "200.000" (two
// hundred thousand in its grouping) must never come back as 200.0.
TEST(CommonNumberText, TypedNumberNeverPassesAnAmbiguousText) {
    struct Case {
        const char* text;
        std::optional<NumberSeparators> separators;
        TypedNumberKind kind;
        double value;
    };
    // The same text changes its kind with the locale: "200.000" is ambiguous under a decimal comma
    // but 200.0 under a decimal point, or when no separators are given. "1,5" stays readable under
    // a decimal point because a single digit after the comma is no thousands group. Spaces alone
    // are blank, not unreadable.
    const Case cases[] = {
        {"200.000", COMMA_DECIMAL, TypedNumberKind::Ambiguous, 0.0},
        {"1.234.567", COMMA_DECIMAL, TypedNumberKind::Ambiguous, 0.0},
        {"1,234", POINT_DECIMAL, TypedNumberKind::Ambiguous, 0.0},
        {"200.000", POINT_DECIMAL, TypedNumberKind::Number, 200.0},
        {"200.000", std::nullopt, TypedNumberKind::Number, 200.0},
        {"1,5", COMMA_DECIMAL, TypedNumberKind::Number, 1.5},
        {"1,5", POINT_DECIMAL, TypedNumberKind::Number, 1.5},
        {" 12 ", COMMA_DECIMAL, TypedNumberKind::Number, 12.0},
        {"   ", COMMA_DECIMAL, TypedNumberKind::Blank, 0.0},
        {"", POINT_DECIMAL, TypedNumberKind::Blank, 0.0},
        {"abc", COMMA_DECIMAL, TypedNumberKind::Unreadable, 0.0},
        {"inf", POINT_DECIMAL, TypedNumberKind::Unreadable, 0.0},
        {"1e999", POINT_DECIMAL, TypedNumberKind::Unreadable, 0.0},
    };
    for (const Case& c : cases) {
        const TypedNumber n = read_typed_number(QString::fromUtf8(c.text), c.separators);
        EXPECT_EQ(n.kind, c.kind) << c.text;
        EXPECT_EQ(n.is_number(), c.kind == TypedNumberKind::Number) << c.text;
        // The value is compared for numbers only; the 0.0 in the other rows is a filler.
        if (n.is_number()) {
            EXPECT_EQ(n.value, c.value) << c.text;
        }
    }
}

// The formatting itself is the base layer's (its own table covers it); here
// only what the window adds: the separator handed through, and texts.
TEST(CommonNumberText, FmtNumUnderPointAndCommaLocales) {
    struct Case {
        core::Value value;
        const char* spec;
        const char* point;
        const char* comma;
    };
    // Text that reads as a number with a point is formatted like one, so "1.5" turns into "1,5",
    // while "abc" and "1,5" pass through unchanged. With "d", 3.7 cannot be shown as an integer
    // and keeps its point even under a comma locale.
    const Case cases[] = {
        {1.5, "g", "1.5", "1,5"},
        {0.00001234, "g", "1.234e-05", "1,234e-05"},
        {2, ".3f", "2.000", "2,000"},
        {std::nan(""), "g", "nan", "nan"},
        {"abc", "g", "abc", "abc"},
        {"1.5", "g", "1.5", "1,5"},
        {"1,5", "g", "1,5", "1,5"},
        {3.7, "d", "3.7", "3.7"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fmt_num(c.value, c.spec, QStringLiteral(".")), QString::fromUtf8(c.point)) << c.point;
        EXPECT_EQ(fmt_num(c.value, c.spec, QStringLiteral(",")), QString::fromUtf8(c.comma)) << c.comma;
    }
}

TEST(CommonNumberText, WhatFmtNumShowsReadsBackAsShown) {
    for (const double x : {1.5, -0.00012345, 123456789.123, 2.5e15, 1e-7}) {
        for (const char* point : {".", ","}) {
            const QString shown = fmt_num(core::Value(x), "g", QString::fromLatin1(point));
            const std::optional<double> back = to_float(shown);
            ASSERT_TRUE(back) << shown.toStdString();
            // Compares the two shown texts, not back with x, because formatting may round digits
            // away. What must hold is that a user who retypes the shown text sees the same text
            // again.
            EXPECT_EQ(fmt_num(core::Value(*back), "g", QString::fromLatin1(point)), shown);
        }
    }
}

TEST(CommonNumberText, FmtNumUsesTheSystemDecimalSeparator) {
    const QString point = QLocale::system().decimalPoint();
    // A system locale without a decimal separator falls back to a point.
    EXPECT_EQ(display_decimal_point(), point.isEmpty() ? QStringLiteral(".") : point);
    EXPECT_EQ(fmt_num(1.5), QStringLiteral("1") + display_decimal_point() + QStringLiteral("5"));
    EXPECT_EQ(fmt_num(QStringLiteral("2.25")), QStringLiteral("2") + display_decimal_point() + QStringLiteral("25"));
    // All nine digits appear although the spec asks for four: a whole number is not shortened to
    // an exponent form here.
    EXPECT_EQ(fmt_num(123456789.0, ".4g"), QStringLiteral("123456789"));
}

TEST(CommonNumberText, DisplayTextDoublesAmpersands) {
    EXPECT_EQ(display_text(QStringLiteral("Slope & Batter")), QStringLiteral("Slope && Batter"));
    // Qt takes a single ampersand in a label as a shortcut mark and shows a doubled one as one
    // character. Each ampersand is doubled, even in an existing pair, so the three here become
    // six, and running the function twice on a text would show too many.
    EXPECT_EQ(display_text(QStringLiteral("a&&b&")), QStringLiteral("a&&&&b&&"));
    EXPECT_EQ(display_text(QStringLiteral("Geometry")), QStringLiteral("Geometry"));
}

}  // namespace
}  // namespace kelvara::drawing::common
