// The axial thrust dialog: the type of values and the settings with the
// mode they store, the generated lists, the interaction diagrams of the
// nonlinear sections with thrusts a section cannot carry shown as such and
// factors resolved against each section's own capacity, the table, the
// plot's fitted view, and what the dialog hands back.
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <utility>

#include "core/section_services/capacity.h"
#include "core/sections/registry.h"
#include "tools_test_support.h"
#include "drawing/common/number_text.h"
#include "support/run_hold.h"
#include "ui/dialogs/axial_thrust/axial_thrust_dialog.h"
#include "ui/dialogs/axial_thrust/interaction.h"
#include "ui/dialogs/axial_thrust/thrust_settings.h"
#include "ui/form_kit/data_table.h"
#include "drawing/plots/chart_parts.h"
#include "drawing/plots/view_ranges.h"
#include "ui/runs/background_worker.h"
#include "runs_test_host.h"

namespace kelvara::ui::dialogs::axial_thrust {
namespace {

// Starts from the registry's defaults for the given units, so the diameter must be in those units
// too: 914.4 with "SI", 36.0 with "US". An empty name leaves the section's own name field as it
// is, and the tests then expect the dialog to label the section by number.
core::Section rc_section(const std::string& units, double diameter, const std::string& name = "") {
    core::Section s;
    s.type_key = "round_concrete";
    s.params = core::sections::default_params("round_concrete", units);
    s.params.set("diameter", core::Value(diameter));
    s.params.set("num_bars", core::Value(12));
    if (!name.empty()) s.name = name;
    return s;
}

// A linear section for the cases where a project holds something the interaction diagram has no
// use for: it gets no column and no curve.
core::Section elastic_section() {
    core::Section s;
    s.type_key = "elastic";
    s.params = core::sections::default_params("elastic", "SI");
    return s;
}

// Mode 3, the default, means loads typed by hand, so the dialog takes the thrusts as forces in the
// project's units. Thrusts are stored as curve points whose x is the value and whose y stays 0.
core::Project project(const std::string& units, std::vector<core::Section> sections, std::vector<double> thrusts,
                      std::int64_t mode = 3) {
    core::Project p;
    p.options.units = units;
    p.sections = std::move(sections);
    for (double x : thrusts) p.nonlinear_ei.axial_thrusts.push_back(core::CurvePoint{x, 0.0});
    p.nonlinear_ei.axial_thrust_mode = mode;
    return p;
}

std::vector<double> xs(const core::NonlinearEI& ne) {
    std::vector<double> out;
    for (const auto& p : ne.axial_thrusts) out.push_back(p.x);
    return out;
}

// Mode 0 reads the list as factors, so resolving the single factor 1.0 yields the section's full
// capacity as a force. Tests build thrusts just inside or outside a section from it instead of
// fixing numbers that depend on the section model.
double capacity(const core::Section& s, const std::string& units) {
    return core::section_services::resolve_axial_thrusts(s, units, std::vector<double>{1.0}, 0).back();
}

// Every column must have a header item, as the item is dereferenced without a check.
QStringList headers(QTableWidget* t) {
    QStringList out;
    for (int c = 0; c < t->columnCount(); ++c) out << t->horizontalHeaderItem(c)->text();
    return out;
}

TEST(AxialThrustSettings, GeneratedListsOfTheCountAndZeroFlag) {
    struct Case {
        int count;
        bool zero;
        const char* lo;
        const char* hi;
        std::vector<double> expected;
    };
    // With the zero flag the list is built in two evenly spaced parts that meet at 0: five values
    // from -0.9 to 0.9 give one negative and then steps of 0.3. Without it the spacing is uniform,
    // 1.8 / 4 = 0.45. A single value is the maximum, or 0 with the flag. For 100 to 500 with the
    // flag the list starts at 0 with steps of 125, so the minimum itself is not in it. The second
    // row also shows that a decimal comma is read.
    const Case cases[] = {
        {5, true, "-0.9", "0.9", {-0.9, 0.0, 0.3, 0.6, 0.9}},
        {5, false, "-0,9", "0,9", {-0.9, -0.45, 0.0, 0.45, 0.9}},
        {9, true, "-0.9", "0.9", {-0.9, -0.45, 0.0, 0.15, 0.3, 0.45, 0.6, 0.75, 0.9}},
        {1, false, "-0.9", "0.9", {0.9}},
        {1, true, "-0.9", "0.9", {0.0}},
        {5, true, "100", "500", {0.0, 125.0, 250.0, 375.0, 500.0}},
    };
    for (const Case& k : cases) {
        core::NonlinearEI ne;
        ASSERT_TRUE(generate_thrusts(ne, true, k.count, k.zero, QString::fromUtf8(k.lo), QString::fromUtf8(k.hi)));
        const std::vector<double> got = xs(ne);
        ASSERT_EQ(got.size(), k.expected.size()) << k.count;
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], k.expected[i], 1e-12) << k.count << " " << i;
        // The stored count must follow the list, since both are kept in the project.
        EXPECT_EQ(ne.n_axial_thrusts, static_cast<std::int64_t>(got.size()));
        for (const auto& p : ne.axial_thrusts) EXPECT_EQ(p.y, 0.0);
    }
    // The negative part takes a small share of the count: 1 value of 5, 2 of 9 and 4 of 20.
    core::NonlinearEI twenty;
    ASSERT_TRUE(generate_thrusts(twenty, true, 20, true, "-0.9", "0.9"));
    EXPECT_EQ(std::count_if(twenty.axial_thrusts.begin(), twenty.axial_thrusts.end(),
                            [](const core::CurvePoint& p) { return p.x < 0.0; }),
              4);

