// The PDF report: every layout pass and the print, on (a) the five-layer
// project's report with ten load cases and (b) a report of 100 load cases
// at 500 increments. Counters: pages, layouts and correction passes.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "reports/pdf/pdf_writer_detail.h"
#include "support/report_fixtures.h"

namespace {

using namespace kelvara;

void ensure_gui_application() {
    if (QGuiApplication::instance()) return;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "bench_report_pdf";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

void write_pdf(benchmark::State& st, const reports::Report& report) {
    ensure_gui_application();
    const std::string path = (std::filesystem::temp_directory_path() / "kelvara_bench_report.pdf").string();
    reports::pdf::detail::LayoutRun last;
    for (auto _ : st) {
        reports::pdf::write_pdf(report, path, "Bench");
        st.PauseTiming();
        last = reports::pdf::detail::lay_out(report, "Bench", reports::pdf::detail::printable_page_size());
        st.ResumeTiming();
    }
    st.counters["pages"] = last.doc->pageCount();
    st.counters["layouts"] = last.layouts;
    st.counters["passes"] = last.correction_passes;
    std::filesystem::remove(path);
}

void BM_report_pdf_five_layer(benchmark::State& st) {
    static const reports::Report report = bench::run_and_build_report(bench::five_layer_project_with_cases(100));
    write_pdf(st, report);
}
BENCHMARK(BM_report_pdf_five_layer)->Unit(benchmark::kMillisecond)->Iterations(1);

// Cases at 500 increments: the hundred-case report and parts of it, whose
// times show how the layout grows with the number of table rows.
void BM_report_pdf_hundred_cases(benchmark::State& st) {
    const reports::Report report = bench::run_and_build_report(bench::many_case_project(static_cast<int>(st.range(0))));
    write_pdf(st, report);
}
BENCHMARK(BM_report_pdf_hundred_cases)->Arg(5)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
