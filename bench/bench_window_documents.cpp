// The window's document chores on a sizeable project (20 pile sections,
// 100 load cases): one undo or redo step (snapshot, restore, refill of every
// panel, redraw), taking one undo step before an edit, and refilling every
// panel from the project. The panels are stand-ins today, so the refill
// measures the frame's share of it.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <string>

#include "core/new_project/blank_project.h"
#include "support/offscreen_app.h"
#include "support/twenty_sections.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/startup.h"

namespace {

using kelvara::ui::main_window::MainWindow;

QApplication& application() {
    QApplication& app = kelvara::bench::offscreen_application();
    static const bool prepared = (kelvara::ui::main_window::prepare_application(app), true);
    (void)prepared;
    return app;
}

kelvara::core::Project large_project() {
    kelvara::core::Project p = kelvara::core::new_project::blank_project();
    p.is_blank_project = false;
    kelvara::bench::make_twenty_sections(p);
    const kelvara::core::PileHeadLoad load = p.pile_head_loads.front();
    p.pile_head_loads.clear();
    for (int i = 0; i < 100; ++i) {
        kelvara::core::PileHeadLoad c = load;
        c.v1 = 10.0 * (i + 1);
        c.axial = 100.0 + i;
        p.pile_head_loads.push_back(c);
    }
    return p;
}

// A window on the large project with one undo step taken.
struct Fixture {
    Fixture() {
        window.document().project_for_change() = large_project();
        window.refresh_all_from_project(true);
        window.file_actions().push_undo();
        window.document().project_for_change().pile_head_loads[50].v1 = 1.0;
    }
    QApplication& app = application();  // before the window
    MainWindow window;
};

// Each iteration is one step: undo and redo by turns, so that a step is
// always there to take.
void BM_undo_step(benchmark::State& st) {
    Fixture f;
    bool back = true;
    for (auto _ : st) {
        if (back) {
            f.window.file_actions().undo();
        } else {
            f.window.file_actions().redo();
        }
        back = !back;
    }
}
BENCHMARK(BM_undo_step)->Unit(benchmark::kMicrosecond);

// The step an edit takes before it changes the project: a snapshot of the
// whole project compared with the top of the list.
void BM_record_step(benchmark::State& st) {
    Fixture f;
    double value = 0.0;
    for (auto _ : st) {
        f.window.file_actions().push_undo();
        f.window.document().project_for_change().pile_head_loads[50].v1 = (value += 1.0);
    }
}
BENCHMARK(BM_record_step)->Unit(benchmark::kMicrosecond);

void BM_refill_every_panel(benchmark::State& st) {
    Fixture f;
    for (auto _ : st) f.window.refresh_all_from_project(true);
}
BENCHMARK(BM_refill_every_panel)->Unit(benchmark::kMicrosecond);

}  // namespace
