// The refusal line of the dialogs that refuse a typed value, the curve table
// and the soil material dialog: the form kit's one line, shown with the
// refusal in the palette's error colour and named by its text for a screen
// reader. (The off-screen platform has no accessibility of its own: the
// alert the line raises goes nowhere there and cannot be heard.)
#include <functional>
#include <memory>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QColor>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "drawing/common/palette.h"
#include "panels_test_support.h"
#include "soil_material_test_support.h"
#include "ui/dialogs/input_data/curve_table_dialog.h"
#include "ui/dialogs/input_data/table_rows.h"
#include "ui/dialogs/soil_material/soil_material_dialog.h"
#include "ui/form_kit/data_table.h"
#include "ui/form_kit/field_form.h"

namespace kelvara::ui {
namespace {

// A failed ASSERT returns from this helper only, not from the test that called it. The wait is
// needed because window activation arrives through the event loop.
void show_active(QWidget& w) {
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

// The 2.0 in the first row's second column is the value the refusal later quotes as kept.
std::unique_ptr<QDialog> curve_table() {
    form_kit::Column depth;
    depth.header = "Depth";
    depth.attr = "x";
    form_kit::Column friction;
    friction.header = "Unit Side Friction";
    friction.attr = "y";
    return std::make_unique<dialogs::input_data::CurveTableDialog>(
        QStringLiteral("Unit Side Friction"), std::vector<form_kit::Column>{depth, friction},
        dialogs::input_data::table_rows<core::CurvePoint>({{1.0, 2.0}, {3.0, 4.0}}, [] { return core::CurvePoint{}; }),
        "SI");
}

// The starting friction angle of 35 lies inside the accepted 0 to 60, so the refusal comes from
// the typed 75 alone.
std::unique_ptr<QDialog> soil_material() {
    using namespace dialogs::soil_material::test;
    return std::make_unique<dialogs::soil_material::SoilMaterialDialog>(
        project_of("SI"), material("sand_reese", {{"phi", Value(35.0)}}));
}

// The second cast is unchecked, so a dialog that is not a curve table must be a soil material
// dialog.
QLabel* refusal_line_of(QDialog& d) {
    if (auto* table = qobject_cast<dialogs::input_data::CurveTableDialog*>(&d)) return table->refusal_line();
    return static_cast<dialogs::soil_material::SoilMaterialDialog&>(d).refusal_line();
}

// Cell (0, 1) counts from zero, while the message counts from one and names the column: "Row 1,
// Unit Side Friction".
void refuse_a_cell(QDialog& d) {
    auto& table = static_cast<dialogs::input_data::CurveTableDialog&>(d);
    panels::test::type_into_cell(table.table()->table(), 0, 1, QStringLiteral("abc"));
}

// Here the refusal is checked after pressing OK, and its text opens with "Not saved"; the table's
// refusal follows from the cell edit alone.
void refuse_a_field(QDialog& d) {
    auto& dialog = static_cast<dialogs::soil_material::SoilMaterialDialog&>(d);
    dialogs::soil_material::test::type_into(qobject_cast<QLineEdit*>(dialog.form()->widget("phi")),
                                            QStringLiteral("75"));
    QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

TEST(FormKitRefusalLine, BothDialogsSayARefusalOnTheKitsLine) {
    // Each case pairs a dialog with its own way of provoking a refusal. The casts in the refuse
    // functions rely on that pairing, so a row must not mix them.
    const struct {
        const char* dialog;
        std::function<std::unique_ptr<QDialog>()> make;
        std::function<void(QDialog&)> refuse;
        QString said;
    } cases[] = {
        {"curve table", curve_table, refuse_a_cell,
         QString::fromUtf8("Row 1, Unit Side Friction: “abc” was not accepted (Enter a valid number); the row "
                           "keeps 2.")},
        {"soil material", soil_material, refuse_a_field,
         QString::fromUtf8("Not saved. Friction angle, φ′: Enter between 0 and 60. Current value: 75.")},
    };
    const QColor error(QString::fromStdString(drawing::common::light_palette().at("error")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        // Declared before the dialog, the host scope is destroyed after it and so covers the
        // dialog's whole life.
        dialogs::soil_material::test::AnsweringHostScope host;
        const std::unique_ptr<QDialog> d = c.make();
        show_active(*d);
        QLabel* line = refusal_line_of(*d);
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(line->inherits("kelvara::ui::form_kit::RefusalLine"));
        // isHidden asks about the line's own state and not whether its window is on screen, so the
        // line must start out hidden by itself.
        EXPECT_TRUE(line->isHidden());

        c.refuse(*d);
        EXPECT_FALSE(line->isHidden());
        EXPECT_EQ(line->text(), c.said);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(line);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->text(QAccessible::Name), c.said);
        // Style and palette may be applied only when a widget is polished, so this makes sure the
        // colour read next is final. Asking through foregroundRole checks the role the label
        // paints its text with.
        line->ensurePolished();
        EXPECT_EQ(line->palette().color(line->foregroundRole()), error);
    }
}

}  // namespace
}  // namespace kelvara::ui
