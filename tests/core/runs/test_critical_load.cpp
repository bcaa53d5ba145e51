// The axial load swept past a pile's critical load, as its designer sweeps
// it: a steel pipe of nonlinear bending stiffness and an elastic pipe, each
// with a fixed and a free head, on elastic subgrade. The critical load of
// every solved state is found here from its own finite-difference system
// (tests/support/critical_load.h); no case at or past it is a solution, and
// every case below it is one, with the deflection the solver found.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/runs/runs.h"
#include "helpers.h"
#include "support/critical_load.h"

namespace kelvara::core::runs {
namespace {

using kelvara::test::PlainSystem;

struct Sweep {
    std::string name;
    std::string file;
    int kind;
    std::vector<double> axial;  // lbs
    // About where the critical load lies, for the cases that must straddle it.
    double near_critical;
};

std::vector<double> steps(double from, double to, double step) {
    std::vector<double> out;
    for (double p = from; p <= to + 0.5 * step; p += step) out.push_back(p);
    return out;
}

std::vector<double> joined(std::vector<double> a, const std::vector<double>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Each sweep starts at zero axial load, whose solved state is the one every
// converged case shares: the springs are linear and the moments stay far
// below the pipe's yield moment, so its EI stays the elastic one.
const std::vector<Sweep> SWEEPS = {
    {"16 in pipe, nonlinear EI, fixed head", "critical/pipe16_subgrade.json", 2,
     joined(steps(0.0, 1.2e6, 5.0e4), steps(9.0e5, 9.6e5, 5.0e3)), 9.2e5},
    {"16 in pipe, nonlinear EI, free head", "critical/pipe16_subgrade.json", 1,
     joined(steps(0.0, 1.2e6, 5.0e4), steps(4.0e5, 9.0e5, 1.0e4)), 9.2e5},
    {"24 in elastic pipe, fixed head", "critical/pipe24_elastic_subgrade.json", 2,
     joined(joined({0.0}, steps(1.2e7, 2.5e7, 1.0e6)), steps(1.328e7, 1.336e7, 1.0e4)), 1.332e7},
    {"24 in elastic pipe, free head", "critical/pipe24_elastic_subgrade.json", 1,
     joined(joined({0.0}, steps(1.2e7, 1.5e7, 5.0e5)), steps(1.334e7, 1.3378e7, 2.0e3)), 1.3355e7},
};

double largest_difference(const std::vector<double>& a, const std::vector<double>& b) {
    double d = 0.0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) d = std::max(d, std::fabs(a[i] - b[i]) / std::fabs(b[i]));
    return d;
}

TEST(CriticalLoad, NoCaseAtOrPastItIsASolutionAndEveryCaseBelowItIsLeftAlone) {
    for (const Sweep& sweep : SWEEPS) {
        Project p = test::read_input(sweep.file);
        const PileHeadLoad base = p.pile_head_loads.front();
        p.pile_head_loads.clear();
        for (const double P : sweep.axial) {
            PileHeadLoad lc = base;
            lc.load_type = sweep.kind;
            lc.axial = P;
            p.pile_head_loads.push_back(lc);
        }
        const RunAllResult r = run_all(p);
        ASSERT_EQ(r.results.size(), sweep.axial.size()) << sweep.name;
        const solver::SolveResult& unloaded = r.results.front().solve;
        ASSERT_TRUE(unloaded.converged) << sweep.name;
        // Steps of a four-thousandth of the critical load part the near
        // equal critical loads of a long pile's head and tip (13,354 and
        // 13,373 kips under the 24 in pipe's free head).
        auto critical_of = [&](const solver::SolveResult& s) {
            return kelvara::test::critical_load(PlainSystem::of(s, sweep.kind, 0.0), 1.5 * sweep.near_critical, 6000);
        };
        const std::optional<double> pc = critical_of(unloaded);
        ASSERT_TRUE(pc) << sweep.name;
        int below = 0, past = 0;
        for (const LoadCaseResult& lc : r.results) {
            const solver::SolveResult& s = lc.solve;
            std::string label = sweep.name + " at " + std::to_string(lc.axial) + " of " + std::to_string(*pc);
            if (lc.axial > *pc) {
                ++past;
                EXPECT_FALSE(s.converged) << label;
            }
            if (!s.converged && s.abort_reason != "unstable") continue;
            // The verdict on a solved state is passed on its own system:
            // where the moments stayed small that is the unloaded pile's.
            const bool as_unloaded = largest_difference(s.diagnostics.R_matrix, unloaded.diagnostics.R_matrix) < 1e-12 &&
                                     largest_difference(s.es, unloaded.es) < 1e-12;
            const std::optional<double> own = as_unloaded ? pc : critical_of(s);
            ASSERT_TRUE(own) << label;
            label += " (its own " + std::to_string(*own) + ")";
            if (std::fabs(lc.axial - *own) <= 1e-9 * *own) continue;
            if (s.converged) {
                ++below;
                EXPECT_LT(lc.axial, *own) << label;
                EXPECT_FALSE(s.diagnostics.past_critical) << label;
            } else {
                EXPECT_GT(lc.axial, *own) << label;
                ASSERT_TRUE(s.diagnostics.critical_axial) << label;
                EXPECT_NEAR(*s.diagnostics.critical_axial, *own, 1e-7 * *own) << label;
            }
        }
        EXPECT_GT(below, 3) << sweep.name;
        EXPECT_GT(past, 3) << sweep.name;
    }
}

// At nineteen twentieths of the critical load a case keeps the deflection
// it always had, to the last digit; the cases the designer found accepted
// past it are refused as buckled.
TEST(CriticalLoad, BelowItTheDeflectionStaysToTheLastDigitAndPastItTheCaseBuckled) {
    struct Case {
        const char* file;
        int kind;
        double axial;
        bool solved;
        double y_top;  // where solved
    };
    const Case cases[] = {
        {"critical/pipe16_subgrade.json", 2, 876727.2, true, 0.8120719397900942},  // 0.95 of 922,871
        {"critical/pipe16_subgrade.json", 2, 950000.0, false, 0.0},
        {"critical/pipe16_subgrade.json", 2, 1000000.0, false, 0.0},
        {"critical/pipe16_subgrade.json", 2, 1050000.0, false, 0.0},
        {"critical/pipe24_elastic_subgrade.json", 2, 12695556.8, true, 0.027419217633255694},  // 0.95 of 13,363,744
        {"critical/pipe24_elastic_subgrade.json", 2, 13800000.0, false, 0.0},
        {"critical/pipe24_elastic_subgrade.json", 2, 15000000.0, false, 0.0},
        {"critical/pipe24_elastic_subgrade.json", 2, 20000000.0, false, 0.0},
        {"critical/pipe24_elastic_subgrade.json", 2, 25000000.0, false, 0.0},
        {"critical/pipe24_elastic_subgrade.json", 1, 13364000.0, false, 0.0},
        {"critical/pipe24_elastic_subgrade.json", 1, 13370000.0, false, 0.0},
    };
    for (const Case& c : cases) {
        Project p = test::read_input(c.file);
        p.pile_head_loads.front().load_type = c.kind;
        p.pile_head_loads.front().axial = c.axial;
        const RunAllResult r = run_all(p);
        const LoadCaseResult& lc = r.results.front();
        const std::string label = std::string(c.file) + " kind " + std::to_string(c.kind) + " at " + std::to_string(c.axial);
        EXPECT_EQ(lc.solve.converged, c.solved) << label;
        if (c.solved) {
            EXPECT_EQ(lc.top_deflection, c.y_top) << label;
        } else {
            EXPECT_EQ(lc.solve.abort_reason, "unstable") << label;
            ASSERT_TRUE(lc.solve.diagnostics.critical_axial) << label;
            EXPECT_LT(*lc.solve.diagnostics.critical_axial, c.axial) << label;
        }
    }
}

}  // namespace
}  // namespace kelvara::core::runs