    // A refused pair must leave everything as it was, the list as well as the stored limits.
    // Refused are equal or reversed limits, an empty or non-numeric text, and values that parse
    // but are not finite.
    core::NonlinearEI kept;
    kept.axial_thrusts = {core::CurvePoint{7.0, 0.0}};
    for (const auto& [lo, hi] : std::vector<std::pair<QString, QString>>{
             {"1", "1"}, {"2", "1"}, {"", "1"}, {"a", "3"}, {"0", "inf"}, {"nan", "1"}}) {
        EXPECT_FALSE(generate_thrusts(kept, false, 5, true, lo, hi)) << lo.toStdString();
        EXPECT_EQ(xs(kept), std::vector<double>{7.0});
        EXPECT_EQ(kept.gen_min_p, 0.0);
    }
    // With the first flag false the limits go to the force pair. Factors and forces are stored
    // apart, so switching between the two types does not overwrite the other's limits.
    ASSERT_TRUE(generate_thrusts(kept, false, 3, false, "100", "300"));
    EXPECT_EQ(kept.gen_min_p, 100.0);
    EXPECT_EQ(kept.gen_max_p, 300.0);
    EXPECT_EQ(kept.gen_min, -0.9);  // the factor pair stays
}

TEST(AxialThrustSettings, ModesPairsAndCounts) {
    // The arguments are factors and generated, in that order. Loads add 2 to the mode and a typed
    // list adds 1, so generated loads are 2 + 0 = 2.
    EXPECT_EQ(thrust_mode(true, true), 0);
    EXPECT_EQ(thrust_mode(true, false), 1);
    EXPECT_EQ(thrust_mode(false, true), 2);
    EXPECT_EQ(thrust_mode(false, false), 3);
    // A stored mode outside 0 to 3 counts as neither factors nor generated, which makes it behave
    // like typed loads.
    for (std::int64_t m : {4, -1}) {
        EXPECT_FALSE(mode_is_factors(m));
        EXPECT_FALSE(mode_is_generated(m));
    }
    // No force limits have been stored here, so the shown pair is the smallest and largest thrust
    // of the list, whatever its order: 500 and 100 are shown as 100 to 500. The factor pair
    // ignores the list and keeps its stored -0.9.
    core::NonlinearEI ne;
    ne.axial_thrusts = {core::CurvePoint{500.0, 0}, core::CurvePoint{100.0, 0}};
    const ShownPair loads = shown_pair(ne, false, "SI");
    EXPECT_EQ(loads.min, 100.0);
    EXPECT_EQ(loads.max, 500.0);
    EXPECT_EQ(loads.min_label, QStringLiteral("Minimum Thrust Load (kN)"));
    EXPECT_EQ(shown_pair(ne, false, "US").max_label, QStringLiteral("Maximum Thrust Load (lbs)"));
    EXPECT_EQ(shown_pair(ne, true, "SI").min, -0.9);
    // A stored 0 stands for no choice yet and shows as 20. Other values are clamped to 1 to 100,
    // so 150 shows as 100 and -3 as 1.
    for (const auto& [stored, shown] : std::vector<std::pair<std::int64_t, int>>{{0, 20}, {150, 100}, {-3, 1}, {7, 7}}) {
        ne.gen_n = stored;
        EXPECT_EQ(shown_count(ne), shown);
    }
}

