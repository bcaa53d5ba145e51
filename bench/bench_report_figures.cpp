// Report figures, drawn off screen by the figure module: (a) each figure of
// the five-layer project with ten load cases at 100 increments (with three
// output depths for the p-y figure) on its own; (b) that project's report
// with every figure written as Word, Excel and PDF, each beside the same
// report without figures, the figures drawn inside the timed export as an
// export from the command language draws them; (c) every figure of the
// hundred-case report at 500 increments; (d) each special-analysis chart
// of the special-analyses example; (e) the hundred-case report with every
// figure as Word and PDF.
#include <benchmark/benchmark.h>

#include <filesystem>

#include <sys/resource.h>
#include <string>

#include "api/session/session.h"
#include "reports/docx/docx_writer.h"
#include "reports/export/pdf_export.h"
#include "reports/figures/figure_rendering.h"
#include "reports/pdf/pdf_writer_detail.h"
#include "reports/xlsx/xlsx_writer.h"
#include "support/large_project.h"
#include "support/offscreen_app.h"
#include "support/report_fixtures.h"

namespace {

using namespace kelvara;
namespace figures = reports::figures;

const api::Session& five_layer_session() {
    static const api::Session* session = [] {
        core::Project p = bench::five_layer_project_with_cases(100);
        p.output_depths = {core::CurvePoint{2.0, 0.0}, core::CurvePoint{5.0, 0.0}, core::CurvePoint{10.0, 0.0}};
        auto* s = new api::Session(std::move(p));
        s->run(true);
        return s;
    }();
    return *session;
}

const api::Session& hundred_case_session() {
    static const api::Session* session = [] {
        auto* s = new api::Session(bench::many_case_project());
        s->run(true);
        return s;
    }();
    return *session;
}

figures::FigureSource source_of(const api::Session& s) { return {s.project(), s.results()}; }

// The figures of the report in its order, the p-y figure last.
const std::vector<std::string> FIGURES = {
    "model_2d", "model_3d", "section_0", "chart_y", "chart_moment", "chart_shear", "chart_soil_p", "chart_slope",
    "chart_stress", "chart_es", "chart_ei", "chart_curvature", "py"};

void BM_figure(benchmark::State& st) {
    bench::offscreen_application();
    const figures::FigureSource src = source_of(five_layer_session());
    const std::string& key = FIGURES.at(static_cast<std::size_t>(st.range(0)));
    st.SetLabel(key);
    std::size_t bytes = 0;
    for (auto _ : st) {
        const reports::Picture png = key == "py" ? figures::render_py_curve_chart(src, {2.0, 5.0, 10.0})
                                                 : figures::figure_by_key(src, key);
        bytes = png.size();
    }
    st.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_figure)->DenseRange(0, 12)->Unit(benchmark::kMillisecond);

// The model figures, 2D and 3D, of a project of 5,000 layers half a metre
// (0) or 2 cm (1) thick; "peak_mb" is the process's largest resident size
// so far.
void BM_model_figure_many_layers(benchmark::State& st) {
    bench::offscreen_application();
    const core::Project p = bench::layered_project(5000, st.range(1) == 0 ? 0.5 : 0.02);
    const figures::FigureSource src{p, {}};
    const std::string key = st.range(0) == 0 ? "model_2d" : "model_3d";
    st.SetLabel(key);
    std::size_t bytes = 0;
    for (auto _ : st) bytes = figures::figure_by_key(src, key).size();
    st.counters["bytes"] = static_cast<double>(bytes);
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    st.counters["peak_mb"] = static_cast<double>(use.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_model_figure_many_layers)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Each special-analysis chart of the special-analyses example after its
// run (pushover, buckling and the stiffness curves).
const api::Session& special_session() {
    static const api::Session* session = [] {
        auto s = api::Session::open_file(std::string(KELVARA_EXAMPLES) + "/special_analyses.kelv");
        s->run(true);
        return s.release();
    }();
    return *session;
}

void BM_special_chart(benchmark::State& st) {
    bench::offscreen_application();
    const figures::FigureSource src = source_of(special_session());
    const auto charts = figures::figure_offer(src).special_charts;
    const auto index = static_cast<std::size_t>(st.range(0));
    if (index >= charts.size()) {
        st.SkipWithError("the example has no such special chart");
        return;
    }
    st.SetLabel(charts[index].first);
    std::size_t bytes = 0;
    for (auto _ : st) bytes = figures::render_special_result_chart(src, charts[index].first).size();
    st.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_special_chart)->DenseRange(0, 10)->Unit(benchmark::kMillisecond);

// The tables of the report, built once as the session builds them.
const reports::Report& five_layer_tables() {
    static const reports::Report report = bench::report_of_session(five_layer_session());
    return report;
}

enum class Format { docx, xlsx, pdf };

void write(Format format, const reports::Report& report, const std::string& path) {
    if (format == Format::docx) reports::export_docx(report, path, "Benchmark");
    if (format == Format::xlsx) reports::export_xlsx(report, path, "Benchmark");
    if (format == Format::pdf) reports::export_pdf(report, path, "Benchmark");
}

void time_export(benchmark::State& st, Format format, bool with_figures) {
    bench::offscreen_application();
    const figures::FigureSource src = source_of(five_layer_session());
    const std::string ext = format == Format::docx ? ".docx" : format == Format::xlsx ? ".xlsx" : ".pdf";
    const std::string path = (std::filesystem::temp_directory_path() / ("kelvara_bench_figures" + ext)).string();
    std::size_t images = 0;
    for (auto _ : st) {
        reports::Report report = five_layer_tables();
        if (with_figures) figures::add_word_figures(report, src, {"all"});
        write(format, report, path);
        images = 0;
        for (const auto& section : report)
            for (const auto& block : section.blocks) images += std::holds_alternative<reports::Image>(block);
    }
    st.counters["figures"] = static_cast<double>(images);
    st.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    if (format == Format::pdf) {
        // The pages, untimed.
        reports::Report report = five_layer_tables();
        if (with_figures) figures::add_word_figures(report, src, {"all"});
        st.counters["pages"] = static_cast<double>(reports::pdf::detail::count_pages(report, "Benchmark").pages);
    }
    std::filesystem::remove(path);
}

void BM_report_docx_no_figures(benchmark::State& st) { time_export(st, Format::docx, false); }
void BM_report_docx_every_figure(benchmark::State& st) { time_export(st, Format::docx, true); }
void BM_report_xlsx_no_figures(benchmark::State& st) { time_export(st, Format::xlsx, false); }
void BM_report_xlsx_every_figure(benchmark::State& st) { time_export(st, Format::xlsx, true); }
void BM_report_pdf_no_figures(benchmark::State& st) { time_export(st, Format::pdf, false); }
void BM_report_pdf_every_figure(benchmark::State& st) { time_export(st, Format::pdf, true); }
BENCHMARK(BM_report_docx_no_figures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_report_docx_every_figure)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_report_xlsx_no_figures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_report_xlsx_every_figure)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_report_pdf_no_figures)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_report_pdf_every_figure)->Unit(benchmark::kMillisecond)->Iterations(1);

