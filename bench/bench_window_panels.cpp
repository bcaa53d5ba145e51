// The input step panels on a large pile: (a) refilling every panel of the
// main window from a project of 20 sections (the limit) and 40 layers, as
// Open, undo and every list edit do; (b) one accepted cell of the Geometry
// layer table, with the edit entry, the refill and the redraw it queues;
// (c)-(f) the Geometry pop-up at 300, 2,000 and 5,000 layers; (g) the
// first opening of a step pop-up at 5,000 layers and 100 load cases (below).
// The goal of each is one frame, 16 ms.
#include <benchmark/benchmark.h>

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QTableView>

#include <memory>
#include <string>

#include "core/batch/batch.h"
#include "support/large_project.h"
#include "support/offscreen_app.h"
#include "support/window_hold.h"
#include "ui/document/history_channel.h"
#include "ui/document/project_document.h"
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
        QAbstractItemModel* m = geo.table()->model();
        // A new thickness each time, so every commit is a real edit.
        m->setData(m->index(17, 1), QString::number(0.5 + 0.001 * (n++ % 100)));
        QCoreApplication::processEvents();
    }
    win.document().history().sync(true);
}
BENCHMARK(BM_layer_cell_commit)->Unit(benchmark::kMillisecond);

// ---- The Geometry pop-up on projects of many layers ----------------------
// The layer counts the pop-up is measured at: 300, 2,000 and 5,000 layers.
// Each case (c) opens the pop-up, (d) commits one typed thickness, (e)
// adds a layer, (f) deletes one, with what each posts for the next turns
// of the event loop; the pop-up stays open across the edits, as a person
// keeps it open while typing.

kelvara::core::Project layered_project(int layers) {
    kelvara::core::Project p = big_project();
    const kelvara::core::Layer layer = p.layers.front();
    p.layers.clear();
    for (int i = 0; i < layers; ++i) {
        kelvara::core::Layer l = layer;
        l.name = "Layer " + std::to_string(i + 1);
        l.thickness = 0.5 + 0.01 * (i % 50);
        l.soil_idx = i % static_cast<int>(p.soils.size());
        p.layers.push_back(l);
    }
    return p;
}

void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// The window of window() holding a project of `layers` layers, its
// Geometry pop-up closed.
MainWindow& window_of_layers(int layers) {
    MainWindow& win = window();
    static int shown = -1;
    win.step_popups().close_all(false);
    settle();
    if (shown != layers) {
        win.document().replace(layered_project(layers));
        win.refresh_all_from_project();
        settle();
        shown = layers;
    }
    return win;
}

kelvara::ui::panels::GeometryPanel& geometry(MainWindow& win) {
    return dynamic_cast<kelvara::ui::panels::GeometryPanel&>(win.panel(Step::geometry));
}

void BM_geometry_open(benchmark::State& st) {
    MainWindow& win = window_of_layers(static_cast<int>(st.range(0)));
    for (auto _ : st) {
        win.step_popups().set_active(Step::geometry, true);
        settle();
        st.PauseTiming();
        win.step_popups().close_all(false);
        settle();
        st.ResumeTiming();
    }
}
BENCHMARK(BM_geometry_open)->Arg(300)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);

// Closes the pop-up once the history has the edits' commands: the worker
// that makes them must not outlive the program's end.
void close_geometry() {
    window().document().history().sync(true);
    window().step_popups().close_all(false);
    settle();
}

// Opens the Geometry pop-up of a window of `layers` layers.
kelvara::ui::panels::GeometryPanel& opened_geometry(int layers) {
    MainWindow& win = window_of_layers(layers);
    win.step_popups().set_active(Step::geometry, true);
    settle();
    return geometry(win);
}

void BM_geometry_typed_cell(benchmark::State& st) {
    auto& geo = opened_geometry(static_cast<int>(st.range(0)));
    int n = 0;
    for (auto _ : st) {
        QAbstractItemModel* m = geo.table()->model();
        // A new thickness each time, so every commit is a real edit.
        m->setData(m->index(17, 1), QString::number(0.5 + 0.001 * (n++ % 100)));
        settle();
    }
    close_geometry();
}
BENCHMARK(BM_geometry_typed_cell)->Arg(300)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_geometry_add_row(benchmark::State& st) {
    auto& geo = opened_geometry(static_cast<int>(st.range(0)));
    for (auto _ : st) {
        geo.add_layer();
        settle();
        // The layer added goes again, so that every pass adds to as many.
        st.PauseTiming();
        QAbstractItemModel* m = geo.table()->model();
        geo.table()->setCurrentIndex(m->index(m->rowCount() - 1, 0));
        geo.remove_layer();
        settle();
        st.ResumeTiming();
    }
    close_geometry();
}
BENCHMARK(BM_geometry_add_row)->Arg(300)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_geometry_delete_row(benchmark::State& st) {
    auto& geo = opened_geometry(static_cast<int>(st.range(0)));
    for (auto _ : st) {
        QAbstractItemModel* m = geo.table()->model();
        geo.table()->setCurrentIndex(m->index(17, 0));
        geo.remove_layer();
        settle();
        st.PauseTiming();
        geo.add_layer();
        settle();
        st.ResumeTiming();
    }
    close_geometry();
}
BENCHMARK(BM_geometry_delete_row)->Arg(300)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);

// ---- The first opening of a step pop-up ----------------------------------
// A window of its own for each pass, shown at its start step with a project
// of 5,000 layers, 20 sections and 100 load cases, opens the pop-up of one
// step for the first time: the figure is the longest the opening keeps the
// window's thread, with what it leaves queued.
void BM_step_first_open(benchmark::State& st) {
    (void)kelvara::bench::offscreen_application();
    const auto step = static_cast<Step>(st.range(0));
    kelvara::core::Project p = kelvara::bench::large_project();
    const kelvara::core::Layer first = p.layers.front();
    p.layers.clear();
    for (int i = 0; i < 5000; ++i) {
        kelvara::core::Layer l = first;
        l.name = "Layer " + std::to_string(i + 1);
        l.thickness = 0.5;
        l.soil_idx = i % static_cast<int>(p.soils.size());
        p.layers.push_back(l);
    }
    kelvara::bench::WindowHold hold;
    for (auto _ : st) {
        auto win = std::make_unique<MainWindow>();
        win->resize(1400, 900);
        win->show();
        win->document().replace(p);
        win->refresh_all_from_project(true);
        settle();
        hold.measure([&win, step] { win->step_popups().set_active(step, true); }, 100);
        st.SetIterationTime(hold.longest_ms() / 1000.0);
        win->step_popups().close_all(false);
        settle();
    }
}
BENCHMARK(BM_step_first_open)
    ->Arg(static_cast<int>(Step::sections))
    ->Arg(static_cast<int>(Step::geometry))
    ->Arg(static_cast<int>(Step::assign))
    ->Arg(static_cast<int>(Step::output_depths))
    ->Arg(static_cast<int>(Step::loading))
    ->UseManualTime()
    ->Iterations(4)
    ->Unit(benchmark::kMillisecond);

}  // namespace
