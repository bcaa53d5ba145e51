// Solver limits per unit system and the two verdicts on a solution.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "core/runs/acceptance.h"
#include "core/runs/helpers.h"

namespace kelvara::core::runs {
namespace {

TEST(SolverLimits, StoredPositiveValueElseTheUnitDefault) {
    struct TableRow {
        const char* units;
        const char* model_units;  // null: the model records none
        double stored;
        double limit, tol;
    };
    const std::vector<TableRow> rows = {
        {"US", nullptr, 0.0, 100.0, 1e-05},
        {"SI", nullptr, 0.0, 2.54, 2.54e-07},
        {"SI", nullptr, -1.0, 2.54, 2.54e-07},
        {"US", nullptr, 1.5, 1.5, 1.5},
        {"SI", nullptr, 1e-05, 1e-05, 1e-05},
        {"US", "SI", 0.0, 2.54, 2.54e-07},  // the model's unit system wins
    };
    for (const auto& b : rows) {
        Project p;
        p.options.units = b.units;
        p.options.deflection_limit = b.stored;
        p.options.convergence_tol = b.stored;
        model::PileModel m;
        if (b.model_units) m.context = model::ModelContext{.units = b.model_units};
        EXPECT_EQ(deflection_limit_of(p, m), b.limit) << b.units << " " << b.stored;
        EXPECT_EQ(conv_tol_of(p, m), b.tol) << b.units << " " << b.stored;
    }
}

solver::SolveResult stalled(std::vector<std::pair<double, double>> history, double tol = 2.54e-07) {
    solver::SolveResult r;
    r.diagnostics.convergence_tol = tol;
    for (std::size_t i = 0; i < history.size(); ++i)
        r.diagnostics.history.push_back({static_cast<std::int64_t>(i), history[i].first, history[i].second, 2, 0.0});
    return r;
}

TEST(RelaxedAcceptance, FiveSmallChangesAndAStillHead) {
    const double tol = 2.54e-07;
    auto r = stalled(std::vector<std::pair<double, double>>(5, {0.1, 3.1e-07}));
    detail::accept_limit_cycle(r);
    EXPECT_TRUE(r.converged);
    EXPECT_EQ(r.relaxed_max_dy, 3.1e-07);
    EXPECT_EQ(r.info.at("converged_relaxed").as_real(), 3.1e-07);
    EXPECT_EQ(r.abort_reason, "");

    struct TableRow {
        std::vector<std::pair<double, double>> h;
        bool accepted;
    };
    const std::vector<TableRow> rows = {
        {{{0.1, 3e-7}, {0.1, 3e-7}, {0.1, tol}, {0.1, 3e-7}, {0.1, 3e-7}}, false},
        {{{0.1, 3e-7}, {0.1, 3e-7}, {0.1, 2 * tol}, {0.1, 3e-7}, {0.1, 3e-7}}, true},
        {{{0.0, 3e-7}, {tol, 3e-7}, {0.0, 3e-7}, {0.0, 3e-7}, {0.0, 3e-7}}, true},
        {{{0.1, 3e-7}, {0.1 + 2 * tol, 3e-7}, {0.1, 3e-7}, {0.1, 3e-7}, {0.1, 3e-7}}, false},
        {{{0.1, 3e-7}, {0.1, 3e-7}, {0.1, 3e-7}, {0.1, 3e-7}}, false},
        {{{0.1, 1.0}, {0.1, 3e-7}, {0.1, 3e-7}, {0.1, 3e-7}, {0.1, 3e-7}, {0.1, 3e-7}}, true},  // last five only
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto s = stalled(rows[i].h);
        detail::accept_limit_cycle(s);
        EXPECT_EQ(s.converged, rows[i].accepted) << i;
    }
    auto aborted = stalled(std::vector<std::pair<double, double>>(5, {0.1, 3.1e-07}));
    aborted.abort_reason = "excessive_deflection";
    detail::accept_limit_cycle(aborted);
    EXPECT_FALSE(aborted.converged);
    solver::SolveResult vacant;
    detail::accept_limit_cycle(vacant);
    EXPECT_FALSE(vacant.converged);
}

// A cycle that would pass is not accepted without a usable tolerance or
// without five passes to judge.
TEST(RelaxedAcceptance, NeedsAToleranceAndFivePasses) {
    const std::vector<std::pair<double, double>> cycle(5, {0.1, 3.1e-07});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct TableRow {
        const char* what;
        double tol;
        std::size_t passes;
    };
    const std::vector<TableRow> rows = {
        {"no tolerance", 0.0, 5},
        {"negative tolerance", -2.54e-07, 5},
        {"NaN tolerance", nan, 5},
        {"empty history", 2.54e-07, 0},
        {"four passes", 2.54e-07, 4},
    };
    for (const auto& b : rows) {
        auto r = stalled({cycle.begin(), cycle.begin() + static_cast<std::ptrdiff_t>(b.passes)}, b.tol);
        detail::accept_limit_cycle(r);
        EXPECT_FALSE(r.converged) << b.what;
        EXPECT_FALSE(r.relaxed_max_dy) << b.what;
        EXPECT_FALSE(r.info.contains("converged_relaxed")) << b.what;
    }
}

TEST(UnstableMark, HeadDeflectingAgainstTheOnlyLateralAction) {
    struct TableRow {
        std::int64_t kind;
        double v1, v2, y0;
        bool is_rejected;
    };
    const std::vector<TableRow> rows = {
        {1, 50, 0, -0.597, true}, {1, 50, 10, -0.597, false}, {4, 50, 0, -0.597, false},
        {5, 50, 0, -0.597, false}, {1, 0, 0, -0.597, false},  {1, -50, 0, 0.2, true},
        {2, 50, 5, -0.1, true},    {3, 50, 5, -0.1, true},    {1, 50, 0, 0.0, false},
    };
    for (const auto& b : rows) {
        Project p;
        PileHeadLoad lc;
        lc.load_type = b.kind;
        lc.v1 = b.v1;
        lc.v2 = b.v2;
        solver::SolveResult r;
        r.converged = true;
        r.y = {b.y0, 0.0};
        mark_unstable(p, lc, r);
        EXPECT_EQ(r.abort_reason, b.is_rejected ? "unstable" : "") << b.kind << " " << b.v1 << " " << b.v2;
        EXPECT_EQ(r.converged, !b.is_rejected);
        if (b.is_rejected) {
            EXPECT_EQ(r.info.at("unstable_head_deflection").as_real(), b.y0);
            EXPECT_EQ(r.unstable_head_deflection, b.y0);
        } else {
            EXPECT_FALSE(r.unstable_head_deflection);
        }
    }
    Project p;
    p.concentrated_loads = {{1.0, 1.0, 0.0}};  // any shared table, whatever scope is active
    p.options.use_conc_load_separate = true;
    PileHeadLoad lc;
    lc.load_type = 2;
    lc.v1 = 50;
    solver::SolveResult r;
    r.converged = true;
    r.y = {-0.1};
    mark_unstable(p, lc, r);
    EXPECT_TRUE(r.converged);
    p.concentrated_loads.clear();
    mark_unstable(p, lc, r, true);  // another lateral action
    EXPECT_TRUE(r.converged);
}

}  // namespace
}  // namespace kelvara::core::runs
