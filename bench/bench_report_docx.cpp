// Writing the Word report, from the report model to the finished file:
// (a) the five-layer project with ten load cases at 100 increments;
// (b) a project of 100 load cases at 500 increments, some 50,000 table rows.
// The report is built once; the whole export is timed (markup, packing and
// the replacing write into a scratch folder).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "reports/docx/docx_writer.h"
#include "support/report_fixtures.h"

namespace {

using namespace kelvara;

void time_docx(benchmark::State& st, const reports::Report& report) {
    std::string folder = (std::filesystem::temp_directory_path() / "kelvara-bench-docx-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        st.SkipWithError("no scratch folder");
        return;
    }
    const std::string path = folder + "/report.docx";
    for (auto _ : st) reports::export_docx(report, path, "Benchmark");
    st.counters["cells"] = static_cast<double>(bench::table_cell_count(report));
    st.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove_all(folder);
}

void BM_report_docx_five_layer(benchmark::State& st) {
    static const reports::Report report = bench::run_and_build_report(bench::five_layer_project_with_cases(100));
    time_docx(st, report);
}
BENCHMARK(BM_report_docx_five_layer)->Unit(benchmark::kMillisecond);

void BM_report_docx_hundred_cases(benchmark::State& st) {
    static const reports::Report report = bench::run_and_build_report(bench::many_case_project());
    time_docx(st, report);
}
BENCHMARK(BM_report_docx_hundred_cases)->Unit(benchmark::kMillisecond);

}  // namespace
