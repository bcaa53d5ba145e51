// The processor run notes over hand-made results: the header under each
// option, the findings block, and the block of every way a load case ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "api/session/run_notes.h"

namespace kelvara::api {
namespace {

using core::List;
using core::Map;
using core::Value;
using core::model_check::CheckFinding;
using core::runs::LoadCaseResult;

// The whole text is compared with this, so a change to a line break or a space in the notice fails
// the tests that use it.
constexpr const char* RUN_NOTES_NO_RESULTS =
    "No analysis results are available yet.\n"
    "\n"
    "Run an analysis (Analysis > Run Analysis, or press F9), then reopen\n"
    "this view to see per-load-case convergence notes.\n";

// The base for the other projects here. It has a title, so its header includes the Project line,
// and a positive tolerance, so the notes show that value and not the default. Tests copy it and
// change just the options they are about.
core::Project si_project() {
    core::Project p;
    p.info.title = "Pier 4";
    p.options.mode = "conventional";
    p.options.units = "SI";
    p.options.loading_type = "static";
    p.options.use_pdelta = true;
    p.options.use_layering_correction = false;
    p.options.convergence_tol = 2.5e-07;
    p.options.deflection_limit = 2.54;
    p.options.max_iterations = 500;
    return p;
}

// Nodes bound the increments, so there is one increment fewer than nodes: 30 m with 101 nodes
// gives 30 / 100 = 0.3 m. At least two nodes are needed, since one would divide by zero.
core::model::PileModel model_of(double length, std::int64_t n_nodes) {
    core::model::PileModel m;
    m.length = length;
    m.n_nodes = n_nodes;
    m.h = length / static_cast<double>(n_nodes - 1);
    return m;
}

// These numbers reappear in the expected lines throughout, so changing one here means changing the
// texts too. The shear and the slope are negative to show that signs are kept.
LoadCaseResult converged_case(std::int64_t index) {
    LoadCaseResult lc;
    lc.index = index;
    lc.solve.converged = true;
    lc.solve.iterations = 12;
    lc.solve.max_dy = 1.5e-08;
    lc.top_deflection = 0.0123;
    lc.top_slope = -0.0021;
    lc.max_moment = 350.25;
    lc.depth_max_moment = 3.6;
    lc.max_shear = -120.5;
    lc.depth_max_shear = 7.2;
    return lc;
}

// Builds on the converged case, so the response lines at the end of the block stay the same for
// each reason. The index is fixed at 2, which lets tests place it after a converged case 1. The
// info map holds the details some reasons print, and is empty by default.
LoadCaseResult stopped_case(std::string reason, Map info = {}) {
    LoadCaseResult lc = converged_case(2);
    lc.solve.converged = false;
    lc.solve.abort_reason = std::move(reason);
    lc.solve.iterations = 7;
    lc.solve.info = std::move(info);
    return lc;
}

// Lets a test write the info map inline as pairs.
Map info_of(std::initializer_list<std::pair<const char*, Value>> entries) {
    Map m;
    for (const auto& [k, v] : entries) m.set(k, v);
    return m;
}

// Gathers the input for one call. The input keeps pointers to the project, the results and the
// model, which is fine here because the text is finished before the arguments go out of scope. A
// null model leaves the Discretization line out, which shifts the later header lines up by one.
std::string notes(const core::Project& p, const std::vector<LoadCaseResult>& results,
                  const core::model::PileModel* model = nullptr, std::vector<CheckFinding> prerun = {},
                  std::vector<CheckFinding> after = {}, std::string_view point = ".") {
    RunNotesInput in;
    in.project = &p;
    in.results = &results;
    in.model = model;
    in.prerun_findings = std::move(prerun);
    in.result_findings = std::move(after);
    return run_notes_text(in, point);
}

// The lines of a text, the empty piece after its last line feed left out.
std::vector<std::string> run_notes_lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // Each pass takes the piece up to the next line feed and moves start past it. "a\n\nb\n" gives
    // "a", an empty line and "b". Empty lines are kept because the layout tests count them.
    for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        out.push_back(text.substr(start, nl - start));
    // After the loop start lies just behind the last line feed, so any text left over means the
    // notes ended in the middle of a line.
    EXPECT_EQ(start, text.size()) << "the text ends with a line feed";
    return out;
}

// The lines of one load case's block: from its status line to the next
// case, the closing line or the end.
std::vector<std::string> case_block(const std::string& text, std::int64_t index) {
    const std::vector<std::string> all = run_notes_lines_of(text);
    // The colon belongs to the search text: without it, case 2 would also match "Load Case 20:".
    const std::string head = "Load Case " + std::to_string(index) + ":";
    std::vector<std::string> block;
    bool in_block = false;
    for (const std::string& line : all) {
        // The end is tested before the start. In the other order the case's own status line would
        // set in_block and then match "Load Case " itself, and the block would come back empty.
        // Blank lines do not end a block, since the diagnosis contains some.
        if (in_block && (line.rfind("Load Case ", 0) == 0 || line.rfind("One or more", 0) == 0)) break;
        if (line.rfind(head, 0) == 0) in_block = true;
        if (in_block) block.push_back(line);
    }
    return block;
}

// Results that were not set and an empty list of results give the same notice. The second call
// also supplies a model and a finding, to show that neither brings back a header or a findings
// block.
TEST(RunNotes, WithoutResultsOnlyTheNotice) {
    const core::Project p = si_project();
    RunNotesInput in;
    in.project = &p;
    EXPECT_EQ(run_notes_text(in, "."), RUN_NOTES_NO_RESULTS);
    const std::vector<LoadCaseResult> none;
    const core::model::PileModel m = model_of(30.0, 101);
    EXPECT_EQ(notes(p, none, &m, {CheckFinding::warning("W", "seen")}), RUN_NOTES_NO_RESULTS);
}

// The one test of the whole text, so it fixes spacing, order and blank lines together. The others
// look at single parts.
TEST(RunNotes, ConvergedRunInFull) {
    const core::Project p = si_project();
    const core::model::PileModel m = model_of(30.0, 101);
    EXPECT_EQ(notes(p, {converged_case(1)}, &m),
              "Kelvara - Processor Run Notes\n"
              "========================================\n"
              "Project        : Pier 4\n"
              "Analysis       : Conventional Analysis   Units: SI   Loading: Static loading\n"
              "P-Delta        : on   Layering (Georgiadis): off\n"
              "Discretization : 101 nodes over length 30 m (increment 0.3 m)\n"
              "Convergence    : tol 2.5e-07 m   deflection limit 2.54 m   max iter 500\n"
              "\n"
              "1 load case(s) processed:\n"
              "----------------------------------------\n"
              "Load Case 1:  converged\n"
              "    iterations = 12   max dY (last) = 1.5e-08 m\n"
              "    y(top)  = 0.0123 m    slope(top) = -0.0021 rad\n"
              "    M(max)  = 350.25 kN·m at depth 3.6 m\n"
              "    V(max)  = -120.5 kN at depth 7.2 m\n"
              "\n");
}

TEST(RunNotes, HeaderFollowsTheOptions) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*edit)(core::Project&);
        std::vector<std::string> header;  // the lines between the equals signs and the empty line
    };
    const std::vector<Case> cases = {
        {"empty title, cyclic, all off, unknown mode",
         [](core::Project& p) {
             p.info.title.clear();
             p.options.mode = "other";
             p.options.loading_type = "cyclic";
             p.options.n_cycles = 50;
             p.options.use_pdelta = false;
         },
         {"Analysis       : other   Units: SI   Loading: Cyclic loading (N=50)",
          "P-Delta        : off   Layering (Georgiadis): off",
          "Convergence    : tol 2.5e-07 m   deflection limit 2.54 m   max iter 500"}},
        {"zero tolerance shows the system's default",
         [](core::Project& p) {
             p.info.title.clear();
             p.options.mode = "lrfd";
             p.options.convergence_tol = 0.0;
             p.options.use_layering_correction = true;
         },
         {"Analysis       : LRFD Analysis   Units: SI   Loading: Static loading",
          "P-Delta        : on   Layering (Georgiadis): on",
          "Convergence    : tol 2.54e-07 (default) m   deflection limit 2.54 m   max iter 500"}},
        {"US: stored inches, depths in feet",
         [](core::Project& p) {
             p.info.title.clear();
             p.options.units = "US";
             p.options.convergence_tol = -1.0;
             p.options.deflection_limit = 100.0;
         },
         {"Analysis       : Conventional Analysis   Units: US   Loading: Static loading",
          "P-Delta        : on   Layering (Georgiadis): off",
          "Convergence    : tol 1e-05 (default) in   deflection limit 100 in   max iter 500"}},
    };
    // The cases clear the title and pass no model, so the Project and Discretization lines are
    // absent and the expected header has three lines. It starts at index 2, after the program
    // title and the row of equals signs. An unknown mode is printed as stored, and a tolerance of
    // zero or below is replaced by the default of the unit system.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::Project p = si_project();
        c.edit(p);
        const std::vector<std::string> lines = run_notes_lines_of(notes(p, {converged_case(1)}));
        ASSERT_GT(lines.size(), c.header.size() + 2);
        EXPECT_EQ(lines[1], std::string(40, '='));
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.begin() + 2 + c.header.size()), c.header);
        EXPECT_EQ(lines[2 + c.header.size()], "");
        EXPECT_EQ(lines[3 + c.header.size()], "1 load case(s) processed:");
    }
}

