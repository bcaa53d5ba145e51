// The result sections: the load case summary with its status texts,
// sign changes, deflection at the ground and diagnostics; the response
// profiles; and all result sections built from an example project's run.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "api/session/session.h"
#include "core/base/value.h"
#include "reports/content/build_report.h"

namespace kelvara::reports {
namespace {

using core::Value;
using core::runs::LoadCaseResult;
using Texts = std::vector<std::string>;

// Fills the deflections of cases that were not run, to show that NaN reaches the tables as a dash.
constexpr double SectionResultsNaN = std::numeric_limits<double>::quiet_NaN();

// Fixes only the decimal separator, so expected texts do not depend on the machine's locale. The
// clock is left alone because none of these sections is checked for a time.
ReportSeams pinned() {
    ReportSeams seams;
    seams.decimal_point = ".";
    return seams;
}

// Passes no model, which is enough for the summary and the profiles; the test that also asks for
// p-y curves calls build_report itself.
Report build(const core::Project& project, const std::vector<LoadCaseResult>& results, std::vector<std::string> keys,
             std::int64_t print_increment = 1) {
    return build_report(project, &results, nullptr, keys, print_increment, false, nullptr, nullptr, pinned());
}

// Reduces a row to its printed texts and so loses the kind of each cell. Where the kind matters,
// the tests check the variant separately.
Texts section_results_texts(const Row& row) {
    Texts out;
    for (const Cell& c : row) out.push_back(cell_text(c));
    return out;
}

// A case on nodes at depths 0, 1, 2, 3, 4 with the given deflections.
LoadCaseResult load_case(std::int64_t index, std::vector<double> y, std::string reason = "", bool converged = true) {
    // The deflections must hold five values, one for each node depth, and may not be empty because
    // the head deflection is taken from the front.
    LoadCaseResult lc;
    lc.index = index;
    lc.solve.depth = {0, 1, 2, 3, 4};
    lc.solve.h = 1.0;
    lc.solve.y = y;
    // The chained assignment gives each of the four responses its own copy of five zeros. Maxima
    // are therefore 0 at depth 0, which the summary row of a converged case shows.
    lc.solve.slope = lc.solve.moment = lc.solve.shear = lc.solve.soil_p = std::vector<double>(5, 0.0);
    lc.solve.abort_reason = std::move(reason);
    lc.solve.converged = converged;
    // The count is arbitrary but visible: 6 and 0 are what the "Iter" column is expected to print.
    lc.solve.iterations = converged ? 6 : 0;
    // Keeps the head deflection equal to the first node's value, so the "y top" column and the
    // profile describe the same pile.
    lc.top_deflection = y.front();
    return lc;
}

TEST(SummarySection, RowsStatusesAndClosingParagraphs) {
    // One failure with both details, a node and a pivot, for the long form of the diagnosis.
    LoadCaseResult singular = load_case(3, {1, 1, 1, 1, 1}, "singular", false);
    singular.solve.info.set("singular_node", Value(17));
    singular.solve.info.set("singular_pivot", Value(1.0e-20));
    LoadCaseResult no_node = load_case(4, {1, 1, 1, 1, 1}, "singular", false);
    // With no node and a pivot that is NaN, the sentence must shrink to its general form instead
    // of printing "nan".
    no_node.solve.info.set("singular_pivot", Value(SectionResultsNaN));
    // The extra digit shows the rounding in the diagnosis: 7.93154 is printed as 7.9315E+00.
    LoadCaseResult deflected = load_case(5, {7.93154, 1, 1, 1, 1}, "excessive_deflection", false);
    deflected.solve.info.set("deflection_limit", Value(2.5));
    // Case 1 changes sign twice, from 1 to -1 and from -2 to 4, which gives the 2 under
    // "Zero-defl. points". Together the five cases cover a solved case, one not run and three
    // failures.
    const std::vector<LoadCaseResult> results = {
        load_case(1, {3, 1, -1, -2, 4}), load_case(2, {SectionResultsNaN, SectionResultsNaN, SectionResultsNaN, SectionResultsNaN, SectionResultsNaN}, "not_run", false), singular, no_node,
        deflected};

    const Report report = build(core::Project{}, results, {"summary"});
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0].key, "summary");
    EXPECT_EQ(report[0].title, "Results — Load Case Summary");
    // The order is fixed: the table, one paragraph with all diagnostics, then the closing warning.
    // An ASSERT, since the blocks are indexed below.
    ASSERT_EQ(report[0].blocks.size(), 3u);
    const Table& t = std::get<Table>(report[0].blocks[0]);
    EXPECT_EQ(t.title, "Load Case Summary");
    EXPECT_EQ(t.headers, (Texts{"Case / Combination", "Status", "Iter", "y top (m)", "Slope top (rad)",
                                "M max (kN·m)", "Depth Mmax (m)", "V max (kN)", "Depth Vmax (m)",
                                "Zero-defl. points"}));
    ASSERT_EQ(t.rows.size(), 5u);
    EXPECT_EQ(section_results_texts(t.rows[0]), (Texts{"1", "converged", "6", "3", "0", "0", "0", "0", "0", "2"}));
    // A case not run and the last iterate of a case without a solution are
    // no results: their values are dashes, their status says why.
    EXPECT_EQ(section_results_texts(t.rows[1]), (Texts{"2", "not analysed (Run Analysis = No)", "0", "—", "—", "—", "—", "—",
                                                       "—", "—"}));
    // Both singular cases share this status; the node and the pivot appear only in the
    // diagnostics.
    EXPECT_EQ(cell_text(t.rows[2][1]), "no solution — near-zero pivot");
    EXPECT_EQ(section_results_texts(t.rows[4]), (Texts{"5", "no solution — deflection limit exceeded", "0", "—", "—", "—",
                                                       "—", "—", "—", "—"}));
    // The texts compared above would look the same for a string cell, so the case number and the
    // count of zero points are checked to be whole numbers.
    EXPECT_TRUE(std::holds_alternative<std::int64_t>(t.rows[0][0]));
    EXPECT_TRUE(std::holds_alternative<std::int64_t>(t.rows[0][9]));

