// The LRFD run of a steel pipe pile (20 m, 610 x 12.7 mm, nonlinear) in soft
// clay with two LRFD loads and 10 factored combinations, and the buckling
// sweep of a pile standing 10 m free above the ground, meshed into 100
// increments, over 25 thrust steps. Each iteration builds the model and
// every input, as a run does; the projects are read once.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/base/json.h"
#include "core/project/project_file.h"
#include "core/special/buckling.h"
#include "core/special/lrfd_run.h"

namespace {

using namespace kelvara::core;

Project example(const std::string& file_name) {
    std::ifstream in(std::string(KELVARA_TEST_DATA) + "/special/" + file_name);
    std::stringstream ss;
    ss << in.rdbuf();
    return project::from_dict(from_json(ss.str()));
}

void BM_run_lrfd_10_combinations(benchmark::State& state) {
    const Project origin = example("steel_pipe_lrfd.json");
    for (auto iteration : state) {
        Project p = origin;
        const auto recs = special::run_lrfd(p);
        if (recs.size() != 10) state.SkipWithError("LRFD run lost a combination");
        benchmark::DoNotOptimize(recs);
    }
}
BENCHMARK(BM_run_lrfd_10_combinations)->Unit(benchmark::kMillisecond);

void BM_pile_buckling_100_increments(benchmark::State& state) {
    const Project origin = example("free_standing_buckling.json");
    for (auto iteration : state) {
        Project p = origin;
        const special::BucklingResult h = special::pile_buckling(p);
        if (!h.fit) state.SkipWithError("buckling sweep gave no fit");
        benchmark::DoNotOptimize(h);
    }
}
BENCHMARK(BM_pile_buckling_100_increments)->Unit(benchmark::kMillisecond);

}  // namespace