// Lengths and depths are stored in inches and shown divided by 12: 600 becomes 50 ft, the
// increment 600 / 100 = 6 becomes 0.5 ft, and the depths 3.6 and 7.2 become 0.3 and 0.6 ft.
// Deflections stay in inches and moments in inch-pounds, so those numbers are unchanged.
TEST(RunNotes, UsProjectShowsLengthsAndDepthsInFeet) {
    core::Project p = si_project();
    p.options.units = "US";
    const core::model::PileModel m = model_of(600.0, 101);  // 50 ft
    const std::string text = notes(p, {converged_case(1)}, &m);
    EXPECT_NE(text.find("Discretization : 101 nodes over length 50 ft (increment 0.5 ft)\n"), std::string::npos);
    EXPECT_NE(text.find("    iterations = 12   max dY (last) = 1.5e-08 in\n"), std::string::npos);
    EXPECT_NE(text.find("    y(top)  = 0.0123 in    slope(top) = -0.0021 rad\n"), std::string::npos);
    EXPECT_NE(text.find("    M(max)  = 350.25 in·lbs at depth 0.3 ft\n"), std::string::npos);
    EXPECT_NE(text.find("    V(max)  = -120.5 lbs at depth 0.6 ft\n"), std::string::npos);
}

// A stored 0 is read as the default count: the notes name the count the
// run used, beside the model check's words about the 0.
TEST(RunNotes, ACountReadAsTheDefaultIsNamedWithTheValueUsed) {
    core::Project p = si_project();
    // The project says 0 while the model has 101 nodes, so the 100 in the extra line matches the
    // model's nodes less one.
    p.options.n_increments = 0;
    const core::model::PileModel m = model_of(30.0, 101);
    const std::string text = notes(p, {converged_case(1)}, &m);
    EXPECT_NE(text.find("Discretization : 101 nodes over length 30 m (increment 0.3 m)\n"
                        "                 (the 0 increments stored mean the default: 100 increments used)\n"),
              std::string::npos)
        << text;
    // With a real count stored the explanation must disappear, though the model is the same.
    p.options.n_increments = 100;
    EXPECT_EQ(notes(p, {converged_case(1)}, &m).find("increments stored"), std::string::npos);
}

