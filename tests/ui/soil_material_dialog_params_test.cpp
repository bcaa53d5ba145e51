// The "Soil Parameters" box on its real widgets: the form of each model,
// the user p-y point table with its rows, its strict reading at OK and its
// paste, and which edits refresh the preview when.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include "soil_material_test_support.h"
#include "support/time_bounds.h"
#include "ui/dialogs/soil_material/soil_material_dialog.h"
#include "ui/form_kit/data_table.h"
#include "ui/form_kit/field_form.h"

namespace kelvara::ui::dialogs::soil_material {
namespace {

using namespace test;

// Checks nothing itself, because some tests expect this click to be refused; each caller looks at
// result() afterwards.
void click_ok(SoilMaterialDialog& d) {
    QTest::mouseClick(d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

// Collects the caption texts a person would see, leaving out the preview's note, which depends on
// the curve. Callers rely on the order: the unit weight caption comes first and the note of the
// parameter box second.
std::vector<QString> captions(SoilMaterialDialog& d) {
    std::vector<QString> out;
    for (QLabel* l : d.findChildren<QLabel*>(QStringLiteral("Caption"))) {
        // Visibility is asked relative to the dialog, so a caption counts unless it or a parent
        // inside the dialog is hidden.
        if (l->isVisibleTo(&d) && l != d.preview_note()) out.push_back(l->text());
    }
    return out;
}

// Gives the text on display, which is rounded to six digits; for the stored value look at
// result_material(). Rows and columns count from 0, and the cell must exist.
QString cell(SoilMaterialDialog& d, int r, int c) { return d.user_table()->table()->item(r, c)->text(); }

// Types into a cell as the table's editor would commit it.
void type_cell(SoilMaterialDialog& d, int r, int c, const QString& text) {
    // Setting the item's text makes the table report a change without opening an editor, so these
    // tests need neither focus nor an active window.
    d.user_table()->table()->item(r, c)->setText(text);
}

TEST(SoilMaterialParams, AModelWithoutFieldsShowsItsNoteOrTheStandingCaption) {
    SoilMaterialDialog liquefied(project_of("SI"), material("liquefied_sand"));
    liquefied.show();
    EXPECT_EQ(liquefied.form(), nullptr);
    EXPECT_EQ(liquefied.user_table(), nullptr);
    // Asserted and not merely expected, because the next check reads the second caption.
    ASSERT_EQ(captions(liquefied).size(), 2u);  // the unit-weight caption, then the model's note
    EXPECT_EQ(captions(liquefied)[1].toStdString(), core::soil_models::get("liquefied_sand").note);

    SoilMaterialDialog user(project_of("SI"), material("user_py"));
    user.show();
    // The user curve has a table instead of a form, so form() is null here although the model does
    // have parameters.
    EXPECT_EQ(user.form(), nullptr);
    ASSERT_NE(user.user_table(), nullptr);
    EXPECT_EQ(user.user_table()->objectName(), "UserPyPointsTable");
    EXPECT_EQ(user.user_table()->header_labels(), (QStringList{"Deflection, y (m)", "Soil resistance, p (kN/m)"}));
    ASSERT_EQ(captions(user).size(), 2u);
    EXPECT_EQ(captions(user)[1], "Enter at least two p-y points. Rows are evaluated in the entered order; starting "
                                 "at y = 0 with increasing y is recommended.");
}

TEST(SoilMaterialParams, NewRowsStepOnFromTheLastRow) {
    SoilMaterialDialog d(project_of("SI"), material("user_py"));
    EXPECT_EQ(d.user_table()->table()->rowCount(), 0);
    QPushButton* add = d.user_table()->action_button(QStringLiteral("Add Row"));
    for (int i = 0; i < 3; ++i) QTest::mouseClick(add, Qt::LeftButton);
    // The first row of an empty table is the origin. Each next one goes on from the last by 0.001
    // and repeats its resistance, here 0.
    EXPECT_EQ(d.result_material().params.at("points"), pairs({{0.0, 0.0}, {0.001, 0.0}, {0.002, 0.0}}));
    EXPECT_EQ(cell(d, 2, 0), "0.002");

    SoilMaterialDialog top(project_of("SI"), material("user_py", {{"points", pairs({{0.0, 0.0}, {0.02, 30.0}})}}));
    top.user_table()->table()->setCurrentCell(0, 0);
    QTest::mouseClick(top.user_table()->action_button(QStringLiteral("Insert Row")), Qt::LeftButton);
    // The row goes in above the current one, but its values step on from the last row: 0.02
    // becomes 0.025 and 30 is repeated. The new first point is therefore out of order, which the
    // table allows.
    EXPECT_EQ(top.result_material().params.at("points"), pairs({{0.025, 30.0}, {0.0, 0.0}, {0.02, 30.0}}));
}

TEST(SoilMaterialParams, UnreadableStoredPointsAreLeftOut) {
    // Of the six entries three are readable pairs. The single number, the pair with text in it and
    // the empty value are skipped, so the sixth entry becomes the third row.
    const Value stored(List{Value(List{Value(0), Value(0)}), Value(List{Value(0.01), Value(5)}), Value(List{Value(0.02)}),
                            Value(List{Value("y"), Value(1.0)}), Value(), Value(List{Value(0.03), Value(9)})});
    SoilMaterialDialog d(project_of("SI"), material("user_py", {{"points", stored}}));
    ASSERT_EQ(d.user_table()->table()->rowCount(), 3);
    EXPECT_EQ(cell(d, 1, 0), "0.01");
    EXPECT_EQ(cell(d, 2, 1), "9");
    // What OK stores is what the table showed.
    click_ok(d);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.result_material().params.at("points"), pairs({{0.0, 0.0}, {0.01, 5.0}, {0.03, 9.0}}));
}

TEST(SoilMaterialParams, AnAcceptedCellIsStoredAndDrawnAtOnce) {
    SoilMaterialDialog d(project_of("SI"), material("user_py", {{"points", pairs({{0.0, 0.0}, {0.01, 5.0}})}}));
    QSignalSpy refreshed(&d, &SoilMaterialDialog::preview_refreshed);
    // Typed with a decimal comma, and expected in the material as 7.5.
    type_cell(d, 1, 1, QStringLiteral("7,5"));
    // A committed cell refreshes the preview directly, without the pause that keystrokes in a form
    // field wait for.
    EXPECT_EQ(refreshed.count(), 1);
    EXPECT_EQ(d.result_material().params.at("points"), pairs({{0.0, 0.0}, {0.01, 7.5}}));
    ASSERT_TRUE(d.preview_plot()->series().has_value());
    // In SI the resistance is drawn in the unit it is entered in, so the top of the curve is the
    // typed number itself.
    EXPECT_EQ(*std::max_element(d.preview_plot()->series()->ys.begin(), d.preview_plot()->series()->ys.end()), 7.5);
}

TEST(SoilMaterialParams, ABadCellStopsOkWithItsRow) {
    // "nan" and "inf" are here because number parsers commonly accept them; the cell must hold a
    // finite number that is not negative.
    for (const char* bad : {"abc", "", "-2", "nan", "inf"}) {
        // A new host and a new dialog for each text, so that the one request counted below belongs
        // to this case.
        AnsweringHostScope host;
        SoilMaterialDialog d(project_of("SI"), material("user_py", {{"points", pairs({{0.0, 0.0}, {0.01, 5.0}})}}));
        type_cell(d, 1, 1, QString::fromUtf8(bad));
        click_ok(d);
        EXPECT_NE(d.result(), QDialog::Accepted) << bad;
        ASSERT_EQ(host->requests.size(), 1u) << bad;
        EXPECT_EQ(host->requests[0].title, "User-input p-y curves");
        // The message counts rows from 1, so the cell edited at index 1 is reported as row 2.
        EXPECT_EQ(host->requests[0].text, "Row 2 contains an invalid value.") << bad;
    }
}

TEST(SoilMaterialParams, FewerThanTwoPointsStopOk) {
    // Covers both sides of the gap: no points at all, and a single valid point that is still not a
    // curve.
    for (const Value& points : {pairs({}), pairs({{0.0, 0.0}})}) {
        AnsweringHostScope host;
        SoilMaterialDialog d(project_of("SI"), material("user_py", {{"points", points}}));
        click_ok(d);
        EXPECT_NE(d.result(), QDialog::Accepted);
        ASSERT_EQ(host->requests.size(), 1u);
        EXPECT_EQ(host->requests[0].title, "User-input p-y curves");
        EXPECT_EQ(host->requests[0].text, "Enter at least two p-y points.");
    }
}

// The cells show six digits; the points behind them have more. OK keeps
// the stored digits of every point left alone and reads an edited cell as
// typed, never as the rounded text of its neighbours.
TEST(SoilMaterialParams, OkNeverRoundsThePointsToTheDigitsShown) {
    const Value stored = pairs({{0.0, 0.0}, {0.0123456789, 12.3456789}, {0.0456789012, 45.6789012}});
    SoilMaterialDialog untouched(project_of("SI"), material("user_py", {{"points", stored}}));
    // Shows that the cell really is rounded; without this the comparison after OK would prove
    // nothing.
    EXPECT_EQ(cell(untouched, 1, 0), "0.0123457");
    click_ok(untouched);
    ASSERT_EQ(untouched.result(), QDialog::Accepted);
    EXPECT_EQ(untouched.result_material().params.at("points"), stored);

    SoilMaterialDialog edited(project_of("SI"), material("user_py", {{"points", stored}}));
    type_cell(edited, 2, 1, QStringLiteral("50.123456789"));
    click_ok(edited);
    ASSERT_EQ(edited.result(), QDialog::Accepted);
    // Only the edited cell is read from its text. The deflection in the same row keeps
    // 0.0456789012, though its cell shows fewer digits.
    EXPECT_EQ(edited.result_material().params.at("points"),
              pairs({{0.0, 0.0}, {0.0123456789, 12.3456789}, {0.0456789012, 50.123456789}}));

    // Stored as whole numbers: left alone, they stay whole numbers.
    const Value whole(List{Value(List{Value(0), Value(0)}), Value(List{Value(1), Value(10)})});
    SoilMaterialDialog ints(project_of("US"), material("user_py", {{"points", whole}}));
    click_ok(ints);
    EXPECT_EQ(ints.result_material().params.at("points"), whole);
}

TEST(SoilMaterialParams, PointsOutOfOrderOrRepeatedAreKeptAsEntered) {
    // The deflection goes back from 0.02 to 0 and the last point appears twice. The caption merely
    // recommends increasing order, so OK must accept this without a question, and neither sort nor
    // merge the rows.
    const Value odd = pairs({{0.02, 30.0}, {0.0, 0.0}, {0.01, 20.0}, {0.01, 20.0}});
    AnsweringHostScope host;
    SoilMaterialDialog d(project_of("SI"), material("user_py", {{"points", odd}}));
    EXPECT_EQ(d.user_table()->table()->rowCount(), 4);
    click_ok(d);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(host->requests.empty());
    EXPECT_EQ(d.result_material().params.at("points"), odd);
}

TEST(SoilMaterialParams, TenThousandPointsAreShownStoredAndDrawn) {
    std::vector<std::pair<double, double>> many;
    // The resistance climbs from 0 through 50 at the second point towards 100, while the
    // deflection runs up to 0.09999. Many values need more digits than a cell shows, so the
    // comparison at the end also covers rounding on a large table.
    for (int i = 0; i < 10000; ++i) many.emplace_back(i * 1e-5, 100.0 * (1.0 - 1.0 / (1.0 + i)));
    const Value stored = pairs(many);
    SoilMaterialDialog d(project_of("SI"), material("user_py", {{"points", stored}}));
    EXPECT_EQ(d.user_table()->table()->rowCount(), 10000);
    ASSERT_TRUE(d.preview_plot()->series().has_value()) << d.preview_note()->text().toStdString();
    // The preview draws a fixed sampling of the curve and not each stored point, so its size does
    // not grow with the table.
    EXPECT_EQ(d.preview_plot()->series()->xs.size(), 81u);
    click_ok(d);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.result_material().params.at("points"), stored);
}

TEST(SoilMaterialParams, APasteReplacesThePointsOrIsRefusedWhole) {
    // The accepted texts show that a heading line before the numbers is skipped and that
    // semicolons separate columns as tabs do. Words in a later row are an error. The -4 is a
    // proper number, so it passes the reading and is refused by the same rule that OK applies to a
    // cell.
    struct Case {
        const char* text;
        const char* message;  // empty: accepted
    } cases[] = {
        {"Deflection\tResistance\n0\t0\n0.005\t12\n0.02\t30\n", ""},
        {"0;0\n0.005;12\n", ""},
        {"0\t0\nabc\t3\n", "Row 2, Deflection, y: 'abc' is not a number"},
        {"0\t0\t1\n", "Row 1: expected 2 columns, found 3."},
        {"0\t0\n0.01\n", "Row 2: expected 2 columns, found 1."},
        {"0\t0\n0.01\tinf\n", "Row 2, Soil resistance, p: a finite number is required"},
        {"0\t0\n0.01\t-4\n", "Row 2 contains an invalid value."},
        {"   \n", "Clipboard is empty."},
    };
    const Value before = pairs({{0.0, 0.0}, {0.01, 5.0}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        AnsweringHostScope host;
        SoilMaterialDialog d(project_of("SI"), material("user_py", {{"points", before}}));
        QSignalSpy refreshed(&d, &SoilMaterialDialog::preview_refreshed);
        // Passes the text in directly, so these cases do not depend on the clipboard; the key
        // shortcut has its own test.
        d.paste_points(QString::fromUtf8(c.text));
        if (*c.message == '\0') {
            EXPECT_TRUE(host->requests.empty());
            // One refresh for the whole paste, not one for each row or cell filled in.
            EXPECT_EQ(refreshed.count(), 1);
            EXPECT_NE(d.result_material().params.at("points"), before);
        } else {
            ASSERT_EQ(host->requests.size(), 1u);
            EXPECT_EQ(host->requests[0].title, "User-input p-y curves");
            EXPECT_EQ(host->requests[0].text.toStdString(), c.message);
            // A refused paste changes nothing, even where its first row was good: both the stored
            // points and the rows on screen are those from before.
            EXPECT_EQ(d.result_material().params.at("points"), before);
            EXPECT_EQ(d.user_table()->table()->rowCount(), 2);
        }
    }
}

TEST(SoilMaterialParams, CtrlVOnTheTablePastesTheClipboard) {
    SoilMaterialDialog d(project_of("SI"), material("user_py"));
    d.show();
    // The window must be on screen before the table can take the focus and the shortcut.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QApplication::clipboard()->setText(QStringLiteral("0\t0\n0.01\t8\n"));
    d.user_table()->table()->setFocus();
    QTest::keyClick(d.user_table()->table(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(d.result_material().params.at("points"), pairs({{0.0, 0.0}, {0.01, 8.0}}));
}

TEST(SoilMaterialParams, ANumericPlasticityIndexOpensAsItsChoice) {
    // This material holds its plasticity index as a number, while the form offers a choice of
    // classes. 35 lies above 30 and so opens as "gt30".
    SoilMaterialDialog d(project_of("SI"), material("iso_clay", {{"cu", Value(30.0)}, {"PI", Value(35)}}));
    auto* choice = qobject_cast<QComboBox*>(d.form()->widget("pi_class"));
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->currentData().toString(), "gt30");
    // The number is gone as soon as the dialog opens, so the material does not carry both a number
    // and a class that could later disagree.
    EXPECT_FALSE(d.result_material().params.contains("PI"));
}

TEST(SoilMaterialParams, KeystrokesWaitForThePauseAndAFinishedEditRefreshesAtOnce) {
    SoilMaterialDialog d(project_of("SI"), material("soft_clay", {{"cu", Value(20.0)}}));
    QSignalSpy refreshed(&d, &SoilMaterialDialog::preview_refreshed);
    auto* cu = qobject_cast<QLineEdit*>(d.form()->widget("cu"));
    cu->selectAll();
    QTest::keyClicks(cu, QStringLiteral("31.25"));
    // Five keystrokes and no refresh yet: a half typed "3" or "31." is not drawn on its way to
    // 31.25.
    EXPECT_EQ(refreshed.count(), 0);
    EXPECT_TRUE(refreshed.wait(static_cast<int>(kelvara::testing::HANG_BOUND.count())));
    // Nothing is left to refresh it again before the edit is finished.
    EXPECT_FALSE(d.preview_timer()->isActive());
    // Gives a refresh still in the queue the chance to run, so the count below is final for the
    // pause.
    QCoreApplication::processEvents();
    EXPECT_EQ(refreshed.count(), 1);
    QTest::keyClick(cu, Qt::Key_Return);
    // Return draws again although the text is the same as after the pause, just as for the unit
    // weight field.
    EXPECT_EQ(refreshed.count(), 2);
    // The preview takes its parameters from what the form now says, so the typed 31.25 is used and
    // not the 20 the dialog opened with.
    EXPECT_EQ(d.preview_parameters().at("cu"), Value(31.25));
}

}  // namespace
}  // namespace kelvara::ui::dialogs::soil_material
