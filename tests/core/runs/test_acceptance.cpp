// Solver limits per unit system and the two verdicts on a solution.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "core/runs/acceptance.h"
#include "core/runs/helpers.h"
#include "core/runs/runs.h"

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

// The work of the head actions on the head's movement decides: V y0 for the
// shear, -M y0' for a moment (M = EI y''), the moment holding a prescribed
// slope for kind 2; a rotational spring (kind 3) is the pile's own.
TEST(UnstableMark, HeadMovingAgainstTheHeadActions) {
    struct TableRow {
        std::int64_t kind;
        double v1, v2, y0, slope0, moment0;
        bool is_rejected;
    };
    const std::vector<TableRow> rows = {
        {1, 50, 0, -0.597, 0, 0, true},
        {1, 50, 10, -0.597, -0.1, 10, true},   // a head moment no longer excuses the shear's negative work
        {1, 50, 10, -0.597, -3.5, 10, false},  // the moment's work outweighs it
        {1, 0, 10, 0.2, 0.05, 10, true},       // a moment alone, the head turned against it
        {1, 0, 10, 0.2, -0.05, 10, false},
        {1, -50, -10, -0.3, 0.02, -10, false},
        {4, 50, 0, -0.597, 0, 0, false},
        {5, 50, 0, -0.597, 0, 0, false},
        {1, 0, 0, -0.597, 0, 0, false},
        {1, -50, 0, 0.2, 0, 0, true},
        {2, 50, 5, -0.1, 0, 0, true},
        {2, 50, 0.01, -0.1, 0, -1000, false},  // the prescribed slope drives the head against the shear
        {2, 50, 0.01, -0.1, 0, 1000, true},
        {3, 50, 5, -0.1, -0.02, -0.1, true},
        {1, 50, 0, 0.0, 0, 0, false},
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
        r.slope = {b.slope0, 0.0};
        r.moment = {b.moment0, 0.0};
        mark_unstable(p, lc, r);
        const std::string label = std::to_string(b.kind) + " " + std::to_string(b.v1) + " " + std::to_string(b.v2) +
                                  " y0 " + std::to_string(b.y0) + " y0' " + std::to_string(b.slope0);
        EXPECT_EQ(r.abort_reason, b.is_rejected ? "unstable" : "") << label;
        EXPECT_EQ(r.converged, !b.is_rejected) << label;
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

// An HP14X89 standing 10 ft above soft clay, free head, 25 kips of shear and
// 600 kip-in of moment, under axial loads of 20 to 600 kips (and the same
// loads reversed): no case is accepted whose head moves against its loads,
// and the cases below the buckling load are accepted in the loads' direction.
TEST(UnstableMark, AxialSweepOnAFreeStandingHPile) {
    Project p = test::read_input("h_pile/free_length.json");
    const PileHeadLoad base = p.pile_head_loads.front();
    p.pile_head_loads.clear();
    for (const double sense : {1.0, -1.0})
        for (int k = 1; k <= 30; ++k) {
            PileHeadLoad lc = base;
            lc.v1 = sense * static_cast<double>(base.v1);
            lc.v2 = sense * static_cast<double>(base.v2);
            lc.axial = 20000.0 * k;
            p.pile_head_loads.push_back(lc);
        }
    const RunAllResult r = run_all(p);
    ASSERT_EQ(r.results.size(), 60u);
    std::vector<double> accepted;
    for (const LoadCaseResult& lc : r.results) {
        const solver::SolveResult& s = lc.solve;
        const double sense = lc.v1 > 0 ? 1.0 : -1.0;
        const std::string label = "axial " + std::to_string(lc.axial) + " sense " + std::to_string(sense);
        if (!s.converged) {
            // Past the buckling load the iteration runs away or settles on the
            // buckled branch; either way no solution.
            EXPECT_TRUE(s.abort_reason == "unstable" || s.abort_reason == "excessive_deflection") << label;
            continue;
        }
        // Shear and moment both push the head the way of `sense`.
        EXPECT_GT(sense * s.y.front(), 0.0) << label;
        EXPECT_GT(lc.v1 * s.y.front() - lc.v2 * s.slope.front(), 0.0) << label;
        if (sense > 0) accepted.push_back(lc.axial);
    }
    // 20 to 220 kips converge the loads' way; 440 to 600 kips, once taken for
    // solutions 50 to 95 in against both loads, are the buckled branch.
    for (const double P : {20000.0, 100000.0, 220000.0})
        EXPECT_NE(std::find(accepted.begin(), accepted.end(), P), accepted.end()) << P;
    for (const double P : {440000.0, 460000.0, 500000.0, 520000.0, 560000.0, 600000.0}) {
        const LoadCaseResult& lc = r.results[static_cast<std::size_t>(P / 20000.0) - 1];
        EXPECT_EQ(lc.solve.abort_reason, "unstable") << P;
        EXPECT_LT(lc.solve.unstable_head_deflection.value_or(0.0), 0.0) << P;
    }
}

// At a buckling axial load the moment makes no difference: none, 1 lb-in or
// 600 kip-in, the equilibrium is refused; the moment alone at a small axial
// load moves the head its way and is accepted.
TEST(UnstableMark, HeadMomentNoLongerExcusesABuckledPile) {
    Project p = test::read_input("h_pile/free_length.json");
    const PileHeadLoad base = p.pile_head_loads.front();
    p.pile_head_loads.clear();
    for (const double M : {0.0, 1.0, 600000.0}) {
        PileHeadLoad lc = base;
        lc.v2 = M;
        lc.axial = 520000.0;
        p.pile_head_loads.push_back(lc);
    }
    PileHeadLoad moment_only = base;
    moment_only.v1 = 0.0;
    moment_only.axial = 20000.0;
    p.pile_head_loads.push_back(moment_only);
    const RunAllResult r = run_all(p);
    ASSERT_EQ(r.results.size(), 4u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(r.results[i].solve.converged) << i;
        EXPECT_EQ(r.results[i].solve.abort_reason, "unstable") << i;
        EXPECT_LT(r.results[i].solve.unstable_head_deflection.value_or(0.0), 0.0) << i;
    }
    const solver::SolveResult& alone = r.results[3].solve;
    EXPECT_TRUE(alone.converged);
    EXPECT_GT(alone.y.front(), 0.0);
}

}  // namespace
}  // namespace kelvara::core::runs
