// A project's soil entered again in the window by clicks and typing alone:
// an example stripped of its layers, water table and assignments, the
// layers added and typed in Geometry, the water table typed, the materials
// chosen in Assign, saved; the saved file runs to the example's results.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "core/batch/batch.h"
#include "core/runs/runs.h"
#include "panels_test_support.h"
#include "support/temp_dir.h"
#include "ui/common/numeric_line_edit.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/step_popup.h"
#include "ui/panels/assign/assign_panel.h"
#include "ui/panels/geometry/geometry_panel.h"

namespace kelvara::ui::main_window {
namespace {

using panels::test::settle;

void activate(QWidget* w) {
    w->activateWindow();
    QApplication::setActiveWindow(w);
    settle();
}

// OK of the step's pop-up, as the user presses it.
void panels_end_to_end_press_ok(MainWindow& win, Step step) {
    auto* popup = dynamic_cast<StepPanelPopup*>(win.step_popups().popup(step));
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->accept_edits());
    settle();
}

void enter_soil(MainWindow& win, const core::Project& example) {
    win.step_popups().set_active(Step::geometry);
    activate(win.step_popups().popup(Step::geometry));
    auto& geo = dynamic_cast<panels::GeometryPanel&>(win.panel(Step::geometry));
    for (std::size_t i = 0; i < example.layers.size(); ++i) {
        QTest::mouseClick(geo.add_button(), Qt::LeftButton);
        settle();
    }
    for (std::size_t i = 0; i < example.layers.size(); ++i) {
        // Bottom depths as a borehole log gives them.
        double bottom = 0.0;
        for (std::size_t k = 0; k <= i; ++k) bottom += example.layers[k].thickness;
        panels::test::type_into_cell(geo.table(), static_cast<int>(i), 3, QString::number(bottom, 'g', 17));
    }
    if (example.water_table_depth) {
        QTest::mouseClick(geo.no_water_box(), Qt::LeftButton);
        panels::test::type_into(geo.water_edit(), QString::number(-*example.water_table_depth, 'g', 17));
    }
    panels_end_to_end_press_ok(win, Step::geometry);

    win.step_popups().set_active(Step::assign);
    activate(win.step_popups().popup(Step::assign));
    auto& assign = dynamic_cast<panels::AssignPanel&>(win.panel(Step::assign));
    for (std::size_t i = 0; i < example.layers.size(); ++i) {
        QComboBox* box = assign.material_box(static_cast<int>(i));
        ASSERT_NE(box, nullptr);
        box->setFocus();
        // From wherever the new layer starts, up to "not assigned", then
        // down to the example's material.
        for (int k = 0; k < box->count(); ++k) QTest::keyClick(box, Qt::Key_Up);
        const int target = example.layers[i].soil_idx ? static_cast<int>(*example.layers[i].soil_idx) + 1 : 0;
        for (int k = 0; k < target; ++k) QTest::keyClick(box, Qt::Key_Down);
        settle();
    }
    panels_end_to_end_press_ok(win, Step::assign);
}

TEST(PanelsEndToEnd, SoilEnteredByHandRunsToTheExamplesResults) {
    for (const char* name : {"soft_clay_pile.kelv", "layered_sand_clay.kelv"}) {
        const core::Project original = panels::test::example(name);
        core::Project stripped = original;
        stripped.layers.clear();
        stripped.water_table_depth.reset();
        const kelvara::testing::TempDir dir;
        const QString stripped_path = QString::fromStdString((dir / "stripped.kelv").string());
        const QString saved_path = QString::fromStdString((dir / "entered.kelv").string());

        MainWindow win;
        win.document().replace(stripped);
        win.refresh_all_from_project();
        enter_soil(win, original);
        ASSERT_TRUE(win.file_actions().save(saved_path)) << name;

        core::Project entered = core::batch::load_project(saved_path.toStdString());
        ASSERT_EQ(entered.layers.size(), original.layers.size()) << name;
        for (std::size_t i = 0; i < original.layers.size(); ++i) {
            EXPECT_DOUBLE_EQ(entered.layers[i].thickness, original.layers[i].thickness) << name << " layer " << i;
            EXPECT_EQ(entered.layers[i].soil_idx, original.layers[i].soil_idx) << name << " layer " << i;
        }
        EXPECT_EQ(entered.water_table_depth.has_value(), original.water_table_depth.has_value()) << name;
        core::Project reference = original;
        const core::runs::RunAllResult want = core::runs::run_all(reference);
        const core::runs::RunAllResult got = core::runs::run_all(entered);
        ASSERT_EQ(got.results.size(), want.results.size()) << name;
        ASSERT_FALSE(want.results.empty());
        for (std::size_t i = 0; i < want.results.size(); ++i) {
            EXPECT_DOUBLE_EQ(got.results[i].top_deflection, want.results[i].top_deflection) << name << " case " << i;
            EXPECT_DOUBLE_EQ(got.results[i].max_moment, want.results[i].max_moment) << name << " case " << i;
            EXPECT_DOUBLE_EQ(got.results[i].max_shear, want.results[i].max_shear) << name << " case " << i;
        }
        win.step_popups().close_all(true);
    }
}

// The water table refused in the real window: the status line and the
// refusal of OK say what to enter, and once the value is corrected and OK
// pressed, no message about the error is left behind.
TEST(PanelsEndToEnd, AWaterTableRefusalLeavesNoMessageOnceCorrected) {
    panels::test::ScriptedDialogs dialogs;
    const common::ScopedDialogHost scoped(dialogs);
    MainWindow win;
    win.document().replace(panels::test::example("soft_clay_pile.kelv"));
    win.document().project_for_change().water_table_depth.reset();
    win.refresh_all_from_project();
    win.step_popups().set_active(Step::geometry);
    auto* popup = dynamic_cast<StepPanelPopup*>(win.step_popups().popup(Step::geometry));
    ASSERT_NE(popup, nullptr);
    activate(popup);
    auto& geo = dynamic_cast<panels::GeometryPanel&>(win.panel(Step::geometry));
    QTest::mouseClick(geo.no_water_box(), Qt::LeftButton);
    settle();
    QLabel* status = win.frame().status_message;
    // Return in the field presses the pop-up's OK as well, which refuses.
    panels::test::type_into(geo.water_edit(), QStringLiteral("3"));
    settle();
    EXPECT_EQ(status->text(), QString::fromLatin1(panels::WATER_REFUSED));
    EXPECT_FALSE(popup->accept_edits());
    EXPECT_TRUE(popup->isVisible());
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.messages.back().text, QStringLiteral("Enter an elevation between -1000000 and 0 (negative below "
                                                           "the soil top, the ground surface). Current value: 3"));
    const std::size_t refusals = dialogs.messages.size();
    panels::test::type_into(geo.water_edit(), QStringLiteral("-3"));
    panels_end_to_end_press_ok(win, Step::geometry);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(win.document().project().water_table_depth, std::optional<double>(3.0));
    EXPECT_NE(status->text(), QString::fromLatin1(panels::WATER_REFUSED));
    EXPECT_EQ(dialogs.messages.size(), refusals) << dialogs.asked();
    win.step_popups().close_all(true);
}

}  // namespace
}  // namespace kelvara::ui::main_window
