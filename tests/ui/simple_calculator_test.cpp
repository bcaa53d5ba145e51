// The desk calculator driven by its pad and the keyboard: the chained
// arithmetic, the unary and memory keys, the tape, the decimals, and the
// error texts of a division by zero and the root of a negative number.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

#include "tools_test_support.h"
#include "ui/dialogs/calculator/simple_calculator.h"
#include "widgets_comma_locale.h"

namespace kelvara::ui::dialogs::calculator {
namespace {

// Clicks the pad keys named in order (blank-separated captions).
void keys(SimpleCalculator& calc, const QString& sequence) {
    for (const QString& k : sequence.split(u' ', Qt::SkipEmptyParts)) {
        QPushButton* b = calc.key_button(k);
        // A failed check ends only this helper, not the test that called it. The message names the
        // caption that has no key, and nothing is clicked through a null pointer.
        ASSERT_NE(b, nullptr) << k.toStdString();
        test::click(b);
    }
}

QStringList tape_lines(const SimpleCalculator& calc) {
    const QString text = calc.tape()->toPlainText();
    // Splitting an empty text gives one empty line, not none, so an empty tape is turned into an
    // empty list here; the comparisons with {} rely on it.
    return text.isEmpty() ? QStringList{} : text.split(u'\n');
}

TEST(SimpleCalculator, PadLayoutAndStart) {
    SimpleCalculator calc;
    EXPECT_EQ(calc.windowTitle(), QStringLiteral("Simple Calculator"));
    EXPECT_EQ(calc.answer()->text(), QStringLiteral("0.000"));
    EXPECT_EQ(calc.tape()->placeholderText(), QStringLiteral("History"));
    EXPECT_TRUE(tape_lines(calc).isEmpty());
    EXPECT_EQ(calc.findChildren<QPushButton*>().size(), 29 + 1);  // the pad and Close
    EXPECT_TRUE(calc.answer()->isReadOnly());
}

TEST(SimpleCalculator, ExamplesOfTheChainAndTheTape) {
    struct Case {
        const char* keys;
        const char* display;
        QStringList tape;
    };
    // The chain runs left to right without precedence, so 2 + 3 * 4 is 5 * 4 = 20. A result is
    // carried on as displayed: 1 / 3 goes on as 0.333, and times 3 gives 0.999, not 1. A second
    // operator takes the shown number as its operand, so 5 + + is 10. In the last row +/- ends the
    // typing and shows -12.500, from which Back cuts one character.
    const Case cases[] = {
        {"2 + 3 =", "5.000", {"2 +", "= 5"}},
        {"2 + 3 * 4 =", "20.000", {"2 +", "5 *", "= 20"}},
        {"1 / 3 =", "0.333", {"1 /", "= 0.333333"}},
        {"1 / 3 = * 3 =", "0.999", {"1 /", "= 0.333333", "0.333 *", "= 0.999"}},
        {"5 + +", "10.000", {"5 +", "10 +"}},
        {"5 MS C MR", "5.000", {}},
        {"0 5", "5", {}},
        {"0 0", "0", {}},
        {". .", "0.", {}},
        {"+/-", "-0.000", {}},
        {"5 0 %", "0.500", {}},
        {"7 Back", "0", {}},
        {"2 + 9 CE 3 =", "5.000", {"2 +", "= 5"}},
        {"2 M+ M+ MR", "4.000", {}},
        {"1 2 . 5 +/- Back", "-12.50", {}},
    };
    for (const Case& k : cases) {
        // A new calculator for each row, so no memory, pending operator or tape is left from the
        // row before.
        SimpleCalculator calc;
        keys(calc, QString::fromUtf8(k.keys));
        EXPECT_EQ(calc.answer()->text(), QString::fromUtf8(k.display)) << k.keys;
        EXPECT_EQ(tape_lines(calc), k.tape) << k.keys;
    }
}

TEST(SimpleCalculator, DivisionByZeroAndInvalidRootsShowAnError) {
    struct Case {
        const char* keys;
        const char* display;
    };
    // The last case fails on its second operator, without any =, because an operator first works
    // out the pending division.
    for (const Case& k : {Case{"8 / 0 =", DIVIDE_BY_ZERO_TEXT}, Case{"0 1/x", DIVIDE_BY_ZERO_TEXT},
                          Case{"4 +/- Sqrt", INVALID_INPUT_TEXT}, Case{"8 / 0 +", DIVIDE_BY_ZERO_TEXT}}) {
        SimpleCalculator calc;
        keys(calc, QString::fromUtf8(k.keys));
        EXPECT_EQ(calc.answer()->text(), QString::fromUtf8(k.display)) << k.keys;
        EXPECT_TRUE(calc.engine().shows_error());
        EXPECT_EQ(tape_lines(calc).last(), QStringLiteral("Error: ") + QString::fromUtf8(k.display));
        // The chain starts afresh: the next digits are a new number.
        keys(calc, QStringLiteral("2 + 3 ="));
        EXPECT_EQ(calc.answer()->text(), QStringLiteral("5.000")) << k.keys;
    }
    SimpleCalculator calc;
    keys(calc, QStringLiteral("9 Sqrt"));
    EXPECT_EQ(calc.answer()->text(), QStringLiteral("3.000"));
    keys(calc, QStringLiteral("4 1/x"));
    EXPECT_EQ(calc.answer()->text(), QStringLiteral("0.250"));
    // Back on an error text gives 0 instead of cutting a letter off the message.
    keys(calc, QStringLiteral("8 / 0 = Back"));
    EXPECT_EQ(calc.answer()->text(), QStringLiteral("0"));
}

TEST(SimpleCalculator, DecimalsRoundAndEndTyping) {
    SimpleCalculator calc;
    calc.decimals_box()->setFocus();
    // The typed 0 has to replace the number in the box, not join it.
    calc.decimals_box()->selectAll();
    QTest::keyClicks(calc.decimals_box(), QStringLiteral("0"));
    QTest::keyClick(calc.decimals_box(), Qt::Key_Tab);
    keys(calc, QStringLiteral("7 / 2 ="));
    EXPECT_EQ(calc.answer()->text(), QStringLiteral("4"));
    keys(calc, QStringLiteral("5 / 2 ="));
    // 2.5 lies halfway and goes to the even 2, while 3.5 above goes to 4; rounding half up would
    // give 3 here.
    EXPECT_EQ(calc.answer()->text(), QStringLiteral("2"));

    SimpleCalculator typing;
    keys(typing, QStringLiteral("1 2 . 5"));
    // One step down goes from three decimals to two. The entry is shown again as 12.50 and is
    // finished, so the 7 below starts a new number instead of being appended.
    QTest::keyClick(typing.decimals_box(), Qt::Key_Down);
    EXPECT_EQ(typing.answer()->text(), QStringLiteral("12.50"));
    keys(typing, QStringLiteral("7"));
    EXPECT_EQ(typing.answer()->text(), QStringLiteral("7"));
}

TEST(SimpleCalculator, KeyboardEntry) {
    SimpleCalculator calc;
    test::show_now(calc);
    calc.setFocus();
    QTest::keyClicks(&calc, QStringLiteral("12*3"));
    QTest::keyClick(&calc, Qt::Key_Return);
    EXPECT_EQ(calc.answer()->text(), QStringLiteral("36.000"));
    QTest::keyClicks(&calc, QStringLiteral("4,5"));
    EXPECT_EQ(calc.answer()->text(), QStringLiteral("4.5"));
    QTest::keyClick(&calc, Qt::Key_Backspace);
    EXPECT_EQ(calc.answer()->text(), QStringLiteral("4."));
    QTest::keyClick(&calc, Qt::Key_Delete);
    EXPECT_EQ(calc.answer()->text(), QStringLiteral("0"));
    QTest::keyClicks(&calc, QStringLiteral("9="));
    EXPECT_EQ(calc.answer()->text(), QStringLiteral("9"));  // a typed "=" does nothing
    // The keypad's Enter has another key code than Return, so it is tried separately. With no
    // operator pending it just finishes the entry, which then shows its three decimals.
    QTest::keyClick(&calc, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(calc.answer()->text(), QStringLiteral("9.000"));
}

TEST(SimpleCalculator, OverflowShowsInfAndReadsBackAsZero) {
    SimpleCalculator calc;
    keys(calc, QStringLiteral("9 9 9 9 9 9 9 9 9"));
    // The first press only stores the number, about 1e9, and each later one multiplies the display
    // by itself: 1e18, 1e36, 1e72, 1e144, 1e288. The seventh would need 1e576, beyond the largest
    // double of about 1.8e308.
    for (int i = 0; i < 7; ++i) keys(calc, QStringLiteral("*"));
    EXPECT_EQ(calc.answer()->text(), QStringLiteral("inf"));
    keys(calc, QStringLiteral("+/-"));
    EXPECT_EQ(calc.answer()->text(), QStringLiteral("-0.000"));
}

TEST(SimpleCalculatorCommaLocale, DisplayAndPointKeyUseTheComma) {
    KELVARA_REQUIRE_COMMA_LOCALE();
    SimpleCalculator calc;
    EXPECT_EQ(calc.answer()->text(), QStringLiteral("0,000"));
    keys(calc, QStringLiteral("1 . 5 + 1 ="));
    EXPECT_EQ(calc.answer()->text(), QStringLiteral("2,500"));
    // The tape drops the trailing zeros that the display keeps. The parentheses around the list
    // stop the macro from splitting it at its commas.
    EXPECT_EQ(tape_lines(calc), (QStringList{"1,5 +", "= 2,5"}));
}

}  // namespace
}  // namespace kelvara::ui::dialogs::calculator
