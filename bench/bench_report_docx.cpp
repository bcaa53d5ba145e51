// Writing the Word report, from the report model to the finished file:
// (a) the five-layer project with ten load cases at 100 increments;
// (b) a project of 100 load cases at 500 increments, some 50,000 table rows.
// The report is built once; the whole export is timed (markup, packing and
// the replacing write into a scratch folder).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "api/session.h"
#include "reports/build_report.h"
#include "reports/docx_writer.h"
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

void time_docx(benchmark::State& st, const reports::Report& report) {
    std::string folder = (std::filesystem::temp_directory_path() / "kelvara-bench-docx-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        st.SkipWithError("no scratch folder");
        return;
    }
    const std::string path = folder + "/report.docx";
    for (auto _ : st) reports::export_docx(report, path, "Benchmark");
    st.counters["cells"] = static_cast<double>(cell_count(report));
    st.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove_all(folder);
}

void BM_report_docx_five_layer(benchmark::State& st) {
    static const reports::Report report = run_and_build(kelvara::bench::five_layer_project_with_cases(100));
    time_docx(st, report);
}
BENCHMARK(BM_report_docx_five_layer)->Unit(benchmark::kMillisecond);

void BM_report_docx_hundred_cases(benchmark::State& st) {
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
    time_docx(st, report);
}
BENCHMARK(BM_report_docx_hundred_cases)->Unit(benchmark::kMillisecond);

}  // namespace
