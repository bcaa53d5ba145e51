// The soft-clay example built from a blank project in the window alone, by
// clicks and typing: the title, the solver tolerance in the options
// dialog, the pile section in the section editor, the soil material in its
// dialog, the layer, the water table, the assignment and the pile-head
// loads; saved, the file holds the example and runs to its results.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "core/base/numtext.h"
#include "core/batch/batch.h"
#include "core/project/same_saved.h"
#include "core/runs/runs.h"
#include "core/sections/registry.h"
#include "options_dialog_support.h"
#include "panels_test_support.h"
#include "section_editor_test_support.h"
#include "soil_material_test_support.h"
#include "support/temp_dir.h"
#include "ui/common/numeric_line_edit.h"
#include "ui/dialogs/section_editor/section_editor_dialog.h"
#include "ui/dialogs/soil_material/soil_material_dialog.h"
#include "ui/form_kit/data_table.h"
#include "ui/form_kit/field_form.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/step_popup.h"
#include "ui/main_window/tool_launchers.h"
#include "ui/panels/assign/assign_panel.h"
#include "ui/panels/geometry/geometry_panel.h"
#include "ui/panels/loading/loading_panel.h"
#include "ui/panels/project_info/project_info_panel.h"
#include "ui/panels/sections/sections_panel.h"
#include "ui/panels/soil_params/soil_params_panel.h"

namespace kelvara::ui::main_window {
namespace {

using dialogs::section_editor::SectionEditorDialog;
using dialogs::soil_material::SoilMaterialDialog;
using panels::test::settle;

QString number(double v) { return QString::number(v, 'g', 17); }

void activate(QWidget* w) {
    w->activateWindow();
    QApplication::setActiveWindow(w);
    settle();
}

// Opens the step's pop-up and makes it the active window.
void open_step(MainWindow& win, Step step) {
    win.step_popups().set_active(step);
    QWidget* popup = win.step_popups().popup(step);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->isVisible());
    activate(popup);
}

// OK of the step's pop-up, as the user presses it.
void press_ok(MainWindow& win, Step step) {
    auto* popup = dynamic_cast<StepPanelPopup*>(win.step_popups().popup(step));
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->accept_edits());
    settle();
}

void click(QWidget* w) {
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isEnabled());
    QTest::mouseClick(w, Qt::LeftButton);
    settle();
}

// A click on the first cell of a table's row, which makes it the current row.
void click_row(QTableWidget* t, int row) {
    ASSERT_NE(t->item(row, 0), nullptr);
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(t->item(row, 0)).center());
    settle();
}

// Steps a drop-down from the keyboard: up to its first item, then down to index.
void key_to(QComboBox* box, int index) {
    ASSERT_NE(box, nullptr);
    box->setFocus();
    for (int k = 0; k < box->count(); ++k) QTest::keyClick(box, Qt::Key_Up);
    for (int k = 0; k < index; ++k) QTest::keyClick(box, Qt::Key_Down);
    settle();
    ASSERT_EQ(box->currentIndex(), index);
}