TEST(AxialThrustDialog, NewProjectOpensInManualLoadMode) {
    AxialThrustDialog d(project("SI", {rc_section("SI", 914.4)}, {}));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Axial Thrust Loads for Interaction Diagram"));
    EXPECT_TRUE(d.loads_button()->isChecked());
    EXPECT_TRUE(d.manual_button()->isChecked());
    EXPECT_EQ(d.minimum_field()->text(), QStringLiteral("0"));
    EXPECT_EQ(d.maximum_field()->text(), QStringLiteral("0"));
    EXPECT_FALSE(d.minimum_field()->isEnabled());
    EXPECT_TRUE(d.thrust_table()->isEnabled());
    EXPECT_EQ(d.settings_labels()[1]->text(), QStringLiteral("Minimum Thrust Load (kN)"));
    EXPECT_EQ(d.thrust_table()->header_labels(), QStringList{QStringLiteral("Axial Thrust (kN)")});
    EXPECT_EQ(d.count_box()->value(), 20);
    EXPECT_TRUE(d.zero_box()->isChecked());
    // isHidden is asked rather than isVisible because this dialog is never shown: a child of an
    // unshown window is not visible even when nobody hid it.
    EXPECT_FALSE(d.hint()->isHidden());
    EXPECT_EQ(d.result_table()->rowCount(), 0);
    EXPECT_FALSE(d.changed());
}

TEST(AxialThrustDialog, StoredModesOpenWithTheirSelections) {
    struct Case {
        std::int64_t mode;
        bool factors;
        bool generated;
        const char* column;
    };
    // The last two rows hold modes the dialog does not know. They open as typed loads, yet the
    // stored number must survive opening, or merely looking at the dialog would change the
    // project.
    const Case cases[] = {{0, true, true, "Axial Thrust Factor"},  {1, true, false, "Axial Thrust Factor"},
                          {2, false, true, "Axial Thrust (kN)"},   {3, false, false, "Axial Thrust (kN)"},
                          {4, false, false, "Axial Thrust (kN)"},  {-1, false, false, "Axial Thrust (kN)"}};
    for (const Case& k : cases) {
        AxialThrustDialog d(project("SI", {rc_section("SI", 914.4)}, {}, k.mode));
        EXPECT_EQ(d.factors_button()->isChecked(), k.factors) << k.mode;
        EXPECT_EQ(d.generated_button()->isChecked(), k.generated) << k.mode;
        EXPECT_EQ(d.thrust_table()->header_labels(), QStringList{QString::fromUtf8(k.column)}) << k.mode;
        EXPECT_EQ(d.thrust_table()->isEnabled(), !k.generated) << k.mode;
        // Opening generates nothing and stores nothing.
        EXPECT_TRUE(d.nonlinear_ei().axial_thrusts.empty()) << k.mode;
        EXPECT_EQ(d.nonlinear_ei().axial_thrust_mode, k.mode);
        EXPECT_FALSE(d.changed()) << k.mode;
    }
}

