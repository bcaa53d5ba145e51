// The battered pile load calculator: the rotated forces and their chart,
// what it remembers between openings, reading, pasting and rotating the
// load cases of its copy, and the question before rotated forces are
// rotated again.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

#include "core/project/batter_rotation.h"
#include "core/units/units.h"
#include "tools_test_support.h"
#include "drawing/common/number_text.h"
#include "ui/dialogs/batter_loads/batter_loads_dialog.h"
#include "drawing/plots/chart_parts.h"
#include "drawing/plots/view_ranges.h"

namespace kelvara::ui::dialogs::batter_loads {
namespace {

// Checks the force rotation on its own and then the dialog built on it, working through its fields
// and buttons. The dialog changes its own copy of the load cases, so results are read from
// d.loads() while the vectors passed in stay as they were. A BatterMemory handed from one dialog
// to the next carries the forces, the choices and the record of the last Rotate All, and closing a
// dialog fills it. Questions and messages go to a ScriptedHost, which must be in place before the
// click that raises them.
core::PileHeadLoad load(std::int64_t type, double v1, double v2, double axial) {
    core::PileHeadLoad l;
    l.load_type = type;
    l.v1 = v1;
    l.v2 = v2;
    l.axial = axial;
    return l;
}

// Types into the fields instead of setting values, so that the dialog's own reading of the text is
// part of each test.
void enter_forces(BatterLoadsDialog& d, const QString& h, const QString& v) {
    ui::test::type_into(d.horizontal_field(), h);
    ui::test::type_into(d.vertical_field(), v);
}

// The transverse force is h·cos + v·sin and the axial force v·cos − h·sin. For 3 and 7 at 90
// degrees that gives 7 and −3, which shows both the exchange and the sign. A missing angle counts
// as 0, and a negative one turns the other way.
TEST(BatterRotation, ExamplesOfTheRotatedForces) {
    struct Case {
        double h, v;
        std::optional<double> angle;
        double t, a;
    };
    const double s30 = 86.60254037844386;
    for (const Case& k : {Case{100, 0, 0.0, 100.0, 0.0}, Case{100, 0, std::nullopt, 100.0, 0.0},
                          Case{0, 100, 30.0, 50.0, s30}, Case{100, 0, 30.0, s30, -50.0}, Case{3, 7, 90.0, 7.0, -3.0},
                          Case{0, 100, -30.0, -50.0, s30}}) {
        const auto [t, a] = core::project::rotate_force(k.h, k.v, k.angle);
        EXPECT_NEAR(t, k.t, 1e-12);
        EXPECT_NEAR(a, k.a, 1e-12);
    }
    // Only the cases that specify a shear force are rotated, types 1 and 2 here, hence the count
    // of 2. In type 4 the first value is a deflection, so the case is left whole, its axial force
    // included.
    std::vector<core::PileHeadLoad> loads{load(1, 100, 5, 10), load(4, 0.01, 5, 10), load(2, 50, 0, 20)};
    EXPECT_EQ(core::project::rotate_all_load_cases(loads, 10.0), 2);
    EXPECT_EQ(loads[1], load(4, 0.01, 5, 10));
    // The second value of a rotated case is not one of the two forces and stays as it was.
    EXPECT_EQ(loads[0].v2, 5.0);
}

TEST(BatterLoadsDialog, OpeningChartAndTheRotatedPair) {
    BatterLoadsDialog d(10.0, nullptr, "SI");
    ui::test::show_now(d);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Battered Pile Load Calculator"));
    EXPECT_EQ(d.horizontal_field()->text(), QStringLiteral("0"));
    EXPECT_EQ(d.result_label()->text(), QStringLiteral("Transverse force = 0.00 kN,  Axial force = 0.00 kN"));
    EXPECT_EQ(d.batter_label()->text(),
              QStringLiteral("Pile batter angle = 10.00 degrees (set in the Pile Batter and Ground Slope dialog)"));
    EXPECT_TRUE(d.findChildren<QGroupBox*>().size() == 1);  // no Load Cases without a project
    auto curves = drawing::plots::drawn_curves(d.chart());
    ASSERT_GE(curves.size(), 4u);
    EXPECT_EQ(curves[0].name, QStringLiteral("Axial"));
    // 31 points from −45 to 45 degrees make 30 intervals, 3 degrees each when evenly spaced.
    EXPECT_EQ(curves[0].points.size(), 31u);
    EXPECT_EQ(curves[0].points.front().first, -45.0);
    EXPECT_EQ(curves[0].points.back().first, 45.0);
    EXPECT_EQ(curves.back().name, QStringLiteral("Transverse value"));
    // The last curve is a single point that marks the current batter angle and its transverse
    // force.
    EXPECT_EQ(curves.back().points, (std::vector<std::pair<double, double>>{{10.0, 0.0}}));

    enter_forces(d, QStringLiteral("100"), QStringLiteral("0"));
    // The text follows the typing without a press of Compute: 100·cos 10° is 98.48 and −100·sin
    // 10° is −17.36.
    EXPECT_EQ(d.result_label()->text(), QStringLiteral("Transverse force = 98.48 kN,  Axial force = -17.36 kN"));
    enter_forces(d, QStringLiteral("0"), QStringLiteral("100"));
    ui::test::click(d.compute_button());
    EXPECT_EQ(d.result_label()->text(), QStringLiteral("Transverse force = 17.36 kN,  Axial force = 98.48 kN"));
    // The curves have to be fetched again, since the vector from before describes the earlier
    // chart.
    curves = drawing::plots::drawn_curves(d.chart());
    EXPECT_NEAR(curves.back().points[0].second, 17.364817766693033, 1e-9);

    // Unreadable text counts as 0 and stays in the field.
    enter_forces(d, QStringLiteral("abc"), QStringLiteral("inf"));
    // Both texts end up as 0, "inf" as well, although common number parsers accept it.
    EXPECT_EQ(d.result_label()->text(), QStringLiteral("Transverse force = 0.00 kN,  Axial force = 0.00 kN"));
    EXPECT_EQ(d.horizontal_field()->text(), QStringLiteral("abc"));
}

TEST(BatterLoadsDialog, RemembersForcesAcrossAUnitChange) {
    BatterMemory memory;
    {
        BatterLoadsDialog d(5.0, nullptr, "SI", nullptr, &memory);
        ui::test::show_now(d);
        // The comma in "2,5" is read as a decimal sign and remembered as 2.5.
        enter_forces(d, QStringLiteral("100"), QStringLiteral("2,5"));
        // The memory is checked after this block, once the dialog has been closed and destroyed.
        d.close();
    }
    // The forces are kept together with their unit system; without it a later opening could not
    // tell whether to convert them.
    EXPECT_EQ(memory.units, std::optional<std::string>("SI"));
    EXPECT_EQ(memory.h, std::optional<double>(100.0));
    EXPECT_EQ(memory.v, std::optional<double>(2.5));
    // No load cases were given, so there is no choice of one to remember.
    EXPECT_FALSE(memory.lc_read);
    const double f = *core::units::si_to_us("force");
    BatterLoadsDialog us(5.0, nullptr, "US", nullptr, &memory);
    // The fields are filled on construction, already converted to the new units, so the dialog
    // need not be shown for this check.
    EXPECT_EQ(us.horizontal_field()->text(), drawing::common::fmt_num(100.0 * f, ".12g"));
    EXPECT_EQ(us.findChildren<QLabel*>(QStringLiteral("UnitLabel")).front()->text(), QStringLiteral("lbs"));
}

TEST(BatterLoadsDialog, ReadAndPasteFollowTheLoadType) {
    // The types cover the ways a case can react: the first two specify a shear force, the third a
    // deflection with a moment and the fourth a deflection with a slope.
    const std::vector<core::PileHeadLoad> loads{load(1, 120, 1, 300), load(2, 7, 0.5, 8), load(4, 0.02, 10, 9),
                                                load(5, 0.03, 0.001, 11)};
    BatterMemory memory;
    // Beyond the four cases on purpose: the remembered number is brought down to the last case, 4.
    memory.lc_paste = 7;
    ui::test::ScriptedHost host;
    common::ScopedDialogHost scope(host);
    BatterLoadsDialog d(10.0, nullptr, "SI", &loads, &memory);
    ui::test::show_now(d);
    EXPECT_EQ(d.paste_case()->value(), 4);
    EXPECT_FALSE(d.paste_button()->isEnabled());

    // Reading a deflection load case changes nothing.
    d.read_case()->setValue(3);
    // Load case numbers start at 1, so case 3 is loads[2], whose first value of 0.02 is a
    // deflection and not a force to read.
    ui::test::click(d.read_button());
    EXPECT_EQ(d.horizontal_field()->text(), QStringLiteral("0"));
    d.read_case()->setValue(1);
    ui::test::click(d.read_button());
    EXPECT_EQ(d.horizontal_field()->text(), QStringLiteral("120"));
    EXPECT_EQ(d.vertical_field()->text(), QStringLiteral("300"));
    EXPECT_FALSE(d.paste_button()->isEnabled());  // reading alone does not enable Paste

    ui::test::click(d.compute_button());
    ASSERT_TRUE(d.paste_button()->isEnabled());
    // The pasted values are compared exactly, so Paste must use the full result and not the two
    // decimals of the label.
    const auto [t, a] = core::project::rotate_force(120, 300, 10.0);
    d.paste_case()->setValue(2);
    ui::test::click(d.paste_button());
    EXPECT_EQ(d.loads()[1].v1, t);
    EXPECT_EQ(d.loads()[1].axial, a);
    EXPECT_EQ(d.loads()[1].v2, 0.5);
    // One Compute allows one Paste, which is why each paste below is preceded by another Compute.
    EXPECT_FALSE(d.paste_button()->isEnabled());
    EXPECT_TRUE(host.asked.empty());

    ui::test::click(d.compute_button());
    d.paste_case()->setValue(4);
    ui::test::click(d.paste_button());
    ASSERT_EQ(host.asked.size(), 1u);
    EXPECT_EQ(host.asked[0].text,
              QStringLiteral("Load case 4 specifies the pile-head deflection and slope, so there is no shear force to "
                             "replace. Only the axial force was pasted.\n\nThe pile-head slope was left unchanged."));
    // The deflection is kept, and only the axial force is replaced.
    EXPECT_EQ(d.loads()[3].v1, 0.03);
    EXPECT_EQ(d.loads()[3].axial, a);

    ui::test::click(d.compute_button());
    d.paste_case()->setValue(3);
    ui::test::click(d.paste_button());
    // The message follows the load type: this case holds a moment, so the sentence about the slope
    // must not appear.
    EXPECT_TRUE(host.asked[1].text.contains(QStringLiteral("deflection and moment, so")));
    EXPECT_FALSE(host.asked[1].text.contains(QStringLiteral("slope")));
    EXPECT_TRUE(d.loads_changed());
    d.close();
    EXPECT_EQ(memory.lc_paste, std::optional<long long>(3));
    // The state of the button is remembered too, and the last paste had switched it off.
    EXPECT_EQ(memory.paste_enabled, std::optional<bool>(false));
}

TEST(BatterLoadsDialog, RotatingRotatedForcesAsksFirst) {
    const std::vector<core::PileHeadLoad> loads{load(1, 100, 0, 50), load(5, 0.01, 0.0, 20)};
    BatterMemory memory;
    ui::test::ScriptedHost host;
    common::ScopedDialogHost scope(host);
    // One answer for each of the three Rotate All clicks below, in their order.
    host.answers = {QMessageBox::Yes, QMessageBox::Cancel, QMessageBox::Yes};
    BatterLoadsDialog d(10.0, nullptr, "SI", &loads, &memory);
    ui::test::show_now(d);
    ui::test::click(d.rotate_button());
    const auto once = core::project::rotate_force(100, 50, 10.0);
    EXPECT_EQ(d.loads()[0].v1, once.first);
    // Type 5 specifies a deflection, so the whole case stays equal to the input.
    EXPECT_EQ(d.loads()[1], loads[1]);
    ASSERT_EQ(host.asked.size(), 1u);
    EXPECT_TRUE(host.asked[0].text.startsWith(QStringLiteral("Rotate the shear and axial forces of every load case")));
    EXPECT_EQ(host.asked[0].default_button, QMessageBox::Yes);

    // The second Rotate All sees the forces it left and asks, Cancel the default.
    ui::test::click(d.rotate_button());
    ASSERT_EQ(host.asked.size(), 2u);
    EXPECT_TRUE(host.asked[1].text.startsWith(QStringLiteral("The load cases still hold the forces that Rotate All left")));
    // The default changes from Yes to Cancel, so that a hasty Enter does not turn the forces a
    // second time.
    EXPECT_EQ(host.asked[1].default_button, QMessageBox::Cancel);
    EXPECT_EQ(d.loads()[0].v1, once.first);

    // Confirmed, it rotates once more.
    ui::test::click(d.rotate_button());
    // The second turn starts from the rotated pair, so the result is that of a single turn by 20
    // degrees.
    const auto twice = core::project::rotate_force(once.first, once.second, 10.0);
    EXPECT_EQ(d.loads()[0].v1, twice.first);
    d.close();

    // The record outlives the dialog: a later opening on the same forces asks too.
    BatterLoadsDialog later(10.0, nullptr, "SI", &d.loads(), &memory);
    // This dialog gets the loads of the closed one, which still exists and so keeps them valid.
    ui::test::show_now(later);
    host.answers = {QMessageBox::Cancel};
    ui::test::click(later.rotate_button());
    EXPECT_TRUE(host.asked.back().text.startsWith(QStringLiteral("The load cases still hold")));
    // A declined question counts as no change.
    EXPECT_FALSE(later.loads_changed());

    // Forces typed anew are horizontal and vertical again: the usual question.
    std::vector<core::PileHeadLoad> fresh = d.loads();
    // With 80 in place of the value that Rotate All left, the forces no longer match the record in
    // the memory, and the first question returns.
    fresh[0].v1 = 80;
    BatterLoadsDialog renewed(10.0, nullptr, "SI", &fresh, &memory);
    ui::test::show_now(renewed);
    host.answers = {QMessageBox::Cancel};
    ui::test::click(renewed.rotate_button());
    EXPECT_TRUE(host.asked.back().text.startsWith(QStringLiteral("Rotate the shear and axial forces")));
}

TEST(BatterLoadsDialog, ProjectWithoutLoadCasesAndUntouchedVisits) {
    const std::vector<core::PileHeadLoad> none;
    BatterMemory memory;
    // A remembered case number without any load cases: the box falls back to 1, which is also its
    // maximum.
    memory.lc_read = 4;
    BatterLoadsDialog d(0.0, nullptr, "US", &none, &memory);
    EXPECT_FALSE(d.rotate_button()->isEnabled());
    EXPECT_FALSE(d.read_button()->isEnabled());
    EXPECT_FALSE(d.paste_button()->isEnabled());
    EXPECT_EQ(d.read_case()->value(), 1);
    EXPECT_EQ(d.read_case()->maximum(), 1);
    EXPECT_TRUE(d.result_label()->text().endsWith(QStringLiteral(" lbs")));
    ui::test::show_now(d);
    ui::test::click(d.compute_button());
    // Compute enables Paste only when there is a load case to paste into.
    EXPECT_FALSE(d.paste_button()->isEnabled());
    EXPECT_FALSE(d.loads_changed());

    const std::vector<core::PileHeadLoad> one{load(1, 1, 2, 3)};
    ui::test::ScriptedHost host;
    common::ScopedDialogHost scope(host);
    // False means that the visit left the load cases unchanged, so the caller has nothing to take
    // over.
    EXPECT_FALSE(run_batter_calculator(nullptr, 10.0, "SI", &one, memory));
}

}  // namespace
}  // namespace kelvara::ui::dialogs::batter_loads
