// Renders every section tool and Tools dialog, in the application's look
// and in a state that shows what it is for, to PNG files in the build
// folder (screens/tools_*.png), and reads each back.
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <filesystem>
#include <gtest/gtest.h>

#include "core/catalog/custom_rebar.h"
#include "core/sections/registry.h"
#include "tools_test_support.h"
#include "drawing/common/palette.h"
#include "ui/common/stylesheet.h"
#include "ui/dialogs/axial_thrust/axial_thrust_dialog.h"
#include "ui/dialogs/batch_run/batch_run_dialog.h"
#include "ui/dialogs/batter_loads/batter_loads_dialog.h"
#include "ui/dialogs/calculator/simple_calculator.h"
#include "ui/dialogs/custom_rebar/custom_rebar_dialog.h"
#include "ui/dialogs/rebar_calculator/rebar_calculator_dialog.h"
#include "ui/dialogs/rebar_matrix/rebar_matrix_dialog.h"
#include "ui/dialogs/stress_strain/stress_strain_dialog.h"
#include "ui/dialogs/text_viewer/text_viewer_dialog.h"

namespace kelvara::ui::dialogs {
namespace {

// Puts each dialog into a telling state with sample data, clicks and keys, then hands it to
// save_screen. That call fails if the picture cannot be written, is under 100 by 50 pixels or has
// fewer than 8 colours among the sampled pixels. The look of the dialogs is left to the eye, so a
// pass says little about the values shown. SetUp applies the light style before a test builds its
// dialogs, and message boxes are answered by host_.
class ToolScreens : public ::testing::Test {
protected:
    void SetUp() override { qApp->setStyleSheet(common::build_qss(drawing::common::light_palette())); }
    // Declared before scope_, so it exists when scope_ takes it and is destroyed only after
    // scope_.
    ui::test::ScriptedHost host_;
    common::ScopedDialogHost scope_{host_};
};

core::Section rc_section(const std::string& units, double diameter, const char* name) {
    core::Section s;
    s.name = name;
    s.type_key = "round_concrete";
    // The defaults replace the whole map, so they must come before the single values set below.
    // The diameter is taken as given, in the unit system named by units.
    s.params = core::sections::default_params("round_concrete", units);
    s.params.set("diameter", core::Value(diameter));
    s.params.set("num_bars", core::Value(12));
    s.params.set("confined", core::Value(true));
    s.params.set("estimate_resistance", core::Value(true));
    return s;
}

TEST_F(ToolScreens, StressStrainViewer) {
    const core::Section rc = rc_section("SI", 914.4, "Pile");
    stress_strain::StressStrainDialog concrete(rc.params, "SI", nullptr, &rc);
    ui::test::show_now(concrete);
    EXPECT_TRUE(ui::test::save_screen(concrete, QStringLiteral("tools_stress_strain_concrete")));
    // Down moves the material box to its next entry, as a user would, so the dialog redraws for
    // steel.
    QTest::keyClick(concrete.material_box(), Qt::Key_Down);
    EXPECT_TRUE(ui::test::save_screen(concrete, QStringLiteral("tools_stress_strain_steel")));
    // A copy, because the first dialog was given the address of rc. A diameter of -1 describes no
    // real section, which brings up the fallback state.
    core::Section broken = rc;
    broken.params.set("diameter", core::Value(-1.0));
    stress_strain::StressStrainDialog fallback(broken.params, "SI", nullptr, &broken);
    ui::test::show_now(fallback);
    EXPECT_TRUE(ui::test::save_screen(fallback, QStringLiteral("tools_stress_strain_fallback")));
}

TEST_F(ToolScreens, RebarMatrixAndCalculator) {
    rebar_matrix::RebarMatrixDialog matrix(400.0, "US");
    ui::test::show_now(matrix);
    // Row and column count from 0, so this is the sixth row and the fourth column.
    ui::test::click_cell(matrix.table(), 5, 3);
    EXPECT_TRUE(ui::test::save_screen(matrix, QStringLiteral("tools_rebar_matrix")));

    core::Map p = core::sections::default_params("round_concrete", "SI");
    p.set("diameter", core::Value(1000.0));
    rebar_calculator::RebarCalculatorDialog calc(p, "round_concrete", "SI");
    ui::test::show_now(calc);
    ui::test::click_cell(calc.grid(), 2, 1);
    EXPECT_TRUE(ui::test::save_screen(calc, QStringLiteral("tools_rebar_calculator")));
}

TEST_F(ToolScreens, BatterLoads) {
    std::vector<core::PileHeadLoad> loads(3);
    loads[1].load_type = 4;
    // A fresh memory, so no forces from an earlier opening show up. It and loads are declared
    // before the dialog, which gets their addresses, and so outlive it.
    batter_loads::BatterMemory memory;
    batter_loads::BatterLoadsDialog d(12.0, nullptr, "SI", &loads, &memory);
    ui::test::show_now(d);
    ui::test::type_into(d.horizontal_field(), QStringLiteral("150"));
    ui::test::type_into(d.vertical_field(), QStringLiteral("400"));
    EXPECT_TRUE(ui::test::save_screen(d, QStringLiteral("tools_batter_loads")));
}

TEST_F(ToolScreens, AxialThrustNominalAndFactored) {
    core::Project p;
    p.options.units = "SI";
    p.sections = {rc_section("SI", 914.4, "Upper"), rc_section("SI", 700.0, "Lower")};
    // Both dialogs below are built from the same project, so the two pictures can be compared row
    // by row.
    for (double x : {-800.0, 0.0, 1000.0, 3000.0, 6000.0, 9000.0, 14000.0})
        p.nonlinear_ei.axial_thrusts.push_back(core::CurvePoint{x, 0.0});
    axial_thrust::AxialThrustDialog nominal(p);
    nominal.resize(1080, 860);  // room for every row, the one not carried included
    ui::test::show_now(nominal);
    EXPECT_TRUE(ui::test::save_screen(nominal, QStringLiteral("tools_axial_thrust")));
    axial_thrust::AxialThrustDialog factored(p, nullptr, true);
    ui::test::show_now(factored);
    EXPECT_TRUE(ui::test::save_screen(factored, QStringLiteral("tools_axial_thrust_factored")));
}

TEST_F(ToolScreens, CustomRebarAndTheTextViewer) {
    // Must precede the save, which would otherwise write to the user's own catalogue.
    const ui::test::ScopedSettingsDir settings;
    // Saved before the dialog is built, so that it opens with these bars. The first has its area
    // typed in, 0.31; the second has the area of its ring, π/4 × (1.26² − 0.5²) = 1.05.
    core::catalog::save_custom_rebar(
        {core::Value(core::Map{{"name", core::Value("GFRP 16")}, {"od_in", core::Value(0.625)}, {"id_in", core::Value(0.0)},
                               {"area_in2", core::Value(0.31)}, {"area_manual", core::Value(true)}}),
         core::Value(core::Map{{"name", core::Value("Hollow 32")}, {"od_in", core::Value(1.26)}, {"id_in", core::Value(0.5)},
                               {"area_in2", core::Value(1.05)}, {"area_manual", core::Value(false)}})});
    custom_rebar::CustomRebarDialog d;
    ui::test::show_now(d);
    d.append_row(QStringLiteral("1.128"), QStringLiteral("0"), QString(), QStringLiteral("Bar A"));
    const std::string file = settings.dir().str() + "/bars.dat";
    // The area of Bar A is that of a full circle, π/4 × 1.128² = 0.999328.
    kelvara::testing::write_file(file, "1.128, 0, 0.999328, Bar A\n0.625, 0, 0.31, GFRP 16\n");
    ui::test::type_into(d.file_field(), QString::fromStdString(file));
    EXPECT_TRUE(ui::test::save_screen(d, QStringLiteral("tools_custom_rebar")));
    auto* viewer = text_viewer::show_text_file(&d, QStringLiteral("Custom Rebar"), QString::fromStdString(file));
    ASSERT_NE(viewer, nullptr);
    ui::test::settle();
    EXPECT_TRUE(ui::test::save_screen(*viewer, QStringLiteral("tools_text_viewer")));
    viewer->close();
}

TEST_F(ToolScreens, SimpleCalculator) {
    calculator::SimpleCalculator calc;
    ui::test::show_now(calc);
    // 12 + 30 gives 42, then the root of 4 gives 2, which MS stores; 2 / 0 at the end leaves the
    // calculator showing a division by zero.
    for (const char* k : {"1", "2", "+", "3", "0", "=", "4", "Sqrt", "MS", "/", "0", "="}) ui::test::click(calc.key_button(k));
    EXPECT_TRUE(ui::test::save_screen(calc, QStringLiteral("tools_simple_calculator")));
}

TEST_F(ToolScreens, BatchRun) {
    batch_run::BatchRunDialog d;
    ui::test::show_now(d);
    const std::string examples = std::string(KELVARA_TEST_DATA) + "/../../examples/";
    QStringList list;
    // The last name stands for a file that does not exist, so the list also holds an entry that
    // cannot be run. weakly_canonical resolves the ".." parts and accepts such a path, where
    // canonical would throw.
    for (const char* name : {"layered_sand_clay.kelv", "lrfd_pipe.kelv", "rc_pile_nonlinear.kelv", "soft_clay_pile.kelv",
                             "special_analyses.kelv", "missing.kelv"})
        list << QString::fromStdString(std::filesystem::weakly_canonical(examples + name).string());
    d.add(list);
    ui::test::click(d.run_button());
    EXPECT_TRUE(ui::test::save_screen(d, QStringLiteral("tools_batch_run")));
}

}  // namespace
}  // namespace kelvara::ui::dialogs