    // One paragraph holds a line per failed case, led by its case number. Cases 1 and 2 have no
    // line: a solved case and one that was left out on purpose need no diagnosis.
    EXPECT_EQ(std::get<Paragraph>(report[0].blocks[1]).text,
              "Analysis diagnostics:\n"
              "3: the system of equations has a near-zero pivot at node 17 (pivot 1.00000E-20).\n"
              "4: the system of equations has a near-zero pivot.\n"
              "5: the pile-head deflection 7.9315E+00 (m) exceeded the deflection limit 2.5000E+00 (m).");
    // A single warning, although three cases failed.
    EXPECT_EQ(std::get<Paragraph>(report[0].blocks[2]).text, "One or more load cases have no solution.");
}

// A case refused as buckled converged first: its diagnosis says it buckled,
// not that the iteration ran out.
TEST(SummarySection, BuckledCaseIsDiagnosedAsBuckled) {
    LoadCaseResult buckled = load_case(2, {-63.737, 1, 1, 1, 1}, "unstable", false);
    // Far below the limit of 1000 set further down, so the text cannot be explained by an
    // exhausted iteration count.
    buckled.solve.iterations = 29;
    // The head deflection is set here as well as in the profile, with the same value, and the
    // diagnosis prints it as -6.3737E+01.
    buckled.solve.unstable_head_deflection = -63.737;
    buckled.solve.diagnostics.max_iter = 1000;
    const Report report = build(core::Project{}, {load_case(1, {1, 1, 1, 1, 1}), buckled}, {"summary"});
    ASSERT_EQ(report.at(0).blocks.size(), 3u);
    EXPECT_EQ(std::get<Paragraph>(report[0].blocks[1]).text,
              "Analysis diagnostics:\n"
              "2: the pile buckled: the iteration converged, but to an equilibrium that moves the pile head against "
              "the loads that drive it (head deflection -6.3737E+01 m), which happens when the axial load exceeds "
              "the buckling load or the bending moment exceeds the capacity of the section. Changing the solution "
              "settings will not give a solution; reduce the axial load, shorten the free length or increase the "
              "pile size.");
}

TEST(SummarySection, StatusTexts) {
    // The last two pairs are the fallbacks: an unknown reason gives the bare "no solution", while
    // an empty reason on an unconverged case means that the iteration ran out.
    const std::pair<std::string, std::string> cases[] = {
        {"ei_nol", "no solution — zero bending stiffness"}, {"unstable", "no solution — the pile buckled"},
        {"something", "no solution"}, {"", "no solution — did not converge"}};
    for (const auto& [reason, status] : cases) {
        SCOPED_TRACE(reason);
        const Report report = build(core::Project{}, {load_case(1, {1, 1, 1, 1, 1}, reason, false)}, {"summary"});
        EXPECT_EQ(cell_text(std::get<Table>(report.at(0).blocks.at(0)).rows.at(0)[1]), status);
        // Every failure closes with the one warning paragraph.
        EXPECT_EQ(std::get<Paragraph>(report[0].blocks.back()).text, "One or more load cases have no solution.");
    }
}

