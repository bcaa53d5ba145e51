// The session's "run" command against the engine's run_all alone, on the
// five-layer project of bench_runs with its ten load cases of every head
// condition, meshed into 100 and into 500 increments. The command adds the
// load-flag sync, the model check with the run gate, the stored findings,
// the summary rows and the reply's result table; the difference of the two
// figures is what the session costs.
#include <benchmark/benchmark.h>

#include <string>

#include "api/session/session.h"
#include "core/model_check/result_findings.h"
#include "core/runs/runs.h"
#include "support/five_layer_project.h"

namespace {

using namespace kelvara::core;

void BM_run_all(benchmark::State& st) {
    Project p = kelvara::bench::five_layer_project_with_cases(st.range(0));
    for (auto _ : st) {
        auto r = runs::run_all(p);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_run_all)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_session_run_command(benchmark::State& st) {
    kelvara::api::Session s(kelvara::bench::five_layer_project_with_cases(st.range(0)));
    for (auto _ : st) {
        kelvara::api::Reply r = s.command("run");
        if (!r.ok) {
            st.SkipWithError(r.text.c_str());
            break;
        }
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_session_run_command)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

// The parts of the command beyond run_all, each alone: the model check with
// the gate (through check), the rules on the stored results, and the reply
// of the results command (summary rows and the result table).
void BM_session_check(benchmark::State& st) {
    kelvara::api::Session s(kelvara::bench::five_layer_project_with_cases(st.range(0)));
    for (auto _ : st) {
        auto findings = s.check();
        benchmark::DoNotOptimize(findings);
    }
}
BENCHMARK(BM_session_check)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_result_findings(benchmark::State& st) {
    Project p = kelvara::bench::five_layer_project_with_cases(st.range(0));
    auto ran = runs::run_all(p);
    for (auto _ : st) {
        auto findings = model_check::check_results(p, ran.results, &ran.model);
        benchmark::DoNotOptimize(findings);
    }
}
BENCHMARK(BM_result_findings)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_session_results_command(benchmark::State& st) {
    kelvara::api::Session s(kelvara::bench::five_layer_project_with_cases(st.range(0)));
    s.run();
    for (auto _ : st) {
        kelvara::api::Reply r = s.command("results");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_session_results_command)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