TEST(AxialThrustDialog, TypeAndSettingsSwitchesStoreTheModeAndGenerate) {
    // Starts from the unknown mode 4 with two thrusts, so that opening computes a diagram and the
    // first switch has both a mode to replace and a result to clear.
    AxialThrustDialog d(project("US", {rc_section("US", 36.0)}, {100.0, 500.0}, 4));
    ui::test::show_now(d);
    EXPECT_TRUE(d.loads_button()->isChecked());
    EXPECT_TRUE(d.manual_button()->isChecked());
    EXPECT_EQ(d.nonlinear_ei().axial_thrust_mode, 4);  // kept until a switch
    EXPECT_EQ(d.minimum_field()->text(), QStringLiteral("100"));
    EXPECT_EQ(d.maximum_field()->text(), QStringLiteral("500"));
    EXPECT_EQ(d.settings_labels()[2]->text(), QStringLiteral("Maximum Thrust Load (lbs)"));
    EXPECT_GT(d.result_table()->rowCount(), 0);  // computed at opening

    // Manual mode: a switch of type keeps the numbers and clears the diagrams.
    ui::test::click(d.factors_button());
    EXPECT_EQ(d.nonlinear_ei().axial_thrust_mode, 1);
    // The numbers are not converted: 100 and 500 were loads and are now read as factors. The old
    // diagrams no longer belong to them, which is why the result goes.
    EXPECT_EQ(xs(d.nonlinear_ei()), (std::vector<double>{100.0, 500.0}));
    EXPECT_EQ(d.thrust_table()->header_labels(), QStringList{QStringLiteral("Axial Thrust Factor")});
    EXPECT_EQ(d.minimum_field()->text(), QStringLiteral("-0.9"));
    EXPECT_EQ(d.result_table()->rowCount(), 0);
    EXPECT_TRUE(d.diagrams().empty());

    // Maximum mode generates from the shown pair.
    ui::test::click(d.generated_button());
    EXPECT_EQ(d.nonlinear_ei().axial_thrust_mode, 0);
    // 20 is the count shown for a new project, used here without being touched.
    EXPECT_EQ(d.nonlinear_ei().axial_thrusts.size(), 20u);
    EXPECT_FALSE(d.thrust_table()->isEnabled());
    EXPECT_TRUE(d.count_box()->isEnabled());
    d.count_box()->setFocus();
    // The old 20 is selected first so that the typed 5 replaces it instead of being added to its
    // digits. Tab then leaves the box, which ends the entry.
    d.count_box()->selectAll();
    QTest::keyClicks(d.count_box(), QStringLiteral("5"));
    QTest::keyClick(d.count_box(), Qt::Key_Tab);
    EXPECT_EQ(xs(d.nonlinear_ei()).size(), 5u);
    ui::test::type_into(d.minimum_field(), QStringLiteral("-0,5"));
    EXPECT_EQ(d.nonlinear_ei().gen_min, -0.5);
    ui::test::click(d.zero_box());
    EXPECT_FALSE(d.nonlinear_ei().gen_zero);
    // The list is generated again from the new limits. Five even values from -0.5 to 0.9 are 1.4 /
    // 4 = 0.35 apart, and the first is the minimum.
    EXPECT_EQ(xs(d.nonlinear_ei()).front(), -0.5);
    // A maximum not above the minimum generates nothing.
    ui::test::type_into(d.maximum_field(), QStringLiteral("-1"));
    EXPECT_EQ(d.nonlinear_ei().gen_max, 0.9);

    // Loads in maximum mode take the force pair.
    ui::test::click(d.loads_button());
    EXPECT_EQ(d.nonlinear_ei().axial_thrust_mode, 2);
    EXPECT_TRUE(d.changed());
}

TEST(AxialThrustDialog, InvalidEntryChangesNothingAndAValidOneClearsTheDiagrams) {
    AxialThrustDialog d(project("SI", {rc_section("SI", 914.4)}, {1000.0}));
    ui::test::show_now(d);
    ASSERT_EQ(d.result_table()->rowCount(), 1);
    QTableWidget* t = d.thrust_table()->table();
    // Setting the item's text makes the table report a change, as the end of an edit does. "abc"
    // is not stored, so the diagram still matches the thrusts and may stay. After 2000 it would
    // show a thrust that is no longer in the list, so the row disappears until the next
    // computation.
    t->item(0, 0)->setText(QStringLiteral("abc"));
    EXPECT_EQ(xs(d.nonlinear_ei()), std::vector<double>{1000.0});
    EXPECT_EQ(d.result_table()->rowCount(), 1);
    t->item(0, 0)->setText(QStringLiteral("2000"));
    EXPECT_EQ(xs(d.nonlinear_ei()), std::vector<double>{2000.0});
    EXPECT_EQ(d.result_table()->rowCount(), 0);
}

