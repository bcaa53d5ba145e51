// The input step panels on a large pile: (a) refilling every panel of the
// main window from a project of 20 sections (the limit) and 40 layers, as
// Open, undo and every list edit do; (b) one accepted cell of the Geometry
// layer table, with the edit entry, the refill and the redraw it queues.
// The goal of each is one frame, 16 ms.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTableWidget>

#include <string>

#include "core/batch/batch.h"
#include "support/offscreen_app.h"
#include "ui/main_window/main_window.h"
#include "ui/panels/geometry/geometry_panel.h"

namespace {

using kelvara::ui::main_window::MainWindow;
using kelvara::ui::common::Step;

kelvara::core::Project big_project() {
    kelvara::core::Project p =
        kelvara::core::batch::load_project(std::string(KELVARA_TEST_DATA "/../../examples/layered_sand_clay.kelv"));
    const kelvara::core::Section pipe = p.sections.front();
    p.sections.clear();
    for (int i = 0; i < 20; ++i) {
        kelvara::core::Section s = pipe;
        s.name = "Section " + std::to_string(i + 1);
        s.params.set("length", 1.5);
        p.sections.push_back(s);
    }
    const kelvara::core::Layer layer = p.layers.front();
    p.layers.clear();
    for (int i = 0; i < 40; ++i) {
        kelvara::core::Layer l = layer;
        l.name = "Layer " + std::to_string(i + 1);
        l.thickness = 0.75;
        l.soil_idx = i % static_cast<int>(p.soils.size());
        p.layers.push_back(l);
    }
    return p;
}

MainWindow& window() {
    (void)kelvara::bench::offscreen_application();
    static MainWindow* win = [] {
        auto* w = new MainWindow;
        w->resize(1400, 900);
        w->document().replace(big_project());
        w->refresh_all_from_project();
        QCoreApplication::processEvents();
        return w;
    }();
    return *win;
}

void BM_refill_every_panel(benchmark::State& st) {
    MainWindow& win = window();
    for (auto _ : st) {
        win.refresh_all_from_project(false);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_refill_every_panel)->Unit(benchmark::kMillisecond);

// The part of (a) that is the panels' own: every fill hook, no toolbar,
// gates or drawing.
void BM_fill_hooks_only(benchmark::State& st) {
    MainWindow& win = window();
    for (auto _ : st) {
        const kelvara::ui::document::ProjectDocument::Guard filling(
            win.document(), kelvara::ui::document::ProjectDocument::Guard::filling);
        for (std::size_t i = 0; i < kelvara::drawing::common::STEP_COUNT; ++i)
            win.panel(static_cast<Step>(i)).fill();
    }
}
BENCHMARK(BM_fill_hooks_only)->Unit(benchmark::kMillisecond);

// One step's fill hook.
void BM_fill_hook(benchmark::State& st) {
    MainWindow& win = window();
    const auto step = static_cast<Step>(st.range(0));
    for (auto _ : st) {
        const kelvara::ui::document::ProjectDocument::Guard filling(
            win.document(), kelvara::ui::document::ProjectDocument::Guard::filling);
        win.panel(step).fill();
    }
    st.SetLabel(std::string(kelvara::ui::common::step_label(step).toStdString()));
}
BENCHMARK(BM_fill_hook)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// The canvas drawing that ends every refill and every commit.
void BM_draw_only(benchmark::State& st) {
    MainWindow& win = window();
    for (auto _ : st) {
        win.view().draw();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_draw_only)->Unit(benchmark::kMillisecond);

void BM_layer_cell_commit(benchmark::State& st) {
    MainWindow& win = window();
    auto& geo = dynamic_cast<kelvara::ui::panels::GeometryPanel&>(win.panel(Step::geometry));
    int n = 0;
    for (auto _ : st) {
        QTableWidget* t = geo.table();
        // A new thickness each time, so every commit is a real edit.
        t->item(17, 1)->setText(QString::number(0.5 + 0.001 * (n++ % 100)));
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_layer_cell_commit)->Unit(benchmark::kMillisecond);

}  // namespace