// Findings from before and after the run are merged, and a repeat is recognised by code and
// message together. Four go in and three come out: the repeated gap warning is dropped with its
// other hint, while the same code with a new message stays. The order is that of arrival, not of
// severity, so the error remains second.
TEST(RunNotes, FindingsListedOncePerCodeAndMessage) {
    const core::Project p = si_project();
    const std::vector<CheckFinding> prerun = {
        CheckFinding::warning("SOIL-GAP", "Layer 2 starts below layer 1.", "Close the gap."),
        CheckFinding::error("REBAR-MAX", "Too much steel."),
    };
    const std::vector<CheckFinding> after = {
        CheckFinding::warning("SOIL-GAP", "Layer 2 starts below layer 1.", "Another hint."),
        CheckFinding::warning("SOIL-GAP", "Layer 3 starts below layer 2."),
    };
    const std::vector<std::string> lines = run_notes_lines_of(notes(p, {converged_case(1)}, nullptr, prerun, after));
    const std::vector<std::string> want = {
        "Convergence    : tol 2.5e-07 m   deflection limit 2.54 m   max iter 500",
        "",
        "Model check (3 item(s)):",
        "----------------------------------------",
        "  [WARNING] Layer 2 starts below layer 1.",
        "      -> Close the gap.",
        "  [ERROR] Too much steel.",
        "  [WARNING] Layer 3 starts below layer 2.",
        "",
        "1 load case(s) processed:",
    };
    // Index 5 is the Convergence line: program title, equals signs, Project, Analysis and P-Delta
    // come before it, and no model was passed. The slice runs on to the heading of the load cases
    // to fix the blank lines around the findings.
    ASSERT_GE(lines.size(), 5 + want.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 5, lines.begin() + 5 + want.size()), want);
}

