// The input tables of the window on large collections, off screen, the
// window shown with the step's dialog open, each figure one whole action:
// (a) Open of a project file of N pile-head load cases, with the Loading
//     step open (the Pile Head table, its choice boxes, the scope boxes).
// (b) Open of a project file of N soil layers, with the Assign Materials
//     step open, then the Soil Layers step.
// (c) Load Test > Read of a load-test file of N levels.
// (d) Pasting N rows into the Pile Head table.
// Run one at a time under /usr/bin/time -v for the peak memory, e.g.
//   bench_window_tables --benchmark_filter='OpenLoadCases/100000'
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <QApplication>
#include <QTableWidget>

#include "core/base/json.h"
#include "core/batch/batch.h"
#include "core/load_test_file/ltdata.h"
#include "core/project/project_file.h"
#include "support/offscreen_app.h"
#include "ui/common/steps.h"
#include "ui/document/project_document.h"
#include "ui/form_kit/data_table.h"
#include "ui/main_window/main_window.h"
#include "ui/panels/load_test/load_test_panel.h"
#include "ui/panels/loading/loading_panel.h"

namespace {

using kelvara::ui::common::Step;
using kelvara::ui::main_window::MainWindow;
namespace core = kelvara::core;
namespace fs = std::filesystem;

core::Project example() {
    return core::batch::load_project(
        (fs::path(KELVARA_TEST_DATA) / ".." / ".." / "examples" / "soft_clay_pile.kelv").string());
}

fs::path scratch(const std::string& name) { return fs::temp_directory_path() / ("kelvara_bench_tables_" + name); }

std::string write_project(const core::Project& p, const std::string& name) {
    const fs::path path = scratch(name);
    std::ofstream(path, std::ios::binary) << core::to_json(core::Value(core::project::to_dict(p)));
    return path.string();
}

void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

struct Window {
    Window() {
        win.show();
        settle();
    }
    QApplication& app = kelvara::bench::offscreen_application();
    MainWindow win;
};

void BM_OpenLoadCases(benchmark::State& state) {
    core::Project p = example();
    const core::PileHeadLoad first = p.pile_head_loads.front();
    p.pile_head_loads.clear();
    for (int i = 0; i < state.range(0); ++i) {
        core::PileHeadLoad lc = first;
        lc.v1 = 1.0 + i;
        lc.load_type = 1 + i % 5;
        p.pile_head_loads.push_back(lc);
    }
    const std::string path = write_project(p, "cases.kelv");
    for (auto _ : state) {
        Window w;
        w.win.step_popups().set_active(Step::loading, true);
        settle();
        w.win.file_actions().open(QString::fromStdString(path));
        settle();
        state.counters["cases"] = static_cast<double>(w.win.document().project().pile_head_loads.size());
    }
    fs::remove(path);
}
BENCHMARK(BM_OpenLoadCases)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_OpenLayers(benchmark::State& state) {
    core::Project p = example();
    const core::Layer first = p.layers.front();
    p.layers.clear();
    for (int i = 0; i < state.range(0); ++i) {
        core::Layer l = first;
        l.thickness = 0.01;
        l.soil_idx = 0;
        p.layers.push_back(l);
    }
    p.pile_total_length = 0.01 * static_cast<double>(state.range(0));
    const std::string path = write_project(p, "layers.kelv");
    for (auto _ : state) {
        Window w;
        w.win.step_popups().set_active(Step::assign, true);
        settle();
        w.win.file_actions().open(QString::fromStdString(path));
        settle();
        w.win.step_popups().set_active(Step::geometry, true);
        settle();
    }
    fs::remove(path);
}
BENCHMARK(BM_OpenLayers)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LoadTestRead(benchmark::State& state) {
    std::vector<core::LoadTestLevel> levels(static_cast<std::size_t>(state.range(0)));
    for (std::size_t i = 0; i < levels.size(); ++i) {
        levels[i].x = 10.0 * static_cast<double>(i + 1);
        levels[i].y = 0.001 * static_cast<double>(i + 1);
        levels[i].moment = {{0.0, 0.0}, {2.0, 5.0 * static_cast<double>(i)}};
    }
    const fs::path path = scratch("levels.LTData");
    core::load_test_file::write_contents(path.string(), levels, "SI");
    for (auto _ : state) {
        Window w;
        w.win.document().replace(example());
        w.win.services().refill(false);
        w.win.step_popups().set_active(Step::load_test, true);
        settle();
        auto& panel = dynamic_cast<kelvara::ui::panels::LoadTestPanel&>(w.win.panel(Step::load_test));
        panel.read_file(QString::fromStdString(path.string()));
        settle();
        state.counters["levels"] = static_cast<double>(w.win.document().project().load_test.points.size());
    }
    fs::remove(path);
}
BENCHMARK(BM_LoadTestRead)->Arg(1000)->Arg(30000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PasteLoadCases(benchmark::State& state) {
    QString text;
    for (int i = 0; i < state.range(0); ++i) text += QStringLiteral("1\t%1\t0\t0\tNo\tYes\n").arg(i + 1);
    for (auto _ : state) {
        Window w;
        w.win.document().replace(example());
        w.win.services().refill(false);
        w.win.step_popups().set_active(Step::loading, true);
        settle();
        auto& panel = dynamic_cast<kelvara::ui::panels::loading::LoadingPanel&>(w.win.panel(Step::loading));
        panel.paste_rows(std::nullopt, text);
        settle();
        state.counters["cases"] = static_cast<double>(w.win.document().project().pile_head_loads.size());
    }
}
BENCHMARK(BM_PasteLoadCases)->Arg(150)->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
