// The PDF report of the large project whose first soil is named by a long
// text: 12.5k to 100k characters of mixed CJK ideographs, emoji and
// accented Latin, and of plain Latin words. The name stands in the soil
// table and in every layer row of that soil, each cell many pages long.
// The large project's own report, its soil named "Soil 1", is the
// baseline: what a longer name adds over it, per character, stays flat
// where the layout grows with the text's length alone. Counters:
// characters and pages.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "reports/pdf/pdf_writer_detail.h"
#include "support/offscreen_gui.h"
#include "support/large_project.h"
#include "support/long_text.h"
#include "support/report_fixtures.h"

namespace {

using namespace kelvara;
using bench::long_text;

const std::vector<std::string> MIXED = {
    "灰色粉质黏土", "🪨🌱", "argile", "molle", "à", "coquilles", "Ton_weich_über_Kies", "黏土層😀",
    "e\u0301te\u0301", "砂質シルト", "🏗️", "Ñandú_çà", "泥炭🌍质", "mélange",
};
const std::vector<std::string> PLAIN = {"Soft", "grey", "silty", "clay", "with", "shell", "fragments", "BH07"};

// The large project's report, its first soil named by `count` characters
// of `words` (none: its own name).
void write_pdf(benchmark::State& st, const std::vector<std::string>& words, std::int64_t count) {
    bench::ensure_gui_application();
    core::Project project = bench::large_project();
    if (count > 0) project.soils.front().name = long_text(words, count);
    const reports::Report report = bench::run_and_build_report(std::move(project));
    const std::string path = (std::filesystem::temp_directory_path() / "kelvara_bench_long_text.pdf").string();
    for (auto _ : st) reports::pdf::write_pdf(report, path, "Bench");
    st.counters["chars"] = static_cast<double>(count);
    st.counters["pages"] = static_cast<double>(reports::pdf::detail::count_pages(report, "Bench").pages);
    std::filesystem::remove(path);
}

void BM_report_pdf_large_project(benchmark::State& st) { write_pdf(st, {}, 0); }
BENCHMARK(BM_report_pdf_large_project)->Unit(benchmark::kMillisecond)->Iterations(1);

// The lengths of the name, each run once.
void name_lengths(benchmark::internal::Benchmark* b) {
    for (const std::int64_t count : {12500, 25000, 50000, 100000}) b->Arg(count);
    b->Unit(benchmark::kMillisecond)->Iterations(1);
}

void BM_report_pdf_long_soil_name_mixed(benchmark::State& st) { write_pdf(st, MIXED, st.range(0)); }
BENCHMARK(BM_report_pdf_long_soil_name_mixed)->Apply(name_lengths);

void BM_report_pdf_long_soil_name_plain(benchmark::State& st) { write_pdf(st, PLAIN, st.range(0)); }
BENCHMARK(BM_report_pdf_long_soil_name_plain)->Apply(name_lengths);

}  // namespace
