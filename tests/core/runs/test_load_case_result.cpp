/*
 * Checks how a load case is summed up from its solution: the head values, the signed extremes with
 * their depths, the placeholder for a case that is not analysed, and the verdict on failure. The
 * first test hands summarize_solution a small made-up solution and reads the summary from the same
 * result object; the others need only a placeholder or bare status fields. No solver runs, so the
 * expected numbers can be read off the tables.
 */
#include "core/runs/load_case_result.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/base/errors.h"

namespace kelvara::core::runs {
namespace {

// Both vectors need four entries, one for each of the fixed depths, since the summary pairs an
// extreme with the depth at the same index.
solver::SolveResult load_case_result_make_solution(std::vector<double> moment, std::vector<double> shear) {
    solver::SolveResult s;
    s.converged = true;
    s.h = 0.5;
    s.depth = {0.0, 0.5, 1.0, 1.5};
    s.y = {0.012, 0.006, 0.001, 0.0};
    s.slope = {-0.004, -0.003, -0.001, 0.0};
    s.moment = std::move(moment);
    s.shear = std::move(shear);
    return s;
}

TEST(LoadCaseSummary, SignedExtremesAtTheShallowestNode) {
    struct Scenario {
        std::vector<double> m, v;
        double mmax, zm, vmax, zv;
    };
    const double nan = std::nan("");
    // The largest magnitude wins with its sign kept, and the shallower node wins a tie: of 5 at
    // 0.5 and -5 at 1.0 the first is reported. A NaN wins over the later 9, and an all-zero shear
    // reports 0 at the head.
    const Scenario cases[] = {
        {{0, 5, -5, 1}, {3, -3, 1, 0}, 5, 0.5, 3, 0.0},
        {{0, -7, 5, 1}, {1, 2, -4, 0}, -7, 0.5, -4, 1.0},
        {{0, 2, 2, 0}, {-1, 1, 0, 0}, 2, 0.5, -1, 0.0},
        {{0, 2, nan, 9}, {0, 0, 0, 0}, nan, 1.0, 0, 0.0},
    };
    for (const auto& k : cases) {
        LoadCaseResult lc{.index = 1, .bc_type = 1, .v1 = 100, .v2 = 0, .axial = 0, .solve = load_case_result_make_solution(k.m, k.v)};
        summarize_solution(lc);
        EXPECT_EQ(lc.top_deflection, 0.012);
        EXPECT_EQ(lc.top_slope, -0.004);
        // NaN never equals itself, so it needs its own check.
        if (std::isnan(k.mmax))
            EXPECT_TRUE(std::isnan(lc.max_moment));
        else
            EXPECT_EQ(lc.max_moment, k.mmax);
        EXPECT_EQ(lc.depth_max_moment, k.zm);
        EXPECT_EQ(lc.max_shear, k.vmax);
        EXPECT_EQ(lc.depth_max_shear, k.zv);
    }
    LoadCaseResult vacant;
    EXPECT_THROW(summarize_solution(vacant), ValueError);
}

TEST(LoadCaseSummary, NotRunCaseKeepsItsPlace) {
    model::PileModel model{.h = 0.25, .length = 0.75, .n_nodes = 4, .depth_below_head = {0.0, 0.25, 0.5, 0.75}};
    PileHeadLoad load;
    load.load_type = 3;
    load.v1 = 10.0;
    load.v2 = 2e5;
    load.axial = 50.0;
    load.run_analysis = false;
    const LoadCaseResult lc = detail::not_run_load_case(model, load, 2);
    EXPECT_EQ(lc.index, 2);
    EXPECT_EQ(lc.bc_type, 3);
    EXPECT_EQ(lc.v2, 2e5);
    EXPECT_EQ(lc.axial, 50.0);
    EXPECT_FALSE(lc.solve.converged);
    EXPECT_EQ(lc.solve.iterations, 0);
    EXPECT_EQ(lc.solve.h, 0.25);
    EXPECT_EQ(lc.solve.depth, model.depth_below_head);
    EXPECT_EQ(lc.solve.abort_reason, "not_run");
    for (const auto* arr : {&lc.solve.y, &lc.solve.slope, &lc.solve.moment, &lc.solve.shear, &lc.solve.soil_p,
                            &lc.solve.es}) {
        ASSERT_EQ(arr->size(), 4u);
        for (double d : *arr) EXPECT_TRUE(std::isnan(d));
    }
    for (double d : {lc.top_deflection, lc.top_slope, lc.max_moment, lc.depth_max_moment, lc.max_shear,
                     lc.depth_max_shear})
        EXPECT_TRUE(std::isnan(d));
    // The placeholder is not converged, yet its "not_run" reason keeps it from counting as failed.
    EXPECT_FALSE(load_case_failed(lc));
}

TEST(LoadCaseSummary, FailedMeansAnalysedWithoutASolution) {
    struct Scenario {
        bool converged;
        const char* reason_text;
        bool failures;
    };
    // A reason left by the solver means failure even with converged set, as for "unstable"; an
    // empty reason without convergence fails too.
    const Scenario cases[] = {{true, "", false},         {false, "", true},        {true, "unstable", true},
                           {false, "singular", true}, {false, "not_run", false}, {true, "ei_nol", true}};
    for (const auto& k : cases) {
        LoadCaseResult lc;
        lc.solve.converged = k.converged;
        lc.solve.abort_reason = k.reason_text;
        EXPECT_EQ(load_case_failed(lc), k.failures) << k.reason_text;
    }
}

}  // namespace
}  // namespace kelvara::core::runs
