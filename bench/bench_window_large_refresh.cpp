// Edit ▸ Undo, Edit ▸ Redo and File ▸ Save on a large project: 20 sections,
// 100 pile-head load cases and 300 or 5,000 soil layers, in the shown main
// window at its start step. Each figure is the longest the action keeps the
// window's thread (WindowHold), with what it leaves queued; the goal of each
// is 50 ms at 5,000 layers.
// (a) The Undo of one layer's thickness, (b) its Redo, (c) the Save of a
//     project changed by one layer's thickness, written into a folder of the
//     benchmark's own.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <string>

#include "support/large_project.h"
#include "support/offscreen_app.h"
#include "support/window_hold.h"
#include "ui/main_window/main_window.h"

namespace {

using kelvara::ui::main_window::MainWindow;

struct Fixture {
    explicit Fixture(int layers) {
        win.resize(1400, 900);
        win.show();
        win.document().replace(kelvara::bench::layered_project(layers));
        win.document().remember_saved_state();
        win.refresh_all_from_project(true);
        QApplication::processEvents();
    }
    // A new thickness of one layer each time, so that every edit is one;
    // the work the edit leaves (its record in the shared history, worked
    // out beside the window) lands before the action measured, as it does
    // while a person moves on to Ctrl+Z.
    void edit_layer() {
        const double t = 0.4 + 0.001 * (n++ % 100);
        win.document().edit([t](kelvara::core::Project& p) { p.layers[p.layers.size() / 2].thickness = t; });
        settle();
    }
    static void settle() {
        QEventLoop loop;
        QTimer::singleShot(300, &loop, &QEventLoop::quit);
        loop.exec();
    }
    QApplication& app = kelvara::bench::offscreen_application();  // before the window
    MainWindow win;
    kelvara::bench::WindowHold hold;
    int n = 0;
};

void report(benchmark::State& st, const kelvara::bench::WindowHold& hold) {
    st.SetIterationTime(hold.longest_ms() / 1000.0);
}

void BM_undo(benchmark::State& st) {
    Fixture f(static_cast<int>(st.range(0)));
    for (auto _ : st) {
        f.edit_layer();
        f.hold.measure([&f] { f.win.file_actions().undo(); }, 100);
        report(st, f.hold);
    }
}
BENCHMARK(BM_undo)->Arg(300)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_redo(benchmark::State& st) {
    Fixture f(static_cast<int>(st.range(0)));
    for (auto _ : st) {
        f.edit_layer();
        f.win.file_actions().undo();
        Fixture::settle();
        f.hold.measure([&f] { f.win.file_actions().redo(); }, 100);
        report(st, f.hold);
    }
}
BENCHMARK(BM_redo)->Arg(300)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_save(benchmark::State& st) {
    Fixture f(static_cast<int>(st.range(0)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.kelv"));
    for (auto _ : st) {
        f.edit_layer();
        f.hold.measure([&f, &path] { (void)f.win.file_actions().save(path); }, 100);
        report(st, f.hold);
    }
}
BENCHMARK(BM_save)->Arg(300)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace
