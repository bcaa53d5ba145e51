// A person fills the soil material dialog by clicks and typing, from the
// blank material the panel's Add makes, and presses OK; the material it
// returns must be the very record the command language makes from the same
// values.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "api/session/session.h"
#include "core/base/numtext.h"
#include "soil_material_test_support.h"
#include "ui/common/numeric_line_edit.h"
#include "ui/dialogs/soil_material/soil_material_dialog.h"
#include "ui/form_kit/data_table.h"
#include "ui/form_kit/field_form.h"

namespace kelvara::ui::dialogs::soil_material {
namespace {

using namespace test;

// What the panel hands the dialog for Add: a new material of the default
// model with its registry defaults.
core::SoilMaterial added() {
    // The model key is whatever a default constructed material carries, and the parameters are
    // looked up by that same key, so the two agree without naming a model here.
    core::SoilMaterial m;
    // The Piedmont and stiff clay tests never type a name and give none in their command, so this
    // has to be the name the command language gives a second soil.
    m.name = "Soil 2";
    m.params = core::soil_models::default_params(m.model_key);
    return m;
}

// Runs the lines in order in a session of its own and returns a copy of the last soil, because the
// session ends with the call. A refused line is reported with its reply, but the lines after it
// still run.
core::SoilMaterial by_command(const std::string& units, const std::vector<std::string>& lines) {
    api::Session s(units);
    for (const std::string& line : lines) {
        const api::Reply r = s.command(line);
        EXPECT_TRUE(r.ok) << line << ": " << r.text;
    }
    return s.project().soils.back();
}

class DrivenDialog {
public:
    // The window has to be active before any step runs: choose() and cell() rely on keyboard
    // focus, which Qt gives only inside the active window.
    DrivenDialog(const std::string& units) : dialog(project_of(units), added()) {
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }

