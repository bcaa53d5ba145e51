// The five special-analysis settings dialogs and their list editors, typed
// into on the real widgets: the variable-length examples with their derived
// counts and increments, the pushover dialog's switch, editors and preview,
// the buckling and stiffness labels and limits, the shear-demand labels,
// and the list editors' rows, sorting, cancel and malformed pastes.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "special_test_support.h"
#include "ui/common/numeric_line_edit.h"
#include "ui/dialogs/special_settings/list_editors.h"
#include "ui/dialogs/special_settings/special_dialogs.h"
#include "ui/form_kit/data_table.h"
#include "ui_test_support.h"

namespace kelvara::ui::dialogs::special_settings {
namespace {

using core::List;
using core::Value;

// The cast gives null when `attr` names no NumericLineEdit, and the callers use the result
// unchecked, so the name must match the dialog's own attribute exactly.
common::NumericLineEdit* field(SpecialSettingsDialog& d, const char* attr) {
    return qobject_cast<common::NumericLineEdit*>(d.control(attr));
}
QComboBox* combo(SpecialSettingsDialog& d, const char* attr) { return qobject_cast<QComboBox*>(d.control(attr)); }
QCheckBox* box(SpecialSettingsDialog& d, const char* attr) { return qobject_cast<QCheckBox*>(d.control(attr)); }
QPushButton* button(SpecialSettingsDialog& d, const char* attr) { return qobject_cast<QPushButton*>(d.control(attr)); }
// The old text is cleared first, since key clicks would otherwise insert into it. The new text
// then arrives one key at a time, through the field's own key handling and any validator, as a
// user's typing would.
void type(SpecialSettingsDialog& d, const char* attr, const QString& text) {
    field(d, attr)->clear();
    QTest::keyClicks(field(d, attr), text);
}
// Finds the item by its stored data, not by its position or wording, so reordering or renaming the
// choices leaves the tests valid. A value that no item carries gives index -1, which clears the
// selection instead of failing here.
void choose(SpecialSettingsDialog& d, const char* attr, int value) {
    combo(d, attr)->setCurrentIndex(combo(d, attr)->findData(QVariant::fromValue(static_cast<qlonglong>(value))));
}
// The dialogs are never run modally in these tests: the click is handled before this returns, and
// the caller then reads result() and edited() from the dialog.
void ok(SpecialSettingsDialog& d) { QTest::mouseClick(d.ok_button(), Qt::LeftButton); }

// Lengths are held in metres for SI and in inches for US, so 480 with "US" is a pile of 40 ft. The
// one pile-head load case is there because pushover by load case is refused without it.
core::Project project(const char* units = "SI", double total = 25.0) {
    core::Project p;
    p.options.units = units;
    p.pile_total_length = total;
    p.pile_head_loads.emplace_back();
    return p;
}

// Takes the place of the real dialog host, so that a message or a nested dialog is kept in `host`
// for the test to read instead of waiting for a user.
class SpecialDialogs : public ::testing::Test {
protected:
    test::KeepingHost host;
    // Declared after `host` on purpose: members are destroyed in reverse order, so the scope ends
    // while the host it refers to still exists.
    common::ScopedDialogHost scoped{host};
};

// From 1.0 down to 0.3 in steps of 0.1 is seven steps and so eight lengths. In floating point the
// quotient falls just below 7, and plain truncation would store seven lengths instead of eight.
TEST_F(SpecialDialogs, VariableLengthStoresTheCountTheIncrementGives) {
    core::Project p = project("SI", 1.0);
    auto d = make_variable_length_dialog(p);
    choose(*d, "var_len_distribution", 1);
    box(*d, "var_len_use_total")->setChecked(false);
    type(*d, "var_len_top", "1.0");
    type(*d, "var_len_bottom", "0.3");
    type(*d, "var_len_increment", "0.1");
    ok(*d);
    ASSERT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(d->edited().var_len_count, 8);  // 6.999999999999999 counts as 7 steps
    EXPECT_TRUE(d->edited().var_len_use_total.is_none());  // left as inferred
}

// From 30 down to 1 in steps of 1 is 29 steps and 30 lengths, above the limit of 20. The refusal
// must leave the dialog unaccepted and give exactly one message; the size is asserted first
// because the next lines index into the list.
TEST_F(SpecialDialogs, VariableLengthRefusesThirtyLengthsWithTheIncrementMessage) {
    core::Project p = project("SI", 40.0);
    auto d = make_variable_length_dialog(p);
    choose(*d, "var_len_distribution", 1);
    type(*d, "var_len_top", "30");
    type(*d, "var_len_bottom", "1");
    type(*d, "var_len_increment", "1");
    ok(*d);
    EXPECT_NE(d->result(), QDialog::Accepted);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].title, "Controls for Variable Pile Length Analysis");
    EXPECT_EQ(host.messages[0].text,
              "The increment gives 30 pile lengths; the number of lengths must be between 2 and 20. Adjust the "
              "increment.");
}