// A case switched off by the user is not a failure: it must bring neither a diagnosis nor the
// closing warning.
TEST(SummarySection, OnlyTheTableWhenEveryCaseSolvedOrWasNotRun) {
    const std::vector<LoadCaseResult> results = {load_case(1, {1, 1, 1, 1, 1}),
                                                 load_case(2, {SectionResultsNaN, SectionResultsNaN, SectionResultsNaN, SectionResultsNaN, SectionResultsNaN}, "not_run", false)};
    const Report report = build(core::Project{}, results, {"summary"});
    ASSERT_EQ(report.at(0).blocks.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<Table>(report[0].blocks[0]));
}

TEST(SummarySection, DeflectionAtTheGroundWhenTheHeadStandsAbove) {
    // The extra column appears only for a head above the ground. Its value is interpolated at the
    // depth equal to the stick-up: 1.5 lies halfway between 7 and 3, giving 5. A stick-up of 9
    // lies beyond the last node at depth 4, so the last value, 1, is used.
    const std::pair<double, Texts> cases[] = {
        {0.0, {}}, {-1.0, {}}, {1.5, {"5", "—"}}, {9.0, {"1", "—"}}};
    const std::vector<LoadCaseResult> results = {load_case(1, {9, 7, 3, 2, 1}),
                                                 load_case(2, {SectionResultsNaN, SectionResultsNaN, SectionResultsNaN, SectionResultsNaN, SectionResultsNaN}, "not_run", false)};
    for (const auto& [stick_up, cells] : cases) {
        SCOPED_TRACE(stick_up);
        core::Project project;
        project.pile_head_above_ground = stick_up;
        const Report report = build(project, results, {"summary"});
        const Table& t = std::get<Table>(report.at(0).blocks.at(0));
        // Ten columns normally and eleven with the one at the ground, which comes last and can
        // therefore be read with back().
        ASSERT_EQ(t.headers.size(), cells.empty() ? 10u : 11u);
        if (cells.empty()) continue;
        EXPECT_EQ(t.headers.back(), "y at ground (m)");
        EXPECT_EQ(cell_text(t.rows[0].back()), cells[0]);
        // The case that was not run keeps its dash here too, whatever the stick-up.
        EXPECT_EQ(cell_text(t.rows[1].back()), cells[1]);
    }
}

TEST(ProfilesSection, TablePerSolvedCaseAndASentenceForEveryOther) {
    const std::vector<LoadCaseResult> results = {load_case(1, {3, 1, -1, -2, 4}),
                                                 load_case(2, {SectionResultsNaN, SectionResultsNaN, SectionResultsNaN, SectionResultsNaN, SectionResultsNaN}, "not_run", false),
                                                 load_case(3, {1, 1, 1, 1, 1}, "excessive_deflection", false)};
    const Report report = build(core::Project{}, results, {"profiles"}, 2);
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0].title, "Results — Response Profiles per Load Case");
    // One block per case, in the order of the results, so a reader can see that no case was
    // dropped.
    ASSERT_EQ(report[0].blocks.size(), 3u);
    const Table& first = std::get<Table>(report[0].blocks[0]);
    EXPECT_EQ(first.title, "Load Case 1 — response profile");
    EXPECT_EQ(first.rows.size(), 3u);  // nodes 0, 2, 4 at print increment 2
    EXPECT_EQ(std::get<Paragraph>(report[0].blocks[1]).text, "Load Case 2 was not analysed (Run Analysis = No).");
    // The last iterate of a case without a solution is no response profile.
    EXPECT_EQ(std::get<Paragraph>(report[0].blocks[2]).text,
              "Load Case 3: no solution — deflection limit exceeded; no response profile is given.");
}

namespace fs = std::filesystem;
// Resolved from the test data directory by going up two levels, so the example files are used
// where they stand and not copied.
const fs::path SECTION_RESULTS_EXAMPLES = fs::path(KELVARA_TEST_DATA).parent_path().parent_path() / "examples";

