// The loop over a project's load cases: not-run cases, the singular stop,
// the Nonlinear EI Only mode, cancellation, and the two-sided slope.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "core/base/cancel.h"
#include "core/base/errors.h"
#include "core/runs/helpers.h"
#include "core/runs/runs.h"
#include "core/steel_shapes/shape_table.h"

namespace kelvara::core::runs {
namespace {

// The kind is stored as load_type and comes back in the results as bc_type. As v2 defaults to
// zero, head_load(5, 0.01) holds the head at a deflection of 0.01 with no slope.
PileHeadLoad head_load(std::int64_t kind, double v1, double v2 = 0.0, bool to_run = true) {
    PileHeadLoad lc;
    lc.load_type = kind;
    lc.v1 = v1;
    lc.v2 = v2;
    lc.run_analysis = to_run;
    return lc;
}

TEST(RunAll, WithoutLoadCasesTheModelIsStillBuilt) {
    Project p = test::read_input("elastic_subgrade.json");
    p.pile_head_loads.clear();
    const auto r = run_all(p);
    EXPECT_TRUE(r.results.empty());
    EXPECT_EQ(r.model.n_nodes, 101);
}

TEST(RunAll, CasesSwitchedOffGetTheirNotRunPlaceholder) {
    Project p = test::read_input("elastic_subgrade.json");
    // The cases switched off stand on both sides of the one that runs, so that a placeholder is
    // needed before and after it to keep results and load cases in step.
    p.pile_head_loads = {head_load(1, 10.0, 0.0, false), head_load(1, 100.0), head_load(2, 5.0, 0.0, false)};
    const auto r = run_all(p);
    ASSERT_EQ(r.results.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(r.results[i].index, static_cast<std::int64_t>(i + 1));
    EXPECT_EQ(r.results[0].solve.abort_reason, "not_run");
    EXPECT_TRUE(std::isnan(r.results[0].top_deflection));
    // A case not run is kept apart from a failed one, although its deflection is NaN.
    EXPECT_FALSE(runs::load_case_failed(r.results[0]));
    EXPECT_TRUE(r.results[1].solve.converged);
    EXPECT_EQ(r.results[2].bc_type, 2);
    EXPECT_EQ(r.results[2].v1, 5.0);
}

TEST(RunAll, NonlinearEiOnlyModeRunsNoCase) {
    Project p = test::read_input("elastic_subgrade.json");
    // The load cases stay in the project, so the empty result comes from the mode and not from an
    // empty list.
    p.options.mode = "nonlinear_ei";
    const auto r = run_all(p);
    EXPECT_TRUE(r.results.empty());
    EXPECT_EQ(r.model.n_nodes, 101);
}

// Without soil a free head has no support: the solve ends singular and the
// cases after it get no entry. A head held in deflection and slope is a
// cantilever and solves.
TEST(RunAll, SingularCaseEndsTheLoop) {
    Project p = test::read_input("elastic_subgrade.json");
    p.soils[0].params = Map{{"Es", 0.0}};
    // The third case repeats the first, which solves, so its missing entry can only come from the
    // loop having ended. The singular case itself keeps its entry as the last one.
    p.pile_head_loads = {head_load(5, 0.01), head_load(1, 100.0), head_load(5, 0.01)};
    const auto r = run_all(p);
    ASSERT_EQ(r.results.size(), 2u);
    EXPECT_TRUE(r.results[0].solve.converged);
    EXPECT_EQ(r.results[1].solve.abort_reason, "singular");
    EXPECT_TRUE(runs::load_case_failed(r.results[1]));
    {
        // With R11_STOP_RUN off the loop goes on past the singular case and the third gets its
        // entry. The braces keep the override to this one check.
        settings::ScopedOverride o(R11_STOP_RUN, false);
        EXPECT_EQ(run_all(p).results.size(), 3u);
    }
}

TEST(RunAll, CancellationReachesTheCaller) {
    Project p = test::read_input("elastic_subgrade.json");
    // The event lives outside the project, so it has to be cleared before the next run.
    // EXPECT_THROW does not leave the test when it fails, so the clear below is reached either
    // way.
    CANCEL_EVENT.set();
    EXPECT_THROW(run_all(p), Cancelled);
    CANCEL_EVENT.clear();
    EXPECT_EQ(run_all(p).results.size(), 5u);
}

TEST(RunAll, ErrorOfACasePropagates) {
    Project p = test::read_input("elastic_subgrade.json");
    p.pile_head_loads = {head_load(1, 100.0), head_load(1, 100.0)};
    // The first case is sound, yet the NaN in the second makes the whole call throw: the caller
    // gets no partial results.
    p.pile_head_loads[1].conc_loads = {{std::nan(""), 1.0, 0.0}};
    EXPECT_THROW(run_all(p), Error);
}

TEST(RunAll, ScopeFlagsFollowTheTables) {
    Project p = test::read_input("dist_conc.json");
    // run_all writes these flags into the caller's own project, so a value set by hand does not
    // survive the call. Code that reads them afterwards sees what the run decided.
    p.options.use_soil_move_separate = true;
    run_all(p);
    EXPECT_FALSE(p.options.use_soil_move_separate);
    EXPECT_TRUE(p.options.use_dist_load_single);
    EXPECT_TRUE(p.options.use_conc_load_single);
}

TEST(LeftSlope, ApplicableAngleAndTwoSidedGround) {
    struct TableRow {
        bool enabled;
        std::optional<double> left_side;
        double right_side;
        std::optional<double> slope_angle;
        bool two_sided;
    };
    // The two sides count as different only beyond a small tolerance: 5e-10 apart is still one
    // slope, 3e-9 is two. A left angle of 0.0 is a real value and makes the ground two-sided
    // against 5.0, while an absent one gives no angle even when the left slope is enabled.
    const std::vector<TableRow> rows = {
        {false, 20.0, 10.0, std::nullopt, false},
        {true, 10.0, 10.0, 10.0, false},
        {true, 10.0, 0.0, 10.0, true},
        {true, 10.0 + 5e-10, 10.0, 10.0 + 5e-10, false},
        {true, 10.0 + 3e-9, 10.0, 10.0 + 3e-9, true},
        {true, 0.0, 5.0, 0.0, true},
        {true, std::nullopt, 5.0, std::nullopt, false},
    };
    for (const auto& b : rows) {
        Project p;
        p.slope_left_enabled = b.enabled;
        // An absent angle is left unassigned, so the row tests the project's default state.
        if (b.left_side) p.ground_slope_angle_left = *b.left_side;
        p.ground_slope_angle = b.right_side;
        EXPECT_EQ(left_slope_angle(p), b.slope_angle);
        EXPECT_EQ(two_sided_slope(p), b.two_sided);
    }
}

// An axial load just below the squash load of a steel H-pile (1,300 of
// 1,305 kips) leaves its section no bending stiffness: that case has no
// solution, said as such, and the case of 20 kips is still solved.
TEST(RunAll, ACaseAtTheSquashLoadDoesNotStopTheOthers) {
    // Tying the table file to an object's lifetime makes the destructor run even when ASSERT_EQ
    // returns early, so the path set here does not carry over into later tests.
    struct ShapeTable {
        ShapeTable() { steel_shapes::set_table_file(std::string(KELVARA_RESOURCES) + "/aisc_shapes.csv"); }
        ~ShapeTable() { steel_shapes::set_table_file(""); }
    } table;
    Project p = test::read_input("h_pile/near_squash.json");
    const RunAllResult r = run_all(p);
    ASSERT_EQ(r.results.size(), 2u);
    EXPECT_TRUE(r.results[0].solve.converged);
    EXPECT_GT(r.results[0].top_deflection, 0.0);
    // The refused case still has its entry, with a reason of its own and the nodes that lost their
    // stiffness, so a caller can tell it from a singular solve.
    const solver::SolveResult& squashed = r.results[1].solve;
    EXPECT_FALSE(squashed.converged);
    EXPECT_EQ(squashed.abort_reason, "ei_nol");
    EXPECT_FALSE(squashed.diagnostics.zero_ei_nodes.empty());
}

}  // namespace
}  // namespace kelvara::core::runs