// The other direction of the same relation: five lengths have four gaps, so the increment is (20 -
// 4) / (5 - 1) = 4.
TEST_F(SpecialDialogs, VariableLengthDerivesTheIncrementFromTheCount) {
    core::Project p = project("SI", 20.0);
    auto d = make_variable_length_dialog(p);
    type(*d, "var_len_count", "5");
    type(*d, "var_len_top", "20");
    type(*d, "var_len_bottom", "4");
    ok(*d);
    ASSERT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(static_cast<double>(d->edited().var_len_increment), 4.0);
    // The switch was inferred on (the maximum is the total) and left alone.
    EXPECT_TRUE(d->edited().var_len_use_total.is_none());
}

TEST_F(SpecialDialogs, VariableLengthTakesTheTotalLengthAsTheMaximum) {
    core::Project p = project("SI", 25.0);
    // The stored maximum equals the pile's total length and the switch itself has no stored value,
    // so the dialog infers it as on and locks the maximum's field.
    p.special.var_len_top = 25.0;
    auto d = make_variable_length_dialog(p);
    EXPECT_TRUE(box(*d, "var_len_use_total")->isChecked());
    EXPECT_FALSE(d->control("var_len_top")->isEnabled());
    type(*d, "var_len_count", "5");
    type(*d, "var_len_bottom", "5");
    ok(*d);
    ASSERT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(static_cast<double>(d->edited().var_len_top), 25.0);
    // (25 - 5) / (5 - 1) = 5, worked out from the locked maximum although nothing was typed into
    // that field.
    EXPECT_EQ(static_cast<double>(d->edited().var_len_increment), 5.0);
    EXPECT_TRUE(d->edited().var_len_use_total.is_none());

    // `p` is not changed by the dialog above, so this one starts from the same inferred state.
    // Switching off and on again ends where it began, and the switch must stay without a stored
    // value.
    auto off = make_variable_length_dialog(p);
    box(*off, "var_len_use_total")->setChecked(false);
    box(*off, "var_len_use_total")->setChecked(true);
    type(*off, "var_len_count", "5");
    type(*off, "var_len_bottom", "5");
    ok(*off);
    EXPECT_TRUE(off->edited().var_len_use_total.is_none());
    auto cleared = make_variable_length_dialog(p);
    // Here the switch ends in another state than the inferred one, so an explicit false is stored.
    // It has to be off before the maximum is typed, because a disabled field takes no keys.
    box(*cleared, "var_len_use_total")->setChecked(false);
    type(*cleared, "var_len_count", "5");
    type(*cleared, "var_len_top", "20");
    type(*cleared, "var_len_bottom", "5");
    ok(*cleared);
    EXPECT_EQ(cleared->edited().var_len_use_total, Value(false));
}

// 50 in shows as 4.16667 ft, and reading that text back would give 50.00004 in. A field nobody
// typed into must therefore return the stored number and not its rounded display; 400/3 in has the
// same trouble at 11.1111 ft.
TEST_F(SpecialDialogs, VariableLengthInFeetKeepsAnUntouchedLengthExactly) {
    core::Project p = project("US", 480.0);
    p.special.var_len_count = 5;
    p.special.var_len_top = 400.0 / 3.0;
    p.special.var_len_bottom = 50.0;
    auto d = make_variable_length_dialog(p);
    EXPECT_EQ(d->label("var_len_top")->text(), "Maximum length (ft)");
    EXPECT_EQ(field(*d, "var_len_bottom")->text(), "4.16667");
    ok(*d);
    ASSERT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(static_cast<double>(d->edited().var_len_top), 400.0 / 3.0);
    EXPECT_EQ(static_cast<double>(d->edited().var_len_bottom), 50.0);
}

