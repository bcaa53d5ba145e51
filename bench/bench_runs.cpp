// run_all of a five-layer project (soft clay, Reese sand, stiff clay with
// free water, API sand, soft clay; water table in the sand, head 0.5 above
// the ground, elastic pipe 20 m) with ten pile-head load cases of every
// head condition, meshed into 100 and into 500 increments. Each iteration
// builds the model and solves all ten cases, as the window's run does. One
// load case alone is timed on a model built once, as run_all runs its cases.
// Each reports x_band: its time over that of the band passes it performs,
// and x_library_band: the same over those passes by the reference library;
// BM_run_all_steps gives the share of each step of the run, and
// BM_run_all_cold_steps that of a first run, from empty memos.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "core/runs/runs.h"
#include "support/band_pass.h"
#include "support/five_layer_project.h"
#include "support/run_steps.h"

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

// The same run step by step: the model's build, the ten cases' solves and
// the freeing of the result, each as its share of the run.
void BM_run_all_steps(benchmark::State& st) {
    Project p = kelvara::bench::five_layer_project_with_cases(st.range(0));
    kelvara::bench::run_with_step_shares(st, p, st.range(0));
}
BENCHMARK(BM_run_all_steps)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

// The same from empty memos, as the first run after opening the project,
// with the soil-modulus evaluator's build as a step of its own.
void BM_run_all_cold_steps(benchmark::State& st) {
    Project p = kelvara::bench::five_layer_project_with_cases(st.range(0));
    kelvara::bench::cold_run_with_step_shares(st, p, st.range(0));
}
BENCHMARK(BM_run_all_cold_steps)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

// The ten cases as run_all runs them, on a model built for each run (the
// building is not timed): x_band sets them against their band passes, as
// BM_load_case does for one case alone.
void BM_run_all_cases(benchmark::State& st) {
    Project p = kelvara::bench::five_layer_project_with_cases(st.range(0));
    std::int64_t passes = 0;
    std::chrono::duration<double> in_cases{0.0};
    for (auto iteration : st) {
        st.PauseTiming();
        runs::RunAllResult r;
        r.model = runs::pile_model(p);
        st.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        runs::run_all_cases(p, r);
        in_cases += std::chrono::steady_clock::now() - t0;
        for (const auto& lc : r.results) passes += lc.solve.iterations;
        benchmark::DoNotOptimize(r);
        st.PauseTiming();
        r = {};  // freed outside the timing, as the window keeps a run's result
        st.ResumeTiming();
    }
    st.counters["passes"] = static_cast<double>(passes) / static_cast<double>(st.iterations());
    kelvara::bench::set_band_ratios(st, in_cases.count(), passes, st.range(0));
}
BENCHMARK(BM_run_all_cases)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

// Each of the ten cases alone, on a model built once: x_band of their sum.
void BM_load_cases_alone(benchmark::State& st) {
    Project p = kelvara::bench::five_layer_project_with_cases(st.range(0));
    model::PileModel model = runs::pile_model(p);
    kelvara::bench::with_band_ratio(st, st.range(0), [&] {
        std::int64_t passes = 0;
        for (std::size_t k = 0; k < p.pile_head_loads.size(); ++k) {
            runs::LoadCaseResult lc = runs::run_load_case(p, model, p.pile_head_loads[k], static_cast<std::int64_t>(k + 1));
            passes += lc.solve.iterations;
            benchmark::DoNotOptimize(lc);
        }
        return passes;
    });
}
BENCHMARK(BM_load_cases_alone)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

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
