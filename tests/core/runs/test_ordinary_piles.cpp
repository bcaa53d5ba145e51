// Everyday piles with nodes where the deflected shape crosses zero, whose
// deflections straddle the edge of a soft clay's small-deflection band: a
// grid of steel pipes in soft clay over diameters, strengths, heads and
// loads at 100 and 500 increments, the examples at their own tolerance and
// at a new SI project's, in SI and in US units. Every one is a solution of
// its soil: shown solved, each node on its own curve read from the curve,
// and the same pile in US units the same to the tolerance. They guard
// against a check of the curves that refuses such ordinary states as off
// their curves (37 of the grid's 160 cases, some examples in SI alone).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/json.h"
#include "core/convert/convert_project.h"
#include "core/model/build_model.h"
#include "core/project/project_file.h"
#include "core/runs/runs.h"
#include "core/runs/runs_ei.h"
#include "core/evaluators/ei_functions.h"
#include "core/special/buckling.h"
#include "core/special/lrfd_run.h"
#include "fd_newton.h"
#include "on_curves.h"
#include "soft_clay_pipe.h"

namespace kelvara::core::runs {
namespace {

constexpr double METRE_IN_INCHES = 1.0 / 0.0254;

// The pipe of diameter d (mm) in soft clay of strength cu (kPa), 17 kN/m3
// and no free water.
Project pipe(double d, double cu, std::int64_t increments) { return test::soft_clay_pipe(d, cu, increments, 17.0, 17.0); }

void add_case(Project& p, std::int64_t head, double H) {
    PileHeadLoad lc;
    lc.load_type = head;
    lc.v1 = H;
    lc.v2 = 0.0;
    p.pile_head_loads.push_back(lc);
}

// Every case of p solved, on its curves where they are soft clay's (read
// through on_curves.h, which knows the clay's band), and the same in US units.
void expect_every_case_solved(Project p, const std::string& label, bool read_curves = true) {
    const RunAllResult si = run_all(p);
    Project us_project = convert::convert_project_copy(p, "US").project;
    const RunAllResult us = run_all(us_project);
    ASSERT_EQ(si.results.size(), p.pile_head_loads.size()) << label;
    ASSERT_EQ(us.results.size(), si.results.size()) << label;
    for (std::size_t i = 0; i < si.results.size(); ++i) {
        const std::string what = label + ", case " + std::to_string(i + 1);
        const solver::SolveResult& s = si.results[i].solve;
        ASSERT_TRUE(s.converged) << what << ": " << s.abort_reason;
        if (read_curves) {
            const std::vector<std::string> off = test::nodes_off_their_curves(si.model, s);
            EXPECT_TRUE(off.empty()) << what << ": " << off.front();
        }
        const solver::SolveResult& u = us.results[i].solve;
        ASSERT_TRUE(u.converged) << what << " in US units: " << u.abort_reason;
        if (read_curves) {
            EXPECT_TRUE(test::nodes_off_their_curves(us.model, u).empty()) << what << " in US units";
        }
        EXPECT_NEAR(us.results[i].top_deflection / METRE_IN_INCHES, si.results[i].top_deflection,
                    2.0 * p.options.convergence_tol)
            << what;
    }
}

TEST(OrdinaryPiles, EveryPipeOfTheSoftClayGridIsSolvedOnItsCurvesInBothUnitSystems) {
    for (const std::int64_t increments : {100, 500})
        for (const double d : {305.0, 610.0, 914.0, 1220.0})
            for (const double cu : {10.0, 20.0, 40.0, 80.0}) {
                Project p = pipe(d, cu, increments);
                for (const std::int64_t head : {1, 2})
                    for (const double H : {25.0, 50.0, 100.0, 200.0})
                        if (!(d < 400.0 && H > 100.0 && cu < 40.0)) add_case(p, head, H);  // past a small pipe's limit
                expect_every_case_solved(p, std::to_string(static_cast<int>(d)) + " mm, cu " +
                                                std::to_string(static_cast<int>(cu)) + ", " +
                                                std::to_string(increments) + " increments");
            }
}

// The 610 mm pipe at 100 kN on a free head, as a new SI project: what an
// independent finite-difference solve gives (21.698 mm, 208.45 kN m) and
// the last release showed (21.699 mm, 208.45 kN m), to 0.02 %.
TEST(OrdinaryPiles, TheSoftClayPipeAt100kNGivesTheIndependentSolvesHead) {
    Project p = pipe(610.0, 20.0, 100);
    add_case(p, 1, 100.0);
    const RunAllResult r = run_all(p);
    ASSERT_TRUE(r.results.front().solve.converged) << r.results.front().solve.abort_reason;
    EXPECT_NEAR(r.results.front().top_deflection, 0.021698, 0.0002 * 0.021698);
    EXPECT_NEAR(r.results.front().max_moment, 208.45, 0.0002 * 208.45);
    expect_every_case_solved(p, "610 mm at 100 kN");
}

Project example(const std::string& name) {
    std::ifstream in(std::string(KELVARA_EXAMPLES) + "/" + name);
    std::stringstream ss;
    ss << in.rdbuf();
    return project::from_dict(from_json(ss.str()));
}

TEST(OrdinaryPiles, TheExamplesAreSolvedAtTheirOwnAndANewProjectsToleranceInBothUnitSystems) {
    for (const char* name : {"soft_clay_pile.kelv", "layered_sand_clay.kelv", "rc_pile_nonlinear.kelv"}) {
        Project p = example(name);
        ASSERT_FALSE(p.pile_head_loads.empty()) << name;
        const bool clay_only = std::string(name) == "soft_clay_pile.kelv";
        expect_every_case_solved(p, name, clay_only);
        p.options.convergence_tol = 2.54e-7;
        expect_every_case_solved(p, std::string(name) + " at 2.54e-7 m", clay_only);
    }
}

// The pipe of the soft clay example at 500 increments under ordinary head
// loads, free and fixed, from 1 to 200 kN, at 1e-8, 1e-9 and 1e-10 m: every
// case solved at every tolerance, on its curves, its head the same to the
// looser tolerance. Nodes at the edge of the clay's small-deflection band
// that settle by only about 0.2 % a pass would stop at the iteration limit
// and read 2 of the 18 as no solution at 1e-9 m, 7 at 1e-10 m.
TEST(OrdinaryPiles, TheSoftClayPipeAt500IncrementsGivesOneVerdictAtEveryTolerance) {
    Project base = example("soft_clay_pile.kelv");
    base.options.n_increments = 500;
    base.pile_head_loads.clear();
    for (const std::int64_t head : {1, 2})
        for (const double H : {1.0, 2.0, 5.0, 10.0, 20.0, 50.0, 100.0, 150.0, 200.0}) add_case(base, head, H);
    const std::vector<double> tolerances = {1e-8, 1e-9, 1e-10};
    std::vector<RunAllResult> runs;
    for (const double tol : tolerances) {
        Project p = base;
        p.options.convergence_tol = tol;
        runs.push_back(run_all(p));
    }
    for (std::size_t t = 0; t < tolerances.size(); ++t) {
        ASSERT_EQ(runs[t].results.size(), base.pile_head_loads.size());
        for (std::size_t i = 0; i < runs[t].results.size(); ++i) {
            const LoadCaseResult& lc = runs[t].results[i];
            const std::string what = "head " + std::to_string(lc.bc_type) + ", " + std::to_string(lc.v1) + " kN at " +
                                     std::to_string(tolerances[t]) + " m";
            ASSERT_TRUE(lc.solve.converged) << what << ": " << lc.solve.abort_reason << " after "
                                            << lc.solve.iterations;
            const std::vector<std::string> off = test::nodes_off_their_curves(runs[t].model, lc.solve);
            EXPECT_TRUE(off.empty()) << what << ": " << off.front();
            EXPECT_NEAR(lc.top_deflection, runs[0].results[i].top_deflection, 2.0 * tolerances[0]) << what;
        }
    }
}

// The examples at the same three tolerances: each case's verdict the same
// at every one, in SI and in US units. The reinforced-concrete pile's fourth
// case (200 kN) has nodes whose moment lies a fraction of a percent above
// the section's cracking plateau: crawled across it by 0.3 % a pass, they
// would read that case as no solution at 1e-9 and 1e-10 m.
TEST(OrdinaryPiles, TheExamplesGiveOneVerdictAtEveryTolerance) {
    for (const char* name :
         {"soft_clay_pile.kelv", "layered_sand_clay.kelv", "special_analyses.kelv", "rc_pile_nonlinear.kelv"}) {
        for (const bool us : {false, true}) {
            std::vector<std::vector<bool>> verdicts;
            for (const double tol : {1e-8, 1e-9, 1e-10}) {
                Project p = example(name);
                p.options.convergence_tol = tol;
                if (us) p = convert::convert_project_copy(p, "US").project;
                std::vector<bool> solved;
                for (const LoadCaseResult& lc : run_all(p).results) solved.push_back(lc.solve.converged);
                verdicts.push_back(solved);
            }
            for (std::size_t t = 1; t < verdicts.size(); ++t)
                EXPECT_EQ(verdicts[t], verdicts[0]) << name << (us ? " in US units" : "") << ", tolerance " << t;
            EXPECT_EQ(std::count(verdicts[0].begin(), verdicts[0].end(), true),
                      static_cast<std::ptrdiff_t>(verdicts[0].size()))
                << name;
        }
    }
}

// The concrete pile's cases at 1e-8, 1e-9 and 1e-10 m against an independent
// solve of the same finite-difference equations: Newton's method on the
// deflections, each node's moment read from its section's moment-curvature
// law, from rest with the head's load raised step by step (where a step
// near a flat run of the law finds nothing, from the solver's own state,
// which Newton then carries to the equations' own root). Every case the
// solver shows solved is a root, the solver within ten tolerances of it at
// every node; a sixth case, 800 kN, drives the section past the top of its
// law (the shear against the clay's ultimate resistance alone reaches more
// moment than the section holds) and is refused at every tolerance, and
// Newton finds no root either.
TEST(OrdinaryPiles, TheConcretePilesVerdictsAreThoseOfANewtonSolveOfItsEquations) {
    Project base = example("rc_pile_nonlinear.kelv");
    PileHeadLoad past = base.pile_head_loads.back();
    past.v1 = 800.0;
    base.pile_head_loads.push_back(past);
    std::vector<RunAllResult> runs;
    for (const double tol : {1e-8, 1e-9, 1e-10}) {
        Project p = base;
        p.options.convergence_tol = tol;
        runs.push_back(run_all(p));
    }
    model::PileModel& m = runs.back().model;
    for (std::size_t i = 0; i < base.pile_head_loads.size(); ++i) {
        const PileHeadLoad& load = base.pile_head_loads[i];
        const auto ei = build_ei_of_M(base, m, load.axial).first;
        ASSERT_TRUE(ei.has_value());
        const test::NewtonPile pile{&m, *ei, load.axial, load.load_type, load.v1, load.v2};
        const bool solved = runs.back().results[i].solve.converged;
        test::NewtonAnswer root = test::newton_solve(pile);
        if (!root.solved && solved)
            root = test::newton_from(pile, test::with_fictitious_nodes(runs.back().results[i].solve.y));
        const std::string what = "case " + std::to_string(i + 1) + " (" + std::to_string(load.v1) + " kN)";
        ASSERT_EQ(root.solved, solved) << what << ": " << root.why;
        for (std::size_t t = 0; t < runs.size(); ++t) {
            const solver::SolveResult& s = runs[t].results[i].solve;
            const double tol = s.diagnostics.convergence_tol;
            EXPECT_EQ(s.converged, solved) << what << " at " << tol << " m: " << s.abort_reason;
            if (!solved || !s.converged) continue;
            for (std::size_t k = 0; k < s.y.size(); ++k)
                ASSERT_NEAR(s.y[k], root.y[k], 10.0 * tol) << what << " at " << tol << " m, node " << k;
        }
    }
    // The sixth case past the section: the moment of the head shear against
    // the clay's ultimate resistance p_u alone, max over z of
    // H z - integral of p_u (z - s) ds, passes the top of the law.
    const auto* law = dynamic_cast<const evaluators::TableEIFunction*>((*build_ei_of_M(base, m, past.axial).first)[0].get());
    ASSERT_NE(law, nullptr);
    const double top = *std::max_element(law->fiber_Ms().begin(), law->fiber_Ms().end());
    const double h = m.length / static_cast<double>(m.n_nodes - 1);
    double reached = 0.0;
    for (std::int64_t k = 1; k < m.n_nodes; ++k) {
        const double z = static_cast<double>(k) * h;
        double resisted = 0.0;
        for (std::int64_t j = 0; j <= k; ++j)
            resisted += (j == 0 || j == k ? 0.5 : 1.0) * h * m.curves[j]->pu * (z - static_cast<double>(j) * h);
        reached = std::max(reached, past.v1 * z - resisted);
    }
    EXPECT_GT(reached, top);
}

// The LRFD example's ten combinations, each with its verdict, at a new SI
// project's tolerance too, and in US units. It guards against a check of
// the curves that refuses ordinary states, which loses four of them in SI
// at that tolerance as off their curves.
TEST(OrdinaryPiles, TheLrfdExampleGivesEveryCombinationsVerdictInBothUnitSystems) {
    for (const double tol : {0.0, 2.54e-7}) {
        Project p = example("lrfd_pipe.kelv");
        if (tol > 0.0) p.options.convergence_tol = tol;
        Project us = convert::convert_project_copy(p, "US").project;
        const std::vector<special::CombinationRecord> si_rows = special::run_lrfd(p);
        const std::vector<special::CombinationRecord> us_rows = special::run_lrfd(us);
        ASSERT_EQ(si_rows.size(), 10u) << tol;
        ASSERT_EQ(us_rows.size(), si_rows.size()) << tol;
        for (std::size_t i = 0; i < si_rows.size(); ++i) {
            EXPECT_TRUE(si_rows[i].converged) << "combination " << i + 1 << " at " << tol;
            EXPECT_TRUE(us_rows[i].converged) << "combination " << i + 1 << " at " << tol << " in US units";
        }
    }
}

// The buckling sweep of the 610 mm pipe under a 100 kN head shear: every
// thrust of the sweep solved, so that the sweep goes past its first thrust,
// 0 kN, which a refusal as off the curves would end with no critical load
// at all.
TEST(OrdinaryPiles, TheSoftClayPipesBucklingSweepSolvesItsThrusts) {
    Project p = pipe(610.0, 20.0, 100);
    add_case(p, 1, 100.0);
    p.options.compute_buckling = true;
    p.special.buckling_enabled = true;
    p.special.buckling_min_thrust = 0.0;
    p.special.buckling_max_thrust = 5000.0;
    p.special.buckling_increments = 40;
    p.special.buckling_shear = 100.0;
    const special::BucklingResult b = special::pile_buckling(p);
    EXPECT_FALSE(b.stop_no_solution);
    ASSERT_GE(b.curve.size(), 40u);
    EXPECT_TRUE(b.is_complete);
}

}  // namespace
}  // namespace kelvara::core::runs