TEST_F(SpecialDialogs, TheSecondHingeSwitchWithoutACaltransSectionKeepsItsStoredValue) {
    core::Project p = project();
    p.special.pushover_max_defl = 0.5;
    // Stored as true although no section allows it yet. The box shows unticked and disabled, and
    // OK must not take that display for the user's choice.
    p.special.pushover_stop_2nd_hinge = true;
    auto d = make_pushover_dialog(p);
    QCheckBox* hinge = box(*d, "pushover_stop_2nd_hinge");
    EXPECT_FALSE(hinge->isEnabled());
    EXPECT_FALSE(hinge->isChecked());
    EXPECT_TRUE(hinge->toolTip().startsWith("Requires a section with \"Compute Equivalent Elastoplastic"));
    // A value in another field makes the dialog count as changed, so the check on edited() covers
    // settings that an opener would really commit.
    type(*d, "pushover_axial", "10");
    ok(*d);
    ASSERT_TRUE(d->changed());
    EXPECT_TRUE(d->edited().pushover_stop_2nd_hinge);

    // With a section that has the option set, the stored true shows as a tick, and unticking the
    // enabled box is now a choice that gets stored.
    p.sections.emplace_back();
    p.sections.back().params.set("caltrans_eq", Value(true));
    auto with_section = make_pushover_dialog(p);
    EXPECT_TRUE(box(*with_section, "pushover_stop_2nd_hinge")->isEnabled());
    EXPECT_TRUE(box(*with_section, "pushover_stop_2nd_hinge")->isChecked());
    box(*with_section, "pushover_stop_2nd_hinge")->setChecked(false);
    ok(*with_section);
    EXPECT_FALSE(with_section->edited().pushover_stop_2nd_hinge);
}

// Nothing is committed between the two clicks, so the titles can differ only if the button reads
// the method from the dialog's current choice and not from the project. Method 1 opens the load
// factors, method 0 the deflections.
TEST_F(SpecialDialogs, EnterValuesOpensTheEditorOfTheMethodChosenInTheDialog) {
    core::Project p = project();
    auto d = make_pushover_dialog(p);
    choose(*d, "pushover_distribution", 2);
    choose(*d, "pushover_method", 1);
    button(*d, "pushover_disps")->click();
    choose(*d, "pushover_method", 0);
    button(*d, "pushover_disps")->click();
    EXPECT_EQ(host.titles, (std::vector<QString>{"Pushover Load Factors", "Pushover Deflections"}));
}

TEST_F(SpecialDialogs, ShowValuesPreviewsTheTypedDeflectionsAsATooltip) {
    core::Project p = project();
    auto d = make_pushover_dialog(p);
    choose(*d, "pushover_distribution", 1);
    // The number typed as increments counts the values, not the gaps between them: ten values from
    // 0 to 1 lie 1/9 apart, hence 0.111111 as the second and 1 as the tenth.
    type(*d, "pushover_max_defl", "1");
    type(*d, "pushover_min_defl", "0");
    type(*d, "pushover_increments", "10");
    button(*d, "pushover_show_values")->click();
    const QString tip = button(*d, "pushover_show_values")->toolTip();
    EXPECT_TRUE(tip.startsWith("Deflections (m)\n  1   0\n  2   0.111111\n"));
    EXPECT_TRUE(tip.endsWith("\n 10   1"));
    // A single value has no spacing to work out, so the tooltip turns into a prompt, replacing the
    // earlier preview.
    type(*d, "pushover_increments", "1");
    button(*d, "pushover_show_values")->click();
    EXPECT_EQ(button(*d, "pushover_show_values")->toolTip(), "Enter the maximum deflection and the number of steps.");
}

TEST_F(SpecialDialogs, TheLoadCaseMethodGatesAndChecks) {
    core::Project p = project();
    p.pile_head_loads.clear();
    auto d = make_pushover_dialog(p);
    // Typed before the method is chosen, because method 1 disables this field and it would then
    // take no keys.
    type(*d, "pushover_max_defl", "0.7");
    choose(*d, "pushover_method", 1);
    for (const char* attr : {"pushover_min_factor", "pushover_max_factor", "pushover_factor_steps"})
        EXPECT_TRUE(d->control(attr)->isEnabled()) << attr;
    for (const char* attr : {"pushover_max_defl", "pushover_min_defl", "pushover_increments", "pushover_show_values",
                             "pushover_direction", "pushover_fixity"})
        EXPECT_FALSE(d->control(attr)->isEnabled()) << attr;
    ok(*d);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Pushover based on Load Case 1 needs a pile-head load case.");
    // The first dialog was refused only for want of a load case; the same entries pass once the
    // project has one. The 0.7 left in the disabled field must not reach the settings, which keep
    // 0.
    p.pile_head_loads.emplace_back();
    auto with_case = make_pushover_dialog(p);
    type(*with_case, "pushover_max_defl", "0.7");
    choose(*with_case, "pushover_method", 1);
    ok(*with_case);
    ASSERT_EQ(with_case->result(), QDialog::Accepted);
    EXPECT_EQ(static_cast<double>(with_case->edited().pushover_max_defl), 0.0);  // disabled: not stored
}