int press_dialog_ok(QDialog& d) {
    QTest::mouseClick(d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    return d.result();
}

// The example's one section, a steel pipe, typed into the editor.
int fill_section(SectionEditorDialog& d, const core::Section& s) {
    namespace ed = dialogs::section_editor::test_support;
    d.show();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
    ed::choose(d, d.type_combo(), QString::fromStdString(s.type_key));
    ed::type_into(d, d.name_edit(), QString::fromStdString(s.name));
    for (const char* key : {"length", "diameter", "wall_thickness", "fy", "Es"})
        ed::type_into(d, d.field(key), number(s.params.at(key).as_real()));
    auto* caltrans = d.option_box("caltrans_eq");
    EXPECT_NE(caltrans, nullptr);
    if (caltrans != nullptr && caltrans->isChecked() != s.params.at("caltrans_eq").as_bool()) {
        ed::open_tab_of(d, caltrans);
        QTest::mouseClick(caltrans, Qt::LeftButton, {}, QPoint(8, caltrans->height() / 2));
    }
    return press_dialog_ok(d);
}

// The example's soil material typed into the soil dialog.
int fill_soil(SoilMaterialDialog& d, const core::SoilMaterial& m) {
    namespace so = dialogs::soil_material::test;
    d.show();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
    EXPECT_EQ(d.model_combo()->currentData().toString().toStdString(), m.model_key);
    so::type_into(d.name_edit(), QString::fromStdString(m.name));
    so::type_into(d.gamma_unsat_edit(), number(m.gamma_unsat));
    so::type_into(d.gamma_sat_edit(), number(m.gamma_sat));
    for (const char* key : {"cu", "eps50"})
        so::type_into(qobject_cast<QLineEdit*>(d.form()->widget(key)), number(m.params.at(key).as_real()));
    return press_dialog_ok(d);
}

// The blank project's solver tolerance is the window's default; the
// example's is typed into the options dialog.
int fill_options(dialogs::options::OptionsDialog& d, const core::ProgramOptions& o) {
    using testing_support::OptionsTest;
    test::show_now(d);
    OptionsTest::type_row(d, "convergence_tol", number(o.convergence_tol));
    OptionsTest::click_ok(d);
    d.hide();
    return d.result();
}

void enter_example(MainWindow& win, panels::test::ScriptedDialogs& dialogs, const core::Project& ex) {
    open_step(win, Step::project);
    auto& info = dynamic_cast<panels::ProjectInfoPanel&>(win.panel(Step::project));
    panels::test::type_into(info.title_edit(), QString::fromStdString(ex.info.title));
    press_ok(win, Step::project);

    dialogs.on_dialog = [&ex](QDialog& d) {
        auto* options = dynamic_cast<dialogs::options::OptionsDialog*>(&d);
        EXPECT_NE(options, nullptr) << "not the options dialog: " << d.windowTitle().toStdString();
        return options ? fill_options(*options, ex.options) : int(QDialog::Rejected);
    };
    open_options_dialog(win);
    settle();

    ASSERT_EQ(ex.sections.size(), 1u);
    dialogs.on_dialog = [&ex](QDialog& d) {
        auto* editor = dynamic_cast<SectionEditorDialog*>(&d);
        EXPECT_NE(editor, nullptr) << "not the section editor: " << d.windowTitle().toStdString();
        return editor ? fill_section(*editor, ex.sections[0]) : int(QDialog::Rejected);
    };
    open_step(win, Step::sections);
    auto& sections = dynamic_cast<panels::SectionsPanel&>(win.panel(Step::sections));
    click_row(sections.table(), 0);
    click(sections.button(panels::EDIT_SECTION));
    press_ok(win, Step::sections);

    ASSERT_EQ(ex.soils.size(), 1u);
    dialogs.on_dialog = [&ex](QDialog& d) {
        auto* soil = dynamic_cast<SoilMaterialDialog*>(&d);
        EXPECT_NE(soil, nullptr) << "not the soil dialog: " << d.windowTitle().toStdString();
        return soil ? fill_soil(*soil, ex.soils[0]) : int(QDialog::Rejected);
    };
    open_step(win, Step::soil_params);
    auto& soils = dynamic_cast<panels::SoilParamsPanel&>(win.panel(Step::soil_params));
    click_row(soils.table(), 0);
    click(soils.button(panels::EDIT_SOIL));
    press_ok(win, Step::soil_params);
    dialogs.on_dialog = nullptr;

    // The blank project's one layer becomes the example's: its bottom depth
    // as a borehole log gives it, and no water table.
    ASSERT_EQ(ex.layers.size(), 1u);
    ASSERT_FALSE(ex.water_table_depth.has_value());
    open_step(win, Step::geometry);
    auto& geo = dynamic_cast<panels::GeometryPanel&>(win.panel(Step::geometry));
    ASSERT_EQ(geo.table()->rowCount(), 1);
    panels::test::type_into_cell(geo.table(), 0, 3, number(ex.layers[0].thickness));
    EXPECT_TRUE(geo.no_water_box()->isChecked());
    press_ok(win, Step::geometry);

    open_step(win, Step::assign);
    auto& assign = dynamic_cast<panels::AssignPanel&>(win.panel(Step::assign));
    // The list holds "not assigned" first, then the materials.
    key_to(assign.material_box(0), static_cast<int>(*ex.layers[0].soil_idx) + 1);
    press_ok(win, Step::assign);

    open_step(win, Step::loading);
    auto& loading = dynamic_cast<panels::loading::LoadingPanel&>(win.panel(Step::loading));
    QTableWidget* head = loading.head_table()->table();
    QPushButton* add = loading.head_table()->action_button(QStringLiteral("Add Row"));
    for (std::size_t i = 0; i < ex.pile_head_loads.size(); ++i) {
        const core::PileHeadLoad& lc = ex.pile_head_loads[i];
        const int row = static_cast<int>(i);
        // The blank project starts with one load case.
        if (row > 0) click(add);
        ASSERT_EQ(head->rowCount(), row + 1);
        key_to(qobject_cast<QComboBox*>(head->cellWidget(row, 0)), static_cast<int>(lc.load_type) - 1);
        panels::test::type_into_cell(head, row, 1, number(lc.v1));
        panels::test::type_into_cell(head, row, 2, number(lc.v2));
        panels::test::type_into_cell(head, row, 3, number(lc.axial));
    }
    press_ok(win, Step::loading);
}

TEST(WindowFromBlank, TheSoftClayExampleEnteredByHandRunsToItsResults) {
    const core::Project example = panels::test::example("soft_clay_pile.kelv");
    const kelvara::testing::TempDir dir;
    const kelvara::testing::ScopedEnv settings("KELVARA_SETTINGS_DIR", dir.str().c_str());
    const QString path = QString::fromStdString((dir / "from_blank.kelv").string());
    panels::test::ScriptedDialogs dialogs;
    const common::ScopedDialogHost scoped(dialogs);

    MainWindow win;
    ASSERT_TRUE(win.file_actions().new_project(QStringLiteral("SI")));
    enter_example(win, dialogs, example);
    EXPECT_EQ(dialogs.dialogs, 3);
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.asked();
    ASSERT_TRUE(win.file_actions().save(path));
    win.step_popups().close_all(true);

    const core::Project saved = core::batch::load_project(path.toStdString());
    EXPECT_EQ(saved.info, example.info);
    EXPECT_EQ(saved.options, example.options);
    EXPECT_EQ(saved.pile_total_length, example.pile_total_length);
    // The editor writes every field of the type; the example's file holds
    // only those it sets, the rest being the type's defaults.
    ASSERT_EQ(saved.sections.size(), example.sections.size());
    const core::Section& made = saved.sections[0];
    const core::Section& want_section = example.sections[0];
    EXPECT_EQ(made.name, want_section.name);
    EXPECT_EQ(made.type_key, want_section.type_key);
    EXPECT_EQ(made.top, want_section.top);
    EXPECT_EQ(made.bottom, want_section.bottom);
    core::Map defaults = core::sections::default_params(want_section.type_key, "SI");
    // With CALTRANS on the editor clears and locks softening; the example's
    // file, silent on it, would take the type's default (on), which the
    // window cannot enter. The results below show it changes nothing here.
    if (want_section.params.at("caltrans_eq").as_bool()) defaults.set("adjust_softening", false);
    for (const auto& [key, value] : made.params) {
        const core::Value* want_value = want_section.params.get(key);
        if (want_value == nullptr) want_value = defaults.get(key);
        if (want_value == nullptr) ADD_FAILURE() << "the editor adds " << key << " = " << core::repr(value);
        else EXPECT_EQ(core::repr(value), core::repr(*want_value)) << key;
    }
    for (const auto& [key, value] : want_section.params)
        EXPECT_TRUE(made.params.contains(key)) << "the editor's section lacks " << key << " = " << core::repr(value);
    EXPECT_EQ(saved.soils, example.soils);
    EXPECT_EQ(saved.layers, example.layers);
    EXPECT_EQ(saved.water_table_depth, example.water_table_depth);
    EXPECT_EQ(saved.pile_head_loads, example.pile_head_loads);
    core::Project rest = saved;
    rest.sections = example.sections;
    EXPECT_TRUE(core::project::same_saved(rest, example)) << "the saved project differs from the example beyond the parts above";

    core::Project reference = example;
    core::Project entered = saved;
    const core::runs::RunAllResult want = core::runs::run_all(reference);
    const core::runs::RunAllResult got = core::runs::run_all(entered);
    ASSERT_FALSE(want.results.empty());
    ASSERT_EQ(got.results.size(), want.results.size());
    for (std::size_t i = 0; i < want.results.size(); ++i) {
        EXPECT_EQ(got.results[i].top_deflection, want.results[i].top_deflection) << "case " << i;
        EXPECT_EQ(got.results[i].max_moment, want.results[i].max_moment) << "case " << i;
        EXPECT_EQ(got.results[i].max_shear, want.results[i].max_shear) << "case " << i;
        EXPECT_EQ(got.results[i].solve.converged, want.results[i].solve.converged) << "case " << i;
    }
}

}  // namespace
}  // namespace kelvara::ui::main_window
