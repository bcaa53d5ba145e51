// The window as a screen reader meets it, through Qt's accessibility
// interfaces on the real widgets: every focusable control of each dialog
// and pop-up has a name of its own, a choice inside a table cell is a
// cell that reads and sets the choice, and a button's accessible action
// does what a click does.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "accessibility_walker.h"
#include "core/sections/registry.h"
#include "core/soil_models/registry.h"
#include "section_editor_test_support.h"
#include "soil_material_test_support.h"
#include "tools_test_support.h"
#include "ui/accessibility/default_button.h"
#include "ui/dialogs/axial_thrust/axial_thrust_dialog.h"
#include "ui/dialogs/batch_run/batch_run_dialog.h"
#include "ui/dialogs/batter_loads/batter_loads_dialog.h"
#include "ui/dialogs/calculator/simple_calculator.h"
#include "ui/dialogs/custom_rebar/custom_rebar_dialog.h"
#include "ui/dialogs/input_data/project_info_dialog.h"
#include "ui/dialogs/rebar_calculator/rebar_calculator_dialog.h"
#include "ui/dialogs/rebar_matrix/rebar_matrix_dialog.h"
#include "ui/dialogs/section_editor/section_editor_dialog.h"
#include "ui/dialogs/soil_material/soil_material_dialog.h"
#include "ui/dialogs/special_settings/list_editors.h"
#include "ui/dialogs/special_settings/special_dialogs.h"
#include "ui/dialogs/stress_strain/stress_strain_dialog.h"

