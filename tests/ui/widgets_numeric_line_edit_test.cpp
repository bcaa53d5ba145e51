/*
 * Exercises NumericLineEdit from the text typed to the mark drawn on screen. validate_value judges
 * the text against optional bounds and the blank setting, and when asked to mark it records the
 * result in INVALID_PROPERTY and the tooltip. Finishing an edit marks in the same way, while
 * typing can only lift a mark. numeric_value reads the number separately, with a fallback for text
 * it refuses. Further tests cover the wording of bounds, the screen reader's description,
 * re-polishing on a changed mark and the style sheet's error border. Tests of the comma-decimal
 * locale skip when it is not in force.
 */
#include <QAccessible>
#include <QApplication>
#include <QFocusEvent>
#include <QProxyStyle>
#include <QTest>
#include <gtest/gtest.h>

#include "drawing/common/number_text.h"
#include "ui/common/numeric_line_edit.h"
#include "drawing/common/palette.h"
#include "ui/common/stylesheet.h"
#include "widgets_comma_locale.h"

namespace kelvara::ui::common {
using drawing::common::AMBIGUOUS_NUMBER_MESSAGE;
namespace {

using std::nullopt;
using std::optional;

// A property that was never set also reads as false here, so tests that care about the difference
// ask isValid themselves.
bool invalid(const QLineEdit& e) { return e.property(INVALID_PROPERTY).toBool(); }
QString ambiguous_message() {
    // The length is passed along, so the conversion does not depend on a terminating NUL.
    return QString::fromUtf8(AMBIGUOUS_NUMBER_MESSAGE.data(), AMBIGUOUS_NUMBER_MESSAGE.size());
}

// A bound of nullopt is open, and the tooltip is the one expected after a marking check, empty for
// accepted text.
struct ValidationCase {
    const char* text;
    optional<double> lo;
    optional<double> hi;
    bool allow_blank;
    bool ok;
    const char* tooltip;
};

TEST(NumericLineEdit, AcceptsAndRefusesWithTheTooltipThatSaysWhatToEnter) {
    // Bounds are inclusive, so 100 passes and 100.0001 does not. "1,5" with both bounds at 1.5
    // passes only when the comma reads as a decimal point. "inf", "nan" and "1e999", which
    // overflows a double, count as no number; where a bound exists the message still names it. The
    // typed text is quoted trimmed but otherwise as entered, so "2e6" stays "2e6" beside the bound
    // 1234567.
    const std::vector<ValidationCase> cases = {
        {"0", 0.0, 100.0, false, true, ""},
        {"100", 0.0, 100.0, false, true, ""},
        {"100.0001", 0.0, 100.0, false, false, "Enter between 0 and 100. Current value: 100.0001"},
        {"abc", 0.0, 100.0, false, false, "Enter between 0 and 100. Current value: abc"},
        {"", 0.0, 100.0, false, false, "Enter between 0 and 100. Current value: (empty)"},
        {"1,5", 1.5, 1.5, false, true, ""},
        {"  -3  ", 0.0, nullopt, false, false, "Enter at least 0. Current value: -3"},
        {"7", nullopt, 5.0, false, false, "Enter at most 5. Current value: 7"},
        {"", nullopt, nullopt, false, false, "Enter a valid number. Current value: (empty)"},
        {"   ", nullopt, nullopt, true, true, ""},
        {"inf", nullopt, nullopt, false, false, "Enter a valid number. Current value: inf"},
        {"nan", 0.0, nullopt, false, false, "Enter at least 0. Current value: nan"},
        {"1e999", nullopt, nullopt, false, false, "Enter a valid number. Current value: 1e999"},
        {"-1", 0.00001, nullopt, false, false, "Enter at least 1e-05. Current value: -1"},
        {"2e6", nullopt, 1234567.0, false, false, "Enter at most 1234567. Current value: 2e6"},
        {"x", 0.001, 1000000.0, false, false, "Enter between 0.001 and 1000000. Current value: x"},
        {"x", 100000.0, nullopt, false, false, "Enter at least 100000. Current value: x"},
    };
    for (const ValidationCase& c : cases) {
        NumericLineEdit edit(c.text, nullptr, c.lo, c.hi, c.allow_blank);
        // The unmarked check has to come first: once validate_value(true) has run, the property is
        // set and the next line could no longer show that checking alone leaves the field
        // untouched.
        EXPECT_EQ(edit.validate_value(false), c.ok) << c.text;
        EXPECT_FALSE(edit.property(INVALID_PROPERTY).isValid()) << "an unmarked check changed the field";
        EXPECT_EQ(edit.validate_value(true), c.ok) << c.text;
        EXPECT_EQ(invalid(edit), !c.ok) << c.text;
        EXPECT_EQ(edit.toolTip(), QString::fromUtf8(c.tooltip)) << c.text;
    }
}

// A bound and the text bound_text must give for it.
struct BoundCase {
    double bound;
    const char* text;
};

// The bounds in a message read as the fields show numbers: an ordinary
// bound never in exponent form, the exponent kept for the tiny and the vast.
TEST(NumericLineEdit, RangeMessagesWriteTheirBoundsAsTheFieldsShowNumbers) {
    // The rows pin where exponent form begins: 0.0001 and 1e14 are written out, 1e-5 and 1e20 are
    // not. Negative zero loses its sign, so no message says "-0".
    const BoundCase cases[] = {
        {-1e6, "-1000000"}, {0.0, "0"},         {-0.0, "0"},        {1e-5, "1e-05"},  {1e20, "1e+20"},
        {1e6, "1000000"},   {1234567.0, "1234567"}, {0.0001, "0.0001"}, {2.5, "2.5"},   {-60.0, "-60"},
        {1e14, "100000000000000"},
    };
    for (const BoundCase& c : cases) EXPECT_EQ(bound_text(c.bound), QString::fromUtf8(c.text)) << c.bound;
    // Every form of the message: both bounds, one of them, and a field that
    // says what it holds.
    NumericLineEdit both("3", nullptr, -1e6, 0.0);
    // Called without an argument, validate_value marks, which is why the tooltip is filled in
    // afterwards.
    both.validate_value();
    EXPECT_EQ(both.toolTip(), QStringLiteral("Enter between -1000000 and 0. Current value: 3"));
    NumericLineEdit low("0", nullptr, 1e-5, nullopt);
    low.validate_value();
    EXPECT_EQ(low.toolTip(), QStringLiteral("Enter at least 1e-05. Current value: 0"));
    NumericLineEdit high("2e20", nullptr, nullopt, 1e20);
    high.validate_value();
    EXPECT_EQ(high.toolTip(), QStringLiteral("Enter at most 1e+20. Current value: 2e20"));
    NumericLineEdit named("3", nullptr, -1e6, 0.0);
    // The first text becomes the noun after "Enter", and the second goes in brackets behind the
    // range.
    named.describe_value(QStringLiteral("an elevation"), QStringLiteral("negative below the soil top"));
    named.validate_value();
    EXPECT_EQ(named.toolTip(), QStringLiteral("Enter an elevation between -1000000 and 0 (negative below the soil "
                                              "top). Current value: 3"));
    // Without arguments both bounds go but the description stays, so the next message keeps the
    // noun and the bracketed note and loses its "between" part.
    named.configure_range();
    named.setText(QStringLiteral("x"));
    named.validate_value();
    EXPECT_EQ(named.toolTip(), QStringLiteral("Enter an elevation (negative below the soil top). Current value: x"));
}

TEST(NumericLineEdit, NumericValueReadsCommaOrPointAndHonoursBlank) {
    NumericLineEdit edit(" 1,5 ");
    EXPECT_EQ(edit.numeric_value(), 1.5);
    edit.setText("abc");
    EXPECT_EQ(edit.numeric_value(9.0), 9.0);
    edit.setText("  ");
    // While blank is not allowed, an empty field counts as unreadable and gives the fallback.
    EXPECT_EQ(edit.numeric_value(4.0), 4.0);
    edit.configure_range(nullopt, nullopt, true);
    // Once blank is allowed it is an answer of its own: nullopt comes back and the fallback 4.0 is
    // ignored. A caller has to expect an empty result even after passing a fallback.
    EXPECT_EQ(edit.numeric_value(4.0), nullopt);
}

TEST(NumericLineEdit, IsRightAlignedAndKeepsTheInitialTextUnformatted) {
    NumericLineEdit edit("1.50");
    // The trailing zero survives, so the constructor does not parse the text and write it back as
    // 1.5.
    EXPECT_EQ(edit.text(), "1.50");
    EXPECT_EQ(edit.alignment(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_FALSE(edit.property(INVALID_PROPERTY).isValid());
}

TEST(NumericLineEdit, FinishedEditingMarksAndTypingOnlyEverClearsTheMark) {
    NumericLineEdit edit("", nullptr, 0.0, 10.0);
    edit.setText("50");
    EXPECT_FALSE(invalid(edit)) << "typing never marks";
    emit edit.editingFinished();
    EXPECT_TRUE(invalid(edit));
    const QString message = edit.toolTip();
    edit.setText("500");
    EXPECT_TRUE(invalid(edit));
    // "500" is refused too, but the tooltip still quotes 50: a recheck while typing lifts the mark
    // or leaves everything as it was, and does not rewrite the message.
    EXPECT_EQ(edit.toolTip(), message);
    edit.setText("5");
    EXPECT_FALSE(invalid(edit));
    EXPECT_TRUE(edit.toolTip().isEmpty());
}

TEST(NumericLineEdit, ConfigureRangeReplacesAllSettingsWithoutRemarking) {
    // This field starts with both bounds and blank allowed, so each setting has something to lose
    // in the reset below.
    NumericLineEdit edit("", nullptr, 0.0, 10.0, true);
    edit.validate_value();
    EXPECT_FALSE(invalid(edit));
    NumericLineEdit& same = edit.configure_range();
    EXPECT_EQ(&same, &edit);
    EXPECT_EQ(edit.lower_bound(), nullopt);
    EXPECT_EQ(edit.upper_bound(), nullopt);
    EXPECT_FALSE(edit.allows_blank());
    // The empty text is no longer acceptable after the reset, yet the field stays unmarked until
    // the next validation.
    EXPECT_FALSE(invalid(edit));
    EXPECT_FALSE(edit.validate_value());
    EXPECT_EQ(edit.toolTip(), "Enter a valid number. Current value: (empty)");
}

TEST(NumericLineEdit, KeyboardEntrySelectsAllAndAClickDoesNot) {
    for (Qt::FocusReason reason : {Qt::TabFocusReason, Qt::BacktabFocusReason, Qt::ShortcutFocusReason,
                                   Qt::MouseFocusReason}) {
        NumericLineEdit edit("12.5");
        // Starts from no selection, so any selection found later comes from the focus event.
        edit.deselect();
        // The event is sent straight to the field, so the test does not depend on a window being
        // active or on real focus.
        QFocusEvent ev(QEvent::FocusIn, reason);
        QApplication::sendEvent(&edit, &ev);
        // Lets a selection that was queued for after the focus event happen before it is checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(edit.hasSelectedText(), reason != Qt::MouseFocusReason) << reason;
    }
}

// Counts the polishes of the widgets that use it.
class CountingStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    // Counts the widget overload and then forwards, so the real style still does its work.
    void polish(QWidget* w) override {
        ++polishes;
        QProxyStyle::polish(w);
    }
    using QProxyStyle::polish;
    int polishes = 0;
};

// What a screen reader reads after the field's value: what its empty text
// stands for, whatever it holds, and its message while it is refused; never
// the faint placeholder alone, which read "0" beside a field showing 3.
TEST(NumericLineEdit, AFieldWithABlankValueIsDescribedByWhatItsEmptinessMeans) {
    NumericLineEdit e(QStringLiteral("3"), nullptr, 0.0, 100.0, true);
    show_blank_value(&e, QStringLiteral("0"));
    e.show();
    // Qt keeps and owns the interface, so it is not deleted here.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&e);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(e.placeholderText(), QStringLiteral("0"));
    const struct {
        const char* text;
        const char* described;
    } cases[] = {
        {"3", "Empty means 0"},
        {"", "Empty means 0"},
        {"abc", "Enter between 0 and 100. Current value: abc"},
        {"12", "Empty means 0"},
    };
    // The same field goes through the rows in order, so the last one shows the plain description
    // returning after the refused "abc" had replaced it.
    for (const auto& c : cases) {
        e.setText(QString::fromLatin1(c.text));
        e.validate_value(true);
        EXPECT_EQ(face->text(QAccessible::Description), QString::fromLatin1(c.described)) << c.text;
        // The value stays the field's real text, so an empty field reads as empty and not as its
        // placeholder "0".
        EXPECT_EQ(face->text(QAccessible::Value), QString::fromLatin1(c.text));
    }
}

TEST(MarkField, RepolishesOnlyWhenTheMarkChanges) {
    QLineEdit edit;
    auto* style = new CountingStyle;
    // setStyle does not take ownership; the parent makes the edit delete the style.
    style->setParent(&edit);
    edit.setStyle(style);
    // Installing the style polishes the edit, so the count restarts to leave out that call.
    style->polishes = 0;
    mark_field(&edit, false);
    EXPECT_TRUE(invalid(edit));
    EXPECT_EQ(style->polishes, 1);
    // Marking an already marked field must not polish again, since re-polishing makes the style
    // work out the widget's look anew.
    mark_field(&edit, false);
    EXPECT_EQ(style->polishes, 1);
    mark_field(&edit, true);
    EXPECT_FALSE(invalid(edit));
    // Lifting a mark sets the property to false and does not remove it, so isValid stays true from
    // the first mark on.
    EXPECT_TRUE(edit.property(INVALID_PROPERTY).isValid());
    EXPECT_EQ(style->polishes, 2);
}

// "200.000" under a comma-decimal locale was meant as two hundred thousand:
// the field refuses it, and no reading of the field turns it into 200.0.
TEST(NumericLineEditCommaLocale, RefusesAndNeverReadsANumberInThousandsGrouping) {
    KELVARA_REQUIRE_COMMA_LOCALE();
    // Taken as a decimal this would be 200, well inside 0 to 1000, so no bound would reveal the
    // mistake.
    NumericLineEdit edit("200.000", nullptr, 0.0, 1000.0);
    EXPECT_FALSE(edit.validate_value());
    EXPECT_EQ(edit.toolTip(), ambiguous_message());
    EXPECT_EQ(edit.numeric_value(), nullopt);
    // Ambiguous text is treated like unreadable text: the fallback if one is given, otherwise
    // nothing.
    EXPECT_EQ(edit.numeric_value(-1.0), -1.0);
    edit.setText("200,5");
    EXPECT_TRUE(edit.validate_value());
    EXPECT_EQ(edit.numeric_value(), 200.5);
    edit.setText("1.5");
    // A point is still accepted as the decimal sign here when it cannot be grouping: one digit
    // follows it, not three.
    EXPECT_EQ(edit.numeric_value(), 1.5);
    // The bounds of its message use the separator the field shows numbers with.
    NumericLineEdit bounded("9", nullptr, 0.5, 2.25);
    bounded.validate_value();
    EXPECT_EQ(bounded.toolTip(), QStringLiteral("Enter between 0,5 and 2,25. Current value: 9"));
}

}  // namespace
}  // namespace kelvara::ui::common

namespace kelvara::ui::common {
using drawing::common::light_palette;
namespace {

// The mark must reach the screen at once: the application style sheet
// draws an invalid field with the error border only after a re-polish.
TEST(NumericLineEditLook, TheStyleSheetDrawsTheMarkAsSoonAsItChanges) {
    QWidget host;
    // The sheet is set on the parent and reaches the edit by inheritance, so the edit needs no
    // style of its own.
    host.setStyleSheet(build_qss(light_palette()));
    auto* edit = new NumericLineEdit("5", &host, 0.0, 10.0);
    // With a height of 23 the rows run from 0 to 22, so pixel (0, 11) read below is the middle of
    // the left border, away from the corners.
    edit->setGeometry(0, 0, 120, 23);
    host.resize(140, 40);
    host.show();
    QCoreApplication::processEvents();
    // grab renders the widget at once, with no event processing in between, so a mark that waited
    // for a later polish would show the old border.
    auto border = [&] { return edit->grab().toImage().pixelColor(0, 11); };
    const QColor error(QString::fromStdString(light_palette().at("error")));
    // Without this first look, a border that had the error colour all along would pass the check
    // after marking.
    EXPECT_NE(border(), error);
    edit->setText("50");
    edit->validate_value();
    EXPECT_EQ(border(), error);
    // 7 lies within 0 to 10, so the text change alone lifts the mark, and the border has to follow
    // without another validate_value.
    edit->setText("7");
    EXPECT_NE(border(), error);
}

}  // namespace
}  // namespace kelvara::ui::common