TEST(AxialThrustDialog, NominalTableOfTypedThrusts) {
    // The list is unsorted and holds 100 twice. The result is sorted with duplicates merged, so
    // four thrusts give three rows, 100 to 300, and three points on the curve. The dialog computes
    // in its constructor, so the table can be read without showing it.
    AxialThrustDialog d(project("SI", {rc_section("SI", 914.4)}, {300.0, 100.0, 100.0, 200.0}));
    QTableWidget* t = d.result_table();
    EXPECT_EQ(headers(t), (QStringList{"Axial P (kN)", "Mn (kN\u00b7m)"}));
    ASSERT_EQ(t->rowCount(), 3);
    EXPECT_EQ(t->item(0, 0)->text(), QStringLiteral("100"));
    EXPECT_EQ(t->item(2, 0)->text(), QStringLiteral("300"));
    for (int r = 0; r < 3; ++r) {
        EXPECT_GT(t->item(r, 1)->text().toDouble(), 0.0);
        EXPECT_FALSE(t->item(r, 1)->toolTip().isEmpty());
    }
    EXPECT_TRUE(d.hint()->isHidden());
    ASSERT_EQ(d.diagrams().size(), 1u);
    EXPECT_EQ(drawing::plots::drawn_curves(d.plot()).front().points.size(), 3u);
}

TEST(AxialThrustDialog, ThrustsASectionCannotCarryShowAsNotCarried) {
    const core::Section big = rc_section("SI", 914.4);
    const core::Section small = rc_section("SI", 500.0);
    // Halfway between the two capacities lies a thrust that the larger section carries and the
    // smaller one does not, so a single row shows both outcomes.
    const double between = (capacity(big, "SI") + capacity(small, "SI")) / 2.0;
    // The host records the questions and messages the dialog raises. It must be in place before
    // the dialog is constructed, because the computation at opening may already raise one.
    ui::test::ScriptedHost host;
    common::ScopedDialogHost scope(host);
    AxialThrustDialog d(project("SI", {elastic_section(), big, small}, {1000.0, between}));
    QTableWidget* t = d.result_table();
    // Columns are numbered by the sections that have a diagram, while the tooltips give the place
    // in the project. The elastic section comes first, so S1 is Section 2 and S2 is Section 3.
    EXPECT_EQ(headers(t), (QStringList{"Axial P (kN)", "S1 \u00b7 Mn (kN\u00b7m)", "S2 \u00b7 Mn (kN\u00b7m)"}));
    EXPECT_EQ(t->horizontalHeaderItem(1)->toolTip(), QStringLiteral("Section 2"));
    EXPECT_EQ(t->horizontalHeaderItem(2)->toolTip(), QStringLiteral("Section 3"));
    ASSERT_EQ(t->rowCount(), 2);
    EXPECT_GT(t->item(1, 1)->text().toDouble(), 0.0);
    EXPECT_EQ(t->item(1, 2)->text(), QStringLiteral("not carried"));
    EXPECT_FALSE(t->item(1, 2)->toolTip().isEmpty());
    // The plot leaves the point out instead of drawing a moment of 0.
    ASSERT_EQ(d.diagrams().size(), 2u);
    // Second section, second thrust. The moment is stored as NaN to mark the gap, and the thrust
    // keeps its place in the list.
    EXPECT_TRUE(std::isnan(d.diagrams()[1][1].second));
    // A thrust that one section cannot carry is no reason for a message as long as there are other
    // points to show.
    EXPECT_TRUE(host.asked.empty());
}

TEST(AxialThrustDialog, FactorsResolveAgainstEachSectionsOwnCapacity) {
    const core::Section big = rc_section("SI", 914.4, "Big");
    const core::Section small = rc_section("SI", 500.0, "Small");
    // Mode 1 is typed factors. The one factor 0.5 becomes a different force for each section, so
    // the table has two rows, one per force, with Small's lower force first although Big is the
    // first column.
    AxialThrustDialog d(project("SI", {big, small}, {0.5}, 1));
    QTableWidget* t = d.result_table();
    ASSERT_EQ(t->rowCount(), 2);
    const double half_small = 0.5 * capacity(small, "SI");
    const double half_big = 0.5 * capacity(big, "SI");
    EXPECT_EQ(t->item(0, 0)->text(), drawing::common::fmt_num(half_small, ".6g"));
    EXPECT_EQ(t->item(1, 0)->text(), drawing::common::fmt_num(half_big, ".6g"));
    // The dash differs from "not carried": it marks a force that was not asked of this section,
    // even if the section could carry it.
    EXPECT_EQ(t->item(0, 1)->text(), QStringLiteral("\u2014"));  // Big at half of Small's capacity: not its thrust
    EXPECT_GT(t->item(0, 2)->text().toDouble(), 0.0);
    EXPECT_GT(t->item(1, 1)->text().toDouble(), 0.0);
    EXPECT_EQ(t->item(1, 2)->text(), QStringLiteral("\u2014"));
    // The chooser has one entry for all sections together, at index 0, and one per section after
    // it: 1 + 2 = 3.
    EXPECT_EQ(d.section_box()->count(), 3);
    EXPECT_EQ(d.section_box()->itemText(1), QStringLiteral("Big"));
}

