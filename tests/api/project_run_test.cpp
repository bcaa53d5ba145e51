// The analysis run of a project copy that the session and the window share:
// the same results and findings as the session's run, the switch of the
// special analyses, the stand-in load-case runs, the refusals, and the
// order of the findings a finished run leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/session/project_run.h"
#include "api/session/session.h"
#include "api/text/command_error.h"
#include "api_test_support.h"
#include "core/base/errors.h"
#include "core/project/same_saved.h"
#include "core/runs/runs.h"

namespace kelvara::api {
namespace {

using core::model_check::CheckFinding;
using testing::fixture;

// Keeps order and duplicates, so comparing two of these lists also checks that the findings come
// in the same sequence. This overload reads stored records, where code is a field; the one below
// reads the check's findings, where it is a method.
std::vector<std::string> codes(const std::vector<FindingRecord>& findings) {
    std::vector<std::string> out;
    for (const FindingRecord& f : findings) out.push_back(f.code);
    return out;
}

std::vector<std::string> codes(const std::vector<CheckFinding>& findings) {
    std::vector<std::string> out;
    for (const CheckFinding& f : findings) out.push_back(f.code());
    return out;
}

TEST(ProjectRun, GivesWhatTheSessionsRunStoresAndLeavesTheCallersProjectAlone) {
    core::Project proj = fixture("runs/soft_clay.json");
    proj.special.shear_demand_enabled = true;
    // Flags out of line with the load tables: the run's copy syncs them.
    proj.options.use_dist_load_single = true;
    // Copied after the edits above, so the comparison below shows just what run_project did to the
    // caller's project, such as syncing the flag there instead of in its own copy.
    const core::Project before = proj;

    Session session(proj);
    session.run();
    const RunOutcome out = run_project(proj, check_before_run(proj));
    EXPECT_TRUE(core::project::same_saved(proj, before));

    const SessionResults& stored = session.results();
    // Both optionals must hold a value before they are dereferenced below, hence ASSERT.
    ASSERT_TRUE(out.results.load_cases && stored.load_cases);
    ASSERT_EQ(out.results.load_cases->size(), stored.load_cases->size());
    // Exact equality without a tolerance: both routes must do the same arithmetic, not merely come
    // close.
    for (std::size_t i = 0; i < stored.load_cases->size(); ++i) {
        EXPECT_EQ((*out.results.load_cases)[i].top_deflection, (*stored.load_cases)[i].top_deflection) << i;
        EXPECT_EQ((*out.results.load_cases)[i].max_moment, (*stored.load_cases)[i].max_moment) << i;
    }
    ASSERT_EQ(out.results.special.size(), stored.special.size());
    EXPECT_EQ(out.results.special.front().first, "sheardemand");
    EXPECT_EQ(out.results.findings, stored.findings);
}

TEST(ProjectRun, WithoutSpecialAnalysesOnlyTheLoadCasesRun) {
    core::Project proj = fixture("runs/soft_clay.json");
    // Switched on in the project, so the empty special list below can come only from the run
    // option.
    proj.special.shear_demand_enabled = true;
    RunOptions options;
    options.special_analyses = false;
    const RunOutcome out = run_project(proj, check_before_run(proj), options);
    ASSERT_TRUE(out.results.load_cases);
    EXPECT_EQ(out.results.load_cases->size(), proj.pile_head_loads.size());
    EXPECT_TRUE(out.results.special.empty());
}

TEST(ProjectRun, TheLoadCaseRunsMayBeStoodInForAndTheirFailuresPassThrough) {
    const core::Project proj = fixture("runs/soft_clay.json");
    RunOptions options;
    int runs = 0;
    options.run_all = [&runs](core::Project& p) {
        ++runs;
        return core::runs::RunAllResult{{}, core::runs::pile_model(p)};
    };
    const RunOutcome out = run_project(proj, {}, options);
    EXPECT_EQ(runs, 1);
    // The list is present but empty, which tells a run that gave no cases from one that never took
    // place.
    ASSERT_TRUE(out.results.load_cases);
    EXPECT_TRUE(out.results.load_cases->empty());
    EXPECT_TRUE(out.results.model);

    // The error must arrive with its own type; a run that turned it into a finding or another
    // error would fail here.
    options.run_all = [](core::Project&) -> core::runs::RunAllResult { throw core::ValueError("no section"); };
    EXPECT_THROW(run_project(proj, {}, options), core::ValueError);
}

TEST(ProjectRun, NothingToRunIsRefused) {
    core::Project conventional = fixture("runs/soft_clay.json");
    conventional.pile_head_loads.clear();
    EXPECT_EQ(testing::refusal([&] { run_project(conventional, {}); }),
              "Define at least one pile-head load case first (add loads \u2026).");
    // Only the LRFD cases are emptied here; the fixture's pile-head loads stay, so the refusal has
    // to depend on the mode.
    core::Project lrfd = fixture("runs/soft_clay.json");
    lrfd.options.mode = "lrfd";
    lrfd.lrfd_cases.clear();
    EXPECT_EQ(testing::refusal([&] { run_project(lrfd, {}); }),
              "Define LRFD load combinations first (add lrfdcases \u2026).");
}

// Failed cases first, then the pre-run check's findings, the gate's
// blocking findings the check did not list, and the rules on the results;
// the rules alone are kept apart as well.
TEST(ProjectRun, TheFindingsOfAFinishedRunComeInTheirOrder) {
    core::Project proj = fixture("runs/soft_clay.json");
    // run_all gets a copy so that proj reaches with_findings unchanged by the run.
    core::Project copy = proj;
    core::runs::RunAllResult ran = core::runs::run_all(copy);
    // The solved first case is marked as failed by hand, which yields a failed-case finding
    // without needing a model that really diverges.
    ran.results[0].solve.converged = false;
    ran.results[0].solve.abort_reason = "excessive_deflection";
    SessionResults results;
    results.load_cases = ran.results;
    results.model = ran.model;
    const CheckFinding listed = CheckFinding::warning("LISTED", "a warning of the check");
    const CheckFinding also_blocking = CheckFinding::error("LISTED-ERROR", "an error of the check");
    const CheckFinding gate_only = CheckFinding::error("GATE-ONLY", "an error only the gate knows");
    // The first list holds the check's findings, the second the blocking ones. LISTED-ERROR stands
    // in both and must come out once.
    const PreRunCheck check{{listed, also_blocking}, {also_blocking, gate_only}};

    const RunOutcome out = with_findings(proj, results, check);
    const std::vector<std::string> all = codes(out.results.findings);
    const std::vector<std::string> rules = codes(out.result_findings);
    // Guards the slices below, which step three places past LISTED and back from the end by the
    // number of rules.
    ASSERT_GE(all.size(), 3 + rules.size());
    const auto listed_at = static_cast<std::size_t>(std::find(all.begin(), all.end(), "LISTED") - all.begin());
    ASSERT_GT(listed_at, 0u) << "the failed case's findings come first";
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(listed_at),
                                       all.begin() + static_cast<std::ptrdiff_t>(listed_at) + 3),
              (std::vector<std::string>{"LISTED", "LISTED-ERROR", "GATE-ONLY"}));
    EXPECT_EQ(std::vector<std::string>(all.end() - static_cast<std::ptrdiff_t>(rules.size()), all.end()), rules);
    // The sum leaves no room for a repeated LISTED-ERROR or a stray entry: one failed-case finding
    // and two rule findings, say, would give 1 + 3 + 2 = 6.
    EXPECT_EQ(all.size(), listed_at + 3 + rules.size());

    // The gate over the window's own check adds what only the gate finds.
    proj.layers.back().soil_idx = std::nullopt;
    // The findings passed in come back as they were; the layer without a material shows up among
    // the blocking ones alone.
    const PreRunCheck gate = gate_of_check(proj, {listed});
    EXPECT_EQ(codes(gate.findings), std::vector<std::string>{"LISTED"});
    EXPECT_EQ(codes(gate.blocking), std::vector<std::string>{"LAYER-NO-MATERIAL"});
}

}  // namespace
}  // namespace kelvara::api
