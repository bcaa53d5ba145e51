// The cost of writing window edits as text commands on a large project (20
// sections, 30 layers, 100 pile-head load cases): this runs on the window's
// thread from the history timer, so one call must stay well inside a frame
// budget the user does not notice. Cases: nothing changed, one value
// changed, ten values changed (each replayed and shortened), and one load
// case inserted.
#include <benchmark/benchmark.h>

#include <string>

#include "api/commands/commands.h"
#include "api/history/equivalent_commands.h"
#include "api/session/session.h"
#include "api/values/model_paths.h"
#include "core/input_validation/validated_read.h"
#include "core/project/project_file.h"
#include "core/sections/elastic_props.h"
#include "support/large_project.h"

namespace {

using namespace kelvara;
using core::Map;
using core::Value;

Value snapshot(const core::Project& p) { return Value(core::project::to_dict(p)); }

// `changed` load cases get a new shear, spread over the list.
void run(benchmark::State& state, int changed) {
    core::Project p = kelvara::bench::large_project();
    const Value before = snapshot(p);
    for (int i = 0; i < changed; ++i) p.pile_head_loads[static_cast<std::size_t>(i * 10 + 5)].v1 += 1.0;
    const Value after = snapshot(p);
    std::size_t commands = 0;
    for (auto _ : state) {
        const api::EquivalentCommands r = api::equivalent_commands(before, after, api::dispatch_command);
        if (!r.verified || r.commands.size() != static_cast<std::size_t>(changed))
            state.SkipWithError("the commands were not the expected verified sets");
        commands = r.commands.size();
        benchmark::DoNotOptimize(r);
    }
    state.counters["commands"] = static_cast<double>(commands);
}

void BM_EquivalentsUnchanged(benchmark::State& state) { run(state, 0); }
BENCHMARK(BM_EquivalentsUnchanged)->Unit(benchmark::kMillisecond);

void BM_EquivalentsOneValue(benchmark::State& state) { run(state, 1); }
BENCHMARK(BM_EquivalentsOneValue)->Unit(benchmark::kMillisecond);

void BM_EquivalentsTenValues(benchmark::State& state) { run(state, 10); }
BENCHMARK(BM_EquivalentsTenValues)->Unit(benchmark::kMillisecond);

void BM_EquivalentsInsertedLoadCase(benchmark::State& state) {
    core::Project p = kelvara::bench::large_project();
    const Value before = snapshot(p);
    core::PileHeadLoad load;
    load.v1 = 5.0;
    p.pile_head_loads.insert(p.pile_head_loads.begin() + 50, load);
    const Value after = snapshot(p);
    for (auto _ : state) {
        const api::EquivalentCommands r = api::equivalent_commands(before, after, api::dispatch_command);
        if (!r.verified || r.commands.size() != 1) state.SkipWithError("the insert was not one verified command");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_EquivalentsInsertedLoadCase)->Unit(benchmark::kMillisecond);

}  // namespace