TEST(AxialThrustDialog, WarningsThatStopTheComputation) {
    ui::test::ScriptedHost host;
    common::ScopedDialogHost scope(host);
    // Three dialogs, one message each. An empty list computes nothing at opening, so the first
    // needs a click. It lacks both thrusts and a nonlinear section, and the text shows that the
    // thrusts are checked first. The other two have a thrust and report from their constructors,
    // the last because twice the capacity leaves no point at all.
    AxialThrustDialog empty(project("SI", {elastic_section()}, {}));
    ui::test::click(empty.compute_button());
    AxialThrustDialog none(project("SI", {elastic_section()}, {100.0}));
    const core::Section rc = rc_section("SI", 914.4);
    AxialThrustDialog outside(project("SI", {rc}, {2.0 * capacity(rc, "SI")}));
    ASSERT_EQ(host.asked.size(), 3u);
    EXPECT_EQ(host.texts(), (QStringList{QString::fromUtf8(NO_THRUST_TEXT), QString::fromUtf8(NO_SECTION_TEXT),
                                         QString::fromUtf8(OUTSIDE_CAPACITY_TEXT)}));
    EXPECT_EQ(host.asked[0].title, QStringLiteral("Interaction"));
    EXPECT_EQ(outside.result_table()->rowCount(), 0);
    EXPECT_FALSE(outside.hint()->isHidden());
}

TEST(AxialThrustDialog, FactoredWithoutAndWithResistanceFactors) {
    ui::test::ScriptedHost host;
    common::ScopedDialogHost scope(host);
    core::Section rc = rc_section("US", 36.0);
    // The last argument selects the factored diagram. US thrusts are entered in lbs but listed in
    // kips, so 900 appears as 0.9.
    AxialThrustDialog without(project("US", {rc}, {900.0}), nullptr, true);
    EXPECT_EQ(without.windowTitle(), QStringLiteral("Factored Interaction Diagram"));
    QTableWidget* t = without.result_table();
    EXPECT_EQ(headers(t), (QStringList{"Nominal P (kips)", "\u03c6", "\u03c6P (kips)", "\u03c6Mn (in\u00b7kips)"}));
    ASSERT_EQ(t->rowCount(), 1);
    EXPECT_EQ(t->item(0, 0)->text(), QStringLiteral("0.9"));
    // Without a resistance factor the row is still listed: the dash and its tooltip explain the
    // missing value, and one message is raised for the whole run.
    EXPECT_EQ(t->item(0, 1)->text(), QStringLiteral("\u2014"));
    EXPECT_EQ(t->item(0, 1)->toolTip(), QString::fromUtf8(NO_FACTOR_TIP));
    ASSERT_EQ(host.asked.size(), 1u);
    EXPECT_EQ(host.asked[0].title, QStringLiteral("Factored Interaction"));

    rc.params.set("estimate_resistance", core::Value(true));
    AxialThrustDialog with(project("US", {rc}, {900.0}), nullptr, true);
    const double phi = with.result_table()->item(0, 1)->text().toDouble();
    EXPECT_GT(phi, 0.0);
    EXPECT_LE(phi, 1.0);
    // Still the one message of the first dialog: with a factor available nothing more is reported.
    EXPECT_EQ(host.asked.size(), 1u);
}

