// The PDF report, measured, broken into pages and drawn, on (a) the
// five-layer project's report with ten load cases, (b) reports of 5, 10 and
// 100 load cases at 500 increments, the 100 cases at 100 increments too, and
// (c) the report of each example.
// Counters: pages and the time of measuring and breaking into pages alone.
// With KELVARA_BENCH_KEEP_PDF naming a folder, each benchmark's file is kept
// there under the benchmark's name, to compare the text layers and pages of
// two builds (byte for byte, the creation date aside, with QT_HASH_SEED=0
// and both run within one minute: the "Generated" row holds the minute).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "reports/pdf/pdf_writer_detail.h"
#include "support/offscreen_gui.h"
#include "support/report_fixtures.h"

namespace {

using namespace kelvara;

void write_pdf(benchmark::State& st, const reports::Report& report, const std::string& name) {
    bench::ensure_gui_application();
    const std::string path = (std::filesystem::temp_directory_path() / "kelvara_bench_report.pdf").string();
    for (auto _ : st) reports::pdf::write_pdf(report, path, "Bench");
    // Measuring and breaking into pages alone, untimed: the rest is drawing
    // and writing.
    const auto start = std::chrono::steady_clock::now();
    st.counters["pages"] = static_cast<double>(reports::pdf::detail::count_pages(report, "Bench").pages);
    st.counters["paging_ms"] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    st.counters["cells"] = static_cast<double>(bench::table_cell_count(report));
    if (const char* keep = std::getenv("KELVARA_BENCH_KEEP_PDF"); keep != nullptr && *keep != '\0') {
        std::filesystem::copy_file(path, std::filesystem::path(keep) / (name + ".pdf"),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    std::filesystem::remove(path);
}

void BM_report_pdf_five_layer(benchmark::State& st) {
    static const reports::Report report = bench::run_and_build_report(bench::five_layer_project_with_cases(100));
    write_pdf(st, report, "five_layer");
}
BENCHMARK(BM_report_pdf_five_layer)->Unit(benchmark::kMillisecond)->Iterations(1);

// Cases at 500 increments: the hundred-case report and parts of it, whose
// times show how the export grows with the number of table rows.
void BM_report_pdf_hundred_cases(benchmark::State& st) {
    const reports::Report report = bench::run_and_build_report(bench::many_case_project(static_cast<int>(st.range(0))));
    write_pdf(st, report, "hundred_cases_" + std::to_string(st.range(0)));
}
BENCHMARK(BM_report_pdf_hundred_cases)->Arg(5)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

// The hundred cases at 100 increments: the hundred-case report of about two
// hundred pages.
void BM_report_pdf_hundred_cases_100_increments(benchmark::State& st) {
    static const reports::Report report = [] {
        core::Project p = bench::many_case_project(100);
        p.options.n_increments = 100;
        return bench::run_and_build_report(std::move(p));
    }();
    write_pdf(st, report, "hundred_cases_100_increments");
}
BENCHMARK(BM_report_pdf_hundred_cases_100_increments)->Unit(benchmark::kMillisecond)->Iterations(1);

const char* const EXAMPLES[] = {"layered_sand_clay", "lrfd_pipe", "rc_pile_nonlinear", "soft_clay_pile",
                                "special_analyses"};

void BM_report_pdf_example(benchmark::State& st) {
    bench::ensure_gui_application();
    const std::string name = EXAMPLES[st.range(0)];
    st.SetLabel(name);
    const reports::Report report = [&] {
        auto session = api::Session::open_file(std::string(KELVARA_EXAMPLES) + "/" + name + ".kelv");
        session->run(true);
        return bench::report_of_session(*session);
    }();
    write_pdf(st, report, name);
}
BENCHMARK(BM_report_pdf_example)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