    // Picks an item of a drop-down from the keyboard, as a person does:
    // typing the start of its text.
    void choose(QComboBox* box, const QString& typed, const QString& item) {
        // The typed text may be just the beginning of an item, as "SPT" is for "SPT N₆₀
        // correlation". The full text is compared afterwards, so landing on another item with the
        // same beginning fails here and not later in the record.
        box->setFocus();
        QTest::keyClicks(box, typed);
        EXPECT_EQ(box->currentText(), item);
    }
    void model(const QString& label) { choose(dialog.model_combo(), label, label); }
    void type(const char* key, const QString& text) {
        // The widget is looked up on each call and not kept, since the form belongs to the chosen
        // model. The key must name a line edit of the form now shown, so model() comes before
        // type().
        type_into(qobject_cast<QLineEdit*>(dialog.form()->widget(key)), text);
    }
    void tick(const char* key) {
        auto* box = qobject_cast<QCheckBox*>(dialog.form()->widget(key));
        // A check box answers only to clicks on its indicator and label. The middle of a box
        // stretched across the form can lie beyond both, so the click goes near the left edge.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        EXPECT_TRUE(box->isChecked());
    }
    // Types into a cell of the point table: moving to a cell opens its
    // editor (F2 opens it on the cell already current), the typed text
    // replaces what it showed, Enter commits.
    void cell(int r, int c, const QString& text) {
        QTableWidget* grid = dialog.user_table()->table();
        grid->setFocus();
        grid->setCurrentCell(r, c);
        if (QApplication::focusWidget() == grid) QTest::keyClick(grid, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        // A failed assertion returns from this helper only; the test that called it carries on
        // with its next step.
        ASSERT_NE(editor, nullptr);
        // New rows already show numbers, so without the selection the typed digits would join the
        // old text instead of replacing it.
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    // Comes last in each test: it closes the dialog by a real click and hands back the material to
    // compare.
    const core::SoilMaterial& ok() {
        QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // The message is built only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(host->requests.empty()) << host->requests.front().text.toStdString();
        EXPECT_TRUE(dialog.changed());
        return dialog.result_material();
    }

    // Nothing may be asked; a question would stop the test otherwise.
    AnsweringHostScope host;
    // Declared after host, so the host is in place before the dialog is constructed and outlives
    // it when the test ends.
    SoilMaterialDialog dialog;
};

TEST(SoilMaterialCommands, TheSoftClayExample) {
    DrivenDialog d("SI");
    type_into(d.dialog.name_edit(), QStringLiteral("Clay"));
    type_into(d.dialog.gamma_unsat_edit(), QStringLiteral("17"));
    type_into(d.dialog.gamma_sat_edit(), QStringLiteral("18"));
    d.type("cu", QStringLiteral("20"));
    d.type("eps50", QStringLiteral("0.02"));
    // The whole record is compared, so parameters that were never typed must match too: the dialog
    // has them from added(), the command from its model.
    EXPECT_EQ(d.ok(), by_command("SI", {"add soils name=Clay model=soft_clay gamma_unsat=17 gamma_sat=18 cu=20 "
                                        "eps50=0.02"}));
}

TEST(SoilMaterialCommands, EnhancedSandWithItsOption) {
    DrivenDialog d("SI");
    type_into(d.dialog.name_edit(), QStringLiteral("Dense sand"));
    d.model(QStringLiteral("Sand (Reese)"));
    // The decimal comma is deliberate: "19,5" must be stored as the 19.5 given to the command.
    type_into(d.dialog.gamma_unsat_edit(), QStringLiteral("19,5"));
    type_into(d.dialog.gamma_sat_edit(), QStringLiteral("20.5"));
    d.type("phi", QStringLiteral("36"));
    d.type("k", QStringLiteral("24000"));
    d.tick("enhanced");
    d.type("alpha", QStringLiteral("15"));
    d.type("n", QStringLiteral("0.5"));
    EXPECT_EQ(d.ok(), by_command("SI", {"add soils name=\"Dense sand\" model=sand_reese gamma_unsat=19.5 "
                                        "gamma_sat=20.5 phi=36 k=24000 enhanced=yes alpha=15 n=0.5"}));
}

TEST(SoilMaterialCommands, PiedmontFromTheSptCorrelation) {
    DrivenDialog d("SI");
    d.model(QStringLiteral("Piedmont Residual"));
    type_into(d.dialog.gamma_unsat_edit(), QStringLiteral("18"));
    type_into(d.dialog.gamma_sat_edit(), QStringLiteral("19"));
    d.choose(qobject_cast<QComboBox*>(d.dialog.form()->widget("piedmont_test")), QStringLiteral("SPT"),
             QStringLiteral("SPT N₆₀ correlation"));
    d.type("spt_n60", QStringLiteral("12"));
    // Em is not typed: the dialog fills it in from the N60 of 12. The command states the same
    // 71662, so the stored value may not carry digits that the field does not show.
    EXPECT_EQ(qobject_cast<QLineEdit*>(d.dialog.form()->widget("Em"))->text(), "71662");
    EXPECT_EQ(d.ok(), by_command("SI", {"add soils model=piedmont gamma_unsat=18 gamma_sat=19 piedmont_test=spt "
                                        "spt_n60=12 Em=71662"}));
}

TEST(SoilMaterialCommands, StiffClayInUsUnits) {
    DrivenDialog d("US");
    d.model(QStringLiteral("Stiff Clay with Free Water (Reese)"));
    type_into(d.dialog.gamma_unsat_edit(), QStringLiteral("115"));
    type_into(d.dialog.gamma_sat_edit(), QStringLiteral("125"));
    d.type("cu", QStringLiteral("1500"));  // psf, stored in psi
    d.type("eps50", QStringLiteral("0.005"));
    d.type("k", QStringLiteral("500"));
    // Weights are typed per cubic foot and stored per cubic inch, hence 1728; 115 becomes about
    // 0.06655. The strength is divided by 144, so 1500 becomes about 10.4167. repr_float writes
    // the digits in full so that the command reads back the same double.
    const std::string stored = "gamma_unsat=" + core::repr_float(115.0 / 1728.0) +
                               " gamma_sat=" + core::repr_float(125.0 / 1728.0) + " cu=" + core::repr_float(1500.0 / 144.0);
    EXPECT_EQ(d.ok(), by_command("US", {"add soils model=stiff_clay_fw " + stored + " eps50=0.005 k=500"}));
}

TEST(SoilMaterialCommands, UserCurveTypedIntoItsTable) {
    DrivenDialog d("SI");
    type_into(d.dialog.name_edit(), QStringLiteral("Curve"));
    d.model(QStringLiteral("User-input p-y curves"));
    type_into(d.dialog.gamma_unsat_edit(), QStringLiteral("18"));
    type_into(d.dialog.gamma_sat_edit(), QStringLiteral("19"));
    QPushButton* add = d.dialog.user_table()->action_button(QStringLiteral("Add Row"));
    // The new rows start at deflections 0, 0.001 and 0.002 with no resistance. The first is
    // already the origin, so only rows 1 and 2 are typed over.
    for (int i = 0; i < 3; ++i) QTest::mouseClick(add, Qt::LeftButton);
    d.cell(1, 0, QStringLiteral("0.005"));
    d.cell(1, 1, QStringLiteral("20"));
    d.cell(2, 0, QStringLiteral("0.02"));
    // This has more digits than a cell shows, so the comparison fails if the dialog stores the
    // displayed text.
    d.cell(2, 1, QStringLiteral("40.123456789"));
    // The first line adds the soil, and the second replaces the parameters of that same soil,
    // which is the second in the project and the one by_command returns.
    EXPECT_EQ(d.ok(), by_command("SI", {"add soils name=Curve model=user_py gamma_unsat=18 gamma_sat=19",
                                        "set soils[2].params '{\"points\": [[0.0, 0.0], [0.005, 20.0], [0.02, 40.123456789]]}'"}));
}

}  // namespace
}  // namespace kelvara::ui::dialogs::soil_material