TEST_F(SpecialDialogs, BucklingAndStiffnessLabelsCarryTheUnits) {
    core::Project us = project("US");
    auto b = make_buckling_dialog(us);
    EXPECT_EQ(b->label("buckling_min_thrust")->text(), "Minimum compression load (lbs)");
    EXPECT_EQ(b->label("buckling_moment")->text(), "Bending moment (in\u00B7lbs)");
    EXPECT_EQ(b->label("buckling_rot_stiffness")->text(), "Rotational stiffness (in\u00B7lbs/rad)");
    core::Project si = project("SI");
    auto s = make_stiffness_dialog(si);
    EXPECT_EQ(s->label("stiffness_max_defl")->text(), "Maximum deflection (m)");
    // The deflection limit starts disabled, and option 2 opens the rotation limit instead.
    EXPECT_FALSE(s->control("stiffness_max_defl")->isEnabled());
    choose(*s, "stiffness_option", 2);
    EXPECT_TRUE(s->control("stiffness_max_rot")->isEnabled());
}

TEST_F(SpecialDialogs, CancelLeavesTheSettingsAsTheyWere) {
    test::KeepingHost accepting;
    ui::test::RecordingHost rejecting;  // runs no dialog: every one ends rejected
    // Puts the rejecting host in front of the fixture's for this test, so each opener below sees
    // its dialog end without OK.
    common::ScopedDialogHost scope(rejecting);
    core::Project p = project();
    // Gives the comparison below a value set by the test, so it does not rest on default settings
    // alone.
    p.special.buckling_max_thrust = 50.0;
    for (auto open : {open_variable_length_dialog, open_pushover_dialog, open_buckling_dialog, open_stiffness_dialog,
                      open_shear_demand_dialog}) {
        // All five openers share one signature, which is what lets them stand in a single list. On
        // cancel the outcome still carries settings, and these must equal the project's own.
        const SettingsOutcome o = open(p, nullptr);
        EXPECT_FALSE(o.accepted);
        EXPECT_FALSE(o.changed);
        EXPECT_EQ(o.settings, p.special);
    }
}

TEST_F(SpecialDialogs, ShearDemandRelabelsTheHeadValuesByCondition) {
    core::Project p = project("SI");
    p.special.sd_load_type = 4;
    auto d = make_shear_demand_dialog(p);
    EXPECT_EQ(d->label("sd_v1")->text(), "Pile-head deflection (m)");
    EXPECT_EQ(d->label("sd_v2")->text(), "Bending moment (kN\u00B7m)");
    choose(*d, "sd_load_type", 3);
    EXPECT_EQ(d->label("sd_v2")->text(), "Rotational stiffness (kN\u00B7m/rad)");
    // A negative stiffness is refused under condition 3, while the same text, left in the field,
    // is accepted under condition 2. The limit thus follows the chosen condition and is not fixed
    // to the field.
    type(*d, "sd_v2", "-5");
    ok(*d);
    EXPECT_NE(d->result(), QDialog::Accepted);
    choose(*d, "sd_load_type", 2);
    ok(*d);
    ASSERT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(static_cast<double>(d->edited().sd_v2), -5.0);
}

TEST_F(SpecialDialogs, ShearDemandGatesTheMovementAndLengthRows) {
    core::Project p = project();
    auto d = make_shear_demand_dialog(p);
    // Each choice opens one way of entry and closes the other: mode 1 takes the movements from a
    // list instead of the single ground value, and length method 2 does the same for the lengths.
    choose(*d, "sd_move_mode", 1);
    EXPECT_FALSE(d->control("sd_move_ground")->isEnabled());
    EXPECT_TRUE(d->control("sd_movements")->isEnabled());
    choose(*d, "sd_length_method", 2);
    for (const char* attr : {"sd_n_lengths", "sd_increment", "sd_min_len", "sd_max_len"})
        EXPECT_FALSE(d->control(attr)->isEnabled()) << attr;
    EXPECT_TRUE(d->control("sd_lengths")->isEnabled());
    choose(*d, "sd_length_method", 0);
    EXPECT_TRUE(d->control("sd_n_lengths")->isEnabled());
    // Method 0 works from the number of lengths, so the increment stays closed even though the
    // other length fields are no longer driven by the list.
    EXPECT_FALSE(d->control("sd_increment")->isEnabled());
}

