// The PDF report of a project whose notes are a long text, which the PDF
// lays out on the cover in pieces of the layout engine's longest run:
// 70,000, 140,000 and 280,000 characters of Thai (its words not set apart
// by blanks, broken by its own word breaker), of Devanagari (with its
// marks) and of Latin words. The time per character stays flat where
// every piece costs what it holds. Counters: characters, pages and
// microseconds per thousand characters.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "api/session/session.h"
#include "reports/content/build_report.h"
#include "reports/pdf/pdf_writer_detail.h"
#include "support/long_text.h"
#include "support/offscreen_gui.h"

namespace {

using namespace kelvara;
using bench::long_text;

const std::vector<std::string> THAI = {"ดิน", "เหนียว", "อ่อน", "สีเทา", "ปน", "ทราย", "ละเอียด", "เสาเข็ม",
                                       "รับ", "แรง", "ด้านข้าง", "ที่", "ความลึก", "เมตร", "ชั้น", "น้ำใต้ดิน"};
const std::vector<std::string> DEVANAGARI = {"मिट्टी", "नरम", "भूरी", "चिकनी", "रेत", "के", "साथ",
                                             "खंभा", "पार्श्व", "भार", "गहराई", "मीटर", "परत", "जल"};
const std::vector<std::string> LATIN = {"Soft", "grey", "silty", "clay", "with", "shell", "fragments", "BH07"};

// The project report of a blank project whose notes are `text`, written
// once per iteration.
void write_pdf(benchmark::State& st, const std::string& text) {
    bench::ensure_gui_application();
    core::Project project = api::Session::blank("SI");
    project.info.notes = text;
    const reports::Report report =
        reports::build_report(project, nullptr, nullptr, std::vector<std::string>{"project"}, 1, false);
    const std::string path = (std::filesystem::temp_directory_path() / "kelvara_bench_long_note.pdf").string();
    double seconds = 0.0;
    for (auto _ : st) {
        const auto start = std::chrono::steady_clock::now();
        reports::pdf::write_pdf(report, path, "Bench");
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    st.counters["chars"] = static_cast<double>(st.range(0));
    st.counters["pages"] = static_cast<double>(reports::pdf::detail::count_pages(report, "Bench").pages);
    st.counters["us_per_kchar"] =
        1e9 * seconds / static_cast<double>(st.iterations()) / static_cast<double>(st.range(0));
    std::filesystem::remove(path);
}

void note_lengths(benchmark::internal::Benchmark* b) {
    for (const std::int64_t count : {70000, 140000, 280000}) b->Arg(count);
    b->Unit(benchmark::kMillisecond)->Iterations(1);
}

void BM_report_pdf_long_note_thai(benchmark::State& st) { write_pdf(st, long_text(THAI, st.range(0), "", 8)); }
BENCHMARK(BM_report_pdf_long_note_thai)->Apply(note_lengths);

void BM_report_pdf_long_note_devanagari(benchmark::State& st) {
    write_pdf(st, long_text(DEVANAGARI, st.range(0), " ", 1));
}
BENCHMARK(BM_report_pdf_long_note_devanagari)->Apply(note_lengths);

void BM_report_pdf_long_note_latin(benchmark::State& st) { write_pdf(st, long_text(LATIN, st.range(0), " ", 1)); }
BENCHMARK(BM_report_pdf_long_note_latin)->Apply(note_lengths);

}  // namespace
