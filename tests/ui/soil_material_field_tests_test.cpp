// The field-test inputs of the soil material dialog: the Piedmont Esi from
// each field test with its caption, in SI and US, the switch back to direct
// input when Esi is typed, and the enhanced-sand inputs greyed out while
// their option is off.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "soil_material_test_support.h"
#include "support/time_bounds.h"
#include "ui/dialogs/soil_material/field_tests.h"
#include "ui/dialogs/soil_material/soil_material_dialog.h"
#include "ui/form_kit/field_form.h"

namespace kelvara::ui::dialogs::soil_material {
namespace {

using namespace test;

// Drives a whole dialog through its form widgets: a test sets the field-test choice or types into
// a box, then reads back the Esi box, the caption and which boxes are enabled. The helpers look
// widgets up by parameter key and cast them, so a key that is absent or names another kind of
// widget gives null, which the callers here dereference unchecked. The form's state carries over
// within a test, so the order of typing and choosing matters.
QLineEdit* line(SoilMaterialDialog& d, const char* key) { return qobject_cast<QLineEdit*>(d.form()->widget(key)); }
QComboBox* test_choice(SoilMaterialDialog& d) { return qobject_cast<QComboBox*>(d.form()->widget("piedmont_test")); }
// Goes by the item's data, not its shown text. A name the combo box lacks gives index -1, which
// clears the choice, and choosing the test already chosen emits no index change.
void choose(SoilMaterialDialog& d, const char* test) {
    test_choice(d)->setCurrentIndex(test_choice(d)->findData(QString::fromUtf8(test)));
}

// The factor in the caption is rounded while the result comes from the unrounded one: 22 ×
// 271.4471378 × 10 = 59718.37, shown as 59718.4, whereas 5972 × 10 would be 59720. Changing a
// factor's digits therefore touches both the value and the caption of a case.
TEST(SoilFieldTests, EachTestGivesEsiAndItsCaptionInBothSystems) {
    struct Case {
        const char* units;
        const char* test;
        const char* input;
        const char* value;
        const char* esi;
        const char* caption;
    } cases[] = {
        {"SI", "spt", "spt_n60", "10", "59718.4",
         "Esi is calculated from the SPT: Esi = 5972 × N₆₀ (kN/m³) = 59718.4 kN/m³. You can still type your own Esi; "
         "Field-test input then changes to 'Enter Esi directly'."},
        {"US", "spt", "spt_n60", "10", "220",
         "Esi is calculated from the SPT: Esi = 22 × N₆₀ (lb/in³) = 220 pci. You can still type your own Esi; "
         "Field-test input then changes to 'Enter Esi directly'."},
        {"SI", "cpt", "cpt_qc", "500", "16015.4",
         "Esi is calculated from the cone test: Esi = 32.03 × qc (per m) = 16015.4 kN/m³. You can still type your "
         "own Esi; Field-test input then changes to 'Enter Esi directly'."},
        {"US", "cpt", "cpt_qc", "500", "406.791",
         "Esi is calculated from the cone test: Esi = 0.8136 × qc (per in) = 406.791 pci. You can still type your "
         "own Esi; Field-test input then changes to 'Enter Esi directly'."},
        {"SI", "dmt", "dmt_ed", "1000", "2992.13",
         "Esi is calculated from the dilatometer: Esi = 2.992 × Edmt (per m) = 2992.13 kN/m³. You can still type "
         "your own Esi; Field-test input then changes to 'Enter Esi directly'."},
        {"US", "dmt", "dmt_ed", "1000", "76",
         "Esi is calculated from the dilatometer: Esi = 0.076 × Edmt (per in) = 76 pci. You can still type your own "
         "Esi; Field-test input then changes to 'Enter Esi directly'."},
        {"SI", "pmt", "pmt_ep", "500", "4625.98",
         "Esi is calculated from the pressuremeter: Esi = 9.252 × Epmt (per m) = 4625.98 kN/m³. You can still type "
         "your own Esi; Field-test input then changes to 'Enter Esi directly'."},
        {"US", "pmt", "pmt_ep", "500", "117.5",
         "Esi is calculated from the pressuremeter: Esi = 0.235 × Epmt (per in) = 117.5 pci. You can still type "
         "your own Esi; Field-test input then changes to 'Enter Esi directly'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.units) + " " + c.test);
        SoilMaterialDialog d(project_of(c.units), material("piedmont", {}, 18.0, 19.0));
        choose(d, c.test);
        // Made after the test is chosen, so a refresh emitted during that choice is not recorded.
        QSignalSpy refreshed(&d, &SoilMaterialDialog::preview_refreshed);
        // With the text selected, the first key replaces what the box held instead of adding to
        // it.
        line(d, c.input)->selectAll();
        QTest::keyClicks(line(d, c.input), QString::fromUtf8(c.value));
        // Read straight after the last key with no event loop in between: Esi and its caption must
        // be up to date at once, unlike the preview below.
        EXPECT_EQ(line(d, "Em")->text().toStdString(), c.esi);
        EXPECT_EQ(d.correlation_label()->text().toStdString(), c.caption);
        // Only the chosen test's box counts.
        for (const PiedmontTest& t : PIEDMONT_TESTS) {
            const std::string key(t.input_key);
            // An equality, so it checks both directions: the chosen test's box is enabled and the
            // others are not.
            EXPECT_EQ(d.form()->widget(key)->isEnabled(), t.test == c.test) << key;
            EXPECT_EQ(d.form()->row_label(key)->isEnabled(), t.test == c.test) << key;
        }
        // Esi stays open although it is calculated, since typing into it is the way back to direct
        // input.
        EXPECT_TRUE(line(d, "Em")->isEnabled());
        // The preview follows once typing pauses.
        EXPECT_TRUE(refreshed.wait(static_cast<int>(kelvara::testing::HANG_BOUND.count())));
    }
}

// The stored 5000 must not survive the switch: it would look like a result of a test that has no
// value yet.
TEST(SoilFieldTests, ATestWithoutItsValueSetsEsiToZeroAndAsksForIt) {
    SoilMaterialDialog d(project_of("SI"), material("piedmont", {{"Em", Value(5000.0)}}));
    choose(d, "spt");
    EXPECT_EQ(line(d, "Em")->text(), "0");
    EXPECT_EQ(d.correlation_label()->text(),
              "Enter the SPT value; Esi is then calculated with Esi = 5972 × N₆₀ (kN/m³).");
    // Negative, non-numeric and empty entries all count as no value. Were -3 multiplied through,
    // the box would show about -17915.5.
    for (const char* bad : {"-3", "abc", ""}) {
        line(d, "spt_n60")->setText(QString::fromUtf8(bad));
        EXPECT_EQ(line(d, "Em")->text(), "0") << bad;
    }
}

// The material is given no Esi, so the first check shows that the dialog calculates it on opening,
// before anything is edited.
TEST(SoilFieldTests, TypingEsiChoosesDirectInputAndKeepsTheTypedValue) {
    SoilMaterialDialog d(project_of("SI"), material("piedmont", {{"piedmont_test", Value("spt")}, {"spt_n60", Value(10.0)}}));
    EXPECT_EQ(line(d, "Em")->text(), "59718.4");
    line(d, "Em")->selectAll();
    // Key clicks make the line edit emit textEdited, which setText does not. The switch to direct
    // input happens while the number is being typed, and it must not overwrite the digits.
    QTest::keyClicks(line(d, "Em"), QStringLiteral("12000"));
    EXPECT_EQ(test_choice(d)->currentData().toString(), "direct");
    EXPECT_EQ(line(d, "Em")->text(), "12000");
    EXPECT_FALSE(line(d, "spt_n60")->isEnabled());
    EXPECT_EQ(d.correlation_label()->text(),
              "Esi is entered directly. To estimate it from a field test instead, choose the test under Field-test "
              "input; only that test's box is then used.");
    // The greyed-out N₆₀ box kept its 10, so choosing the test again recalculates from it and
    // replaces the typed 12000.
    choose(d, "spt");
    EXPECT_EQ(line(d, "Em")->text(), "59718.4");
}

TEST(SoilFieldTests, AnEsiWithinTheToleranceIsNotRewritten) {
    // The stored Esi is the exact correlation; its box shows six digits.
    SoilMaterialDialog d(project_of("SI"), material("piedmont", {{"piedmont_test", Value("spt")},
                                                                 {"spt_n60", Value(10.0)},
                                                                 {"Em", Value(22.0 * 10.0 * 271.4471378)}}));
    // Attached once the dialog is open, so it counts rewrites caused by the edit below and not the
    // initial filling.
    QSignalSpy rewritten(line(d, "Em"), &QLineEdit::textChanged);
    // The text changes but the number does not: the result is 59718.37 again against 59718.4 in
    // the box, a difference of about 0.03 that comes from display rounding.
    line(d, "spt_n60")->setText(QStringLiteral("10.0"));
    EXPECT_EQ(rewritten.count(), 0);
    // The first argument is the Esi now in the box, the second the calculated one. A gap of 0.03
    // passes as equal, one of 18.4 does not, a missing value needs writing even when the result is
    // zero, and two zeros need nothing.
    EXPECT_FALSE(esi_needs_update(59718.4, 59718.37031632));
    EXPECT_TRUE(esi_needs_update(59700.0, 59718.37031632));
    EXPECT_TRUE(esi_needs_update(std::nullopt, 0.0));
    EXPECT_FALSE(esi_needs_update(0.0, 0.0));
}

// No test is stored with this material, which counts as direct input; the stored Esi must then be
// shown untouched.
TEST(SoilFieldTests, DirectInputGreysOutEveryTestBox) {
    SoilMaterialDialog d(project_of("SI"), material("piedmont", {{"Em", Value(4321.0)}}));
    EXPECT_EQ(line(d, "Em")->text(), "4321");
    for (const PiedmontTest& t : PIEDMONT_TESTS) {
        EXPECT_FALSE(d.form()->widget(std::string(t.input_key))->isEnabled());
        EXPECT_FALSE(d.form()->row_label(std::string(t.input_key))->isEnabled());
    }
    EXPECT_TRUE(d.correlation_label()->text().startsWith("Esi is entered directly."));
}

TEST(SoilFieldTests, EnhancedSandInputsCountOnlyWhileTheOptionIsOn) {
    for (const char* model : {"sand_reese", "api_sand"}) {
        SCOPED_TRACE(model);
        // The option is not set but alpha is, so the last check can tell whether an unused value
        // is kept.
        SoilMaterialDialog d(project_of("SI"), material(model, {{"phi", Value(33.0)}, {"alpha", Value(12.0)}}));
        d.show();
        // The click below is a real mouse event aimed at the check box, so the dialog has to be on
        // screen and laid out first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        auto* option = qobject_cast<QCheckBox*>(d.form()->widget("enhanced"));
        ASSERT_NE(option, nullptr);
        for (std::string_view key : ENHANCED_INPUTS) {
            EXPECT_FALSE(d.form()->widget(std::string(key))->isEnabled()) << key;
            EXPECT_FALSE(d.form()->row_label(std::string(key))->isEnabled()) << key;
        }
        QSignalSpy refreshed(&d, &SoilMaterialDialog::preview_refreshed);
        QTest::mouseClick(option, Qt::LeftButton);
        EXPECT_TRUE(option->isChecked());
        // Counted right after the click without waiting: the option refreshes the preview at once
        // and a single time, while typing waits for a pause.
        EXPECT_EQ(refreshed.count(), 1);
        for (std::string_view key : ENHANCED_INPUTS) EXPECT_TRUE(d.form()->widget(std::string(key))->isEnabled()) << key;
        // Greying out does not clear the box, so a value entered earlier counts again once the
        // option is on.
        EXPECT_EQ(line(d, "alpha")->text(), "12");
    }
    // A model without the option has no such widget, and then no input may be greyed out.
    SoilMaterialDialog clay(project_of("SI"), material("stiff_clay_fw", {{"cu", Value(80.0)}}));
    EXPECT_EQ(clay.form()->widget("enhanced"), nullptr);
    for (const std::string& key : clay.form()->keys()) EXPECT_TRUE(clay.form()->widget(key)->isEnabled()) << key;
}

}  // namespace
}  // namespace kelvara::ui::dialogs::soil_material
