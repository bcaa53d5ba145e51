// The report snapshot that carries a report to the PDF child: its text
// written and read back, for the ten-case five-layer report and for a
// hundred load cases at 500 increments.
#include <benchmark/benchmark.h>

#include <string>

#include "reports/snapshot/report_snapshot.h"
#include "support/report_fixtures.h"

namespace {

using namespace kelvara;

void write_and_read(benchmark::State& st, const reports::Report& report) {
    std::size_t bytes = 0;
    for (auto _ : st) {
        const std::string text = reports::snapshot_text(report, "Kelvara Report");
        auto back = reports::read_snapshot_text(text);
        bytes = text.size();
        benchmark::DoNotOptimize(back);
    }
    st.counters["bytes"] = static_cast<double>(bytes);
}

void BM_snapshot_five_layer(benchmark::State& st) {
    static const reports::Report report = bench::run_and_build_report(bench::five_layer_project_with_cases(100));
    write_and_read(st, report);
}
BENCHMARK(BM_snapshot_five_layer)->Unit(benchmark::kMillisecond);

void BM_snapshot_hundred_cases(benchmark::State& st) {
    static const reports::Report report = bench::run_and_build_report(bench::many_case_project());
    write_and_read(st, report);
}
BENCHMARK(BM_snapshot_hundred_cases)->Unit(benchmark::kMillisecond);

}  // namespace
