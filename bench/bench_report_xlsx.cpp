// Writing the Excel report: (a) the five-layer project with ten load cases;
// (b) a hundred load cases at 500 increments, whose response profiles alone
// hold some 50,000 rows; (c) 4,000 and 30,000 load-test levels, each with a
// 40-row moment and deflection profile: a sheet per profile, 8,014 and
// 60,014 sheets. The report is built once; each iteration writes the whole
// workbook to a file and puts it in place.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "api/session/session.h"
#include "reports/content/build_report.h"
#include "reports/xlsx/xlsx_writer.h"
#include "support/load_test_levels.h"
#include "support/report_fixtures.h"

namespace {

using namespace kelvara;

double cell_count(const reports::Report& report) {
    double n = 0;
    for (const auto& section : report)
        for (const auto& block : section.blocks)
            if (const auto* t = std::get_if<reports::Table>(&block))
                n += static_cast<double>(t->headers.size() * (t->rows.size() + 1));
    return n;
}

void write_workbooks(benchmark::State& st, const reports::Report& report) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("kelvara-bench-" + std::to_string(::getpid()) + ".xlsx")).string();
    int sheets = 0;
    for (auto _ : st) sheets = reports::export_xlsx(report, path);
    st.counters["sheets"] = sheets;
    st.counters["cells"] = cell_count(report);
    st.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}

void BM_xlsx_five_layer(benchmark::State& st) {
    static const reports::Report report = bench::run_and_build_report(bench::five_layer_project_with_cases(100));
    write_workbooks(st, report);
}
BENCHMARK(BM_xlsx_five_layer)->Unit(benchmark::kMillisecond);

void BM_xlsx_hundred_cases(benchmark::State& st) {
    static const reports::Report report = bench::run_and_build_report(bench::many_case_project());
    write_workbooks(st, report);
}
BENCHMARK(BM_xlsx_hundred_cases)->Unit(benchmark::kMillisecond);

// A blank project with `levels` load-test levels shown in the report.
reports::Report load_test_report(int levels) {
    core::Project p = api::Session::blank("SI");
    kelvara::testing::add_load_test_levels(p, levels);
    return reports::build_report(p);
}

void BM_xlsx_load_test_levels(benchmark::State& st) {
    const reports::Report report = load_test_report(static_cast<int>(st.range(0)));
    write_workbooks(st, report);
}
BENCHMARK(BM_xlsx_load_test_levels)->Arg(4000)->Arg(30000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
