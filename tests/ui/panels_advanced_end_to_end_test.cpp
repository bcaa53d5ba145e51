// The advanced steps in the window, by clicks and typing alone: slope and
// batter angles with a separate left angle, a p-y modifier row, an
// elevation shift applied; saved, and the saved file holds what was typed.
#include <QCheckBox>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "core/batch/batch.h"
#include "panels_test_support.h"
#include "support/temp_dir.h"
#include "ui/common/dialogs.h"
#include "ui/common/numeric_line_edit.h"
#include "ui/form_kit/data_table.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/step_popup.h"
#include "ui/panels/modifiers/modifiers_panel.h"
#include "ui/panels/output_depths/output_depths_panel.h"
#include "ui/panels/slope/slope_panel.h"

namespace kelvara::ui::main_window {
namespace {

using panels::test::settle;

// The failed ASSERT_NE returns from this helper only, so the calling test goes on after the
// recorded failure. The pop-up is made the active window because Qt gives keyboard focus only
// inside an active window, and the typing and the Tab key in type_and_leave depend on that focus.
void open_step(MainWindow& win, Step step) {
    win.step_popups().set_active(step);
    QWidget* popup = win.step_popups().popup(step);
    ASSERT_NE(popup, nullptr);
    popup->activateWindow();
    QApplication::setActiveWindow(popup);
    settle();
}

// Types into a field and leaves it with Tab, as a user moving on does
// (Return would press the pop-up's OK).
void type_and_leave(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Tab);
    settle();
}

// Accepts the pop-up through accept_edits() rather than a click on its button. The dialogs asked
// so far are printed on failure, since a refused accept may have raised one. The cast gives null
// for a pop-up of another type, which the first check catches.
void press_ok(MainWindow& win, Step step, const panels::test::ScriptedDialogs& dialogs) {
    auto* popup = dynamic_cast<StepPanelPopup*>(win.step_popups().popup(step));
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->accept_edits()) << dialogs.asked();
    settle();
}

TEST(AdvancedPanelsEndToEnd, TypedAnglesModifiersAndAShiftReachTheSavedFile) {
    core::Project start = panels::test::example("layered_sand_clay.kelv");
    start.options.incl_batter_slope = true;
    start.options.use_py_modifiers = true;
    // With the shift of 2.5 applied below, this head height of 1.0 becomes 1.0 - 2.5 = -1.5 in the
    // saved file.
    start.pile_head_above_ground = 1.0;
    // Starts with no rows, so the row added by the button is row 0 and the saved list has exactly
    // one entry.
    start.py_modifiers.clear();
    const kelvara::testing::TempDir dir;
    const QString path = QString::fromStdString((dir / "advanced.kelv").string());

    panels::test::ScriptedDialogs dialogs;
    // The scripted dialogs are in place before the window exists, and being declared earlier they
    // also outlive it. A dialog raised at any point is recorded there and can be checked at the
    // end.
    const common::ScopedDialogHost scoped(dialogs);
    MainWindow win;
    win.document().replace(start);
    win.refresh_all_from_project();

    open_step(win, Step::slope);
    auto& slope = dynamic_cast<panels::SlopePanel&>(win.panel(Step::slope));
    // A refused entry must leave the project as it was. The stored angle is read right after the
    // field is left, before the valid 20 replaces the text.
    type_and_leave(slope.slope_edit(), QStringLiteral("75"));
    EXPECT_EQ(win.document().project().ground_slope_angle, 0.0) << "past 60 is refused";
    type_and_leave(slope.slope_edit(), QStringLiteral("20"));
    QTest::mouseClick(slope.left_right_box(), Qt::LeftButton);
    // The decimal comma is deliberate: the text "-12,5" has to arrive in the file as the number
    // -12.5.
    type_and_leave(slope.slope_left_edit(), QStringLiteral("-12,5"));
    // This is the far end of the range on the negative side, and it is accepted: -60 is saved
    // unchanged.
    type_and_leave(slope.batter_edit(), QStringLiteral("-60"));
    // One click turns the direction flag off, so the saved file must hold false for it.
    QTest::mouseClick(slope.direction_box(), Qt::LeftButton);
    press_ok(win, Step::slope, dialogs);

    open_step(win, Step::modifiers);
    auto& mods = dynamic_cast<panels::ModifiersPanel&>(win.panel(Step::modifiers));
    QTest::mouseClick(mods.table()->action_button(QStringLiteral("Add Row")), Qt::LeftButton);
    settle();
    panels::test::type_into_cell(mods.table()->table(), 0, 0, QStringLiteral("3"));
    panels::test::type_into_cell(mods.table()->table(), 0, 1, QStringLiteral("0.7"));
    panels::test::type_into_cell(mods.table()->table(), 0, 2, QStringLiteral("0"));
    // The new row keeps its multiplier of 1.0 when zero is typed into the third column. Reading
    // with at(0) also throws if the button added no row.
    EXPECT_EQ(win.document().project().py_modifiers.at(0).y_mult, 1.0) << "zero is refused";
    panels::test::type_into_cell(mods.table()->table(), 0, 2, QStringLiteral("1.5"));
    press_ok(win, Step::modifiers, dialogs);

    open_step(win, Step::output_depths);
    auto& out = dynamic_cast<panels::OutputDepthsPanel&>(win.panel(Step::output_depths));
    type_and_leave(out.shift_edit(), QStringLiteral("2.5"));
    // Typing the shift is one step and applying it is another. The button moves the 2.5 into the
    // pile head height, which is why the saved shift is back at 0.0.
    QTest::mouseClick(out.shift_button(), Qt::LeftButton);
    settle();
    press_ok(win, Step::output_depths, dialogs);

    ASSERT_TRUE(win.file_actions().save(path));
    // An empty record means that neither the two refused entries nor the accepted steps and the
    // save asked the user anything.
    EXPECT_EQ(dialogs.asked(), "");
    // The checks from here on read the file back from disk instead of the window's own project, so
    // a value that was typed but never written would show up.
    const core::Project saved = core::batch::load_project(path.toStdString());
    EXPECT_EQ(saved.ground_slope_angle, 20.0);
    EXPECT_TRUE(saved.slope_left_enabled);
    EXPECT_EQ(saved.ground_slope_angle_left, -12.5);
    EXPECT_EQ(saved.pile_batter_angle, -60.0);
    EXPECT_FALSE(saved.slope_in_direction_of_loading);
    ASSERT_EQ(saved.py_modifiers.size(), 1u);
    EXPECT_EQ(saved.py_modifiers[0], (core::PyModifier{3.0, 0.7, 1.5}));
    EXPECT_EQ(saved.pile_head_above_ground, -1.5);
    EXPECT_EQ(saved.elevation_shift, 0.0);
    // The shift changes the pile head height alone; the soil layers stay equal to those of the
    // starting project.
    EXPECT_EQ(saved.layers, start.layers);
}

}  // namespace
}  // namespace kelvara::ui::main_window
