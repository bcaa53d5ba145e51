// Solves that settle nodes at their soil bands' edges and carry nodes across
// the flat runs of their sections' laws, on several threads at once: each
// keeps its settling's scratch to its own thread and its state to its own
// solve, so every thread gets the bits of the same runs made alone.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/base/json.h"
#include "core/project/project_file.h"
#include "core/runs/runs.h"

namespace kelvara::core::runs {
namespace {

Project example_at(const std::string& name, double tol) {
    std::ifstream in(std::string(KELVARA_EXAMPLES) + "/" + name);
    std::stringstream ss;
    ss << in.rdbuf();
    Project p = project::from_dict(from_json(ss.str()));
    p.options.convergence_tol = tol;
    return p;
}

std::vector<std::uint64_t> bits(const RunAllResult& r) {
    std::vector<std::uint64_t> out;
    for (const LoadCaseResult& c : r.results) {
        out.push_back(c.solve.converged ? 1u : 0u);
        out.push_back(static_cast<std::uint64_t>(c.solve.iterations));
        for (const auto* v : {&c.solve.y, &c.solve.moment, &c.solve.es})
            for (const double x : *v) out.push_back(std::bit_cast<std::uint64_t>(x));
    }
    return out;
}

TEST(SettlingThreads, SolvesSettlingNodesOnSeveralThreadsGiveTheBitsOfSolvesAlone) {
    // The soft clay pile at 500 increments under small head loads pins nodes
    // at its band's edges at 1e-10 m; the concrete pile's fourth case
    // crosses its cracking plateau.
    Project clay = example_at("soft_clay_pile.kelv", 1e-10);
    clay.options.n_increments = 500;
    clay.pile_head_loads.resize(1);
    for (const std::int64_t head : {1, 2})
        for (const double H : {1.0, 2.0, 5.0, 10.0}) {
            PileHeadLoad lc = clay.pile_head_loads.front();
            lc.load_type = head;
            lc.v1 = H;
            lc.v2 = 0.0;
            lc.axial = 0.0;
            clay.pile_head_loads.push_back(lc);
        }
    const std::vector<Project> projects = {clay, example_at("rc_pile_nonlinear.kelv", 1e-10)};
    std::vector<std::vector<std::uint64_t>> alone;
    for (const Project& p : projects) {
        Project own = p;
        alone.push_back(bits(run_all(own)));
    }
    constexpr std::size_t THREADS = 4;
    std::vector<std::vector<std::vector<std::uint64_t>>> got(THREADS);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < THREADS; ++t)
        threads.emplace_back([&, t] {
            for (std::size_t i = 0; i < projects.size(); ++i) {
                Project own = projects[(i + t) % projects.size()];
                got[t].push_back(bits(run_all(own)));
            }
        });
    for (std::thread& t : threads) t.join();
    for (std::size_t t = 0; t < THREADS; ++t)
        for (std::size_t i = 0; i < projects.size(); ++i)
            EXPECT_EQ(got[t][i], alone[(i + t) % projects.size()]) << "thread " << t << ", project " << (i + t) % projects.size();
}

}  // namespace
}  // namespace kelvara::core::runs