// Goes through the reasons that have an explanation of their own. Details that are missing or
// unusable are left out of the sentence, which must still read well without them: no limit, no
// node, or a NaN pivot. None of these blocks contains the diagnosis of the iteration.
TEST(RunNotes, StoppedCasesSayWhy) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Refused after it converged: no diagnosis of the iteration applies.
    LoadCaseResult buckled = stopped_case("unstable", info_of({{"unstable_head_deflection", Value(-63.737)}}));
    // The value stands both in the info map and in the solve field, and the expected sentence
    // prints it as -6.3737E+01.
    buckled.solve.unstable_head_deflection = -63.737;
    struct Case {
        const char* name;
        LoadCaseResult lc;
        std::vector<std::string> head;  // status line up to the response lines
    };
    // The sentences use fixed scientific notation, unlike the lines around them: the head
    // deflection 0.0123 is written 1.2300E-02 in the sentence and 0.0123 in the y(top) line. The
    // pivot carries one decimal more, as in -3.25000E-19.
    const std::vector<Case> cases = {
        {"excessive deflection with its limit",
         stopped_case("excessive_deflection", info_of({{"deflection_limit", Value(2.54)}})),
         {"Load Case 2:  NO SOLUTION - deflection limit exceeded",
          "    iterations = 7   max dY (last) = 1.5e-08 m",
          "    Pile-head deflection 1.2300E-02 m exceeded the deflection limit 2.5400E+00 m."}},
        {"excessive deflection without a limit",
         stopped_case("excessive_deflection", info_of({{"deflection_limit", Value()}})),
         {"Load Case 2:  NO SOLUTION - deflection limit exceeded",
          "    iterations = 7   max dY (last) = 1.5e-08 m",
          "    Pile-head deflection 1.2300E-02 m exceeded the deflection limit."}},
        {"singular with node and pivot",
         stopped_case("singular", info_of({{"singular_node", Value(14)}, {"singular_pivot", Value(-3.25e-19)}})),
         {"Load Case 2:  NO SOLUTION - near-zero pivot", "    iterations = 7   max dY (last) = 1.5e-08 m",
          "    The system of equations has a near-zero pivot at node 14 (pivot -3.25000E-19)."}},
        {"singular with a NaN pivot",
         stopped_case("singular", info_of({{"singular_node", Value(3)}, {"singular_pivot", Value(nan)}})),
         {"Load Case 2:  NO SOLUTION - near-zero pivot", "    iterations = 7   max dY (last) = 1.5e-08 m",
          "    The system of equations has a near-zero pivot at node 3."}},
        {"singular with neither",
         stopped_case("singular"),
         {"Load Case 2:  NO SOLUTION - near-zero pivot", "    iterations = 7   max dY (last) = 1.5e-08 m",
          "    The system of equations has a near-zero pivot."}},
        {"buckled",
         buckled,
         {"Load Case 2:  NO SOLUTION - the pile buckled (deflection against the head shear)",
          "    iterations = 7   max dY (last) = 1.5e-08 m",
          "    The pile buckled: the iteration converged, but to an equilibrium that moves the pile head against the "
          "loads that drive it (head deflection -6.3737E+01 m), which happens when the axial load exceeds the "
          "buckling load or the bending moment exceeds the capacity of the section. Changing the solution settings "
          "will not give a solution; reduce the axial load, shorten the free length or increase the pile size."}},
        {"no bending stiffness",
         stopped_case("ei_nol"),
         {"Load Case 2:  NO SOLUTION - zero bending stiffness (no curve for this axial load)",
          "    iterations = 7   max dY (last) = 1.5e-08 m",
          "    A section has no bending stiffness at the axial load of this case: the load is at or near the "
          "section's axial capacity, or a user-defined nonlinear section has no bending curve for it. Changing the "
          "solution settings will not give a solution."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The converged case comes first, so the test also shows that one stopped case is enough
        // to bring the closing sentence.
        const std::string text = notes(si_project(), {converged_case(1), c.lc});
        // The lines after the reason are the same for every row, because stopped_case takes its
        // response values from converged_case. The empty string is the blank line that ends the
        // block.
        std::vector<std::string> want = c.head;
        for (const char* tail : {"    y(top)  = 0.0123 m    slope(top) = -0.0021 rad",
                                 "    M(max)  = 350.25 kN·m at depth 3.6 m", "    V(max)  = -120.5 kN at depth 7.2 m", ""})
            want.emplace_back(tail);
        EXPECT_EQ(case_block(text, 2), want);
        EXPECT_NE(text.find("2 load case(s) processed:\n"), std::string::npos);
        const std::string closing = "One or more load cases have no solution.\n\n";
        // Checked first because the subtraction below is unsigned and would wrap around for a
        // shorter text.
        ASSERT_GE(text.size(), closing.size());
        EXPECT_EQ(text.substr(text.size() - closing.size()), closing);
    }
}

// The case still carries iterations, moments and shears from its helper, so their absence from the
// block shows that the status decides and not the lack of numbers. It counts among the processed
// cases, but a case skipped by choice is not a failure and brings no closing sentence.
TEST(RunNotes, NotAnalysedCaseHasOnlyItsStatus) {
    LoadCaseResult skipped = stopped_case("not_run");
    skipped.top_deflection = std::numeric_limits<double>::quiet_NaN();
    const std::string text = notes(si_project(), {converged_case(1), skipped});
    EXPECT_EQ(case_block(text, 2),
              (std::vector<std::string>{"Load Case 2:  NOT ANALYSED - Run Analysis = No", ""}));
    EXPECT_NE(text.find("2 load case(s) processed:\n"), std::string::npos);
    EXPECT_EQ(text.find("One or more load cases have no solution."), std::string::npos);
    // The not-analysed block is the text's last.
    const std::string last = "Load Case 2:  NOT ANALYSED - Run Analysis = No\n\n";
    ASSERT_GE(text.size(), last.size());
    EXPECT_EQ(text.substr(text.size() - last.size()), last);
}

// Still converging at its limit (its change falling to reach the tolerance
// within 1,000 iterations), it is told to raise the limit.
TEST(RunNotes, NonConvergedCaseShowsItsLastIterationsAndTheDiagnosis) {
    // The expected estimate of 507 fits a straight-line projection: the last iteration lowered the
    // change by 4.5e-06 - 4e-06 = 5e-07, so the remaining 4e-06 - 2.5e-07 = 3.75e-06 needs 7.5
    // more iterations after the 500 already made.
    LoadCaseResult lc = converged_case(3);
    lc.solve.converged = false;
    lc.solve.iterations = 500;
    lc.solve.max_dy = 4e-06;
    lc.solve.diagnostics.max_iter = 500;
    lc.solve.diagnostics.convergence_tol = 2.5e-07;
    lc.solve.diagnostics.max_dy_previous = 4.5e-06;
    lc.solve.diagnostics.max_dy_min_all = 3e-06;
    List rows;
    // A row holds the iteration, the head deflection, the largest change, its node and the
    // difference from the iteration before. The first row has ordinary widths; the second strains
    // the columns with a six-digit iteration, a negative deflection and a three-digit exponent.
    rows.emplace_back(List{Value(499), Value(0.0123), Value(4.5e-06), Value(12), Value(5e-07)});
    rows.emplace_back(List{Value(123456), Value(-0.0123), Value(4e-06), Value(13), Value(1e-100)});
    lc.solve.info = info_of({{"iter_akhir", Value(rows)}});
    // The blank lines inside the diagnosis are part of the expected block. The response lines
    // follow the diagnosis, so even a case without a solution reports its last state.
    EXPECT_EQ(case_block(notes(si_project(), {lc}), 3),
              (std::vector<std::string>{
                  "Load Case 3:  NO SOLUTION - did not converge",
                  "    iterations = 500   max dY (last) = 4e-06 m",
                  "    Last iterations:",
                  "      it   499  y(top)  1.2300E-02  max dY  4.5000E-06 (node 12)  change  5.0000E-07",
                  "      it 123456  y(top) -1.2300E-02  max dY  4.0000E-06 (node 13)  change 1.0000E-100",
                  "    The solution did not converge within 500 iterations.",
                  "",
                  "    Largest deflection change, last iteration           =   4.0000E-06 m",
                  "    Change of that value from the previous iteration    =   5.0000E-07 m",
                  "    Smallest such change over all iterations            =   3.0000E-06 m",
                  "    Convergence tolerance on deflection                 =   2.5000E-07 m",
                  "",
                  "    Convergence diagnosis:",
                  "    About 507 iterations would be needed to converge with the current tolerance.",
                  "    Raising the iteration limit above this estimate may give a solution.",
                  "    y(top)  = 0.0123 m    slope(top) = -0.0021 rad",
                  "    M(max)  = 350.25 kN·m at depth 3.6 m",
                  "    V(max)  = -120.5 kN at depth 7.2 m",
                  "",
              }));
}

// A reason the notes do not know is shown word for word as the status, and the case is then
// treated like one that did not converge.
TEST(RunNotes, StoppedOtherwiseAlsoGetsTheDiagnosis) {
    for (const auto& [reason, status] :
         std::vector<std::pair<std::string, std::string>>{
             {"odd_reason", "odd_reason"}}) {
        SCOPED_TRACE(reason);
        const std::vector<std::string> block = case_block(notes(si_project(), {stopped_case(reason)}), 2);
        // Keeps the indexing below within the block.
        ASSERT_GT(block.size(), 4u);
        EXPECT_EQ(block[0], "Load Case 2:  " + status);
        EXPECT_EQ(block[2], "    Last iterations:");
        // No iteration records: the diagnosis follows at once.
        EXPECT_EQ(block[3].rfind("    The solution did not converge within ", 0), 0u) << block[3];
        // Searched for instead of indexed, since its place depends on how many lines the diagnosis
        // writes before it.
        EXPECT_NE(std::find(block.begin(), block.end(), "    Convergence diagnosis:"), block.end());
    }
}

// The two number styles differ again: general numbers such as 2.54 follow the chosen separator and
// become 2,54, while those in scientific notation with a fixed count of decimals, such as
// 1.2300E-02, keep the point. The excessive deflection case is used because its block contains
// both.
TEST(RunNotes, CommaSeparatorOnlyInTheGeneralNumbers) {
    const std::string text =
        notes(si_project(), {stopped_case("excessive_deflection", info_of({{"deflection_limit", Value(2.54)}}))},
              nullptr, {}, {}, ",");
    EXPECT_NE(text.find("Convergence    : tol 2,5e-07 m   deflection limit 2,54 m   max iter 500\n"),
              std::string::npos);
    EXPECT_NE(text.find("    Pile-head deflection 1.2300E-02 m exceeded the deflection limit 2.5400E+00 m.\n"),
              std::string::npos);
    EXPECT_NE(text.find("    y(top)  = 0,0123 m    slope(top) = -0,0021 rad\n"), std::string::npos);
}

}  // namespace
}  // namespace kelvara::api
