// Solver limits per unit system and the two verdicts on a solution.
#include <gtest/gtest.h>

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
    const std::vector<TableRow> data_table = {
        {"US", nullptr, 0.0, 100.0, 1e-05},
        {"SI", nullptr, 0.0, 2.54, 2.54e-07},
        {"SI", nullptr, -1.0, 2.54, 2.54e-07},
        {"US", nullptr, 1.5, 1.5, 1.5},
        {"SI", nullptr, 1e-05, 1e-05, 1e-05},
        {"US", "SI", 0.0, 2.54, 2.54e-07},  // the model's unit system wins
    };
    for (const auto& b : data_table) {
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
    r.info.set("convergence_tol", Value(tol));
    List rows;
    for (std::size_t i = 0; i < history.size(); ++i)
        rows.emplace_back(List{Value(static_cast<std::int64_t>(i)), Value(history[i].first), Value(history[i].second)});
    r.info.set("iter_akhir", Value(std::move(rows)));
    return r;
}

TEST(RelaxedAcceptance, FiveSmallChangesAndAStillHead) {
    const double tol = 2.54e-07;
    auto r = stalled(std::vector<std::pair<double, double>>(5, {0.1, 3.1e-07}));
    accept_limit_cycle(r);
    EXPECT_TRUE(r.converged);
    EXPECT_EQ(r.info.at("converged_relaxed").as_real(), 3.1e-07);
    EXPECT_EQ(r.abort_reason, "");

    struct TableRow {
        std::vector<std::pair<double, double>> h;
        bool accepted;
    };
    const std::vector<TableRow> data_table = {
        {{{0.1, 3e-7}, {0.1, 3e-7}, {0.1, tol}, {0.1, 3e-7}, {0.1, 3e-7}}, false},
        {{{0.1, 3e-7}, {0.1, 3e-7}, {0.1, 2 * tol}, {0.1, 3e-7}, {0.1, 3e-7}}, true},
        {{{0.0, 3e-7}, {tol, 3e-7}, {0.0, 3e-7}, {0.0, 3e-7}, {0.0, 3e-7}}, true},
        {{{0.1, 3e-7}, {0.1 + 2 * tol, 3e-7}, {0.1, 3e-7}, {0.1, 3e-7}, {0.1, 3e-7}}, false},
        {{{0.1, 3e-7}, {0.1, 3e-7}, {0.1, 3e-7}, {0.1, 3e-7}}, false},
        {{{0.1, 1.0}, {0.1, 3e-7}, {0.1, 3e-7}, {0.1, 3e-7}, {0.1, 3e-7}, {0.1, 3e-7}}, true},  // last five only
    };
    for (std::size_t i = 0; i < data_table.size(); ++i) {
        auto s = stalled(data_table[i].h);
        accept_limit_cycle(s);
        EXPECT_EQ(s.converged, data_table[i].accepted) << i;
    }
    auto aborted = stalled(std::vector<std::pair<double, double>>(5, {0.1, 3.1e-07}));
    aborted.abort_reason = "excessive_deflection";
    accept_limit_cycle(aborted);
    EXPECT_FALSE(aborted.converged);
    auto broken_item = stalled(std::vector<std::pair<double, double>>(5, {0.1, 3.1e-07}));
    broken_item.info.at("iter_akhir").as_list()[2] = Value(List{Value(1)});
    accept_limit_cycle(broken_item);
    EXPECT_FALSE(broken_item.converged);
    solver::SolveResult vacant;
    accept_limit_cycle(vacant);
    EXPECT_FALSE(vacant.converged);
}

TEST(UnstableMark, HeadDeflectingAgainstTheOnlyLateralAction) {
    struct TableRow {
        std::int64_t kind;
        double v1, v2, y0;
        bool is_rejected;
    };
    const std::vector<TableRow> data_table = {
        {1, 50, 0, -0.597, true}, {1, 50, 10, -0.597, false}, {4, 50, 0, -0.597, false},
        {5, 50, 0, -0.597, false}, {1, 0, 0, -0.597, false},  {1, -50, 0, 0.2, true},
        {2, 50, 5, -0.1, true},    {3, 50, 5, -0.1, true},    {1, 50, 0, 0.0, false},
    };
    for (const auto& b : data_table) {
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
