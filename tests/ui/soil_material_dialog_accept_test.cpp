// How the soil material dialog ends with OK and what it hands back: the
// checks that keep it open, the question about zero strengths, the exact
// values of everything left alone, and the colour.
#include <QAccessible>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "soil_material_test_support.h"
#include "ui/common/numeric_line_edit.h"
#include "ui/dialogs/soil_material/soil_material_dialog.h"
#include "ui/form_kit/field_form.h"

namespace kelvara::ui::dialogs::soil_material {
namespace {

using namespace test;

// The click is handled before this returns, any question included, so callers can read result()
// straight after it.
void click_ok(SoilMaterialDialog& d) {
    QTest::mouseClick(d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

// The mark is a dynamic property of the field. One that was never set reads as an invalid
// QVariant, which toBool() turns into false.
bool marked(const QLineEdit* field) { return field->property("invalid").toBool(); }

// hasFocus() is true only in the active window, so a test that checks the focus has to call this
// before it clicks OK.
void show_active(SoilMaterialDialog& d) {
    d.show();
    QApplication::setActiveWindow(&d);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
}

// Gives null when the widget under the key is not a line edit. The callers use the pointer
// unchecked, so the key must name a line edit of the dialog's current model.
QLineEdit* line(SoilMaterialDialog& d, const char* key) { return qobject_cast<QLineEdit*>(d.form()->widget(key)); }

TEST(SoilMaterialAccept, ABlankUnitWeightTakesTheFocusAndKeepsTheDialogOpen) {
    SoilMaterialDialog d(project_of("SI"), material("soft_clay", {{"cu", Value(20.0)}}));
    show_active(d);
    d.gamma_unsat_edit()->clear();
    d.name_edit()->setText("Renamed");
    click_ok(d);
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_TRUE(marked(d.gamma_unsat_edit()));
    EXPECT_TRUE(d.gamma_unsat_edit()->hasFocus());
    // A refused OK stores nothing: the new name was valid, yet the result still has the old one.
    EXPECT_EQ(d.result_material().name, "Test soil");
}

TEST(SoilMaterialAccept, OnlyTheFirstBadUnitWeightIsMarkedInOnePass) {
    SoilMaterialDialog d(project_of("SI"), material("soft_clay", {{"cu", Value(20.0)}}));
    show_active(d);
    d.gamma_unsat_edit()->setText("abc");
    // Both weights are bad now, but the check stops at the first, so this one stays unmarked until
    // the other is corrected and OK is clicked again.
    d.gamma_sat_edit()->setText("0");
    click_ok(d);
    EXPECT_TRUE(marked(d.gamma_unsat_edit()));
    EXPECT_FALSE(marked(d.gamma_sat_edit()));
    d.gamma_unsat_edit()->setText("18");
    click_ok(d);
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_TRUE(marked(d.gamma_sat_edit()));
    EXPECT_TRUE(d.gamma_sat_edit()->hasFocus());
    // The refused text is selected as well as focused, so typing replaces it.
    EXPECT_EQ(d.gamma_sat_edit()->selectedText(), "0");
}

TEST(SoilMaterialAccept, EveryBadNumberKeepsTheDialogOpen) {
    // Covers text that is no number, the spellings of values that are not finite, 1e999, which is
    // too large for a double, zero, a negative number, a blank, and a number with two points.
    for (const char* bad : {"abc", "nan", "inf", "-inf", "1e999", "0", "-1", "", "1.000.000"}) {
        SCOPED_TRACE(bad);
        SoilMaterialDialog weights(project_of("SI"), material("soft_clay", {{"cu", Value(20.0)}}));
        weights.gamma_sat_edit()->setText(QString::fromUtf8(bad));
        click_ok(weights);
        EXPECT_NE(weights.result(), QDialog::Accepted);

        // The same texts go into a model parameter, in a dialog of its own so that the weights
        // stay valid and cannot be what refuses OK. cu is 20, so no question about zero strengths
        // comes up either.
        SoilMaterialDialog param(project_of("SI"), material("soft_clay", {{"cu", Value(20.0)}}));
        show_active(param);
        line(param, "eps50")->setText(QString::fromUtf8(bad));
        param.name_edit()->setFocus();
        click_ok(param);
        const bool refusable = std::string(bad) != "0";  // a zero strain factor is valid: it means the default
        EXPECT_EQ(param.result() != QDialog::Accepted, refusable);
        if (refusable) {
            EXPECT_TRUE(marked(line(param, "eps50")));
            // The focus must not land on a unit weight, since those are in order here.
            EXPECT_FALSE(param.gamma_unsat_edit()->hasFocus());
        }
    }
    // Huge but finite numbers are numbers.
    SoilMaterialDialog huge(project_of("SI"), material("soft_clay", {{"cu", Value(20.0)}}));
    huge.gamma_sat_edit()->setText("1e300");
    line(huge, "cu")->setText("1e300");
    click_ok(huge);
    EXPECT_EQ(huge.result(), QDialog::Accepted);
    EXPECT_EQ(huge.result_material().gamma_sat.value(), 1e300);
    EXPECT_EQ(huge.result_material().params.at("cu"), Value(1e300));
}

// OK refused over a number out of its range says so beside the buttons,
// where a screen reader reads it too, naming the field and its range; the
// preview draws no curve from the refused number. No box is asked.
TEST(SoilMaterialAccept, ARefusedNumberIsSaidBesideOkAndThePreviewDrawsNoCurve) {
    // Answers the dialog's message boxes and records them in requests, so a test can show that
    // none was asked.
    AnsweringHostScope host;
    SoilMaterialDialog d(project_of("SI"), material("sand_reese", {{"phi", Value(35.0)}}));
    show_active(d);
    QLabel* said = d.refusal_line();
    ASSERT_NE(said, nullptr);
    EXPECT_TRUE(said->isHidden());
    // Reads the line as a screen reader would, through its accessible interface. A line that is
    // missing there or invisible reads as empty, so the comparisons below also prove that it is
    // exposed.
    const auto read = [said] {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(said);
        return face != nullptr && !face->state().invisible ? face->text(QAccessible::Name) : QString();
    };
    // The preview note and the refusal line must both carry this same sentence, each with its own
    // opening words.
    const QString phi_rule = QString::fromUtf8("Friction angle, φ′: Enter between 0 and 60. Current value: 75");

    type_into(line(d, "phi"), QStringLiteral("75"));
    // The preview reacts to the typing itself: 75 is above 60, so the curve goes before OK is
    // clicked, while the refusal line waits for OK.
    EXPECT_FALSE(d.preview_plot()->series().has_value());
    EXPECT_EQ(d.preview_note()->text(), QStringLiteral("Preview unavailable: ") + phi_rule + u'.');
    EXPECT_TRUE(said->isHidden()) << "nothing refused before OK";

    click_ok(d);
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_FALSE(said->isHidden());
    EXPECT_EQ(read(), QStringLiteral("Not saved. ") + phi_rule + u'.');

    // The unit weights come first, and the line counts what else is marked.
    type_into(d.gamma_sat_edit(), QStringLiteral("0"));
    click_ok(d);
    EXPECT_EQ(read(), QString::fromUtf8("Not saved. γ sat: Enter at least 1e-06. Current value: 0. One more "
                                        "field is marked."));
    // The line follows the fields as they are corrected, and goes with the last refusal.
    type_into(d.gamma_sat_edit(), QStringLiteral("19"));
    EXPECT_EQ(read(), QStringLiteral("Not saved. ") + phi_rule + u'.');
    // 60 is the upper limit itself and is allowed, so the last refusal goes, the curve returns and
    // OK accepts.
    type_into(line(d, "phi"), QStringLiteral("60"));
    EXPECT_TRUE(said->isHidden());
    EXPECT_TRUE(d.preview_plot()->series().has_value());
    EXPECT_TRUE(host->requests.empty());
    click_ok(d);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.result_material().params.at("phi"), Value(60.0));
}

TEST(SoilMaterialAccept, ZeroStrengthsAskBeforeSaving) {
    AnsweringHostScope host;
    SoilMaterialDialog d(project_of("SI"), material("soft_clay", {{"cu", Value(0.0)}}));
    d.name_edit()->setText("Soft");
    // Cancel leads back to the open dialog with nothing stored, so the name is still the old one;
    // only the Save further down writes the name and the zero strength.
    host->answer = QMessageBox::Cancel;
    click_ok(d);
    EXPECT_NE(d.result(), QDialog::Accepted);
    ASSERT_EQ(host->requests.size(), 1u);
    const common::MessageRequest& asked = host->requests[0];
    EXPECT_EQ(asked.kind, common::MessageKind::Warning);
    EXPECT_EQ(asked.title, "Incomplete soil data");
    EXPECT_EQ(asked.text, "These required values are still zero:\n\n  • Undrained shear strength, cᵤ\n\nThe model check "
                          "will flag layers using this material before analysis. Save anyway?");
    EXPECT_EQ(asked.buttons, QMessageBox::Save | QMessageBox::Cancel);
    // Cancel is the default button, so a careless Enter does not save incomplete data.
    EXPECT_EQ(asked.default_button, QMessageBox::Cancel);
    EXPECT_EQ(d.result_material().name, "Test soil");

    host->answer = QMessageBox::Save;
    click_ok(d);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.result_material().name, "Soft");
    EXPECT_EQ(d.result_material().params.at("cu"), Value(0.0));

    // The newer scope takes the questions from here on. Its list starts empty, so the count of one
    // belongs to the silt dialog alone.
    AnsweringHostScope two;
    SoilMaterialDialog silt(project_of("SI"), material("silt_cemented"));
    click_ok(silt);
    ASSERT_EQ(two->requests.size(), 1u);
    // One question covers all the missing strengths, with a line for each. The material was made
    // without any parameters, and both its strengths count as zero.
    EXPECT_TRUE(two->requests[0].text.contains("  • Undrained shear strength, cᵤ\n  • Friction angle, φ′\n\n"));
}

TEST(SoilMaterialAccept, AModelWithoutRequiredStrengthsNeverAsks) {
    AnsweringHostScope host;
    // The second number of both points is zero, yet there is no question: it depends on the
    // strengths a model requires, not on zeros as such.
    SoilMaterialDialog d(project_of("SI"), material("user_py", {{"points", pairs({{0.0, 0.0}, {0.01, 0.0}})}}));
    click_ok(d);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(host->requests.empty());
}

TEST(SoilMaterialAccept, AnEmptyNameKeepsThePreviousOne) {
    SoilMaterialDialog d(project_of("SI"), material("soft_clay", {{"cu", Value(20.0)}}));
    d.name_edit()->clear();
    click_ok(d);
    EXPECT_EQ(d.result_material().name, "Test soil");
    SoilMaterialDialog padded(project_of("SI"), material("soft_clay", {{"cu", Value(20.0)}}));
    // Only an empty name falls back to the old one. Blanks around a name are part of it and are
    // not trimmed.
    type_into(padded.name_edit(), QStringLiteral(" Clay 2 "));
    click_ok(padded);
    EXPECT_EQ(padded.result_material().name, " Clay 2 ");
}

TEST(SoilMaterialAccept, ValuesLeftAloneComeBackBitForBit) {
    for (const char* units : {"SI", "US"}) {
        SCOPED_TRACE(units);
        // These values have more digits than the fields show, so reading the displayed text back
        // would lose some of them. US units add a conversion each way, which could change the last
        // bits too.
        core::SoilMaterial m = material("stiff_clay_fw", {{"cu", Value(20.123456789)}, {"eps50", Value(0.00712345678)},
                                                          {"k", Value(2)}},
                                        0.0611111111, 0.0694444);
        SoilMaterialDialog d(project_of(units), m);
        // Changed and typed back: still untouched.
        const QString shown = line(d, "cu")->text();
        // The field shows six significant digits: 20.123456789 becomes 20.1235. The exact text is
        // checked for SI only, as US units show a converted number.
        if (std::string(units) == "SI") {
            EXPECT_EQ(shown, "20.1235");
        }
        type_into(line(d, "cu"), QStringLiteral("1"));
        // Typing the shown text again must bring back the full 20.123456789, not the 20.1235 that
        // the text says.
        type_into(line(d, "cu"), shown);
        type_into(line(d, "k"), QStringLiteral("3"));
        type_into(line(d, "k"), QStringLiteral("2"));
        click_ok(d);
        ASSERT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(d.result_material(), m);
        EXPECT_EQ(d.result_material().params.at("k"), Value(2));
        // The fields were edited on the way, so this shows that changed() goes by the final values
        // and not by whether anything was typed.
        EXPECT_FALSE(d.changed());
    }
}

// An untouched dialog changes nothing, whatever the model: the caller can
// skip the edit (no undo step, no modified flag, results kept).
TEST(SoilMaterialAccept, AnUntouchedDialogReturnsTheMaterialItWasGiven) {
    for (const char* units : {"SI", "US"}) {
        for (const auto& [model, params] : curve_giving_params()) {
            SCOPED_TRACE(std::string(units) + " " + model);
            AnsweringHostScope host;
            // Some models may ask about zero strengths; Save lets OK go through for them as well.
            host->answer = QMessageBox::Save;
            core::SoilMaterial m = material(model, params, 17.6543219, 19.0000001);
            // Upper case on purpose: QColor::name() writes lower case, so a colour passed through
            // QColor would come back as #c9a24b and count as a change.
            m.color = "#C9A24B";
            SoilMaterialDialog d(project_of(units), m);
            click_ok(d);
            ASSERT_EQ(d.result(), QDialog::Accepted);
            EXPECT_EQ(d.result_material(), m);
            EXPECT_EQ(d.result_material().color, "#C9A24B");
            EXPECT_FALSE(d.changed());
        }
    }
    // Without any colour, or with one that is no colour: kept as stored.
    for (const char* colour : {"", "#E7C66B", "not a colour"}) {
        core::SoilMaterial m = material("soft_clay", {{"cu", Value(20.0)}});
        m.color = colour;
        SoilMaterialDialog d(project_of("SI"), m);
        click_ok(d);
        EXPECT_EQ(d.result_material().color, colour);
        EXPECT_FALSE(d.changed()) << colour;
    }
    // A material missing a field of its model does not gain it.
    core::SoilMaterial old = material("soft_clay");
    // Replaces the whole map, so that cu is the only parameter, whatever the helper filled in. The
    // dialog must not write defaults for the others into the result.
    old.params = Map{{"cu", Value(20)}};
    SoilMaterialDialog d(project_of("SI"), old);
    click_ok(d);
    EXPECT_EQ(d.result_material().params, old.params);
    EXPECT_FALSE(d.changed());
}

TEST(SoilMaterialAccept, AnEditIsReportedAsAChange) {
    SoilMaterialDialog d(project_of("SI"), material("soft_clay", {{"cu", Value(20.0)}}));
    type_into(line(d, "cu"), QStringLiteral("21"));
    click_ok(d);
    EXPECT_TRUE(d.changed());
    EXPECT_EQ(d.result_material().params.at("cu"), Value(21.0));
    // The same object on every call.
    EXPECT_EQ(&d.result_material(), &d.result_material());
}

TEST(SoilMaterialAccept, ThePickedColourIsShownStoredAndDrawn) {
    AnsweringHostScope host;
    SoilMaterialDialog d(project_of("SI"), material("soft_clay", {{"cu", Value(20.0)}}));
    // Stops the test here if there is no curve, because the colour is read through series() below
    // without another check.
    ASSERT_TRUE(d.preview_plot()->series().has_value());
    host->colour = QColor(QStringLiteral("#3366CC"));
    QTest::mouseClick(d.colour_button(), Qt::LeftButton);
    EXPECT_EQ(host->dialogs, 1);
    EXPECT_EQ(host->chooser_title, "Soil colour");
    // The chooser opens on the material's present colour, here compared in the lower case that
    // name() gives.
    EXPECT_EQ(host->chooser_start.name(), "#e7c66b");
    EXPECT_EQ(d.result_material().color, "#3366cc");
    EXPECT_TRUE(d.colour_button()->styleSheet().contains("background:#3366cc;"));
    EXPECT_EQ(d.preview_plot()->series()->colour.name(), "#3366cc");
    EXPECT_TRUE(d.changed());

    // The colour it had, picked again: the stored spelling stays.
    core::SoilMaterial upper = material("soft_clay", {{"cu", Value(20.0)}});
    SoilMaterialDialog same(project_of("SI"), upper);
    // The same colour as the stored #E7C66B in other letters. The comparison goes by colour, not
    // by text, so the pick is no change and the stored spelling survives.
    host->colour = QColor(QStringLiteral("#e7c66b"));
    QTest::mouseClick(same.colour_button(), Qt::LeftButton);
    EXPECT_EQ(same.result_material().color, "#E7C66B");
}

TEST(SoilMaterialAccept, CancellingTheColourChooserChangesNothing) {
    AnsweringHostScope host;
    core::SoilMaterial m = material("soft_clay", {{"cu", Value(20.0)}});
    m.color = "#9FB87A";
    SoilMaterialDialog d(project_of("SI"), m);
    const QString sheet = d.colour_button()->styleSheet();
    // No colour was set on the host, which counts as a cancelled chooser. The count of one below
    // proves that it did open, so the unchanged colour is not just a click that missed.
    QTest::mouseClick(d.colour_button(), Qt::LeftButton);
    EXPECT_EQ(host->dialogs, 1);
    EXPECT_EQ(d.colour_button()->styleSheet(), sheet);
    EXPECT_EQ(d.result_material().color, "#9FB87A");
    EXPECT_EQ(d.preview_plot()->series()->colour.name(), "#9fb87a");
}

TEST(SoilMaterialAccept, ATextThatIsNoColourPaintsTheFallBack) {
    SoilMaterialDialog d(project_of("SI"), material("soft_clay", {{"cu", Value(20.0)}}));
    // A text that QColor cannot read paints the default #e7c66b on the button instead of leaving
    // it without a valid colour.
    d.set_swatch(QStringLiteral("banana"));
    EXPECT_EQ(d.colour().name(), "#e7c66b");
    EXPECT_TRUE(d.colour_button()->styleSheet().contains("background:#e7c66b;"));
    d.set_swatch(QStringLiteral("#123456"));
    // The preview takes the new colour along with the button, without a further call.
    EXPECT_EQ(d.preview_plot()->series()->colour.name(), "#123456");
}

}  // namespace
}  // namespace kelvara::ui::dialogs::soil_material
