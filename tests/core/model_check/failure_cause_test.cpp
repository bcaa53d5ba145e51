// A load case without a solution told by its true cause, judged from
// states that are solutions: the axial load past what the pile carries
// told as buckling, a lateral overload as bending, and a solve still
// converging at its iteration limit as that limit.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/json.h"
#include "core/model_check/solver_findings.h"
#include "core/model_check/unsolved_text.h"
#include "core/project/project_file.h"
#include "core/runs/failure_cause.h"
#include "core/runs/runs.h"
#include "core/sections/registry.h"

namespace kelvara::core::model_check {
namespace {

using runs::LoadCaseResult;
using Kind = solver::FailureCause::Kind;

bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

Project fixture(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return project::from_dict(from_json(text.str()));
}

Project critical_fixture(const std::string& name) {
    return fixture(std::string(KELVARA_TEST_DATA) + "/runs/critical/" + name);
}

// The fixture's one load case once per axial load, at `shear`.
void sweep_axial(Project& p, double shear, const std::vector<double>& axial) {
    const PileHeadLoad base = p.pile_head_loads.front();
    p.pile_head_loads.clear();
    for (const double P : axial) {
        PileHeadLoad lc = base;
        lc.v1 = shear;
        lc.axial = P;
        p.pile_head_loads.push_back(lc);
    }
}

// What the findings, the report's reason and the status say of a case.
std::string told(const std::vector<LoadCaseResult>& run, const LoadCaseResult& lc, const Project& p) {
    std::string text;
    for (const CheckFinding& f : check_runtime({lc}, p.options.units, &p, &run))
        text += f.message() + " " + f.advice() + "\n";
    const std::string L = p.options.units == "US" ? "in" : "m";
    const std::string F = p.options.units == "US" ? "lbs" : "kN";
    text += unsolved_reason(lc, "LC", " (" + L + ")", L, F, {}, highest_solved_axial(run, lc)).value_or("") + "\n";
    return text + solve_status_text(lc);
}

// Every critical load a text names beside "about".
std::vector<double> critical_loads_named(const std::string& text) {
    static const std::regex about("about ([0-9][0-9.]*(e[+-]?[0-9]+)?) (lbs|kN)");
    std::vector<double> out;
    for (std::sregex_iterator m(text.begin(), text.end(), about), none; m != none; ++m)
        out.push_back(std::stod((*m)[1].str()));
    return out;
}

// Four section kinds standing 20 ft out of soft clay, each swept in axial
// load at a small shear, at the fixtures' tolerance and at a tight one,
// with a lateral overload without axial load beside. Every case past the
// last axial load the run solves is told that it buckled, against a solved
// state (no critical load named below the last solved load), never that it
// is overloaded in bending; the lateral overload is told bending. A cause
// read from the moment of the diverged iterate tells every one of them
// "overloaded in bending", which this guards against.
TEST(FailureCause, PastTheLastSolvedAxialLoadEverySectionKindBucklesAndALateralOverloadBends) {
    struct Kind_ {
        const char* label;
        Project project;
        double step;      // of the axial sweep (lbs)
        double overload;  // a shear without axial load past the section (lbs)
    };
    Project prestressed = critical_fixture("shaft24_soft_clay.json");
    prestressed.sections[0].type_key = "round_ps";
    prestressed.sections[0].params = sections::default_params("round_ps", "US");
    prestressed.sections[0].params.set("length", static_cast<double>(prestressed.pile_total_length));
    prestressed.sections[0].params.set("ps_force", 230000.0);
    std::vector<Kind_> kinds = {
        {"steel pipe", critical_fixture("pipe16_soft_clay.json"), 100000.0, 100000.0},
        {"H-pile", critical_fixture("hpile_soft_clay.json"), 100000.0, 120000.0},
        {"drilled shaft", critical_fixture("shaft24_soft_clay.json"), 100000.0, 60000.0},
        {"prestressed pile", prestressed, 100000.0, 50000.0},
    };
    for (Kind_& k : kinds) {
        for (const double tol : {1e-5, 1e-7}) {
            std::ostringstream where;
            where << k.label << " at " << tol << " in";
            SCOPED_TRACE(where.str());
            Project p = k.project;
            p.pile_head_above_ground = 240.0;
            p.options.convergence_tol = tol;
            std::vector<double> axial;
            for (int i = 0; i <= 12; ++i) axial.push_back(k.step * i);
            sweep_axial(p, 5000.0, axial);
            PileHeadLoad overload = p.pile_head_loads.front();
            overload.v1 = k.overload;
            overload.axial = 0.0;
            p.pile_head_loads.push_back(overload);
            const runs::RunAllResult r = runs::run_all(p);
            ASSERT_EQ(r.results.size(), p.pile_head_loads.size());
            double last_solved = -1.0;
            for (std::size_t i = 0; i + 1 < r.results.size(); ++i)
                if (r.results[i].solve.converged && r.results[i].solve.abort_reason.empty())
                    last_solved = std::max(last_solved, r.results[i].axial);
            ASSERT_GT(last_solved, 0.0) << "the sweep solves an axial load";
            ASSERT_LT(last_solved, axial.back()) << "the sweep passes the last load it solves";
            for (std::size_t i = 0; i + 1 < r.results.size(); ++i) {
                const LoadCaseResult& lc = r.results[i];
                if (!(lc.axial > last_solved)) continue;
                SCOPED_TRACE("axial load " + std::to_string(lc.axial) + " (" + lc.solve.abort_reason + ")");
                const std::optional<solver::FailureCause> cause = runs::cause_of(lc);
                ASSERT_TRUE(cause.has_value()) << told(r.results, lc, p);
                EXPECT_EQ(cause->kind, Kind::buckling);
                const std::string text = told(r.results, lc, p);
                EXPECT_TRUE(holds(text, "The pile buckled") || holds(text, "the pile buckled") ||
                            holds(text, "The pile is about to buckle"))
                    << text;
                EXPECT_FALSE(holds(text, "overloaded in bending")) << text;
                for (const double C : critical_loads_named(text)) EXPECT_GE(C, last_solved) << text;
            }
            const LoadCaseResult& bent = r.results.back();
            ASSERT_FALSE(bent.solve.converged && bent.solve.abort_reason.empty()) << "the overload has no solution";
            const std::string text = told(r.results, bent, p);
            EXPECT_TRUE(holds(text, "The pile is overloaded in bending: the moment of its last iteration (")) << text;
            EXPECT_TRUE(holds(text, "; overloaded in bending")) << text;
            EXPECT_FALSE(holds(text, "buckl")) << text;
        }
    }
}

// A case past the pipe's critical load with no solved lower axial load
// beside it is judged by its lateral loads without the axial load, solved
// for the judgement. The project's own case of those loads without axial
// load, switched off, is no state of the pile: taking its "not run" for the
// judgement's would tell no cause.
TEST(FailureCause, ACaseSwitchedOffIsNoStateOfThePileButItsLoadsAreSolvedForTheJudgement) {
    for (const bool unloaded_listed : {false, true}) {
        SCOPED_TRACE(unloaded_listed ? "the unloaded case listed, not run" : "no unloaded case");
        Project p = critical_fixture("pipe16_soft_clay.json");
        p.pile_head_above_ground = 240.0;
        sweep_axial(p, 5000.0, {1200000.0});
        if (unloaded_listed) {
            PileHeadLoad off = p.pile_head_loads.front();
            off.axial = 0.0;
            off.run_analysis = false;
            p.pile_head_loads.insert(p.pile_head_loads.begin(), off);
        }
        const runs::RunAllResult r = runs::run_all(p);
        const LoadCaseResult& lc = r.results.back();
        ASSERT_FALSE(lc.solve.converged && lc.solve.abort_reason.empty()) << "the case has no solution";
        const std::optional<solver::FailureCause> cause = runs::cause_of(lc);
        ASSERT_TRUE(cause.has_value()) << told(r.results, lc, p);
        EXPECT_EQ(cause->kind, Kind::buckling);
        const std::string text = told(r.results, lc, p);
        EXPECT_TRUE(holds(text, "without it the same lateral loads solve with a largest moment of")) << text;
        EXPECT_FALSE(holds(text, "overloaded in bending")) << text;
    }
}

// The pipe of the soft clay example in stiff clay without free water under a
// rotational-spring head, 500 kN of shear and 6,000 kN of axial load: at
// its 500-iteration limit it is still converging, and with 1,000
// iterations it solves. It is told as the iteration limit, with the advice
// to raise it, never as overloaded in bending, which no solution setting
// would mend.
TEST(FailureCause, ASolveStillConvergingAtItsLimitIsToldAsTheLimit) {
    Project p = fixture(std::string(KELVARA_EXAMPLES) + "/soft_clay_pile.kelv");
    p.options.n_increments = 500;
    p.options.convergence_tol = 2.54e-7;
    p.sections[0].params.erase("caltrans_eq");
    p.soils[0].model_key = "stiff_clay_nfw";
    p.soils[0].params = Map{{"cu", 100.0}, {"eps50", 0.005}};
    PileHeadLoad lc = p.pile_head_loads.front();
    lc.load_type = 3;
    lc.v1 = 500.0;
    lc.v2 = 20000.0;
    lc.axial = 6000.0;
    p.pile_head_loads = {lc};
    const runs::RunAllResult r = runs::run_all(p);
    const LoadCaseResult& at_limit = r.results.front();
    ASSERT_FALSE(at_limit.solve.converged);
    ASSERT_EQ(at_limit.solve.iterations, 500);
    EXPECT_TRUE(runs::still_converging(at_limit.solve));
    EXPECT_FALSE(runs::cause_of(at_limit).has_value());
    const std::string text = told(r.results, at_limit, p);
    EXPECT_TRUE(holds(text, "did not converge within 500 iterations")) << text;
    EXPECT_TRUE(holds(text, "Raising the iteration limit above this estimate may give a solution.")) << text;
    EXPECT_FALSE(holds(text, "will not give a solution")) << text;
    EXPECT_FALSE(holds(text, "unlikely to help")) << text;
    EXPECT_FALSE(holds(text, "overloaded in bending")) << text;
    EXPECT_FALSE(holds(text, "buckl")) << text;

    p.options.max_iterations = 1000;
    const runs::RunAllResult more = runs::run_all(p);
    EXPECT_TRUE(more.results.front().solve.converged) << more.results.front().solve.abort_reason;
}

}  // namespace
}  // namespace kelvara::core::model_check
