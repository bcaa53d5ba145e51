// run_all of a five-layer project (soft clay, Reese sand, stiff clay with
// free water, API sand, soft clay; water table in the sand, head 0.5 above
// the ground, elastic pipe 20 m) with ten pile-head load cases of every
// head condition, meshed into 100 and into 500 increments. Each iteration
// builds the model and solves all ten cases, as the window's run does. One
// load case alone is timed on a model built once, as run_all runs its cases.
// Each reports x_band: its time over that of the band passes it performs.
#include <benchmark/benchmark.h>

#include <string>

#include "core/runs/runs.h"
#include "support/band_pass.h"
#include "support/five_layer_project.h"

namespace {

using namespace kelvara::core;

void BM_run_all(benchmark::State& st) {
    Project p = kelvara::bench::five_layer_project_with_cases(st.range(0));
    std::int64_t converged_count = 0;
    kelvara::bench::with_band_ratio(st, st.range(0), [&] {
        std::int64_t passes = 0;
        auto r = runs::run_all(p);
        for (const auto& lc : r.results) {
            converged_count += lc.solve.converged ? 1 : 0;
            passes += lc.solve.iterations;
        }
        benchmark::DoNotOptimize(r);
        return passes;
    });
    st.counters["converged_per_run"] = static_cast<double>(converged_count) / static_cast<double>(st.iterations());
}
BENCHMARK(BM_run_all)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

// The first case (shear and moment at the head) of the same project.
void BM_load_case(benchmark::State& st) {
    Project p = kelvara::bench::five_layer_project_with_cases(st.range(0));
    model::PileModel model = runs::pile_model(p);
    kelvara::bench::with_band_ratio(st, st.range(0), [&] {
        runs::LoadCaseResult lc = runs::run_load_case(p, model, p.pile_head_loads[0]);
        benchmark::DoNotOptimize(lc);
        return lc.solve.iterations;
    });
}
BENCHMARK(BM_load_case)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
