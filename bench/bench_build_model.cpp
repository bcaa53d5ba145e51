// Building the pile model of a five-layer project (soft clay, Reese sand,
// stiff clay with free water, API sand, soft clay; water table in the sand,
// head 0.5 above the ground) with 100 and with 500 increments.
//
// "warm": the equivalent depths come from the process-wide memo after the
// first build, as in repeated runs of one project. "cold": a fresh memo map
// per build, so every build integrates the layering correction again.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/model/build_model.h"
#include "support/five_layer_project.h"
#include "core/soil_profile/memo_stores.h"

namespace {

using namespace kelvara::core;

Project make_project(std::int64_t n) { return kelvara::bench::five_layer_project(n); }

void BM_build_model_warm(benchmark::State& st) {
    const Project p = make_project(st.range(0));
    for (auto iteration : st) benchmark::DoNotOptimize(model::build_model(p));
}
BENCHMARK(BM_build_model_warm)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_build_model_cold(benchmark::State& st) {
    const Project p = make_project(st.range(0));
    for (auto iteration : st) {
        soil_profile::ScopedEqMap fresh_memo(std::make_shared<soil_profile::EqMap>());
        benchmark::DoNotOptimize(model::build_model(p));
    }
}
BENCHMARK(BM_build_model_cold)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
