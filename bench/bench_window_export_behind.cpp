// An assistant's export made behind the window: `kelvara_export` of a
// project with 1,000 and 8,500 load-test levels and their 40-row profiles,
// called on the window's thread as the pipe calls it, to JSON (0), Word (1)
// and Excel (2), and the PDF report of 500 layers of 2 cm. "held_ms" is the longest the window's thread stayed away
// from its event loop meanwhile (the worst of the iterations): what a
// posted event, a key or a second client waits for at most while the
// export runs on the background worker. The window's tests judge only that
// it is answered before the export ends; this is the figure.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <string>
#include <utility>
#include <vector>

#include <QTemporaryDir>

#include "reports/export/pdf_export_detail.h"
#include "support/history_window.h"
#include "support/load_test_levels.h"
#include "support/window_hold.h"
#include "ui/live/window_tools.h"

namespace {

using namespace kelvara;

// Exports to `name` in a folder of its own as an assistant does, each
// iteration; the longest hold of the window's thread into held_ms.
void export_as_assistant(benchmark::State& st, bench::HistoryWindow& w, const char* name) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const core::Map args{{"path", core::Value(folder + "/" + name)}};
    bench::WindowHold hold;
    double held = 0.0;
    for (auto _ : st) {
        core::Value reply;
        hold.measure([&] { reply = ui::live::run_window_tool(w.win.services(), "kelvara_export", args, ::getpid(),
                                                              {folder}); });
        if (!reply.is_map() || !core::truthy(*reply.get("ok"))) {
            st.SkipWithError(("the export failed: " + core::to_json(reply)).c_str());
            return;
        }
        held = std::max(held, hold.longest_ms());
    }
    st.counters["held_ms"] = held;
}

void BM_window_export_behind(benchmark::State& st) {
    const int levels = static_cast<int>(st.range(0));
    static const char* const kinds[] = {"r.json", "r.docx", "r.xlsx"};
    bench::HistoryWindow w([levels](ui::document::ProjectDocument& doc) {
        core::Project p = bench::layered_sand_clay();
        testing::add_load_test_levels(p, levels);
        doc.replace(std::move(p));
    });
    export_as_assistant(st, w, kinds[st.range(1)]);
}

// The PDF report of a project of many thin layers (its figures drawn for
// every layer), exported the same way; its child is the console program
// beside this one, which has the program's own --export-worker entry.
void BM_window_export_pdf_behind(benchmark::State& st) {
    const int layers = static_cast<int>(st.range(0));
    bench::HistoryWindow w([layers](ui::document::ProjectDocument& doc) {
        core::Project p = bench::layered_sand_clay();
        const std::vector<core::Layer> kinds = p.layers;
        p.layers.clear();
        for (int i = 0; i < layers; ++i) {
            core::Layer l = kinds[static_cast<std::size_t>(i) % kinds.size()];
            l.name = "Layer " + std::to_string(i + 1);
            l.thickness = 0.02;
            p.layers.push_back(std::move(l));
        }
        doc.replace(std::move(p));
    });
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    reports::detail::set_worker_executable((self.parent_path().parent_path() / "bin" / "kelvara-cli").string());
    export_as_assistant(st, w, "r.pdf");
}

}  // namespace

BENCHMARK(BM_window_export_pdf_behind)->Arg(500)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_window_export_behind)
    ->ArgsProduct({{1000, 8500}, {0, 1, 2}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
