// The views of the stored special results below the widgets: table texts,
// headers in both unit systems, series and their colours, notes, and the
// information boxes instead of empty dialogs; the dispatcher's keys and its
// message for a missing result; the "Error" box on lengths without a
// solution, told on every showing of the stored sweep and not by computing
// it; the section curves' view.
#include <cmath>
#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "special_test_support.h"
#include "ui/dialogs/special_results/result_dispatch.h"
#include "ui/dialogs/special_results/result_views.h"
#include "ui/dialogs/special_results/section_curve_viewer.h"

namespace kelvara::ui::dialogs::special_results {
namespace {

using core::List;
using core::Value;
using core::special::Extras;
using core::special::SpecialResult;
using core::special::SpecialResultRow;
using core::special::TableEntry;

// The views read the unit system from the project they are given, so a default project with this
// one option set is enough. The stored rows hold the same kind of numbers for both systems: a
// length of 240 is shown as 20 ft under "US" (240 / 12), while under "SI" the numbers below are
// shown as they stand.
core::Project units(const char* system) {
    core::Project p;
    p.options.units = system;
    return p;
}

// Builds a stored row from its two halves: values found by position, and extras found by name. The
// extras default to none, which lets a test leave one out and see what the view puts in its place.
SpecialResultRow row(std::initializer_list<Value> values, Extras extras = {}) {
    return SpecialResultRow(List(values), std::move(extras));
}

// The last value of a row is its flag: of the four rows stored here, the two flagged true reach
// the table. The series are made per load case instead, so a case with no flagged row still takes
// up a place among them.
TEST(SpecialViews, TopDeflectionListsOnlyTheListedLengthsByCaseNumber) {
    const double nan = std::nan("");
    TopyResult res;
    // Case 10 is stored before case 2, and "10" would also sort before "2" as text; the table has
    // to start with 2, so the order is by number.
    res[10] = {row({Value(240.0), Value(0.5), Value(100.0), Value(10.0), Value(true)})};
    // The first row gives the listed line "2, 20, 0.4, 90, 9". The second has a false flag and NaN
    // values, and must reach neither the table nor the series, whose data below is the single
    // point (20, 0.4).
    res[2] = {row({Value(240.0), Value(0.4), Value(90.0), Value(9.0), Value(true)}),
              row({Value(120.0), Value(nan), Value(nan), Value(nan), Value(false)})};
    res[3] = {row({Value(240.0), Value(2.0), Value(1.0), Value(1.0), Value(false)})};
    const ViewPlan plan = topy_lc_view(&res, units("US"));
    // This has to be an ASSERT: the next line dereferences the view, and a failed EXPECT would let
    // the test run on into an empty one.
    ASSERT_TRUE(plan.view);
    const ResultsView& v = *plan.view;
    EXPECT_EQ(v.headers, (QStringList{"Load case", "Pile Length (ft)", "Pile-head Defl. (in)", "Max Moment (in\u00B7lbs)",
                                      "Max Shear (lbs)"}));
    ASSERT_EQ(v.rows.size(), 2u);
    EXPECT_EQ(v.rows[0], (QStringList{"2", "20", "0.4", "90", "9"}));
    EXPECT_EQ(v.rows[1][0], "10");
    ASSERT_EQ(v.plots.size(), 1u);
    const auto& series = v.plots[0].series;
    ASSERT_EQ(series.size(), 3u);
    // The series run in case order 2, 3, 10, so index 2 belongs to case 10 although it is the
    // second row of the table.
    EXPECT_EQ(series[0].name, "Load case 2");
    EXPECT_EQ(series[0].color, "#0A4D8C");
    EXPECT_EQ(series[0].data, (std::vector<std::pair<double, double>>{{20.0, 0.4}}));
    EXPECT_TRUE(series[1].data.empty());  // case 3: nothing listed, still its colour
    EXPECT_EQ(series[2].color, "#2E7D52");  // the third swept case
    EXPECT_EQ(v.numeric_from, 1);

    // A null result and an empty one end in the same way, with an information box and no table.
    EXPECT_EQ(topy_lc_view(nullptr, units("SI")).info->text, "No load case requests pile-head deflection vs. pile length.");
    const TopyResult none;
    EXPECT_TRUE(topy_lc_view(&none, units("SI")).info);
}

// Unlike the deflection table per load case, this one keeps the lengths flagged false and marks
// them "NO"; the flag decides what is charted.
TEST(SpecialViews, CriticalLengthShowsEveryLengthAndChartsTheConvergedOnes) {
    const double nan = std::nan("");
    // The sweep's entries come in two shapes, a row with extras and a plain list without them, and
    // the view has to read both.
    LengthRows res{
        row({Value(20.0), Value(0.02), Value(208.0), Value(100.0), Value(true)},
            {{"slope", Value(-0.005)}, {"z_mmax", Value(3.8)}, {"z_vmax", Value(0.0)}}),
        List{Value(10.0), Value(nan), Value(nan), Value(nan), Value(false)},
    };
    const ViewPlan plan = varlen_view(&res, units("SI"));
    ASSERT_TRUE(plan.view);
    // The cells do not follow the stored order: the slope, an extra, is put in after the
    // deflection, and the two depths, also extras, come after moment and shear. The flag ends the
    // row as "yes".
    EXPECT_EQ(plan.view->rows[0], (QStringList{"20", "0.02", "-0.005", "208", "100", "3.8", "0", "yes"}));
    // Two kinds of absence are kept apart: a value that is stored but not a number is written
    // "nan", while an extra that the row does not have becomes a dash.
    EXPECT_EQ(plan.view->rows[1], (QStringList{"10", "nan", "\u2014", "nan", "nan", "\u2014", "\u2014", "NO"}));
    EXPECT_EQ(plan.view->numeric_from, 0);
    // Length 10 is missing here because its flag is false; its NaN deflection could not be drawn
    // as a point.
    EXPECT_EQ(plan.view->plots[0].series[0].data, (std::vector<std::pair<double, double>>{{20.0, 0.02}}));
    EXPECT_EQ(plan.view->plots[0].xlabel, "Pile Length (m)");
    EXPECT_TRUE(has_unsolved_length(res));
    const LengthRows empty;
    EXPECT_EQ(varlen_view(&empty, units("SI")).info->text, "No results (check pile length).");
}

// A length without a solution stands out in the table, and the note above
// it says which length and why, as the report does above its profile.
TEST(SpecialViews, ALengthWithoutASolutionIsToldAboveTheTable) {
    auto beyond = std::make_shared<core::runs::LoadCaseResult>();
    // The abort reason selects the wording of the note, and the limit stored beside it supplies
    // the second number: 3.27 against 2.54, written as 3.2700E+00 and 2.5400E+00.
    beyond->solve.abort_reason = "excessive_deflection";
    beyond->solve.info.set("deflection_limit", Value(2.54));
    beyond->top_deflection = 3.27;
    auto solved = std::make_shared<core::runs::LoadCaseResult>();
    solved->solve.converged = true;
    using Held = std::shared_ptr<const core::runs::LoadCaseResult>;
    // The pointers are converted to pointers to const before they go in, as the extras keep the
    // exact type they are given and a reader has to ask for that same type.
    const LengthRows res{
        row({Value(18.0), Value(0.9), Value(7000.0), Value(900.0), Value(true)}, {{"hasil", Held(solved)}}),
        row({Value(16.0), Value(3.27), Value(8370.0), Value(950.0), Value(false)}, {{"hasil", Held(beyond)}}),
    };
    const ViewPlan plan = varlen_view(&res, units("SI"));
    ASSERT_TRUE(plan.view);
    // Rows are numbered from zero here: 1 is the second row, the 16 m pile. The solved 18 m pile
    // is neither marked nor named in the note.
    EXPECT_EQ(plan.view->warn_rows, (std::set<int>{1}));
    EXPECT_EQ(plan.view->note.toStdString(),
              "Lcrit = shortest length where pile-head deflection is still ~equal to the long-pile value.\n"
              "Pile length 16 (m): no solution \u2014 deflection limit exceeded; the pile-head deflection "
              "3.2700E+00 (m) exceeded the deflection limit 2.5400E+00 (m).");
    EXPECT_TRUE(plan.warning);
}

// Runs the real sweep once and then shows its stored outcome twice. The warning has to come from
// the stored rows at each showing, since computing reports nothing.
TEST(SpecialViews, LengthsWithoutASolutionAreAnErrorBoxOnEveryShowingOfTheStoredSweep) {
    core::Project p = test::special_example();
    p.special.var_len_distribution = 2;
    p.special.var_len_lengths = List{Value(20.0), Value(0.3), Value(0.05)};
    test::Harness h;
    const RunOutcome r = compute_varlen(p, h.context());
    // The outcome's value is dereferenced below, which is valid only if the run has come to its
    // end.
    ASSERT_EQ(r.state, RunState::done);
    EXPECT_TRUE(h.told.warnings.empty()) << "computing tells nothing; showing does";
    const SpecialOutcomes stored{{"varlen", *r.value}};
    // Two passes over the same stored outcome: a warning that was used up by the first showing
    // would be missing at the second.
    for (int i = 0; i < 2; ++i) {
        const ViewPlan plan = special_view_plan("varlen", stored, p);
        // The error box comes together with the table and does not replace it, so the plan holds a
        // warning and a view but no info.
        EXPECT_FALSE(plan.info);
        ASSERT_TRUE(plan.warning) << "showing " << i + 1;
        EXPECT_EQ(plan.warning->title, "Error");
        EXPECT_EQ(plan.warning->text, "One or more pile lengths have no solution.\n\nSee the Processor Run Notes "
                                      "and the report for details.");
        ASSERT_TRUE(plan.view);
        EXPECT_EQ(plan.view->rows.size(), 3u);
        // Column 7 is the converged column, the last of the eight.
        EXPECT_EQ(plan.view->rows[2][7], "NO");
    }
    // Every length solved: the table alone.
    const LengthRows solved{row({Value(20.0), Value(0.02), Value(208.0), Value(100.0), Value(true)})};
    EXPECT_FALSE(varlen_view(&solved, p).warning);
}

// The two branches are swept separately and may differ in length. They are paired by point number,
// and the table is as long as the longer branch: two and three rows give three lines.
TEST(SpecialViews, TheStiffnessTableSetsBothBranchesSideBySide) {
    // A "k22" row holds deflection, K22 and a second stiffness; a "k23" row holds rotation, then
    // its own two, the last being K33. The reactions are not stored: the view multiplies them out.
    SpecialResult res;
    res.set("k22", std::vector<SpecialResultRow>{row({Value(-0.01), Value(5000.0), Value(300.0)}),
                                                 row({Value(0.02), Value(4000.0), Value(250.0)})});
    res.set("k23", std::vector<SpecialResultRow>{row({Value(0.001), Value(2e5), Value(1e6)}),
                                                 row({Value(0.002), Value(1.5e5), Value(9e5)}),
                                                 row({Value(0.003), Value(1.2e5), Value(8e5)})});
    res.set("catatan_pita", Value("Tolerance is coarse."));
    const ViewPlan plan = stiffness_view(&res, units("SI"));
    ASSERT_TRUE(plan.view);
    const ResultsView& v = *plan.view;
    ASSERT_EQ(v.rows.size(), 3u);
    // The reactions are abscissa times stiffness, shown as magnitudes: 0.01 x 5000 = 50 and 0.01 x
    // 300 = 3 on the left, 0.001 x 2e5 = 200 and 0.001 x 1e6 = 1000 on the right. The deflection
    // itself keeps its minus sign.
    EXPECT_EQ(v.rows[0], (QStringList{"1", "-0.01", "50", "3", "5000", "300", "0.001", "200", "1000", "200000", "1000000"}));
    // The third line has no partner in the shorter branch, so its left cells stay blank, while its
    // rotation is still shown.
    EXPECT_EQ(v.rows[2][1], "");
    EXPECT_EQ(v.rows[2][6], "0.003");
    EXPECT_EQ(v.headers[4], "K22 (kN/m)");
    EXPECT_EQ(v.size, QSize(1180, 720));
    ASSERT_EQ(v.plots.size(), 6u);
    EXPECT_EQ(v.plots[2].ylabel, "Reaction (kN \u00B7 kN\u00B7m)");
    // The chart keeps the sign that the table drops: -0.01 x 5000 = -50.
    EXPECT_EQ(v.plots[2].series[0].data.front(), (std::pair<double, double>{-0.01, -50.0}));
    EXPECT_EQ(v.plots[3].series[0].color, "#7A4FB5");
    // A warning text stored with the result is added at the end of the note, so that it is seen at
    // each showing.
    EXPECT_TRUE(v.note.endsWith("  \u26A0 Tolerance is coarse."));

    SpecialResult none;
    // One branch is empty and the other was not stored at all; both count as no data.
    none.set("k22", std::vector<SpecialResultRow>{});
    EXPECT_EQ(stiffness_view(&none, units("SI")).info->text, "No stiffness data computed.");
}

// The key names the term and what it is drawn against: "k22_v" is K22 over shear, "k33_r" is K33
// over rotation.
TEST(SpecialViews, OneStiffnessCurvePlotsTheTermAgainstItsAbscissa) {
    SpecialResult res;
    res.set("k22", std::vector<SpecialResultRow>{row({Value(-0.01), Value(5000.0), Value(300.0)})});
    res.set("k23", std::vector<SpecialResultRow>{});
    const ViewPlan shear = stiffness_curve_view("k22_v", &res, units("SI"));
    ASSERT_TRUE(shear.view);
    EXPECT_EQ(shear.view->title, "K22 vs. Shear");
    EXPECT_EQ(shear.view->headers, (QStringList{"Point", "Pile-head Shear (kN)", "K22 (kN/m)"}));
    // The abscissa is worked out as in the full table, -0.01 x 5000 = -50, with its sign kept; the
    // ordinate is the stored K22.
    EXPECT_EQ(shear.view->plots[0].series[0].data.front(), (std::pair<double, double>{-50.0, 5000.0}));
    EXPECT_EQ(shear.view->plots[0].ylabel, "K22, kN/m");
    const ViewPlan rotation = stiffness_curve_view("k33_r", &res, units("US"));
    // K33 comes from the "k23" branch, which is empty here. The filled "k22" branch does not help,
    // and the box bears the title of the curve that was asked for.
    EXPECT_EQ(rotation.info->title, "K33 vs. Rotation");
    EXPECT_EQ(rotation.info->text, "No stiffness data computed.");
    SpecialResult us;
    us.set("k23", std::vector<SpecialResultRow>{row({Value(0.001), Value(2.0), Value(3.0)})});
    EXPECT_EQ(stiffness_curve_view("k33_r", &us, units("US")).view->headers[2], "K33 (in\u00B7lbs/rad)");
}

// Shear and moment share one table; the flag passed to the view changes the title and what is
// charted.
TEST(SpecialViews, PushoverTablesEveryFixityAndChartsShearOrMoment) {
    SpecialResult res;
    res.set("pinned", std::vector<SpecialResultRow>{
                          row({Value(0.01), Value(20.0), Value(50.0), Value(2.0)},
                              {{"vmax", Value(21.0)}, {"z_vmax", Value(0.0)}}),
                          row({Value(0.02), Value(30.0), Value(70.0), Value(2.5)})});
    res.set("fixed", std::vector<SpecialResultRow>{row({Value(-0.01), Value(-40.0), Value(90.0), Value(0.0)})});
    // Entries such as this one tell how a run stopped. They lie beside the step rows in the same
    // result and must not be taken for a head condition with steps.
    res.set("_stop_2nd_hinge", Value(core::Map{{"fixed", Value(1)}}));
    const ViewPlan shear = pushover_view(&res, false, units("SI"));
    ASSERT_TRUE(shear.view);
    EXPECT_EQ(shear.view->title, "Pushover Analysis Results \u2014 Shear");
    EXPECT_EQ(shear.view->headers.size(), 8);  // no load factor column
    // The second pinned step has no extras, so the maximum shear and its depth are dashes, while
    // 2.5, a positional value, is shown between them.
    EXPECT_EQ(shear.view->rows[1], (QStringList{"Pin-head", "2", "0.02", "30", "70", "\u2014", "2.5", "\u2014"}));
    EXPECT_EQ(shear.view->rows[2][0], "Fixed-head");
    EXPECT_EQ(shear.view->plots[0].series[1].color, "#B5462E");
    // The fixed head's negative deflection and shear are charted with their signs.
    EXPECT_EQ(shear.view->plots[0].series[1].data.front(), (std::pair<double, double>{-0.01, -40.0}));
    const ViewPlan moment = pushover_view(&res, true, units("SI"));
    EXPECT_EQ(moment.view->rows, shear.view->rows);
    // The abscissa is the same 0.01 as for shear; the ordinate is now the third value of the row,
    // 50, in place of the second, 20.
    EXPECT_EQ(moment.view->plots[0].series[0].data.front(), (std::pair<double, double>{0.01, 50.0}));
    EXPECT_EQ(moment.view->plots[0].ylabel, "Maximum Moment (kN\u00B7m)");

    SpecialResult lc1;
    // Steps stored under "lc1" carry a factor as an extra. That brings in the load factor column
    // at index 2, which the result above does without.
    lc1.set("lc1", std::vector<SpecialResultRow>{row({Value(0.3), Value(5.0), Value(6.0), Value(1.0)},
                                                     {{"faktor", Value(0.5)}})});
    const ViewPlan factored = pushover_view(&lc1, false, units("SI"));
    EXPECT_EQ(factored.view->headers[2], "Load factor");
    EXPECT_EQ(factored.view->rows[0][2], "0.5");
    EXPECT_EQ(factored.view->plots[0].series[0].color, "#2E7D52");
    SpecialResult stops_only;
    // With nothing but a stop entry the result is not empty, yet it has no steps, so the view
    // answers with the information box.
    stops_only.set("_stop_iteration_limit", Value(core::Map{{"code", Value(248)}}));
    EXPECT_EQ(pushover_view(&stops_only, false, units("SI")).info->text, "No pushover steps were generated.");
}

// A stiffness or pushover result computed after the variable-length sweep
// tells its pile and its load above the table; one on the project's own
// pile does not.
TEST(SpecialViews, ResultsAfterTheLengthSweepTellTheirPileAndLoad) {
    const std::vector<SpecialResultRow> k22{row({Value(0.01), Value(5000.0), Value(300.0)})};
    const std::vector<SpecialResultRow> steps{row({Value(0.01), Value(20.0), Value(50.0), Value(2.0)})};
    struct Case {
        const char* name;
        bool pushover;
        const char* units;
        // What is stored in the result before the view is made. The "_analysis_length" entry is
        // what brings in the sentence; "_load_source" selects its ending for stiffness, and the
        // key of the steps does so for pushover.
        std::vector<std::pair<std::string, SpecialResult::Content>> entries;
        QString sentence;  // empty: none
    };
    const std::vector<Case> cases = {
        {"stiffness under the control load, feet", false, "US",
         {{"k22", k22}, {"_analysis_length", Value(300.0)}, {"_load_source", Value("variable_length")}},
         QStringLiteral("Pile-head stiffness computed on the 25 ft pile, the last length of the variable-length "
                        "analysis, under the variable-length control load instead of load case 1.")},
        {"stiffness under load case 1", false, "SI",
         {{"k22", k22}, {"_analysis_length", Value(12.5)}, {"_load_source", Value("first_load_case")}},
         QStringLiteral("Pile-head stiffness computed on the 12.5 m pile, the last length of the variable-length "
                        "analysis, under load case 1.")},
        {"stiffness on its own pile", false, "SI", {{"k22", k22}}, {}},
        {"pushover by head deflections", true, "US", {{"pinned", steps}, {"_analysis_length", Value(300.0)}},
         QStringLiteral("Pushover computed on the 25 ft pile, the last length of the variable-length analysis, with "
                        "prescribed pile-head deflections.")},
        {"pushover on load case 1", true, "SI", {{"lc1", steps}, {"_analysis_length", Value(12.0)}},
         QStringLiteral("Pushover computed on the 12 m pile, the last length of the variable-length analysis, with "
                        "load case 1 factored.")},
        {"pushover on its own pile", true, "SI", {{"pinned", steps}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpecialResult res;
        for (const auto& [name, content] : c.entries) res.set(name, content);
        const ViewPlan plan = c.pushover ? pushover_view(&res, false, units(c.units)) : stiffness_view(&res, units(c.units));
        ASSERT_TRUE(plan.view);
        // The sentences in the table all contain "variable-length", so looking for that word is
        // enough to show that none was added. Otherwise the sentence has to end the note, after
        // the view's usual text.
        if (c.sentence.isEmpty())
            EXPECT_FALSE(plan.view->note.contains(QStringLiteral("variable-length"))) << plan.view->note.toStdString();
        else
            EXPECT_TRUE(plan.view->note.endsWith(c.sentence)) << plan.view->note.toStdString();
    }
}

// The note depends on which of the two estimates is usable: the fitted capacity, the last
// converged thrust, or neither.
TEST(SpecialViews, BucklingNotesSayWhatTheEstimatesShow) {
    core::special::BucklingResult b;
    b.curve = {row({Value(0.0), Value(0.01), Value(5.0), Value(true)}, {{"vmax", Value(20.0)}}),
               row({Value(500.0), Value(std::nan("")), Value(std::nan("")), Value(false)})};
    b.pcr = 1000.0;
    // Of the fit, the note uses 0.998, written with six decimals, and the capacity of 1500.
    b.fit = core::special::HyperbolicFitResult{0.001, 0.0, 0.0, 3, 0.998, 1500.0};
    const ViewPlan both = buckling_view(&b, units("SI"));
    ASSERT_TRUE(both.view);
    EXPECT_EQ(both.view->note,
              "Buckling capacity from a hyperbolic fit \u2248 1500 kN (R\u00B2 = 0.998000). Maximum axial thrust from "
              "analysis = 1000 kN (last converged thrust before blow-up). Note: the hyperbolic fit over-estimates the "
              "buckling capacity for nonlinear piles that form plastic hinges; the value from the analysis is the "
              "conservative estimate.");
    EXPECT_EQ(both.view->rows[1], (QStringList{"500", "nan", "nan", "\u2014", "NO"}));
    // The table lists both thrusts; the chart has one point, as the thrust of 500 did not
    // converge.
    EXPECT_EQ(both.view->plots[0].series[0].data.size(), 1u);
    // A zero thrust and a negative fitted capacity both count as no estimate. The fit itself is
    // still there, so its presence alone must not bring a capacity into the note.
    b.pcr = 0.0;
    b.fit->pcr_hyp = -1.0;
    EXPECT_EQ(buckling_view(&b, units("SI")).view->note,
              "Pile-head deflection grows without limit as axial thrust approaches the buckling load.");
    const core::special::BucklingResult empty;
    // Unlike the other views, an empty buckling result still gives a table, with no rows, and no
    // information box.
    EXPECT_TRUE(buckling_view(&empty, units("SI")).view->rows.empty());
    // A sweep without a single solution says why, not that a curve grows.
    core::special::BucklingResult stopped;
    stopped.stop_no_solution =
        core::Map{{"thrust", Value(0.0)}, {"step", Value(1)}, {"reason", Value("excessive_deflection")}};
    EXPECT_EQ(buckling_view(&stopped, units("US")).view->note,
              "Buckling analysis stopped at axial thrust 0 (step 1): no solution because the pile-head deflection "
              "exceeded the deflection limit. No thrust of the sweep has a solution, so no buckling load is "
              "reported. Lower the lateral load of the buckling analysis (or of load case 1), or check the "
              "deflection limit and the soil properties.");
}

// Here the flag is an extra called "converged", not the last positional value as in the length
// sweep.
TEST(SpecialViews, ShearDemandCountsTheLengthsThatDidNotConverge) {
    core::special::ShearDemandResult res;
    const auto sd_row = [](double Ls, double V, bool converged) {
        return row({Value(Ls), Value(0.01), Value(0.001), Value(5.0), Value(0.0), Value(3.0), Value(V), Value(7.0)},
                   {{"converged", Value(converged)}});
    };
    // The 48 and 72 lengths are flagged false, which makes the count of 2 in the note. The last
    // row carries no flag at all and must not be counted with them.
    res.rows = {sd_row(24.0, 4.0, true), sd_row(48.0, 6.0, false), sd_row(72.0, 8.0, false),
                row({Value(96.0), Value(0.0), Value(0.0), Value(0.0), Value(0.0), Value(0.0), Value(9.0), Value(0.0)})};
    const ViewPlan plan = shear_demand_view(&res, units("US"));
    ASSERT_TRUE(plan.view);
    // A running number is put in front of the eight stored values, so the shear, seventh in the
    // row, lands at index 7. The length 24 is shown as 2 ft.
    EXPECT_EQ(plan.view->rows[0], (QStringList{"1", "2", "0.01", "0.001", "5", "0", "3", "4", "7", "yes"}));
    EXPECT_EQ(plan.view->rows[3][9], "yes");  // no flag: converged
    EXPECT_TRUE(plan.view->note.endsWith(" 2 section length(s) did not converge (Converged = NO) and are left out of "
                                         "the chart."));
    EXPECT_TRUE(plan.view->plots[0].invert_y);
    // The points are shear first and length second, drawn on an inverted vertical axis: 4 at 24 /
    // 12 = 2 ft and 9 at 96 / 12 = 8 ft.
    EXPECT_EQ(plan.view->plots[0].series[0].data,
              (std::vector<std::pair<double, double>>{{4.0, 2.0}, {9.0, 8.0}}));
    EXPECT_EQ(plan.view->headers[1], "Section length (ft)");
    const core::special::ShearDemandResult none;
    EXPECT_EQ(shear_demand_view(&none, units("SI")).info->title, "Shear Demand");
}

// The three records cover a combination without a solution, a complete one, and one whose capacity
// is null. The last column tells the first and third apart as "n/c" and "n/a".
TEST(SpecialViews, LrfdDemandAgainstCapacityOfEachCombination) {
    const core::List records{
        Value(core::Map{{"name", Value("")}, {"dev_moment", Value(-120.0)}, {"phiMn", Value(300.0)},
                        {"converged", Value(false)}}),
        Value(core::Map{{"name", Value("Strength I")}, {"dev_moment", Value(150.0)}, {"phiMn", Value(300.0)}}),
        Value(core::Map{{"name", Value("")}, {"dev_moment", Value(80.0)}, {"phiMn", Value()}}),
    };
    const ViewPlan plan = lrfd_view(&records, true, units("SI"));
    ASSERT_TRUE(plan.view);
    EXPECT_EQ(plan.view->title, "LRFD Moment Demand vs. Capacity");
    // What a combination without a solution developed is its last iterate: no demand.
    EXPECT_EQ(plan.view->rows[0], (QStringList{"1", "\u2014", "300", "n/c"}));
    // The empty name is replaced by the combination's place counted from one, and the null
    // capacity leaves a ratio that cannot be formed, while the demand of 80 is still shown.
    EXPECT_EQ(plan.view->rows[2], (QStringList{"3", "80", "\u2014", "n/a"}));
    const auto& series = plan.view->plots[0].series;
    ASSERT_EQ(series.size(), 2u);
    // The unsolved combination keeps its place in the series as NaN. Dropping it would shift the
    // later points, and a zero would read as a demand; the next one stays at x = 2.
    EXPECT_TRUE(std::isnan(series[0].data[0].second));
    EXPECT_EQ(series[0].data[1], (std::pair<double, double>{2.0, 150.0}));
    // The records hold no shear entries, yet the list is not empty, so a table is still made and
    // not the information box.
    EXPECT_EQ(lrfd_view(&records, false, units("SI")).view->headers[1], "Developed Shear (kN)");
    const core::List none;
    EXPECT_EQ(lrfd_view(&none, true, units("SI")).info->text, "No LRFD capacity-check results are available.");
}

TEST(SpecialDispatch, AMissingResultSaysHowToGetIt) {
    const SpecialOutcomes empty;
    const core::Project p;
    // The key of a card gets a message that names the card to tick and the way to run it.
    const ViewPlan stiffness = special_view_plan("stiffness", empty, p);
    ASSERT_TRUE(stiffness.info);
    EXPECT_EQ(stiffness.info->title, "Pile-Head Stiffness");
    EXPECT_EQ(stiffness.info->text, "No Pile-Head Stiffness results yet.\n\nTick \u201CPile-Head Stiffness\u201D on the "
                                    "Loading \u2192 Special tab, fill in its settings, then run the analysis (F9).");
    // Keys that merely display another key's result, and a key that is not known, get the general
    // title "Analysis" instead of one of their own.
    for (const char* key : {"topy_lc", "pushover_m", "lrfd_moment", "lrfd_shear", "misspelt"})
        EXPECT_EQ(special_view_plan(key, empty, p).info->title, "Analysis") << key;
    // A failure text stored by a console run counts as no result.
    const SpecialOutcomes failed{{"pushover", core::Map{{"error", Value("stopped")}}}};
    EXPECT_EQ(special_view_plan("pushover", failed, p).info->title, "Pushover");
}

// Several display keys read one stored entry: "pushover_m" looks up "pushover", and "lrfd_shear"
// looks up "lrfd".
TEST(SpecialDispatch, DisplayKeysReadTheirStoredResult) {
    SpecialResult push;
    push.set("pinned", std::vector<SpecialResultRow>{row({Value(0.01), Value(20.0), Value(50.0), Value(2.0)})});
    const SpecialOutcomes stored{{"pushover", push}, {"lrfd", std::vector<core::special::CombinationRecord>{}},
                                 {"varlen", LengthRows{}}};
    const core::Project p;
    EXPECT_EQ(special_view_plan("pushover_m", stored, p).view->title, "Pushover Analysis Results \u2014 Moment");
    // The stored list of combinations is empty but present, so the answer comes from the LRFD view
    // and is not the general "Analysis" box for a missing result.
    EXPECT_EQ(special_view_plan("lrfd_shear", stored, p).info->title, "LRFD");
    // An empty stored sweep still reaches its view.
    EXPECT_EQ(special_view_plan("varlen", stored, p).info->text, "No results (check pile length).");
    // No stiffness is stored here, and the box is still titled after the single curve that was
    // asked for.
    EXPECT_EQ(stiffness_curve_plan("k22_y", stored, p).info->title, "K22 vs. Deflection");
}

// The inputs are taken from the project in one step, so that the curves can be computed later
// without it.
TEST(SpecialSectionCurves, InputsTakeTheFirstCasesThrustAndTheShownNames) {
    core::Project p = test::example("rc_pile_nonlinear");
    p.pile_head_loads.front().axial = 500.0;
    p.sections.front().name = "Section 7";
    const SectionCurveInputs in = section_curve_inputs(p);
    EXPECT_EQ(in.axial, 500.0);
    // The section was given the name "Section 7"; the inputs carry the name by position, "Section
    // 1".
    EXPECT_EQ(in.sections.front().first, "Section 1");
    p.options.mode = "lrfd";
    // The load of 500 is still in the project, but in this mode it is not the source of the
    // thrust.
    EXPECT_EQ(section_curve_inputs(p).axial, 0.0);  // no combination
    p.pile_head_loads.clear();
    p.options.mode = "conventional";
    // Back in the conventional mode with no pile-head load left: the thrust falls back to zero,
    // and the first load must not be read from the empty list.
    EXPECT_EQ(section_curve_inputs(p).axial, 0.0);
}

TEST(SpecialSectionCurves, InvalidSectionsAreToldOnlyWhenNoCurveResults) {
    core::Project p = test::example("rc_pile_nonlinear");
    const SectionCurveInputs in = section_curve_inputs(p);
    const std::vector<SectionCurves> job = compute_section_curves(in);
    ASSERT_FALSE(job.empty());
    // The inner list is checked as well: a section that failed also has an entry in the job, but
    // with no curves, and the view would then be an information box.
    ASSERT_FALSE(job.front().curves.empty());
    const ViewPlan plan = section_curves_view("ei_m", job, in, p);
    ASSERT_TRUE(plan.view);
    EXPECT_EQ(plan.view->headers, (QStringList{"Section", "Curvature (1/m)", "Moment (kN\u00B7m)", "EI (kN\u00B7m\u00B2)"}));
    // For "ei_m" the chart runs over moment, although curvature stands first in the table.
    EXPECT_EQ(plan.view->plots[0].xlabel, "Moment (kN\u00B7m)");
    EXPECT_TRUE(plan.view->note.startsWith("Axial thrust: "));

    // A job entry with no curves and a reason. The box lists it as name and reason, whereas a job
    // with no entries at all has nothing to blame and speaks of the axial thrust instead.
    std::vector<SectionCurves> failed{{"Pier", {}, std::string("the strength is not positive")}};
    EXPECT_EQ(section_curves_view("mphi", failed, in, p).info->text,
              "The moment-curvature curve cannot be computed:\n\nPier: the strength is not positive");
    EXPECT_EQ(section_curves_view("mphi", {}, in, p).info->text,
              "No nonlinear section curve is available for this axial thrust.");
}

// Three runs that must end in a status line and no dialog: the project changed meanwhile, the run
// was cancelled, and another one was in progress. A last undisturbed run shows that the dialog
// does open otherwise.
TEST(SpecialSectionCurves, AResultForAChangedProjectIsThrownAway) {
    const core::Project p = test::example("rc_pile_nonlinear");
    test::KeepingHost host;
    // Declared after the host it refers to, so it is destroyed first and does not outlive it.
    common::ScopedDialogHost scope(host);
    for (const auto& [refuse, current, status] :
         {std::tuple{std::optional<test::Harness::Refusal>{}, false,
                     "The project changed while Nonlinear Moment vs. Curvature was running \u2014 result discarded; run "
                     "again."},
          std::tuple{std::optional{test::Harness::Refusal::cancel}, true, "Nonlinear Moment vs. Curvature cancelled."},
          std::tuple{std::optional{test::Harness::Refusal::busy}, true,
                     "An analysis is already running \u2014 wait for it to finish or cancel it."}}) {
        // A fresh harness for each case, so the comparison below also proves that exactly one
        // status was told.
        test::Harness h;
        h.current = current;
        if (refuse) {
            h.refuse_at = 0;
            h.refusal = *refuse;
        }
        show_section_curves("mphi", p, h.context(), nullptr);
        EXPECT_EQ(h.told.statuses, (std::vector<QString>{QString::fromUtf8(status)}));
    }
    // The host is shared by the three cases, so one check after the loop covers them all, and the
    // single title at the end belongs to the last run.
    EXPECT_TRUE(host.titles.empty());
    test::Harness ok;
    show_section_curves("mphi", p, ok.context(), nullptr);
    EXPECT_EQ(host.titles, (std::vector<QString>{"Nonlinear Moment vs. Curvature"}));
}

}  // namespace
}  // namespace kelvara::ui::dialogs::special_results
