// The report snapshot that carries a report to the PDF child: its text
// written and read back, for the ten-case five-layer report and for a
// hundred load cases at 500 increments.
#include <benchmark/benchmark.h>

#include <string>

#include "api/session.h"
#include "reports/build_report.h"
#include "reports/report_snapshot.h"
#include "support/five_layer_project.h"

namespace {

using namespace kelvara;

reports::Report built(core::Project p) {
    api::Session session(std::move(p));
    session.run(true);
    const api::SessionResults& r = session.results();
    const reports::SpecialResults special(r.special.begin(), r.special.end());
    return reports::build_report(session.project(), &*r.load_cases, &*r.model, std::nullopt, 1, false, &special);
}

reports::Report hundred_cases() {
    core::Project p = bench::five_layer_project(500);
    for (int k = 0; k < 100; ++k) {
        core::PileHeadLoad lc;
        lc.load_type = 1;
        lc.v1 = 10.0 + 0.5 * k;
        lc.axial = 10.0 * k;
        p.pile_head_loads.push_back(lc);
    }
    return built(std::move(p));
}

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
    static const reports::Report report = built(bench::five_layer_project_with_cases(100));
    write_and_read(st, report);
}
BENCHMARK(BM_snapshot_five_layer)->Unit(benchmark::kMillisecond);

void BM_snapshot_hundred_cases(benchmark::State& st) {
    static const reports::Report report = hundred_cases();
    write_and_read(st, report);
}
BENCHMARK(BM_snapshot_hundred_cases)->Unit(benchmark::kMillisecond);

}  // namespace