TEST(AxialThrustDialog, FailureOfTheSectionDataIsReported) {
    ui::test::ScriptedHost host;
    common::ScopedDialogHost scope(host);
    core::Section bad = rc_section("SI", 914.4);
    // A negative fc makes the section's computation fail. The failure must end as a message and an
    // empty table, not as an exception leaving the dialog's constructor.
    bad.params.set("fc", core::Value(-5.0));
    AxialThrustDialog d(project("SI", {bad}, {100.0}));
    ASSERT_EQ(host.asked.size(), 1u);
    EXPECT_EQ(host.asked[0].title, QStringLiteral("Interaction failed"));
    EXPECT_TRUE(host.asked[0].text.contains(QStringLiteral("Error: "))) << host.asked[0].text.toStdString();
    EXPECT_EQ(d.result_table()->rowCount(), 0);
}

TEST(AxialThrustPlot, FitViewOfTheFinitePoints) {
    const double nan = std::nan("");
    struct Case {
        std::vector<std::pair<double, double>> pts;
        FitView view;
    };
    // The margin is 6 percent. The moment axis ends at 1.06 times the largest moment, 300 giving
    // 318. The thrust range is first widened to include 0, then padded at both ends: -500 to 2000
    // spans 2500, the margin is 150 and the view runs from -650 to 2150; 5 to 10 counts as 0 to
    // 10. Where all moments or all thrusts are 0, a size of 1 is used so that the view never
    // collapses. The NaN point is skipped.
    const Case cases[] = {
        {{{300, -500}, {100, 2000}, {nan, nan}}, {318.0, -650.0, 2150.0}},
        {{{0, 5}, {0, 10}}, {1.06, -0.6, 10.6}},
        {{{4, 0}, {2, 0}}, {4.24, -0.06, 0.06}},
        {{{1, 0}, {2, 1000}}, {2.12, -60.0, 1060.0}},
        {{{1, -800}, {2, 0}}, {2.12, -848.0, 48.0}},
    };
    for (const Case& k : cases) {
        const std::optional<FitView> v = fit_view(k.pts);
        ASSERT_TRUE(v);
        EXPECT_NEAR(v->m_hi, k.view.m_hi, 1e-9);
        EXPECT_NEAR(v->p_lo, k.view.p_lo, 1e-9);
        EXPECT_NEAR(v->p_hi, k.view.p_hi, 1e-9);
    }
    // With no finite point there is nothing to fit, and the caller gets no view rather than an
    // invented one.
    EXPECT_FALSE(fit_view({{nan, 1.0}}));
}

TEST(AxialThrustPlot, ChooserKeepsItsPlaceAndFitRestoresTheView) {
    const core::Section a = rc_section("SI", 914.4, "A");
    const core::Section b = rc_section("SI", 800.0, "B");
    const core::Section c = rc_section("SI", 700.0, "C");
    AxialThrustDialog d(project("SI", {a, b, c}, {500.0, 1500.0}));
    ui::test::show_now(d);
    ASSERT_EQ(d.section_box()->count(), 4);
    EXPECT_EQ(drawing::plots::drawn_curves(d.plot()).size(), 3u);
    EXPECT_TRUE(drawing::plots::legend_shown(d.plot()));
    // End selects the last entry, section C at index 3. A single curve needs no legend.
    QTest::keyClick(d.section_box(), Qt::Key_End);
    EXPECT_EQ(d.section_box()->currentIndex(), 3);
    const auto curves = drawing::plots::drawn_curves(d.plot());
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_EQ(curves[0].color.name(), QStringLiteral("#2e7d52"));
    EXPECT_FALSE(drawing::plots::legend_shown(d.plot()));
    const drawing::plots::ViewRanges fitted = drawing::plots::view_ranges(d.plot());
    // Moves the view well away from the data, so that equal limits after the click prove that Fit
    // set them again. The moment axis is expected to start at 0.
    drawing::plots::set_view_ranges(d.plot(), -5, 5, -5, 5);
    ui::test::click(d.fit_button());
    const drawing::plots::ViewRanges again = drawing::plots::view_ranges(d.plot());
    EXPECT_EQ(again.x_hi, fitted.x_hi);
    EXPECT_EQ(again.y_lo, fitted.y_lo);
    EXPECT_EQ(again.x_lo, 0.0);
    // A new computation keeps the chosen position.
    ui::test::click(d.compute_button());
    EXPECT_EQ(d.section_box()->currentIndex(), 3);
}

