// A whole analysis as a user runs it: one soft-clay layer around a 20 m
// elastic pipe, one free-head load case, meshed into 100 increments. Each
// iteration builds the model and solves the case (run_all). "cold" empties
// every memo first, as the first run after opening a project does. "steps"
// times the model's build, the case's solve and the result's freeing apart
// and gives each its share of the run, beside the band passes' share; also
// meshed into 500 increments. "cold_steps" does so from empty memos (emptied
// untimed), with the soil-modulus evaluator's build as a step of its own.
#include <benchmark/benchmark.h>

#include "core/base/cache_registry.h"
#include "core/runs/runs.h"
#include "support/five_layer_project.h"
#include "support/run_steps.h"

namespace {

using namespace kelvara::core;

Project soft_clay_project(std::int64_t n) {
    Project p = kelvara::bench::five_layer_project(n);
    p.soils = {kelvara::bench::ground("soft_clay", {{"cu", 25.0}, {"eps50", 0.01}}, 17.0, 18.0)};
    Layer ly;
    ly.name = "Clay";
    ly.thickness = 30.0;
    ly.soil_idx = 0;
    p.layers = {ly};
    PileHeadLoad lc;
    lc.load_type = 1;
    lc.v1 = 80.0;
    lc.v2 = 0.0;
    lc.axial = 200.0;
    p.pile_head_loads = {lc};
    return p;
}

void BM_soft_clay_analysis_warm(benchmark::State& st) {
    Project p = soft_clay_project(st.range(0));
    bool converged = true;
    for (auto iteration : st) {
        auto r = runs::run_all(p);
        converged = converged && r.results.at(0).solve.converged;
        benchmark::DoNotOptimize(r);
    }
    st.counters["converged"] = converged ? 1.0 : 0.0;
}
BENCHMARK(BM_soft_clay_analysis_warm)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_soft_clay_analysis_cold(benchmark::State& st) {
    Project p = soft_clay_project(st.range(0));
    for (auto iteration : st) {
        clear_caches();
        benchmark::DoNotOptimize(runs::run_all(p));
    }
}
BENCHMARK(BM_soft_clay_analysis_cold)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_soft_clay_analysis_steps(benchmark::State& st) {
    Project p = soft_clay_project(st.range(0));
    kelvara::bench::run_with_step_shares(st, p, st.range(0));
}
BENCHMARK(BM_soft_clay_analysis_steps)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_soft_clay_analysis_cold_steps(benchmark::State& st) {
    Project p = soft_clay_project(st.range(0));
    kelvara::bench::cold_run_with_step_shares(st, p, st.range(0));
}
BENCHMARK(BM_soft_clay_analysis_cold_steps)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