// The hundred-case report with every figure as Word and PDF, the figures
// drawn inside the timed export; the PDF's pages are counted untimed.
void time_hundred_case_export(benchmark::State& st, Format format) {
    bench::offscreen_application();
    const api::Session& session = hundred_case_session();
    const figures::FigureSource src = source_of(session);
    static const reports::Report tables = bench::report_of_session(session);
    const std::string path = (std::filesystem::temp_directory_path() /
                              (format == Format::docx ? "kelvara_bench_hundred.docx" : "kelvara_bench_hundred.pdf"))
                                 .string();
    for (auto _ : st) {
        reports::Report report = tables;
        figures::add_word_figures(report, src, {"all"});
        write(format, report, path);
    }
    st.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    if (format == Format::pdf) {
        reports::Report report = tables;
        figures::add_word_figures(report, src, {"all"});
        st.counters["pages"] = static_cast<double>(reports::pdf::detail::count_pages(report, "Benchmark").pages);
    }
    std::filesystem::remove(path);
}

void BM_report_docx_hundred_cases_every_figure(benchmark::State& st) { time_hundred_case_export(st, Format::docx); }
void BM_report_pdf_hundred_cases_every_figure(benchmark::State& st) { time_hundred_case_export(st, Format::pdf); }
BENCHMARK(BM_report_docx_hundred_cases_every_figure)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_report_pdf_hundred_cases_every_figure)->Unit(benchmark::kMillisecond)->Iterations(1);

// Every figure of the hundred-case report: a hundred curves in each chart.
void BM_figures_hundred_cases(benchmark::State& st) {
    bench::offscreen_application();
    const figures::FigureSource src = source_of(hundred_case_session());
    std::size_t images = 0;
    for (auto _ : st) {
        reports::Report report;
        figures::add_word_figures(report, src, {"all"});
        images = 0;
        for (const auto& section : report) images += section.blocks.size();
    }
    st.counters["figures"] = static_cast<double>(images);
}
BENCHMARK(BM_figures_hundred_cases)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
