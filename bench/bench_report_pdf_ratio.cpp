// The PDF report of the hundred-case project (500 increments) against its
// Word report, both from the one report model and measured in one run, so
// that the machine's speed cancels out: the counter "ratio" is the PDF
// export's time over the Word export's, each the least of its repeats.
// Counters: both times, the PDF's pages and both files' sizes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "reports/docx/docx_writer.h"
#include "reports/pdf/pdf_writer_detail.h"
#include "support/offscreen_gui.h"
#include "support/report_fixtures.h"

namespace {

using namespace kelvara;

// The Word export is short enough for a busy machine to stretch one run of
// it much more than one of the PDF: it is repeated more.
constexpr int DOCX_REPEATS = 7;
constexpr int PDF_REPEATS = 3;

double least_ms(int repeats, const std::function<void()>& work) {
    double least = 0.0;
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        least = i == 0 ? ms : std::min(least, ms);
    }
    return least;
}

void BM_report_pdf_over_docx_hundred_cases(benchmark::State& st) {
    bench::ensure_gui_application();
    static const reports::Report report = bench::run_and_build_report(bench::many_case_project());
    std::string folder = (std::filesystem::temp_directory_path() / "kelvara-bench-ratio-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        st.SkipWithError("no scratch folder");
        return;
    }
    const std::string docx = folder + "/report.docx";
    const std::string pdf = folder + "/report.pdf";
    double docx_ms = 0.0, pdf_ms = 0.0;
    for (auto _ : st) {
        docx_ms = least_ms(DOCX_REPEATS, [&] { reports::export_docx(report, docx, "Benchmark"); });
        pdf_ms = least_ms(PDF_REPEATS, [&] { reports::pdf::write_pdf(report, pdf, "Benchmark"); });
    }
    st.counters["docx_ms"] = docx_ms;
    st.counters["pdf_ms"] = pdf_ms;
    st.counters["ratio"] = pdf_ms / docx_ms;
    st.counters["pages"] = static_cast<double>(reports::pdf::detail::count_pages(report, "Benchmark").pages);
    st.counters["docx_bytes"] = static_cast<double>(std::filesystem::file_size(docx));
    st.counters["pdf_bytes"] = static_cast<double>(std::filesystem::file_size(pdf));
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_report_pdf_over_docx_hundred_cases)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
