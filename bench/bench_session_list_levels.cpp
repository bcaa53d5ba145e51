// An assistant's list of the load-test levels of 1,000, 8,500 and 30,000
// levels with 40-row profiles: the list the session makes and the reply's
// JSON text as the window's pipe sends it. "reply_MB" is its size, against
// the 64 MB that a reply through the pipe may take; "too_large" 1 past it,
// where the call answers with the limit and how to ask for less. Then one
// level asked for alone, the way the answer proposes.
#include <benchmark/benchmark.h>

#include <string>

#include "api/session.h"
#include "api/window_pipe.h"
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

}  // namespace
