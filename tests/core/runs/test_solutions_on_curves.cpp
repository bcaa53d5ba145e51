// The axial load swept up to and past the critical load of piles of several
// section kinds in soft clay, as their designer sweeps it. Every node of
// every case shown as solved is checked here against its own p-y curve, read
// from the curve itself: a shown solution is one of the soil as given.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/model/build_model.h"
#include "core/runs/helpers.h"
#include "core/runs/runs.h"
#include "on_curves.h"
#include "support/critical_load.h"

namespace kelvara::core::runs {
namespace {

using test::nodes_off_their_curves;

Project with_loads(Project p, const std::vector<double>& axial) {
    const PileHeadLoad base = p.pile_head_loads.front();
    p.pile_head_loads.clear();
    for (const double P : axial) {
        PileHeadLoad lc = base;
        lc.axial = P;
        p.pile_head_loads.push_back(lc);
    }
    return p;
}

struct Pile {
    std::string name;
    std::string file;
    std::string type_key;  // another type for the same section, or empty
};

const std::vector<Pile> PILES = {
    {"H-pile, strong axis", "critical/hpile_soft_clay.json", ""},
    {"H-pile, weak axis", "critical/hpile_soft_clay.json", "steel_h_weak"},
    {"16 in steel pipe", "critical/pipe16_soft_clay.json", ""},
    {"24 in drilled shaft", "critical/shaft24_soft_clay.json", ""},
};

// A designer's sweep of one pile: each load run as its own project, every
// case shown solved checked node by node. A load the run refuses outright
// (past a section's axial capacity) counts as unsolved.
struct Sweeper {
    const Pile& pile;
    Project base;
    int shown = 0, refused = 0;  // refused: unsolved, or refused outright

    bool solved(double P) {
        Project one = with_loads(base, {P});
        const model::PileModel m = model::build_model(one);
        RunAllResult r;
        try {
            r = run_all(one);
        } catch (const std::exception&) {
            ++refused;
            return false;
        }
        const LoadCaseResult& lc = r.results.front();
        const std::string label = pile.name + " at " + std::to_string(P);
        if (!lc.solve.converged) {
            ++refused;
            EXPECT_FALSE(lc.solve.abort_reason.empty() && lc.solve.diagnostics.off_curve && lc.solve.relaxed_max_dy)
                << label << ": a limit cycle off its curves was accepted";
            return false;
        }
        ++shown;
        EXPECT_FALSE(lc.solve.diagnostics.off_curve) << label;
        const std::vector<std::string> off = nodes_off_their_curves(m, lc.solve);
        EXPECT_TRUE(off.empty()) << label << ": " << off.front();
        return true;
    }
};

TEST(SolutionsOnCurves, EveryNodeOfEveryShownSolutionNearTheCriticalLoadLiesOnItsCurve) {
    for (const Pile& pile : PILES) {
        Sweeper sweep{pile, test::read_input(pile.file)};
        if (!pile.type_key.empty()) sweep.base.sections.front().type_key = pile.type_key;
        Project at_rest = with_loads(sweep.base, {0.0});
        const RunAllResult unloaded = run_all(at_rest);
        ASSERT_TRUE(unloaded.results.front().solve.converged) << pile.name;
        // No load at or past the unloaded pile's own critical load has a
        // solution; the highest that has one is found by halving.
        const std::optional<double> pc = kelvara::test::critical_load(
            kelvara::test::PlainSystem::of(unloaded.results.front().solve, 1, 0.0), 1e8, 4000);
        ASSERT_TRUE(pc) << pile.name;
        double lo = 0.0, hi = *pc;
        for (int i = 0; i < 14; ++i) {
            const double mid = 0.5 * (lo + hi);
            (sweep.solved(mid) ? lo : hi) = mid;
        }
        // Then the designer's fine steps either side of it.
        for (const double f : {0.9, 0.95, 0.98, 0.99, 0.995, 0.999, 1.001, 1.005, 1.01, 1.02, 1.05}) sweep.solved(f * lo);
        if (pile.file == PILES.front().file && pile.type_key.empty())
            for (const double P : {1240533.0, 1265344.0, 1278900.0}) sweep.solved(P);
        EXPECT_GT(sweep.shown, 3) << pile.name;
        EXPECT_GT(sweep.refused, 3) << pile.name;
    }
}

// The designer's H-pile: below the critical load a solution; past it none.
// A node that far outside its band follows its own curve, and the pile past
// its critical load then has no state to settle on: it is not shown solved,
// and its last system stands past the critical load. It guards against a
// node held there at 14.4 in, at the modulus of its small-deflection band
// some 550 times past that band, a reaction twice its curve's ultimate, on
// which the passes would settle.
TEST(SolutionsOnCurves, TheHPilePastItsCriticalLoadIsNoSolution) {
    Project p = with_loads(test::read_input("critical/hpile_soft_clay.json"), {1240533.0, 1278900.0});
    const model::PileModel m = model::build_model(p);
    const RunAllResult r = run_all(p);
    ASSERT_EQ(r.results.size(), 2u);

    const solver::SolveResult& below = r.results[0].solve;
    ASSERT_TRUE(below.converged) << below.abort_reason;
    EXPECT_NEAR(r.results[0].top_deflection, 0.0429, 5e-5);
    EXPECT_TRUE(nodes_off_their_curves(m, below).empty());

    const solver::SolveResult& past = r.results[1].solve;
    EXPECT_FALSE(past.converged);
    EXPECT_NE(past.abort_reason, "off_curve");
    EXPECT_TRUE(past.diagnostics.past_critical);
}

}  // namespace
}  // namespace kelvara::core::runs