// The list editor the host is asked to run, typed into by `fill`.
void on_editor(test::KeepingHost& host, std::function<void(ListEditorDialog&, QTableWidget&)> fill) {
    // `fill` is captured by copy because the host calls it later, when a button opens the editor
    // and this function has long returned. A second call replaces the earlier one. A failed
    // assertion leaves only this lambda, not the test.
    host.inspect = [fill](QDialog& dialog) {
        auto* editor = qobject_cast<ListEditorDialog*>(&dialog);
        ASSERT_NE(editor, nullptr);
        fill(*editor, *editor->table()->table());
    };
}

TEST_F(SpecialDialogs, ListEditorsWriteTheDialogsDraftInTheirOwnOrder) {
    core::Project p = project("US");
    // Depths are stored in inches. The second item has one value where a row needs two, so the
    // editor drops it and it does not come back on OK.
    p.special.sd_movements = List{Value(List{Value(24.0), Value(0.5)}), Value(List{Value(1.0)})};
    auto d = make_shear_demand_dialog(p);
    choose(*d, "sd_move_mode", 1);
    on_editor(host, [](ListEditorDialog& e, QTableWidget& t) {
        ASSERT_EQ(t.rowCount(), 1);  // the short item is not shown
        EXPECT_EQ(t.item(0, 0)->text(), "2");  // 24 in shown as 2 ft
        EXPECT_EQ(e.table()->header_labels(), (QStringList{"Depth (ft)", "Soil movement (in)"}));
        // The new row lands at index 1, below the deeper one. Its depth of 1 ft is stored as 12
        // in, and the OK sorts by depth, so it comes out ahead of the 24 in row; the movement is
        // in inches already.
        e.table()->add_row();
        t.item(1, 0)->setText("1");
        t.item(1, 1)->setText("3");
    });
    // The click runs the whole editor, including the lambda above, before it returns, so the draft
    // can be read at once.
    button(*d, "sd_movements")->click();
    EXPECT_EQ(d->draft().get("sd_movements")->as_list(),
              (List{Value(List{Value(12.0), Value(3.0)}), Value(List{Value(24.0), Value(0.5)})}));
    EXPECT_EQ(p.special.sd_movements.size(), 2u);  // nothing reaches the project
}

TEST_F(SpecialDialogs, APastedMalformedRowIsRefusedAndTheRowKeepsItsValue) {
    core::Project p = project();
    auto d = make_variable_length_dialog(p);
    choose(*d, "var_len_distribution", 2);
    // The second row gets three texts in turn: several cells in one, a negative number, and a
    // number too large for a double. Each must be turned down, leaving the 0 the row was added
    // with.
    on_editor(host, [](ListEditorDialog& e, QTableWidget& t) {
        e.table()->add_row();
        e.table()->add_row();
        t.item(0, 0)->setText("20");
        QApplication::clipboard()->setText(QStringLiteral("12\t4\n9"));
        t.item(1, 0)->setText(QApplication::clipboard()->text());
        t.item(1, 0)->setText(QStringLiteral("-3"));
        t.item(1, 0)->setText(QStringLiteral("1e999"));
    });
    button(*d, "var_len_lengths")->click();
    EXPECT_EQ(d->draft().get("var_len_lengths")->as_list(), (List{Value(20.0), Value(0.0)}));
}

TEST_F(SpecialDialogs, ADeflectionEditorOpenedTwiceShowsTheFirstOk) {
    core::Project p = project();
    auto d = make_pushover_dialog(p);
    choose(*d, "pushover_distribution", 2);
    // Entered out of order so that the second opening proves two things: the first OK reached the
    // draft, and the values were sorted as 0.5, 1, 2 on the way.
    on_editor(host, [](ListEditorDialog& e, QTableWidget& t) {
        for (const char* v : {"2", "0.5", "1"}) {
            e.table()->add_row();
            t.item(t.rowCount() - 1, 0)->setText(v);
        }
    });
    button(*d, "pushover_disps")->click();
    std::vector<QString> shown;
    // Only reads the rows; `shown` may be captured by reference because the click below finishes
    // while it is still in scope.
    on_editor(host, [&shown](ListEditorDialog&, QTableWidget& t) {
        for (int r = 0; r < t.rowCount(); ++r) shown.push_back(t.item(r, 0)->text());
    });
    button(*d, "pushover_disps")->click();
    EXPECT_EQ(shown, (std::vector<QString>{"0.5", "1", "2"}));
}

}  // namespace
}  // namespace kelvara::ui::dialogs::special_settings
