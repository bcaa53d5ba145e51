// The settings-dialog builder and its OK on the real widgets: the form made
// from a spec list, gates, the texts first shown, the commit's field check,
// reading, rounding, draft, OK check and change test, and bad input typed
// into each dialog's fields.
#include <cmath>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "special_test_support.h"
#include "ui/common/numeric_line_edit.h"
#include "ui/dialogs/special_settings/special_dialogs.h"

namespace kelvara::ui::dialogs::special_settings {
namespace {

using core::List;
using core::Value;

// Works the settings dialogs the way a user does: a dialog is made from a project, the helpers
// type or choose by attribute name, OK is clicked, and result, changed and edited are read. A
// click can end in three ways that the tests keep apart: accepted, refused with a marked field and
// no message, or refused with a warning and no marked field needed. The host in the fixture keeps
// messages, so a test can count them. Stored values are compared as numbers, because fields show
// rounded and converted text.
common::NumericLineEdit* special_settings_dialog_field(SpecialSettingsDialog& d, const char* attr) {
    return qobject_cast<common::NumericLineEdit*>(d.control(attr));
}
// The cast gives null if the named control is of another kind, and the callers use the result
// directly, so attr must name a combo box.
QComboBox* special_settings_dialog_combo(SpecialSettingsDialog& d, const char* attr) { return qobject_cast<QComboBox*>(d.control(attr)); }
QCheckBox* special_settings_dialog_box(SpecialSettingsDialog& d, const char* attr) { return qobject_cast<QCheckBox*>(d.control(attr)); }

// The old text is cleared first because key clicks only add to it. An empty text sends no keys and
// leaves the field blank, which one of the bad input rows relies on.
void special_settings_dialog_type(SpecialSettingsDialog& d, const char* attr, const QString& text) {
    common::NumericLineEdit* e = special_settings_dialog_field(d, attr);
    e->clear();
    QTest::keyClicks(e, text);
}
// value is the data stored with an option, not its position in the list. If no option carries it,
// findData gives -1 and the box is left with nothing chosen.
void special_settings_dialog_choose(SpecialSettingsDialog& d, const char* attr, int value) {
    special_settings_dialog_combo(d, attr)->setCurrentIndex(special_settings_dialog_combo(d, attr)->findData(QVariant::fromValue(static_cast<qlonglong>(value))));
}
void special_settings_dialog_ok(SpecialSettingsDialog& d) { QTest::mouseClick(d.ok_button(), Qt::LeftButton); }
// A field that was never marked has no such property, and the invalid variant then reads as false.
bool marked(common::NumericLineEdit* e) { return e->property(common::INVALID_PROPERTY).toBool(); }

core::Project special_settings_dialog_project(const char* units = "SI") {
    core::Project p;
    p.options.units = units;
    // Lengths are stored in inches for US units, so 480 is a pile of 40 ft; the other pile is 25
    // m. The string wrapper makes this a comparison of text and not of pointers.
    p.pile_total_length = units == std::string("US") ? 480.0 : 25.0;
    p.pile_head_loads.emplace_back();
    return p;
}

class SpecialSettingsDialogTest : public ::testing::Test {
protected:
    test::KeepingHost host;
    common::ScopedDialogHost scoped{host};
};

TEST_F(SpecialSettingsDialogTest, TheBuilderMakesHeadingsFieldsAndTheirFirstTexts) {
    core::Project p = special_settings_dialog_project("US");
    p.special.sd_increment = 30.0;   // inches, shown in feet
    p.special.sd_axial = 0.123456789;  // no display unit: six digits shown
    auto d = make_shear_demand_dialog(p);
    EXPECT_EQ(d->windowTitle(), "Shear Demand Along Pile");
    EXPECT_GE(d->minimumWidth(), 520);
    // 30 inches divided by 12 gives 2.5 ft.
    EXPECT_EQ(special_settings_dialog_field(*d, "sd_increment")->text(), "2.5");
    EXPECT_EQ(special_settings_dialog_field(*d, "sd_axial")->text(), "0.123457");
    // The text first shown is kept beside the field. It is the rounded text and not the stored
    // 0.123456789, so it can be compared with what the field holds later.
    EXPECT_EQ(special_settings_dialog_field(*d, "sd_axial")->property(FIRST_TEXT_PROPERTY).toString(), "0.123457");
    EXPECT_EQ(d->label("sd_increment")->text(), "Length increment (ft)");
    EXPECT_EQ(d->label("sd_move_ground")->text(), "Soil movement at ground (in)");
    EXPECT_EQ(qobject_cast<QPushButton*>(d->control("sd_movements"))->text(), "Enter soil movements\u2026");
    QStringList headings;
    // Headings are found only by bold type and this exact style string, so restyling them in the
    // builder would leave the list empty.
    for (QLabel* l : d->findChildren<QLabel*>())
        if (l->font().bold() && l->styleSheet() == "color:#16385C;") headings << l->text();
    EXPECT_EQ(headings, (QStringList{"Pile-head loading", "Soil movement", "Section lengths"}));
}

TEST_F(SpecialSettingsDialogTest, AStoredChoiceOutsideItsOptionsOpensOnTheFirst) {
    core::Project p = special_settings_dialog_project();
    // 7 matches none of the options, and the dialog must still open with a valid choice instead of
    // an empty box.
    p.special.stiffness_option = 7;
    auto d = make_stiffness_dialog(p);
    EXPECT_EQ(special_settings_dialog_combo(*d, "stiffness_option")->currentIndex(), 0);
}

TEST_F(SpecialSettingsDialogTest, GatesEnableFieldsAndLabelsByTheControllingValues) {
    core::Project p = special_settings_dialog_project();
    auto d = make_variable_length_dialog(p);
    // This fixity switches off shear, moment and rotational stiffness, and leaves deflection,
    // slope and axial load open. The labels must follow their fields.
    special_settings_dialog_choose(*d, "var_len_fixity", 4);
    for (const char* attr : {"var_len_shear", "var_len_moment", "var_len_rot_stiffness"}) {
        EXPECT_FALSE(d->control(attr)->isEnabled()) << attr;
        EXPECT_FALSE(d->label(attr)->isEnabled()) << attr;
    }
    for (const char* attr : {"var_len_deflection", "var_len_slope", "var_len_axial"})
        EXPECT_TRUE(d->control(attr)->isEnabled()) << attr;
    special_settings_dialog_choose(*d, "var_len_distribution", 1);
    // Cleared explicitly before it is ticked, so the check on the top length does not depend on
    // how the box started.
    special_settings_dialog_box(*d, "var_len_use_total")->setChecked(false);
    EXPECT_TRUE(d->control("var_len_top")->isEnabled());
    special_settings_dialog_box(*d, "var_len_use_total")->setChecked(true);
    EXPECT_FALSE(d->control("var_len_top")->isEnabled());
    // Distribution 1 works by increment, so the count stays closed whether or not the total length
    // is used.
    EXPECT_TRUE(d->control("var_len_increment")->isEnabled());
    EXPECT_FALSE(d->control("var_len_count")->isEnabled());
    special_settings_dialog_choose(*d, "var_len_distribution", 2);
    EXPECT_TRUE(d->control("var_len_lengths")->isEnabled());
    // The box is still ticked from above, but it is closed itself once the lengths come from a
    // list.
    EXPECT_FALSE(d->control("var_len_use_total")->isEnabled());
}

TEST_F(SpecialSettingsDialogTest, OkWithoutAnEditKeepsEveryStoredNumberAndRecordsNoChange) {
    // Stored values with more digits than a field shows, with and without a
    // display unit: reading the shown text back would change them.
    core::Project p = special_settings_dialog_project("US");
    p.special.pushover_max_defl = 0.123456789;
    p.special.pushover_axial = 1234.56789;
    auto push = make_pushover_dialog(p);
    special_settings_dialog_ok(*push);
    EXPECT_EQ(push->result(), QDialog::Accepted);
    EXPECT_FALSE(push->changed());
    // The whole settings record is compared, so a change in a field not named here would show too.
    // Reading back the shown text would have stored 0.123457 in place of 0.123456789.
    EXPECT_EQ(push->edited(), p.special);

    p.special.sd_max_len = 100.0 / 3.0;  // inches, shown as feet
    auto sd = make_shear_demand_dialog(p);
    // 33.333... inches is 2.777... ft. Six digits, 2.77778, would read back as 33.33336 inches.
    // Typing the same text again must therefore count as no edit, although the field was touched.
    // The text is fetched before the helper clears the field.
    special_settings_dialog_type(*sd, "sd_max_len", special_settings_dialog_field(*sd, "sd_max_len")->text());  // typed back the same
    special_settings_dialog_ok(*sd);
    EXPECT_FALSE(sd->changed());
    EXPECT_EQ(static_cast<double>(sd->edited().sd_max_len), 100.0 / 3.0);
}

TEST_F(SpecialSettingsDialogTest, AnEditedFieldIsReadBackInStoredUnits) {
    core::Project p = special_settings_dialog_project("US");
    auto d = make_shear_demand_dialog(p);
    special_settings_dialog_choose(*d, "sd_length_method", 1);
    special_settings_dialog_type(*d, "sd_increment", "2");
    special_settings_dialog_ok(*d);
    ASSERT_TRUE(d->changed());
    // 2 ft typed is stored as 24 inches.
    EXPECT_EQ(static_cast<double>(d->edited().sd_increment), 24.0);
    EXPECT_EQ(d->edited().sd_length_method, 1);
}

TEST_F(SpecialSettingsDialogTest, WholeNumberFieldsRoundHalvesToEven) {
    // 2.5 goes down to 2 and 20.5 to 20, while 3.5 goes up to 4. Rounding halves upwards would
    // give 3 and 21 for the first and the last, so these rows tell the two rules apart.
    for (const auto& [typed_text, stored] : {std::pair{"2.5", 2}, {"3.5", 4}, {"7", 7}, {"20.5", 20}}) {
        core::Project p = special_settings_dialog_project();
        auto d = make_buckling_dialog(p);
        special_settings_dialog_type(*d, "buckling_increments", typed_text);
        special_settings_dialog_ok(*d);
        EXPECT_EQ(d->edited().buckling_increments, stored) << typed_text;
    }
}

TEST_F(SpecialSettingsDialogTest, OnlyTheFirstInvalidFieldIsMarkedPerClick) {
    core::Project p = special_settings_dialog_project();
    auto d = make_buckling_dialog(p);
    d->show();
    // A widget reports focus only inside the active window, so the focus check further down needs
    // the dialog to be active first.
    QApplication::setActiveWindow(d.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
    // Both fields are bad at once: -1 is a number below the allowed range and abc is no number at
    // all. The first click may mark only the first of them.
    special_settings_dialog_type(*d, "buckling_min_thrust", "-1");
    special_settings_dialog_type(*d, "buckling_max_thrust", "abc");
    special_settings_dialog_ok(*d);
    EXPECT_NE(d->result(), QDialog::Accepted);
    EXPECT_TRUE(marked(special_settings_dialog_field(*d, "buckling_min_thrust")));
    EXPECT_FALSE(marked(special_settings_dialog_field(*d, "buckling_max_thrust")));
    // With the first field put right, the next click gets as far as the second, marks it and moves
    // the focus there.
    special_settings_dialog_type(*d, "buckling_min_thrust", "1");
    special_settings_dialog_ok(*d);
    EXPECT_TRUE(marked(special_settings_dialog_field(*d, "buckling_max_thrust")));
    EXPECT_TRUE(special_settings_dialog_field(*d, "buckling_max_thrust")->hasFocus());
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(SpecialSettingsDialogTest, ADisabledNumberKeepsItsStoredValueAndLosesItsMark) {
    core::Project p = special_settings_dialog_project();
    p.special.buckling_moment = 12.0;
    auto d = make_buckling_dialog(p);
    // The bad text is refused while the field is in use, which sets the mark that the second half
    // of the test expects to vanish.
    special_settings_dialog_type(*d, "buckling_moment", "x");
    special_settings_dialog_ok(*d);
    ASSERT_TRUE(marked(special_settings_dialog_field(*d, "buckling_moment")));
    // This fixity closes the moment field. Its bad text stays in it but no longer blocks OK, and
    // the stored 12 is kept instead of being read from the field.
    special_settings_dialog_choose(*d, "buckling_fixity", 1);
    special_settings_dialog_type(*d, "buckling_slope", "-0.01");
    special_settings_dialog_ok(*d);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_FALSE(marked(special_settings_dialog_field(*d, "buckling_moment")));
    EXPECT_EQ(static_cast<double>(d->edited().buckling_moment), 12.0);
    EXPECT_EQ(static_cast<double>(d->edited().buckling_slope), -0.01);
    EXPECT_EQ(d->edited().buckling_fixity, 1);
}

TEST_F(SpecialSettingsDialogTest, TheDraftIsWrittenWithOkAndDroppedWithCancel) {
    core::Project p = special_settings_dialog_project();
    auto d = make_variable_length_dialog(p);
    special_settings_dialog_choose(*d, "var_len_distribution", 2);
    d->draft().set("var_len_lengths", Value(List{Value(9.0), Value(20.0)}));
    // A second write under the same name replaces the whole list and does not add to it. The order
    // 9, 20, 14 is kept as entered, not sorted.
    d->draft().set("var_len_lengths", Value(List{Value(9.0), Value(20.0), Value(14.0)}));
    EXPECT_EQ(d->current_list("var_len_lengths"), Value(List{Value(9.0), Value(20.0), Value(14.0)}));
    special_settings_dialog_ok(*d);
    ASSERT_TRUE(d->changed());
    EXPECT_EQ(d->edited().var_len_lengths, (List{Value(9.0), Value(20.0), Value(14.0)}));

    auto cancelled = make_variable_length_dialog(p);
    cancelled->draft().set("var_len_lengths", Value(List{Value(5.0)}));
    // Leaving without OK drops the draft, so edited still gives the project's own list, which was
    // empty.
    cancelled->reject();
    EXPECT_FALSE(cancelled->changed());
    EXPECT_TRUE(cancelled->edited().var_len_lengths.empty());
}

TEST_F(SpecialSettingsDialogTest, AnOkCheckRefusalWarnsAndKeepsTheDialogOpen) {
    core::Project p = special_settings_dialog_project();
    auto d = make_variable_length_dialog(p);
    // The project has no list of lengths, so this choice makes OK fail although no field holds a
    // bad number. The refusal comes as a message and not as a mark.
    special_settings_dialog_choose(*d, "var_len_distribution", 2);
    special_settings_dialog_ok(*d);
    EXPECT_NE(d->result(), QDialog::Accepted);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].kind, common::MessageKind::Warning);
    EXPECT_EQ(host.messages[0].title, "Controls for Variable Pile Length Analysis");
    EXPECT_EQ(host.messages[0].text, "Enter at least one pile length (Enter pile lengths\u2026).");
    // One length is enough. The dialog stayed open, so the same object can be mended and accepted
    // with a second click.
    d->draft().set("var_len_lengths", Value(List{Value(12.0)}));
    special_settings_dialog_ok(*d);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    // The stored count belongs to another way of giving lengths and is not set to the size of the
    // list.
    EXPECT_EQ(d->edited().var_len_count, p.special.var_len_count);
}

// Bad input typed into each dialog's number fields: none may pass the field
// and then fail later, none may crash, and none changes the settings.
TEST_F(SpecialSettingsDialogTest, BadNumbersAreMarkedWhereTheyAreTyped) {
    using Maker = std::unique_ptr<SpecialSettingsDialog> (*)(const core::Project&, QWidget*);
    // Each row puts one bad text into one field. They cover words, nan and infinity, numbers just
    // outside a range such as 1 and 102, a blank field, and numbers too large for their type: 1e12
    // does not fit a 32-bit integer and -1e999 does not fit a double.
    struct Case {
        Maker make;
        const char* attr;
        const char* text;
    } cases[] = {
        {make_variable_length_dialog, "var_len_shear", "abc"},
        {make_variable_length_dialog, "var_len_axial", "nan"},
        {make_variable_length_dialog, "var_len_axial", "inf"},
        {make_variable_length_dialog, "var_len_count", "25"},
        {make_variable_length_dialog, "var_len_count", "1"},
        {make_variable_length_dialog, "var_len_count", "1e12"},
        {make_variable_length_dialog, "var_len_bottom", "-3"},
        {make_pushover_dialog, "pushover_increments", "1"},
        {make_pushover_dialog, "pushover_increments", "102"},
        {make_pushover_dialog, "pushover_max_defl", "-1e999"},
        {make_pushover_dialog, "pushover_axial", ""},
        {make_buckling_dialog, "buckling_increments", "1"},
        {make_buckling_dialog, "buckling_increments", "102"},
        {make_buckling_dialog, "buckling_max_thrust", "1.0.0"},
        {make_stiffness_dialog, "stiffness_points", "0"},
        {make_stiffness_dialog, "stiffness_points", "1e9"},
        {make_shear_demand_dialog, "sd_n_lengths", "102"},
        {make_shear_demand_dialog, "sd_n_lengths", "0"},
        {make_shear_demand_dialog, "sd_axial", "-5"},
        {make_shear_demand_dialog, "sd_v1", "Infinity"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.attr) + " = " + c.text);
        core::Project p = special_settings_dialog_project();
        // Distribution and count are set to plain values, so that the typed text is what stops OK
        // and not something already in the project.
        p.special.var_len_distribution = 0;
        p.special.var_len_count = 5;
        // A function pointer carries no default arguments, so the parent must be given here,
        // unlike in the direct calls above.
        auto d = c.make(p, nullptr);
        special_settings_dialog_type(*d, c.attr, QString::fromUtf8(c.text));
        special_settings_dialog_ok(*d);
        EXPECT_NE(d->result(), QDialog::Accepted);
        EXPECT_TRUE(marked(special_settings_dialog_field(*d, c.attr)));
        EXPECT_FALSE(d->changed());
    }
    // The list is not cleared between rows, so one check after the loop covers them all: bad
    // numbers are marked in place and never raise a message.
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(SpecialSettingsDialogTest, ReversedRangesAndZeroMaximaAreRefusedAtOk) {
    // Here each number passes its own field, and only the OK check finds the fault: a range the
    // wrong way round or a maximum of zero. The choice selects the mode in which that check
    // applies.
    struct Case {
        std::unique_ptr<SpecialSettingsDialog> (*make)(const core::Project&, QWidget*);
        std::vector<std::pair<const char*, const char*>> typed;
        int choice_value;
        const char* choice;
        const char* message;
    } cases[] = {
        {make_buckling_dialog, {{"buckling_min_thrust", "500"}, {"buckling_max_thrust", "100"}}, 0, "buckling_fixity",
         "Buckling analysis: the maximum compression load is smaller than the minimum."},
        {make_stiffness_dialog, {{"stiffness_max_defl", "0"}, {"stiffness_max_rot", "0.001"}}, 2, "stiffness_option",
         "The maximum deflection cannot be zero."},
        {make_stiffness_dialog, {{"stiffness_max_defl", "0.01"}, {"stiffness_max_rot", "0"}}, 2, "stiffness_option",
         "The maximum rotation cannot be zero."},
        {make_variable_length_dialog, {{"var_len_count", "5"}, {"var_len_bottom", "10"}}, 0, "var_len_distribution",
         "The maximum length must be greater than the minimum length."},
        {make_pushover_dialog, {{"pushover_max_defl", "0"}}, 0, "pushover_method",
         "The maximum deflection cannot be zero."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The host serves all rows, and each row expects exactly one message, so the earlier ones
        // must go first.
        host.messages.clear();
        core::Project p = special_settings_dialog_project();
        // Pile and upper length are both 8, so the lower length of 10 typed in the fourth row
        // turns the range round while being a valid number in itself.
        p.pile_total_length = 8.0;
        p.special.var_len_top = 8.0;
        auto d = c.make(p, nullptr);
        // The choice comes before the typing because it decides which fields are open, and a
        // closed field takes no keys.
        special_settings_dialog_choose(*d, c.choice, c.choice_value);
        for (const auto& [attr, text] : c.typed) special_settings_dialog_type(*d, attr, QString::fromUtf8(text));
        special_settings_dialog_ok(*d);
        EXPECT_NE(d->result(), QDialog::Accepted);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text.toStdString(), c.message);
    }
}

}  // namespace
}  // namespace kelvara::ui::dialogs::special_settings
