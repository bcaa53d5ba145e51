// The frame of the soil material dialog on its real widgets: what it shows,
// the exact read-back of the unit weights, the model switch and its stash,
// and the preview timer of the unit weight field.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>

#include "soil_material_test_support.h"
#include "support/time_bounds.h"
#include "ui/common/numeric_line_edit.h"
#include "ui/dialogs/soil_material/soil_material_dialog.h"
#include "ui/form_kit/data_table.h"
#include "ui/form_kit/field_form.h"

namespace kelvara::ui::dialogs::soil_material {
namespace {

using namespace test;

// Finds the button box by its type alone, which works as long as the dialog's first button box is
// the one with OK and Cancel.
QPushButton* button(SoilMaterialDialog& d, QDialogButtonBox::StandardButton which) {
    return d.findChild<QDialogButtonBox*>()->button(which);
}

// Asks the form at the moment of the call, so after a model switch it reads the new model's field.
// The model must have a form, and the key must name a line edit in it.
QString text_of(SoilMaterialDialog& d, const std::string& key) {
    return qobject_cast<QLineEdit*>(d.form()->widget(key))->text();
}

TEST(SoilMaterialFrame, ShowsTheMaterialInDisplayUnits) {
    struct Case {
        const char* units;
        const char* weight_label;
        const char* x_label;
        const char* y_label;
    } cases[] = {
        {"SI", "γ unsat (kN/m³):", "Pile deflection, y (mm)", "Soil resistance, p (kN/m)"},
        {"US", "γ unsat (pcf):", "Pile deflection, y (in)", "Soil resistance, p (lbs/in)"},
    };
    // Both unit systems run through the same checks; only the labels differ. The preview axes use
    // mm or inches for the deflection, while the point table of a user curve is headed in metres
    // for SI.
    for (const Case& c : cases) {
        SoilMaterialDialog d(project_of(c.units), material("soft_clay", {{"cu", Value(20.0)}}));
        EXPECT_EQ(d.windowTitle(), "Soil Material");
        EXPECT_EQ(d.objectName(), "DialogBody");
        // On a screen too narrow for its halves side by side (the test
        // screen is) they stack, and the dialog is as tall as they need.
        d.layout()->activate();  // laid out, as on show
        // The needed height is measured because it depends on fonts and stacking. With a content
        // of 600 the dialog opens 620 high and may shrink to 600; with 700 both heights are 700.
        const int content = d.layout()->totalMinimumSize().height();
        EXPECT_EQ(d.size(), QSize(1050, std::max(620, content)));
        EXPECT_EQ(d.minimumSize(), QSize(900, std::max(560, content)));
        // An auto-default OK could be pressed by Enter in a field, where Enter is meant to finish
        // the edit and leave the dialog open.
        EXPECT_FALSE(button(d, QDialogButtonBox::Ok)->autoDefault());
        EXPECT_EQ(d.model_combo()->currentData().toString(), "soft_clay");
        EXPECT_EQ(d.model_combo()->currentText(), "Soft Clay (Matlock)");
        EXPECT_EQ(d.model_combo()->toolTip(), "Soft Clay (Matlock)");
        // Only the listed models are counted here. A material with an unknown model adds an entry
        // of its own, which makes 22.
        EXPECT_EQ(d.model_combo()->count(), 21);
        EXPECT_EQ(d.preview_plot()->x_label().toStdString(), c.x_label);
        EXPECT_EQ(d.preview_plot()->y_label().toStdString(), c.y_label);
        bool labelled = false;
        // Labels are compared as UTF-8 text, because the expected strings contain γ and ³.
        for (QLabel* l : d.findChildren<QLabel*>()) labelled = labelled || l->text().toStdString() == c.weight_label;
        EXPECT_TRUE(labelled) << c.units;
        EXPECT_EQ(d.colour_button()->toolTip(), "Click to choose the fill colour used on the canvas");
    }
}

TEST(SoilMaterialFrame, TheNameFieldTakesTheWholeNameAndAtLeast64Characters) {
    const core::Project si = project_of("SI");
    core::SoilMaterial m = material("soft_clay");
    // At 80 characters this is longer than the usual limit of 64. A line edit cuts text beyond its
    // maximum length, so the limit has to grow with the name or opening the dialog would shorten
    // it.
    m.name = std::string(80, 'n');
    SoilMaterialDialog long_name(si, m);
    EXPECT_EQ(long_name.name_edit()->text(), QString(80, 'n'));
    EXPECT_EQ(long_name.name_edit()->maxLength(), 80);
    m.name = "Clay";
    SoilMaterialDialog short_name(si, m);
    EXPECT_EQ(short_name.name_edit()->maxLength(), 64);
    m.name.clear();
    SoilMaterialDialog empty(si, m);
    EXPECT_EQ(empty.name_edit()->text(), "");
}

TEST(SoilMaterialFrame, AMaterialWithoutAColourShowsTheDefaultSwatch) {
    core::SoilMaterial m = material("soft_clay");
    // An empty colour is a valid stored state, and the swatch must still have something to paint.
    m.color.clear();
    SoilMaterialDialog d(project_of("SI"), m);
    EXPECT_EQ(d.colour().name(), "#e7c66b");
    EXPECT_TRUE(d.colour_button()->styleSheet().contains("background:#e7c66b;border:1px solid #6B6B6B;"));
}

TEST(SoilMaterialFrame, UnitWeightsReadBackExactlyUntilTheirTextChanges) {
    core::SoilMaterial si_mat = material("soft_clay");
    // Has more digits than the field shows, so the shown text alone cannot give the value back.
    // stored_value() returns the original number as long as the text equals what was first shown.
    si_mat.gamma_unsat = 17.6543219;
    SoilMaterialDialog si(project_of("SI"), si_mat);
    EXPECT_EQ(si.gamma_unsat_edit()->text(), "17.6543");
    EXPECT_EQ(si.stored_value(si.gamma_unsat_edit()), 17.6543219);
    si.gamma_unsat_edit()->setText("17.6543");
    // Same text as shown: it still counts as untouched.
    EXPECT_EQ(si.stored_value(si.gamma_unsat_edit()), 17.6543219);
    // The same number written differently counts as an edit: the text is now read as typed, and
    // the digits beyond 17.6543 are gone.
    si.gamma_unsat_edit()->setText("17.65430");
    EXPECT_EQ(si.stored_value(si.gamma_unsat_edit()), 17.6543);
    si.gamma_unsat_edit()->setText("abc");
    // Unreadable text gives no value at all unless the caller passes a fallback, as the next check
    // does with 4.0.
    EXPECT_EQ(si.stored_value(si.gamma_unsat_edit()), std::nullopt);
    EXPECT_EQ(si.stored_value(si.gamma_unsat_edit(), 4.0), 4.0);

    core::SoilMaterial us_mat = material("soft_clay");
    // Times 1728 this is 119.99992, which six digits show as 120. Converting the shown text back
    // would give 0.06944444 and so change a weight nobody touched.
    us_mat.gamma_sat = 0.0694444;
    SoilMaterialDialog us(project_of("US"), us_mat);
    EXPECT_EQ(us.gamma_sat_edit()->text(), "120");
    EXPECT_EQ(us.stored_value(us.gamma_sat_edit()), 0.0694444);
    us.gamma_sat_edit()->setText("121");
    // Going to 121 and back to 120 restores the original value, because the text is compared with
    // the one first shown and not with the one before. "120.0" is different text and is converted
    // afresh.
    us.gamma_sat_edit()->setText("120");
    EXPECT_EQ(us.stored_value(us.gamma_sat_edit()), 0.0694444);
    us.gamma_sat_edit()->setText("120.0");
    EXPECT_EQ(us.stored_value(us.gamma_sat_edit()), 120.0 / 1728.0);

    core::SoilMaterial zero = material("soft_clay", {}, 0.0, 0.0);
    // A whole number zero must show as "0" and read back as zero, not as a missing value. Reading
    // and validating are separate: the field's own check still refuses it.
    zero.gamma_unsat = core::Real::from_int(0);
    SoilMaterialDialog z(project_of("SI"), zero);
    EXPECT_EQ(z.gamma_unsat_edit()->text(), "0");
    EXPECT_EQ(z.stored_value(z.gamma_unsat_edit()), 0.0);
    EXPECT_FALSE(z.gamma_unsat_edit()->validate_value(false));
}

TEST(SoilMaterialFrame, TypingInTheUnitWeightRefreshesOnceAfterThePause) {
    SoilMaterialDialog d(project_of("SI"), material("soft_clay", {{"cu", Value(20.0)}}));
    // The spy is attached after construction, so a refresh made while the dialog is being built is
    // not counted.
    QSignalSpy refreshed(&d, &SoilMaterialDialog::preview_refreshed);
    d.gamma_unsat_edit()->selectAll();
    QTest::keyClicks(d.gamma_unsat_edit(), QStringLiteral("175"));
    // The three keystrokes have only started the timer; nothing is redrawn while the person is
    // still typing.
    EXPECT_EQ(refreshed.count(), 0);
    EXPECT_TRUE(d.preview_timer()->isActive());
    EXPECT_EQ(d.preview_timer()->interval(), 200);
    EXPECT_TRUE(d.preview_timer()->isSingleShot());
    // The bound only limits a wait that would otherwise hang; wait() returns as soon as the signal
    // arrives, so it does not measure the 200 ms pause.
    EXPECT_TRUE(refreshed.wait(static_cast<int>(kelvara::testing::HANG_BOUND.count())));
    // Nothing is left to refresh it again before the edit is finished.
    EXPECT_FALSE(d.preview_timer()->isActive());
    // Lets events already queued run, so that a second refresh would show up in the count.
    QCoreApplication::processEvents();
    EXPECT_EQ(refreshed.count(), 1);

    // Finishing the edit refreshes at once.
    QTest::keyClick(d.gamma_unsat_edit(), Qt::Key_Return);
    // Return refreshes even though the pause has already drawn the same text, so the count goes
    // from 1 to 2.
    EXPECT_EQ(refreshed.count(), 2);
    // The saturated weight is not drawn: typing there starts nothing.
    QTest::keyClicks(d.gamma_sat_edit(), QStringLiteral("1"));
    EXPECT_FALSE(d.preview_timer()->isActive());
    QTest::keyClick(d.gamma_sat_edit(), Qt::Key_Return);
    EXPECT_EQ(refreshed.count(), 2);
}

TEST(SoilMaterialFrame, SwitchingModelsKeepsEachModelsParametersApart) {
    core::SoilMaterial m = material("soft_clay", {{"cu", Value(25.0)}, {"eps50", Value(0.01)}});
    SoilMaterialDialog d(project_of("SI"), m);
    // Typed into the form, not into the material: it does not come back.
    type_into(qobject_cast<QLineEdit*>(d.form()->widget("cu")), QStringLiteral("99"));
    // The combo box stays the same throughout, but the form changes with the model, so its fields
    // are fetched again after each switch.
    QComboBox* combo = d.model_combo();
    combo->setCurrentIndex(combo->findData(QStringLiteral("sand_reese")));
    EXPECT_EQ(d.result_material().model_key, "sand_reese");
    // A model entered for the first time starts from its registry defaults and takes nothing over
    // from the model just left.
    EXPECT_EQ(d.result_material().params, core::soil_models::default_params("sand_reese"));
    type_into(qobject_cast<QLineEdit*>(d.form()->widget("phi")), QStringLiteral("33"));
    combo->setCurrentIndex(combo->findData(QStringLiteral("soft_clay")));
    // Coming back restores the parameters the material had for this model, cu 25 and eps50 0.01,
    // and not the 99 left in the form.
    EXPECT_EQ(d.result_material().params, m.params);
    EXPECT_EQ(text_of(d, "cu"), "25");
    combo->setCurrentIndex(combo->findData(QStringLiteral("sand_reese")));
    // The same holds for a model first met in this dialog: the typed 33 is dropped and its default
    // comes back.
    EXPECT_EQ(text_of(d, "phi"), "0");
}

TEST(SoilMaterialFrame, LeavingTheUserCurvePutsItsRowsAside) {
    SoilMaterialDialog d(project_of("SI"), material("user_py", {{"points", pairs({{0.0, 0.0}, {0.01, 5.0}})}}));
    // Unlike text in a form field, a table row is written to the material at once, so it is part
    // of what is put aside on the switch.
    d.user_table()->add_row();
    QComboBox* combo = d.model_combo();
    combo->setCurrentIndex(combo->findData(QStringLiteral("soft_clay")));
    // The table exists only for the user curve. A pointer to it must not be kept across a switch,
    // so the test asks for it again.
    EXPECT_EQ(d.user_table(), nullptr);
    combo->setCurrentIndex(combo->findData(QStringLiteral("user_py")));
    ASSERT_NE(d.user_table(), nullptr);
    EXPECT_EQ(d.user_table()->table()->rowCount(), 3);
    // The third point is the added row: it steps on from 0.01 to 0.0125 and repeats the last
    // resistance of 5.
    EXPECT_EQ(d.result_material().params.at("points"), pairs({{0.0, 0.0}, {0.01, 5.0}, {0.0125, 5.0}}));
}

// A material of a newer program's model: shown for what it is, its
// parameters kept exactly, and every listed model still selectable.
TEST(SoilMaterialFrame, AnUnknownModelKeepsItsParameters) {
    core::SoilMaterial m = material("soft_clay");
    m.model_key = "future_clay";
    m.params = Map{{"su", Value(30)}, {"shape", Value("new")}};
    SoilMaterialDialog d(project_of("SI"), m);
    QComboBox* combo = d.model_combo();
    // The unknown model gets an entry of its own after the 21 listed ones, so the combo box can
    // show it without pretending it is one of them.
    EXPECT_EQ(combo->count(), 22);
    EXPECT_EQ(combo->currentData().toString(), "future_clay");
    EXPECT_TRUE(combo->currentText().startsWith("future_clay"));
    // Without a registry entry there are no fields to lay out, so form() is null and has to be
    // checked before use.
    EXPECT_EQ(d.form(), nullptr);
    EXPECT_EQ(d.preview_note()->text().toStdString(),
              "Preview unavailable: the p-y model 'future_clay' is not available in this version of the program.");
    EXPECT_FALSE(d.preview_plot()->series().has_value());

    combo->setCurrentIndex(0);
    EXPECT_EQ(d.result_material().model_key, "soft_clay");
    ASSERT_NE(d.form(), nullptr);
    // The extra entry is the last one and stays after another model was chosen, so the person can
    // return to it with its parameters intact.
    combo->setCurrentIndex(combo->count() - 1);
    EXPECT_EQ(d.result_material().model_key, "future_clay");
    EXPECT_EQ(d.result_material().params, m.params);

    QTest::mouseClick(button(d, QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.result_material(), m);
    // The model was switched away and back, yet nothing counts as changed: what matters is the
    // final material, not the steps taken.
    EXPECT_FALSE(d.changed());
}

TEST(SoilMaterialFrame, CancelLeavesTheCallersMaterialAsItWas) {
    const core::SoilMaterial m = material("soft_clay", {{"cu", Value(20.0)}});
    const core::SoilMaterial before = m;
    SoilMaterialDialog d(project_of("SI"), m);
    type_into(d.name_edit(), QStringLiteral("Changed"));
    // Any entry other than the current model would do; the switch makes sure there is more than a
    // changed name to discard.
    d.model_combo()->setCurrentIndex(3);
    QTest::mouseClick(button(d, QDialogButtonBox::Cancel), Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    // The dialog edits a material of its own, so neither the new name nor the other model reaches
    // the one passed in.
    EXPECT_EQ(m, before);
}

}  // namespace
}  // namespace kelvara::ui::dialogs::soil_material
