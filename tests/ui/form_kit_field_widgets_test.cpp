/*
 * Builds form field editors with make_widget and checks the contract between a stored Value, what
 * the Qt widget shows and what the getter hands back. A typical test fills a FieldSpec, passes it
 * with a value and a unit system name to make_widget, and casts the returned widget to its
 * concrete Qt class. It then compares the display with get(), changes the field through set() or
 * the widget itself, and reads again. The recurring rule is that showing a value must not alter
 * it: rounding, unit conversion and default ranges may affect the display, while the stored value
 * survives until an edit.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "ui/common/numeric_line_edit.h"
#include "ui/form_kit/field_widgets.h"
#include "widgets_comma_locale.h"

namespace kelvara::ui::form_kit {
namespace {

using core::Value;
using core::fieldspec::Choice;
using core::fieldspec::FieldKind;
using core::fieldspec::FieldSpec;

// The key and the label differ only in case, so a message that starts with "K:" shows the label
// was used and one that starts with "k:" shows the fallback to the key.
FieldSpec spec(FieldKind kind, std::string unit = "", std::optional<double> lo = std::nullopt,
               std::optional<double> hi = std::nullopt) {
    FieldSpec f;
    f.key = "k";
    f.label = "K";
    f.kind = kind;
    f.unit = std::move(unit);
    f.lo = lo;
    f.hi = hi;
    return f;
}

// Owns the made widget for the test's lifetime.
struct Made {
    explicit Made(FieldWidget fw) : w(std::move(fw)) {}
    // make_widget gets no parent here, so no Qt parent would delete the widget. Pointers cast from
    // w.widget are valid only while the Made lives.
    ~Made() { delete w.widget; }
    // A copy would hold the same raw pointer and delete the widget a second time. Deleting the
    // copy operations also suppresses the implicit moves, so a Made is built in place.
    Made(const Made&) = delete;
    Made& operator=(const Made&) = delete;
    FieldWidget w;
};

// "depth" is a quantity key whose suffix depends on the system, while "%" is no such key and comes
// back unchanged under both. An empty unit gives an empty suffix.
TEST(UnitSuffix, QuantityKeysLiteralUnitsAndNone) {
    EXPECT_EQ(unit_suffix("US", "depth"), "ft");
    EXPECT_EQ(unit_suffix("SI", "depth"), "m");
    EXPECT_EQ(unit_suffix("SI", "%"), "%");
    EXPECT_EQ(unit_suffix("US", "%"), "%");
    EXPECT_EQ(unit_suffix("SI", ""), "");
}

// Text counts as true when it is not empty, so "no" ticks the box. The getter returns the truth
// value and not the original: a stored 2.5 reads back as true.
TEST(FieldWidgetBool, TruthOfTheStoredValue) {
    const std::vector<std::pair<Value, bool>> cases = {
        {Value(), false}, {Value(true), true}, {Value(0), false}, {Value(2.5), true},
        {Value(""), false}, {Value("no"), true},
    };
    for (const auto& [value, checked] : cases) {
        Made m(make_widget(spec(FieldKind::Bool), value, "SI"));
        auto* box = qobject_cast<QCheckBox*>(m.w.widget);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->isChecked(), checked) << core::repr(value);
        EXPECT_EQ(m.w.get(), Value(checked));
        m.w.set(Value(!checked));
        EXPECT_EQ(m.w.get(), Value(!checked));
    }
}

// The stored values differ from the labels, so a test can tell a widget that returns the label
// from one that returns the value.
FieldSpec test_kinds() {
    FieldSpec f = spec(FieldKind::Choice);
    f.choices = {Choice{Value("dss"), "DSS test"}, Choice{Value("uc"), "UC test"}};
    return f;
}

TEST(FieldWidgetChoice, ShowsAndReturnsTheStoredChoice) {
    Made m(make_widget(test_kinds(), Value("uc"), "SI"));
    auto* box = qobject_cast<QComboBox*>(m.w.widget);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->count(), 2);
    EXPECT_EQ(box->currentText(), "UC test");
    EXPECT_EQ(box->currentData().toString(), "uc");
    EXPECT_EQ(box->toolTip(), "UC test");
    EXPECT_EQ(m.w.get(), Value("uc"));
    m.w.set(Value("dss"));
    EXPECT_EQ(m.w.get(), Value("dss"));
    // The tooltip has to follow the selection made by the setter, not just the one made when the
    // widget was built.
    EXPECT_EQ(box->toolTip(), "DSS test");
}

// A value that is none of the choices (an older or hand-edited project) is
// kept, not replaced by the first choice on the next save.
TEST(FieldWidgetChoice, AnUnlistedStoredValueIsKeptAndShownAsItself) {
    Made m(make_widget(test_kinds(), Value("triaxial"), "SI"));
    auto* box = qobject_cast<QComboBox*>(m.w.widget);
    EXPECT_EQ(box->currentText(), "triaxial");
    EXPECT_EQ(m.w.get(), Value("triaxial"));
    m.w.set(Value("dss"));
    EXPECT_EQ(m.w.get(), Value("dss"));
    // "triaxial" took a third item beside the two choices. Setting 7, also unlisted, must leave
    // the count at three, so unlisted values do not pile up in the list over repeated sets.
    m.w.set(Value(7));
    EXPECT_EQ(m.w.get(), Value(7));
    EXPECT_EQ(box->count(), 3) << "one item holds the unlisted value";
}

// Fractions are cut, not rounded: 7.9 shows 7, and a lower limit of 2.9 becomes 2, which is where
// -4 ends up. A null shows 0, or the lower limit 5 where there is one. Text that is no whole
// number, such as "1.5", shows 0 at construction, whereas the setter throws for such text.
TEST(FieldWidgetInt, RangeAndInitialValues) {
    struct Case {
        std::optional<double> lo;
        std::optional<double> hi;
        Value value;
        int shown;
    };
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt, Value(), 0},   {std::nullopt, std::nullopt, Value(7.9), 7},
        {5.0, std::nullopt, Value(), 5},            {std::nullopt, std::nullopt, Value("12"), 12},
        {std::nullopt, std::nullopt, Value("1.5"), 0}, {0.0, 10.0, Value(50), 10},
        {2.9, 9.9, Value(-4), 2},
    };
    for (const Case& c : cases) {
        FieldSpec f = spec(FieldKind::Int, "", c.lo, c.hi);
        Made m(make_widget(f, c.value, "SI"));
        auto* box = qobject_cast<QSpinBox*>(m.w.widget);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->value(), c.shown) << core::repr(c.value);
        EXPECT_EQ(box->buttonSymbols(), QAbstractSpinBox::NoButtons);
        EXPECT_EQ(m.w.get(), Value(c.shown));
    }
    Made open(make_widget(spec(FieldKind::Int), Value(), "SI"));
    auto* box = qobject_cast<QSpinBox*>(open.w.widget);
    EXPECT_EQ(box->minimum(), 0);
    EXPECT_EQ(box->maximum(), 1000000);
}

// Without limits the field has no right to change a stored value nobody
// edited, even one beyond its default range.
TEST(FieldWidgetInt, WithoutLimitsAStoredValueIsNeverClamped) {
    // -3 lies below the default minimum of 0 and 2500000 above the default maximum of 1000000.
    // Doubling them in the setter, to -6 and 5000000, checks that later loads are kept as well as
    // the first one.
    for (long long stored : {-3LL, 2500000LL}) {
        Made m(make_widget(spec(FieldKind::Int), Value(stored), "SI"));
        EXPECT_EQ(m.w.get(), Value(stored));
        m.w.set(Value(stored * 2));
        EXPECT_EQ(m.w.get(), Value(stored * 2));
    }
}

// A widget that cannot show a stored value must not change it: the getter
// gives it back untouched until the user edits the field. The field's own
// limits still apply on a side that has one.
TEST(FieldWidgets, AStoredValueTheWidgetCannotShowComesBackUntilEdited) {
    // Both numbers lie outside the 64-bit range as well, so keeping them in a long long would not
    // be enough.
    const Value big(core::BigInt{"123456789012345678901234567890"});
    const Value minus_big(core::BigInt{"-98765432109876543210"});
    struct Case {
        const char* what;
        FieldSpec f;
        Value stored;
        Value read_back;
    };
    // Only the case with limits 0 to 10 reads back something other than what was stored:
    // 3000000000 becomes 10. With a lower limit of 1 alone, the big integer stays, because no
    // upper limit applies to it.
    const std::vector<Case> cases = {
        {"int beyond 32 bits", spec(FieldKind::Int), Value(3000000000LL), Value(3000000000LL)},
        {"real beyond 32 bits", spec(FieldKind::Int), Value(3e9), Value(3e9)},
        {"int below 32 bits", spec(FieldKind::Int), Value(-3000000000LL), Value(-3000000000LL)},
        {"bigint", spec(FieldKind::Int), big, big},
        {"negative bigint", spec(FieldKind::Int), minus_big, minus_big},
        {"bigint as text", spec(FieldKind::Int), Value("99999999999999999999"), Value("99999999999999999999")},
        {"real beyond 64 bits", spec(FieldKind::Int), Value(1e30), Value(1e30)},
        {"beyond an upper limit", spec(FieldKind::Int, "", 0.0, 10.0), Value(3000000000LL), Value(10)},
        {"bigint above a lower limit only", spec(FieldKind::Int, "", 1.0), big, big},
        {"null among choices", test_kinds(), Value(), Value()},
    };
    for (const Case& c : cases) {
        Made m(make_widget(c.f, c.stored, "SI"));
        EXPECT_EQ(m.w.get(), c.read_back) << c.what;
        // Reading must not use up or replace the kept value, so a second read has to give the same
        // answer.
        EXPECT_EQ(m.w.get(), c.read_back) << c.what << ", read twice";
        if (auto* box = qobject_cast<QSpinBox*>(m.w.widget)) {
            // With the old text selected, the typed 7 replaces it instead of being added to its
            // digits. Both 7 and the 5 set later lie within the limits of all the whole-number
            // cases, so clamping cannot blur the result.
            box->selectAll();
            QTest::keyClicks(box, QStringLiteral("7"));  // the user's edit wins
            EXPECT_EQ(m.w.get(), Value(7)) << c.what;
            m.w.set(c.stored);  // reloaded, e.g. by undo
            EXPECT_EQ(m.w.get(), c.read_back) << c.what << ", set again";
            // An ordinary set must also drop the kept value; otherwise the getter would go on
            // returning the earlier one.
            m.w.set(Value(5));
            EXPECT_EQ(m.w.get(), Value(5)) << c.what << ", then set within range";
        } else {
            // This branch serves the null among choices. Unlike the unlisted "triaxial", a null
            // gets no item of its own, so the list stays at two and never offers "None".
            auto* combo = qobject_cast<QComboBox*>(m.w.widget);
            ASSERT_NE(combo, nullptr) << c.what;
            EXPECT_EQ(combo->count(), 2) << c.what << ": no item is made up for the stored value";
            EXPECT_EQ(combo->findText(QStringLiteral("None")), -1) << c.what;
            combo->setCurrentIndex(1);
            EXPECT_EQ(m.w.get(), Value("uc")) << c.what;
            m.w.set(c.stored);
            EXPECT_EQ(m.w.get(), c.read_back) << c.what << ", set again";
            EXPECT_EQ(combo->count(), 2) << c.what;
        }
    }
}

TEST(FieldWidgetInt, SetterZeroesFalsyValuesAndReportsUnreadableOnes) {
    Made m(make_widget(spec(FieldKind::Int), Value(4), "SI"));
    for (const Value& v : {Value(), Value(false), Value(0), Value("")}) {
        // The 9 goes in first so that a following 0 proves the setter wrote it and did not just
        // leave an earlier 0 in place.
        m.w.set(Value(9));
        m.w.set(v);
        EXPECT_EQ(m.w.get(), Value(0)) << core::repr(v);
    }
    EXPECT_THROW(m.w.set(Value("2.5")), core::ValueError);
}

// A limit no whole number can stand for is refused before any box is made:
// nothing is left behind without an owner.
TEST(FieldWidgetInt, AnUnreadableLimitIsRefusedAndLeavesNoWidget) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    // 1e12 is a whole number but lies beyond the int range a QSpinBox works in, about 2.1e9 either
    // way. It is refused along with infinity and NaN.
    const std::vector<std::pair<std::optional<double>, std::optional<double>>> limits = {
        {inf, std::nullopt}, {std::nullopt, inf}, {0.0, 1e12}, {-1e12, std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), 10.0},
    };
    for (const auto& [lo, hi] : limits) {
        // A parentless box left over from the failed call would raise this count, so an equal
        // count afterwards shows there was no leak.
        const qsizetype before = QApplication::allWidgets().size();
        EXPECT_THROW(make_widget(spec(FieldKind::Int, "", lo, hi), Value(1), "SI"), core::ValueError);
        EXPECT_EQ(QApplication::allWidgets().size(), before)
            << "limits " << lo.value_or(0.0) << ", " << hi.value_or(0.0);
    }
}

// A value the whole-number field cannot show is refused naming the field
// and the value, in this program's words.
TEST(FieldWidgetInt, AnUnreadableValueIsRefusedNamingTheFieldAndTheValue) {
    FieldSpec unnamed = spec(FieldKind::Int);
    unnamed.label = "";
    Made labelled(make_widget(spec(FieldKind::Int), Value(4), "SI"));
    Made keyed(make_widget(unnamed, Value(4), "SI"));
    struct Case {
        Made* made;
        Value value;
        std::string kind;
        std::string message;
    };
    // The three kinds are caught through the common base and told apart by name: unreadable text
    // is a ValueError, infinity an OverflowError and a list a TypeError.
    const std::vector<Case> cases = {
        {&labelled, Value("2.5"), "ValueError", "K: '2.5' is not a whole number."},
        {&keyed, Value("many"), "ValueError", "k: 'many' is not a whole number."},
        {&labelled, Value(std::numeric_limits<double>::infinity()), "OverflowError", "K: inf is not a finite number."},
        {&labelled, Value(core::List{Value(1)}), "TypeError", "K: a list is not a whole number."},
    };
    for (const Case& c : cases) {
        try {
            c.made->w.set(c.value);
            ADD_FAILURE() << core::repr(c.value);
        } catch (const core::Error& e) {
            EXPECT_EQ(e.kind_name(), c.kind) << core::repr(c.value);
            EXPECT_EQ(e.message(), c.message);
        }
        // A refused set must leave the old 4 in place. The labelled widget serves three cases, so
        // a partial change would also spoil the cases after it.
        EXPECT_EQ(c.made->w.get(), Value(4));
    }
}

// The unit and the US system are given on purpose: a text field must ignore them, so 12 stays "12"
// and is not turned into feet. A null shows as empty and reads back as empty text, not as null.
TEST(FieldWidgetText, ShowsThePlainTextAndReturnsText) {
    const std::vector<std::pair<Value, QString>> cases = {
        {Value(), ""}, {Value("Pier 4 — north"), "Pier 4 — north"}, {Value(12), "12"}, {Value(""), ""},
    };
    for (const auto& [value, shown] : cases) {
        Made m(make_widget(spec(FieldKind::Text, "depth"), value, "US"));
        auto* edit = qobject_cast<QLineEdit*>(m.w.widget);
        ASSERT_NE(edit, nullptr) << core::repr(value);
        EXPECT_EQ(edit->text(), shown) << core::repr(value);
        EXPECT_EQ(m.w.get(), Value(shown.toStdString()));  // text, never a number read from it
        EXPECT_EQ(edit->minimumWidth(), 220);
        EXPECT_EQ(edit->maximumWidth(), 320);
        m.w.set(Value());
        EXPECT_EQ(edit->text(), "");
    }
}

// Depth is stored in inches and shown in feet under US: 120 / 12 = 10, and a typed 12 becomes 144.
TEST(FieldWidgetNumeric, ShowsDisplayUnitsAndReturnsStoredUnits) {
    Made m(make_widget(spec(FieldKind::Float, "depth"), Value(120), "US"));
    auto* edit = qobject_cast<common::NumericLineEdit*>(m.w.widget);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "10");
    EXPECT_EQ(edit->width(), 120);
    EXPECT_EQ(m.w.get(), Value(120));
    // Going to "11" and back makes the text really change, yet the result must be the stored 120
    // and not a value recomputed from the text.
    edit->setText("11");
    edit->setText("10");
    EXPECT_EQ(m.w.get(), Value(120)) << "typed back to the same text";
    edit->setText("12");
    EXPECT_EQ(m.w.get(), Value(144.0));
    // 0.1 inch is 0.00833... feet, which no finite decimal text can hold. Getting exactly 0.1 back
    // means the getter did not go through the shown text.
    m.w.set(Value(0.1));
    EXPECT_EQ(m.w.get(), Value(0.1));
}

TEST(FieldWidgetNumeric, ReadsAndShowsValuesOfEveryKind) {
    struct Case {
        Value stored;
        const char* shown;
        Value read;
    };
    // Text that is no number is still shown but reads as null, as a blank does. 1234567.891 comes
    // back whole although the limits are 0 and 10: the getter does not clamp, and the limits only
    // show up as the edit's bounds.
    const std::vector<Case> cases = {
        {Value(2), "2", Value(2.0)},
        {Value(), "", Value()},
        {Value(""), "", Value()},
        {Value("n/a"), "n/a", Value()},
        {Value(true), "1", Value(1.0)},
        {Value(1234567.891), "1234567.891", Value(1234567.891)},
    };
    for (const Case& c : cases) {
        FieldSpec f = spec(FieldKind::Float, "depth", 0.0, 10.0);
        Made m(make_widget(f, c.stored, "SI"));
        auto* edit = qobject_cast<common::NumericLineEdit*>(m.w.widget);
        EXPECT_EQ(edit->text(), c.shown) << core::repr(c.stored);
        EXPECT_EQ(m.w.get(), c.read) << core::repr(c.stored);
        EXPECT_EQ(edit->lower_bound(), 0.0);
        EXPECT_EQ(edit->upper_bound(), 10.0);
        EXPECT_FALSE(edit->allows_blank());
    }
}

TEST(FieldWidgetNumericCommaLocale, AnAmbiguousTextReadsAsNoValue) {
    KELVARA_REQUIRE_COMMA_LOCALE();
    Made m(make_widget(spec(FieldKind::Float, "depth"), Value(1.5), "SI"));
    auto* edit = qobject_cast<common::NumericLineEdit*>(m.w.widget);
    EXPECT_EQ(edit->text(), "1,5");
    EXPECT_EQ(m.w.get(), Value(1.5));
    // With a decimal comma, the point in "200.000" could group digits or mark decimals, so it
    // could mean 200000 or 200. The field reads it as null and fails validation rather than pick
    // one.
    edit->setText("200.000");
    EXPECT_EQ(m.w.get(), Value());
    EXPECT_FALSE(edit->validate_value());
}

}  // namespace
}  // namespace kelvara::ui::form_kit
