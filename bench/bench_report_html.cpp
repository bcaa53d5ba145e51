// Writing the report HTML (the document behind the PDF and the preview):
// (a) the five-layer project with ten load cases at 100 increments;
// (b) a project of 100 load cases at 500 increments, some 50,000 table rows.
// The report is built once; only the HTML is timed, as the PDF writer asks
// for it (pictures by name, the larger figure box).
#include <benchmark/benchmark.h>

#include <string>

#include "api/session.h"
#include "reports/build_report.h"
#include "reports/report_html.h"
#include "support/five_layer_project.h"

namespace {

using namespace kelvara;

reports::Report run_and_build(core::Project p) {
    api::Session session(std::move(p));
    session.run(true);
    const api::SessionResults& r = session.results();
    const reports::SpecialResults special(r.special.begin(), r.special.end());
    return reports::build_report(session.project(), &*r.load_cases, &*r.model, std::nullopt, 1, false, &special);
}

std::size_t cell_count(const reports::Report& report) {
    std::size_t n = 0;
    for (const auto& section : report)
        for (const auto& block : section.blocks)
            if (const auto* t = std::get_if<reports::Table>(&block))
                for (const auto& row : t->rows) n += row.size();
    return n;
}

void time_html(benchmark::State& st, const reports::Report& report) {
    reports::HtmlOptions o;
    o.image_width = 1000;
    o.image_height = 680;
    o.embed_images = false;
    std::size_t bytes = 0;
    for (auto _ : st) {
        std::string html = reports::report_html(report, "Benchmark", o);
        bytes = html.size();
        benchmark::DoNotOptimize(html);
    }
    st.counters["cells"] = static_cast<double>(cell_count(report));
    st.counters["bytes"] = static_cast<double>(bytes);
}

void BM_report_html_five_layer(benchmark::State& st) {
    static const reports::Report report = run_and_build(kelvara::bench::five_layer_project_with_cases(100));
    time_html(st, report);
}
BENCHMARK(BM_report_html_five_layer)->Unit(benchmark::kMillisecond);

void BM_report_html_hundred_cases(benchmark::State& st) {
    static const reports::Report report = [] {
        core::Project p = kelvara::bench::five_layer_project(500);
        for (int k = 0; k < 100; ++k) {
            core::PileHeadLoad lc;
            lc.load_type = 1;
            lc.v1 = 10.0 + 0.5 * k;
            lc.axial = 10.0 * k;
            p.pile_head_loads.push_back(lc);
        }
        return run_and_build(std::move(p));
    }();
    time_html(st, report);
}
BENCHMARK(BM_report_html_hundred_cases)->Unit(benchmark::kMillisecond);

}  // namespace