// Cancel in the progress dialog, or a start while another run is active,
// ends without a message, with the normal cursor and an empty result.
TEST(AxialThrustDialog, CancelAndARefusedStartEndSilently) {
    ui::test::ScriptedHost host;
    common::ScopedDialogHost scope(host);
    std::vector<core::Section> many;
    for (int i = 0; i < 6; ++i) many.push_back(rc_section("SI", 900.0 - 50.0 * i));
    core::Project p = project("SI", many, {}, 2);
    // The diameters fall from 900 to 650, so the last section is the weakest. Its capacity as the
    // upper limit keeps the generated loads within what the larger sections carry as well.
    p.nonlinear_ei.gen_max_p = capacity(many.back(), "SI");
    AxialThrustDialog d(p);
    ui::test::show_now(d);
    // The project came with an empty list, so opening ran nothing and the click below starts the
    // first run. Six sections with 100 thrusts each make 600 points to compute.
    d.count_box()->setValue(100);
    ASSERT_EQ(d.nonlinear_ei().axial_thrusts.size(), 100u);
    // Must exist before the click, as it acts on the first progress dialog that the run opens.
    runs::testing_support::CancelFirstProgress cancel(d);
    ui::test::click(d.compute_button());
    EXPECT_EQ(cancel.title, QStringLiteral("Interaction Diagram"));
    EXPECT_EQ(d.result_table()->rowCount(), 0);
    EXPECT_TRUE(d.diagrams().empty());
    EXPECT_TRUE(drawing::plots::drawn_curves(d.plot()).empty());
    EXPECT_EQ(d.cursor().shape(), Qt::ArrowCursor);
    EXPECT_FALSE(d.hint()->isHidden());
    EXPECT_TRUE(host.asked.empty());

    AxialThrustDialog busy(project("SI", {rc_section("SI", 914.4)}, {1000.0}));
    ui::test::show_now(busy);
    // The dialog needs a result before the refused start, so that the empty table below shows that
    // the old row was cleared.
    ASSERT_EQ(busy.result_table()->rowCount(), 1);
    bool pressed = false;
    kelvara::testing::RunHold hold;
    // The other run works on the hold while this callback presses Compute, so the dialog's start
    // meets an active run. The callback can be called more than once; the exchange lets the first
    // call press and makes later ones return.
    runs::run_in_background(nullptr, QStringLiteral("Other"), [&hold] { hold.work(); }, [&](QProgressDialog*) {
        const kelvara::testing::RunHold::LetGo go(hold);
        if (std::exchange(pressed, true)) return;
        busy.compute_button()->click();
    });
    EXPECT_EQ(busy.result_table()->rowCount(), 0);
    EXPECT_TRUE(busy.diagrams().empty());
    EXPECT_EQ(busy.cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(host.asked.empty());
}

TEST(AxialThrustDialog, HandsBackOnlyAnAcceptedChange) {
    const core::Project p = project("SI", {rc_section("SI", 914.4)}, {}, 3);
    ui::test::ScriptedHost host;
    // Takes the place of the person in the modal dialog: it works on the dialog and returns the
    // code that the caller sees as its result. The cast to a reference throws if another kind of
    // dialog is opened.
    host.on_dialog = [](QDialog& dialog) {
        auto& d = dynamic_cast<AxialThrustDialog&>(dialog);
        ui::test::show_now(d);
        ui::test::click(d.thrust_table()->action_button(QStringLiteral("Add Row")));
        return int(QDialog::Accepted);
    };
    common::ScopedDialogHost scope(host);
    const auto edited = edit_axial_thrusts(nullptr, p, false);
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->axial_thrusts.size(), 1u);
    // The same edit as before, but rejected: the added row must not reach the caller.
    host.on_dialog = [](QDialog& dialog) {
        auto& d = dynamic_cast<AxialThrustDialog&>(dialog);
        ui::test::show_now(d);
        ui::test::click(d.thrust_table()->action_button(QStringLiteral("Add Row")));
        return int(QDialog::Rejected);
    };
    EXPECT_FALSE(edit_axial_thrusts(nullptr, p, false));
    // Accepted without an edit also hands back nothing, so a caller can take a returned value to
    // mean that the project has to change.
    host.on_dialog = [](QDialog&) { return int(QDialog::Accepted); };
    EXPECT_FALSE(edit_axial_thrusts(nullptr, p, false));
}

}  // namespace
}  // namespace kelvara::ui::dialogs::axial_thrust
