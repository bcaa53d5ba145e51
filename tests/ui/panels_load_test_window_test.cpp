// The Load Test step in the window, by clicks and typing alone: two levels
// typed, a moment profile entered in its editor, the levels written to a
// load-test data file named in the file dialog; the saved project and the
// written file hold what was typed, and the step's picture goes to the
// build's screens folder.
#include <QCheckBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "canvas_test_support.h"
#include "core/batch/batch.h"
#include "core/load_test_file/ltdata.h"
#include "panels_test_support.h"
#include "support/temp_dir.h"
#include "ui/common/dialogs.h"
#include "ui/dialogs/input_data/curve_table_dialog.h"
#include "ui/form_kit/data_table.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/step_popup.h"
#include "ui/panels/load_test/load_test_panel.h"

namespace kelvara::ui::main_window {
namespace {

using panels::test::settle;
using panels::test::type_into_cell;

// Gives null both for a cell with no widget and for a widget that is not a QPushButton, so the
// caller checks the result before clicking it.
QPushButton* cell_button(form_kit::DataTable& t, int row, int col) {
    return qobject_cast<QPushButton*>(t.table()->cellWidget(row, col));
}

// Follows one set of typed values through two outputs: the Save button writes the data file while
// the popup is still open, then accepting the popup and saving puts the same values in the
// project. Both files are read back from disk at the end.
TEST(LoadTestEndToEnd, TypedLevelsAndAProfileReachTheSavedProjectAndTheWrittenFile) {
    core::Project start = panels::test::example("layered_sand_clay.kelv");
    start.options.use_load_test_data = true;
    // Starts with an empty load test so that the two points found later can only come from the
    // typing.
    start.load_test = core::LoadTest{};
    const kelvara::testing::TempDir dir;
    const QString project_path = QString::fromStdString((dir / "loadtest.kelv").string());
    const std::string data_path = (dir / "measured.LTData").string();

    panels::test::ScriptedDialogs dialogs;
    // Plays the user for each dialog the window opens; the returned value stands for the dialog's
    // result.
    dialogs.on_dialog = [&](QDialog& d) -> int {
        if (auto* files = qobject_cast<QFileDialog*>(&d)) {
            // The name is given without its extension, while data_path ends in .LTData, so the
            // later checks also need the extension to be added on saving.
            files->selectFile(QString::fromStdString((dir / "measured").string()));
            return QDialog::Accepted;
        }
        if (auto* curve = qobject_cast<dialogs::input_data::CurveTableDialog*>(&d)) {
            // Key presses go to the focused widget of an active window, so the editor has to be
            // shown and active before any typing.
            curve->show();
            QApplication::setActiveWindow(curve);
            EXPECT_TRUE(QTest::qWaitForWindowActive(curve));
            form_kit::DataTable& t = *curve->table();
            QTest::mouseClick(t.action_button(QStringLiteral("Add Row")), Qt::LeftButton);
            QTest::mouseClick(t.action_button(QStringLiteral("Add Row")), Qt::LeftButton);
            // Row 0 is left as added and is expected back as {0, 0}; only row 1 is filled, with a
            // decimal comma in the second value, so -14,75 must be read as -14.75.
            type_into_cell(t.table(), 1, 0, QStringLiteral("2.5"));
            type_into_cell(t.table(), 1, 1, QStringLiteral("-14,75"));
            curve->hide();
        }
        // The curve editor also ends here after its typing, so its profile has to reach the load
        // test without an accepted result.
        return QDialog::Rejected;
    };
    const common::ScopedDialogHost scoped(dialogs);
    MainWindow win;
    win.document().replace(start);
    win.refresh_all_from_project();

    win.step_popups().set_active(Step::load_test);
    auto* popup = dynamic_cast<StepPanelPopup*>(win.step_popups().popup(Step::load_test));
    ASSERT_NE(popup, nullptr);
    popup->activateWindow();
    QApplication::setActiveWindow(popup);
    settle();
    auto& panel = dynamic_cast<panels::LoadTestPanel&>(win.panel(Step::load_test));
    form_kit::DataTable& table = *panel.table();

    QTest::mouseClick(table.action_button(QStringLiteral("Add Row")), Qt::LeftButton);
    QTest::mouseClick(table.action_button(QStringLiteral("Add Row")), Qt::LeftButton);
    settle();
    // Column 0 ends up in a point's y and column 1 in its x: this row is read back as x 50, y
    // 0.004.
    type_into_cell(table.table(), 0, 0, QStringLiteral("0.004"));
    type_into_cell(table.table(), 0, 1, QStringLiteral("50"));
    type_into_cell(table.table(), 1, 0, QStringLiteral("0,0125"));
    type_into_cell(table.table(), 1, 1, QStringLiteral("120"));
    QTest::mouseClick(panel.bending_check(), Qt::LeftButton);
    QTest::mouseClick(panel.shown_check(), Qt::LeftButton);
    settle();
    ASSERT_FALSE(table.table()->isColumnHidden(panels::LoadTestPanel::MOMENT_COLUMN));
    // Rows count from 0 but the caption counts from 1, so row 1 reads "2:".
    QPushButton* profile = cell_button(table, 1, panels::LoadTestPanel::MOMENT_COLUMN);
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->text(), QStringLiteral("2: Bending Moment vs. Depth Data"));
    QTest::mouseClick(profile, Qt::LeftButton);
    settle();
    QTest::mouseClick(panel.save_button(), Qt::LeftButton);
    settle();
    EXPECT_EQ(dialogs.asked(), "");
    EXPECT_EQ(panel.info_label()->text().toStdString(),
              "2 load level(s). Values are entered in the project units (m, kN, kN\u00B7m); profile depths are "
              "measured below the pile head (m). Last file: " + data_path);

    // A fixed size keeps the caption width check and the picture independent of the popup's
    // default size.
    popup->resize(780, 600);
    settle();
    EXPECT_GE(profile->width(), profile->sizeHint().width()) << "the caption is not cut off";
    EXPECT_TRUE(drawing::canvas::test::saved_and_drawn(popup->grab().toImage(), QStringLiteral("panel_loadtest_si")));
    ASSERT_TRUE(popup->accept_edits()) << dialogs.asked();
    settle();

    ASSERT_TRUE(win.file_actions().save(project_path));
    EXPECT_EQ(dialogs.asked(), "");
    // Loading from disk checks what was written, not what the window still holds in memory.
    const core::Project saved = core::batch::load_project(project_path.toStdString());
    const core::LoadTest& lt = saved.load_test;
    ASSERT_EQ(lt.points.size(), 2u);
    EXPECT_EQ(lt.points[0].x, 50.0);
    EXPECT_EQ(lt.points[0].y, 0.004);
    EXPECT_EQ(lt.points[1].x, 120.0);
    EXPECT_EQ(lt.points[1].y, 0.0125);
    EXPECT_TRUE(lt.points[0].moment.empty());
    EXPECT_EQ(lt.points[1].moment, (std::vector<core::CurvePoint>{{0.0, 0.0}, {2.5, -14.75}}));
    EXPECT_TRUE(lt.has_bending);
    EXPECT_FALSE(lt.has_deflection);
    EXPECT_TRUE(lt.enabled);
    EXPECT_EQ(lt.file_name, data_path);

    // Compared with the saved project's points rather than with typed numbers, so the two files
    // must agree on every level.
    const auto [levels, units] = core::load_test_file::read_input(data_path, "SI");
    EXPECT_EQ(units, "SI");
    EXPECT_EQ(levels, lt.points);
}

}  // namespace
}  // namespace kelvara::ui::main_window
