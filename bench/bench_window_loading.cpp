// The Loading step's panel on a project of 100 load cases (each with its
// own concentrated loads beside the shared ones), off screen; both must fit
// in a frame (~16 ms).
// (a) A refill of the panel on an unchanged project (the window refills
//     every panel after most changes): the four tables, the scope boxes of 101
//     entries, the guide, the three profile plots and the card lines.
// (b) One committed cell of the Concentrated table with what follows it:
//     the undo snapshot, the modified mark, the scope check, the profile
//     plots and the canvas redraw.
// (c), (d) below: a refill whose load cases changed, and the plots alone.
#include <benchmark/benchmark.h>

#include <filesystem>

#include <QApplication>
#include <QComboBox>
#include <QTableWidget>

#include "core/batch/batch.h"
#include "support/offscreen_app.h"
#include "ui/common/steps.h"
#include "ui/form_kit/data_table.h"
#include "ui/main_window/main_window.h"
#include "ui/panels/loading/loading_panel.h"

namespace {

using kelvara::ui::main_window::MainWindow;
using kelvara::ui::panels::loading::Family;
using kelvara::ui::panels::loading::LoadingPanel;
namespace fs = std::filesystem;

kelvara::core::Project hundred_cases() {
    kelvara::core::Project p = kelvara::core::batch::load_project(
        (fs::path(KELVARA_TEST_DATA) / ".." / ".." / "examples" / "soft_clay_pile.kelv").string());
    p.concentrated_loads = {{1.0, 10.0, 0.0}, {3.0, 0.0, 20.0}};
    while (p.pile_head_loads.size() < 100) p.pile_head_loads.push_back(p.pile_head_loads.front());
    for (auto& lc : p.pile_head_loads) lc.conc_loads = {{2.0, 15.0, 5.0}};
    p.distributed_loads = {{0.0, 5.0, 3.0, 5.0}, {3.0, 5.0, 6.0, 0.0}};
    return p;
}

struct Window {
    Window() {
        win.document().replace(hundred_cases());
        win.services().refill(false);
        win.step_popups().set_active(kelvara::ui::common::Step::loading, false);
    }
    LoadingPanel& panel() { return dynamic_cast<LoadingPanel&>(win.panel(kelvara::ui::common::Step::loading)); }
    QApplication& app = kelvara::bench::offscreen_application();
    MainWindow win;
};

void BM_LoadingRefill(benchmark::State& state) {
    Window w;
    for (auto _ : state) {
        w.panel().fill();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_LoadingRefill)->Unit(benchmark::kMillisecond);

void BM_LoadingCellCommit(benchmark::State& state) {
    Window w;
    w.panel().scope_box(Family::conc)->setCurrentIndex(50);
    QTableWidget* t = w.panel().family_table(Family::conc)->table();
    double v = 1.0;
    for (auto _ : state) {
        t->item(0, 1)->setText(QString::number(v));
        v += 1.0;
        QCoreApplication::processEvents();
    }
    state.counters["undo_steps"] = static_cast<double>(w.win.document().undo_stack().size());
}
BENCHMARK(BM_LoadingCellCommit)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// (c) A refill after the load cases changed (an undo, an opened project):
//     the pile-head table builds its 600 cells anew, 300 of them choice
//     boxes.
void BM_LoadingRefillChangedCases(benchmark::State& state) {
    Window w;
    for (auto _ : state) {
        w.win.document().project_for_change().pile_head_loads[0].v1 += 1.0;
        w.panel().fill();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_LoadingRefillChangedCases)->Unit(benchmark::kMillisecond);

// (d) The three profile plots with the scope and guide checks before them.
void BM_LoadingProfilePlots(benchmark::State& state) {
    Window w;
    for (auto _ : state) {
        w.panel().refresh_plots();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_LoadingProfilePlots)->Unit(benchmark::kMillisecond);

}  // namespace
