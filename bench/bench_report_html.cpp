// Writing the report HTML (the document of the report builder's preview):
// (a) the five-layer project with ten load cases at 100 increments;
// (b) a project of 100 load cases at 500 increments, some 50,000 table rows.
// The report is built once; only the HTML is timed.
#include <benchmark/benchmark.h>

#include <string>

#include "reports/html/report_html.h"
#include "support/report_fixtures.h"

namespace {

using namespace kelvara;

void time_html(benchmark::State& st, const reports::Report& report) {
    reports::HtmlOptions o;
    o.image_width = 1000;
    std::size_t bytes = 0;
    for (auto _ : st) {
        std::string html = reports::report_html(report, "Benchmark", o);
        bytes = html.size();
        benchmark::DoNotOptimize(html);
    }
    st.counters["cells"] = static_cast<double>(bench::table_cell_count(report));
    st.counters["bytes"] = static_cast<double>(bytes);
}

void BM_report_html_five_layer(benchmark::State& st) {
    static const reports::Report report = bench::run_and_build_report(bench::five_layer_project_with_cases(100));
    time_html(st, report);
}
BENCHMARK(BM_report_html_five_layer)->Unit(benchmark::kMillisecond);

void BM_report_html_hundred_cases(benchmark::State& st) {
    static const reports::Report report = bench::run_and_build_report(bench::many_case_project());
    time_html(st, report);
}
BENCHMARK(BM_report_html_hundred_cases)->Unit(benchmark::kMillisecond);

}  // namespace