TEST(ResultSections, BuiltFromAnExampleRun) {
    std::unique_ptr<api::Session> s = api::Session::open_file((SECTION_RESULTS_EXAMPLES / "soft_clay_pile.kelv").string());
    // Entered deepest first on purpose: the p-y section is expected to list depth 1 before depth
    // 3.
    s->project_for_change().output_depths = {core::CurvePoint{3.0, 0.0}, core::CurvePoint{1.0, 0.0}};
    // Everything below reads the results of this run, so a failed run ends the test here.
    ASSERT_TRUE(s->command("run").ok);
    const api::SessionResults& r = s->results();
    // Both are dereferenced in the next call, so they have to be present first.
    ASSERT_TRUE(r.load_cases && r.model);
    // The keys are given out of order to show that the report follows its own section order. The
    // increment of 10 thins the profile tables, which the row count at the end relies on.
    const Report report = build_report(s->project(), &*r.load_cases, &*r.model,
                                       std::vector<std::string>{"summary", "profiles", "pycurves", "validation"}, 10,
                                       false, nullptr, nullptr, pinned());
    Texts keys;
    for (const Section& sec : report) keys.push_back(sec.key);
    EXPECT_EQ(keys, (Texts{"validation", "summary", "pycurves", "profiles"}));

    // The positions used from here on are those of the key list just checked, not those of the
    // request.
    const Section& summary = report[1];
    EXPECT_EQ(std::get<Table>(summary.blocks[0]).rows.size(), r.load_cases->size());
    EXPECT_EQ(summary.blocks.size(), 1u);  // every case converges

    const Section& curves = report[2];
    EXPECT_EQ(curves.title, "Results — Generated p-y Curves");
    // One table listing the requested depths, then one curve table for each of the two.
    ASSERT_EQ(curves.blocks.size(), 3u);
    const Table& depths = std::get<Table>(curves.blocks[0]);
    EXPECT_EQ(depths.title, "Requested p-y Curve Depths");
    EXPECT_EQ(depths.headers, (Texts{"No.", "Depth below pile head (m)"}));
    ASSERT_EQ(depths.rows.size(), 2u);
    // The first column is a running number and the second the depth; the numbering follows the
    // sorted order.
    EXPECT_EQ(section_results_texts(depths.rows[0]), (Texts{"1", "1"}));
    EXPECT_EQ(section_results_texts(depths.rows[1]), (Texts{"2", "3"}));
    const Table& at1 = std::get<Table>(curves.blocks[1]);
    EXPECT_EQ(at1.title, "p-y curve at depth 1 m");
    EXPECT_EQ(at1.headers, (Texts{"y (m)", "p (kN/m)"}));
    EXPECT_FALSE(at1.rows.empty());
    EXPECT_EQ(std::get<Table>(curves.blocks[2]).title, "p-y curve at depth 3 m");

    const Section& profiles = report[3];
    // Each solved case gives one table, and the run has no other kind.
    ASSERT_EQ(profiles.blocks.size(), r.load_cases->size());
    const Table& first = std::get<Table>(profiles.blocks[0]);
    const std::size_t nodes = r.load_cases->front().solve.depth.size();
    // Every tenth node is printed, and the last node is added when it falls between steps. For 101
    // nodes this is 100 / 10 + 1 = 11 rows; for 105 nodes it is 10 + 1 + 1 = 12, the extra row
    // being the pile tip.
    EXPECT_EQ(first.rows.size(), (nodes - 1) / 10 + 1 + ((nodes - 1) % 10 != 0));
}

}  // namespace
}  // namespace kelvara::reports

namespace kelvara::reports {
namespace {

// The results of an LRFD run are its combinations: the summary and the
// profiles name each by the combination's name, not by a load-case number.
TEST(ResultSections, LrfdCombinationsGoByTheirNames) {
    api::Session s;
    s.open(std::string(KELVARA_TEST_DATA) + "/../../examples/lrfd_pipe.kelv");
    s.run();
    // A reference into the session, which therefore has to outlive the uses below and must not be
    // run again meanwhile.
    const auto& cases = *s.results().load_cases;
    // Guards the calls to front() below, which are undefined on an empty list.
    ASSERT_FALSE(cases.empty());
    const Report r = build_report(s.project(), &cases, nullptr, std::vector<std::string>{"summary", "profiles"}, 1,
                                  false, nullptr, nullptr, pinned());
    ASSERT_EQ(r.size(), 2u);
    const auto& summary = std::get<Table>(r[0].blocks.front());
    const auto& first_profile = std::get<Table>(r[1].blocks.front());
    // Without this the two comparisons below could agree on an empty name and prove nothing.
    EXPECT_FALSE(cases.front().display_name.empty());
    EXPECT_EQ(cell_text(summary.rows.front().front()), cases.front().display_name);
    // The name replaces the whole "Load Case 1" prefix seen in the ordinary profiles, not just the
    // number.
    EXPECT_EQ(first_profile.title, cases.front().display_name + " \u2014 response profile");
}

}  // namespace
}  // namespace kelvara::reports
