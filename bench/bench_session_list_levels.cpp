// An assistant's list of the load-test levels of 1,000, 8,500 and 30,000
// levels with 40-row profiles: the list the session makes and the reply's
// JSON text as the window's pipe sends it. "reply_MB" is its size, against
// the 64 MB that a reply through the pipe may take; "too_large" 1 past it,
// where the call answers with the limit and how to ask for less. Then one
// level asked for alone, the way the answer proposes; and the model check,
// made once and then asked again of the unchanged project.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "api/pipe/window_pipe.h"
#include "api/session/session.h"
#include "api/session/session_analysis.h"
#include "core/base/json.h"
#include "support/load_test_levels.h"

namespace {

using namespace kelvara;

core::Project load_test_project(int levels) {
    core::Project p = api::Session::blank("SI");
    kelvara::testing::add_load_test_levels(p, levels);
    return p;
}

void BM_ListTheLevels(benchmark::State& state) {
    api::Session s{load_test_project(static_cast<int>(state.range(0)))};
    std::size_t bytes = 0;
    for (auto _ : state) {
        const core::Value items(s.list("loadtest"));
        bytes = core::to_json(items).size();
    }
    state.counters["reply_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    state.counters["too_large"] = bytes > api::ClientLimits{}.max_reply_bytes ? 1.0 : 0.0;
}
BENCHMARK(BM_ListTheLevels)->Arg(1000)->Arg(8500)->Arg(30000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_GetOneLevel(benchmark::State& state) {
    api::Session s{load_test_project(static_cast<int>(state.range(0)))};
    const std::string target = "loadtest[" + std::to_string(state.range(0) / 2) + "]";
    for (auto _ : state) benchmark::DoNotOptimize(core::to_json(s.get(target)));
}
BENCHMARK(BM_GetOneLevel)->Arg(1000)->Arg(8500)->Arg(30000)->Unit(benchmark::kMillisecond);

// A project just opened: its levels not judged yet and no check of it kept.
void BM_CheckOnce(benchmark::State& state) {
    int made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        api::Session s{load_test_project(static_cast<int>(state.range(0)))};
        s.project_for_change().info.title = "Checked " + std::to_string(++made);
        state.ResumeTiming();
        benchmark::DoNotOptimize(s.check());
    }
}
BENCHMARK(BM_CheckOnce)->Arg(1000)->Arg(8500)->Arg(30000)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_CheckAgain(benchmark::State& state) {
    api::Session s{load_test_project(static_cast<int>(state.range(0)))};
    s.check();
    const std::uint64_t made = api::detail::model_checks_made();
    for (auto _ : state) benchmark::DoNotOptimize(s.check());
    state.counters["checks_made"] = static_cast<double>(api::detail::model_checks_made() - made);
}
BENCHMARK(BM_CheckAgain)->Arg(1000)->Arg(8500)->Arg(30000)->Unit(benchmark::kMillisecond);

}  // namespace