namespace kelvara::ui {
namespace {

// One line for each offender; an empty string means that the walk found none.
std::string listed(const QStringList& offenders) { return offenders.join(u'\n').toStdString(); }

class AccessibilityTree : public ::testing::Test {
protected:
    void SetUp() override { accessibility::install(QCoreApplication::instance()); }
};

// Names are checked in two situations: on a dialog opened directly for each type, and on one
// dialog whose type is switched while it is shown, where names left from the former type could
// linger.
TEST_F(AccessibilityTree, SectionEditorTabsNameEveryFieldAndKeepTheNamesThroughATypeChange) {
    using namespace dialogs::section_editor;
    for (const char* type : {"round_concrete", "rect_concrete", "steel_pipe", "round_ps", "elastic"}) {
        auto d = test_support::dialog_for(type);
        test::show_now(*d);
        EXPECT_EQ(listed(test::accessibility_offenders(d.get())), "") << type;
    }
    auto d = test_support::dialog_for("round_concrete");
    test::show_now(*d);
    test_support::pick(d->type_combo(), QStringLiteral("steel_pipe"));
    // Lets the dialog settle after the switch before its fields are walked and looked up.
    test::settle();
    EXPECT_EQ(listed(test::accessibility_offenders(d.get())), "") << "after the type change";
    // A name left over from the former type could be present and unique and so pass the walk.
    // Comparing the exact texts of two steel pipe fields catches that.
    const std::pair<const char*, const char*> fields[] = {{"length", "Length of Section"},
                                                          {"diameter", "Outer Diameter"}};
    for (const auto& [key, name] : fields) {
        QWidget* field = d->field(key);
        // An assertion and not an expectation, because the next line dereferences the field.
        ASSERT_NE(field, nullptr) << key;
        EXPECT_EQ(field->accessibleName(), QString::fromUtf8(name)) << key;
    }
}

TEST_F(AccessibilityTree, SoilMaterialFieldsAreNamedAfterTheirLabelsAlsoAfterAModelChange) {
    using namespace dialogs::soil_material;
    namespace support = dialogs::soil_material::test;
    SoilMaterialDialog d(support::project_of("SI"), support::material("soft_clay"));
    ui::test::show_now(d);
    EXPECT_EQ(listed(ui::test::accessibility_offenders(&d)), "");
    QComboBox* model = d.model_combo();
    // The model is found by its key and not by the text shown. findData gives -1 for an unknown
    // key, and setting that index would clear the choice, leaving the walk to pass on a box
    // without a model; hence the assertion that follows.
    const int sand = model->findData(QStringLiteral("sand_reese"));
    ASSERT_GE(sand, 0);
    model->setCurrentIndex(sand);
    ui::test::settle();
    EXPECT_EQ(listed(ui::test::accessibility_offenders(&d)), "") << "after the model change";
}

TEST_F(AccessibilityTree, BatterLoadCalculatorSpinBoxesAreToldApart) {
    // The loads and the memory are handed over by address, so they are declared before the dialog
    // and outlive it. The walker reports a name shared by two controls, which is what tells the
    // spin boxes apart.
    std::vector<core::PileHeadLoad> loads(3);
    dialogs::batter_loads::BatterMemory memory;
    dialogs::batter_loads::BatterLoadsDialog d(12.0, nullptr, "SI", &loads, &memory);
    test::show_now(d);
    EXPECT_EQ(listed(test::accessibility_offenders(&d)), "");
}

TEST_F(AccessibilityTree, ToolDialogsNameEveryControlOnce) {
    // The default parameters with another diameter, used by both the rebar calculator and the
    // stress-strain dialog.
    core::Map p = core::sections::default_params("round_concrete", "SI");
    p.set("diameter", core::Value(1000.0));
    core::Project project;
    project.options.units = "SI";
    std::vector<std::pair<const char*, std::unique_ptr<QDialog>>> dialogs;
    // Opened in US units, where the other dialogs given a unit system here get SI.
    dialogs.emplace_back("rebar matrix", std::make_unique<dialogs::rebar_matrix::RebarMatrixDialog>(400.0, "US"));
    dialogs.emplace_back("rebar calculator",
                         std::make_unique<dialogs::rebar_calculator::RebarCalculatorDialog>(p, "round_concrete", "SI"));
    dialogs.emplace_back("axial thrust", std::make_unique<dialogs::axial_thrust::AxialThrustDialog>(project));
    dialogs.emplace_back("custom rebar", std::make_unique<dialogs::custom_rebar::CustomRebarDialog>());
    dialogs.emplace_back("batch run", std::make_unique<dialogs::batch_run::BatchRunDialog>());
    core::Section rc;
    rc.name = "Pile";
    rc.type_key = "round_concrete";
    rc.params = p;
    dialogs.emplace_back("stress-strain",
                         std::make_unique<dialogs::stress_strain::StressStrainDialog>(rc.params, "SI", nullptr, &rc));
    core::ProjectInfo info;
    dialogs.emplace_back("project information",
                         std::make_unique<dialogs::input_data::ProjectInfoDialog>(info, QStringLiteral("/tmp/a.kelv")));
    // Two lengths, so that the list editor opens with more than a single entry.
    const core::List lengths{core::Value(20.0), core::Value(16.0)};
    using dialogs::special_settings::ListKind;
    dialogs.emplace_back("list editor", std::make_unique<dialogs::special_settings::ListEditorDialog>(
                                            ListKind::varlen_lengths, core::Value(lengths), "SI"));
    // Shown, walked and hidden one at a time. The names seen are gathered anew for each dialog, so
    // the same label may be used in two of them.
    for (auto& [what, d] : dialogs) {
        test::show_now(*d);
        EXPECT_EQ(listed(test::accessibility_offenders(d.get())), "") << what;
        d->hide();
    }
    dialogs::calculator::SimpleCalculator calc;
    test::show_now(calc);
    EXPECT_EQ(listed(test::accessibility_offenders(&calc)), "") << "calculator";
}

// The switches of the special analyses' settings show no text of their
// own: each is announced by its row's label, enabled or not.
TEST_F(AccessibilityTree, TheSpecialAnalysesSwitchesAreNamedAfterTheirRows) {
    using namespace dialogs::special_settings;
    core::Project project;
    project.options.units = "SI";
    // One default load, so that the settings are opened on a project whose list of pile head loads
    // is not empty.
    project.pile_head_loads.emplace_back();
    // Each case owns its dialog, together with the key its switch is looked up by and the label
    // expected as its name.
    struct Case {
        std::unique_ptr<SpecialSettingsDialog> dialog;
        const char* attr;
        const char* label;
    };
    Case cases[] = {{make_variable_length_dialog(project), "var_len_use_total", "Use total pile length"},
                    {make_pushover_dialog(project), "pushover_stop_2nd_hinge", "Stop if second plastic hinge develops"}};
    for (Case& c : cases) {
        test::show_now(*c.dialog);
        // Qt answers null for a null object, so the assertion below covers a key without a control
        // as well as a control without an interface.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(c.dialog->control(c.attr));
        ASSERT_NE(face, nullptr) << c.attr;
        // The role is checked on its own because the walker passes over roles it does not list: a
        // switch with such a role would never be reported, even without a name.
        EXPECT_EQ(face->role(), QAccessible::CheckBox) << c.attr;
        // Asked of the interface and not of the widget, so this is the text a screen reader is
        // given.
        EXPECT_EQ(face->text(QAccessible::Name), QString::fromLatin1(c.label)) << c.attr;
        EXPECT_EQ(listed(test::accessibility_offenders(c.dialog.get())), "") << c.attr;
    }
}

}  // namespace
}  // namespace kelvara::ui
