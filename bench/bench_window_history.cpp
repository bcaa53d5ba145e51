// The window's history tick, which runs on the window's thread every 1.5 s
// and so must fit in a frame (~16 ms), on an example project (first
// argument 0) and on the same project grown to 20 sections and 100
// pile-head loads (1); the edit is one changed value (second argument 0) or
// a pasted column, the shear of all 100 loads (1).
// (a) A tick with nothing changed: one project snapshot, one comparison,
//     one incremental read of the history.
// (b) The tick that takes a settled edit: its share on the window's thread
//     (snapshot, comparison, handing the edit to the worker).
// (c) The worker's share, the same work a forced sync does on the window's
//     thread: the equivalent commands, proved by replaying them on a
//     scratch session, and their history records.
// (d) An assistant's call that only reads one value ("get options.units"
//     through the window's tool path), on the example project and on one
//     that holds a load test of 2,000 levels with 40-row profiles each: it
//     should cost what it reads, not the project's size.
// (e), (f) and (g): below.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>

#include "support/history_window.h"
#include "support/load_test_levels.h"
#include "ui/command_line/command_window.h"
#include "ui/document/project_document.h"
#include "ui/live/window_tools.h"
#include "ui/main_window/main_window.h"

namespace {

using kelvara::bench::history_folder;
using kelvara::ui::main_window::MainWindow;
namespace fs = std::filesystem;

kelvara::core::Project example_project(bool grown) {
    kelvara::core::Project p = kelvara::bench::layered_sand_clay();
    if (grown) {
        while (p.sections.size() < 20) p.sections.push_back(p.sections.back());
        while (p.pile_head_loads.size() < 100) p.pile_head_loads.push_back(p.pile_head_loads.back());
    }
    return p;
}

struct Window : kelvara::bench::HistoryWindow {
    explicit Window(bool grown)
        : HistoryWindow([grown](kelvara::ui::document::ProjectDocument& doc) { doc.project_for_change() = example_project(grown); }) {}
};

void BM_history_tick_unchanged(benchmark::State& st) {
    Window w(st.range(0) != 0);
    for (auto _ : st) w.cw->history_tick();
}
BENCHMARK(BM_history_tick_unchanged)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Makes the edit of the second argument, each time with a new value.
void edit(MainWindow& win, std::int64_t kind, double& value) {
    value += 0.25;
    if (kind == 0) {
        win.document().project_for_change().pile_head_above_ground = value;
    } else {
        for (auto& load : win.document().project_for_change().pile_head_loads) load.v1 = value;
    }
}

void BM_history_tick_settled_edit(benchmark::State& st) {
    Window w(st.range(0) != 0);
    double value = 0.0;
    for (auto _ : st) {
        st.PauseTiming();
        edit(w.win, st.range(1), value);
        w.cw->history_tick();  // the change is seen: it waits for one tick
        st.ResumeTiming();
        w.cw->history_tick();  // it stayed the same: handed to the worker
        st.PauseTiming();
        w.cw->finish_history_job();
        st.ResumeTiming();
    }
}
BENCHMARK(BM_history_tick_settled_edit)->Args({0, 0})->Args({1, 0})->Unit(benchmark::kMillisecond);
// Each pasted column costs the worker a third of a second outside the
// timing: a few iterations are enough.
BENCHMARK(BM_history_tick_settled_edit)->Args({1, 1})->Iterations(20)->Unit(benchmark::kMillisecond);

kelvara::core::Project with_load_test(kelvara::core::Project p, int levels) {
    kelvara::testing::add_load_test_levels(p, levels);
    return p;
}

void BM_window_tool_get_one_value(benchmark::State& st) {
    Window w(false);
    if (st.range(0) != 0) {
        w.win.document().replace(with_load_test(w.win.document().project(), 2000));
        w.win.document().history().renew_base();
    }
    // The call's arguments are made before the timing.
    kelvara::bench::get_units_args();
    for (auto _ : st) kelvara::bench::call_get_units(st, w.win);
}
BENCHMARK(BM_window_tool_get_one_value)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// (e) The window thread's share of an edit on a project that holds a load
//     test of 2,000 levels (second argument 1) or none (0): the tick that
//     sees the change and the one that hands the settled edit on, each a
//     copy of the project and a comparison, field by field, with the
//     baseline.
void BM_history_ticks_of_an_edit(benchmark::State& st) {
    Window w(false);
    if (st.range(0) != 0) {
        w.win.document().replace(with_load_test(w.win.document().project(), 2000));
        w.win.document().history().renew_base();
    }
    double value = 0.0;
    for (auto _ : st) {
        edit(w.win, 0, value);
        w.cw->history_tick();
        w.cw->history_tick();
        st.PauseTiming();
        w.cw->finish_history_job();
        st.ResumeTiming();
    }
}
// The worker's share, outside the timing, takes far longer than the ticks:
// a fixed number of iterations keeps the run short.
BENCHMARK(BM_history_ticks_of_an_edit)->Arg(0)->Arg(1)->Iterations(30)->Unit(benchmark::kMillisecond);

// (f) An assistant's call that sets one value ("set options.n_increments")
//     through the window's tool path, on the same two projects: the whole
//     project is still judged as its file would be, with its undo step.
void BM_window_tool_set_one_value(benchmark::State& st) {
    Window w(false);
    if (st.range(0) != 0) {
        w.win.document().replace(with_load_test(w.win.document().project(), 2000));
        w.win.document().history().renew_base();
    }
    std::int64_t increments = 10;
    for (auto _ : st) {
        increments = increments == 10 ? 20 : 10;
        const kelvara::core::Map args{
            {"action", kelvara::core::Value("set")},
            {"values", kelvara::core::Value(kelvara::core::Map{{"options.n_increments", kelvara::core::Value(increments)}})}};
        const kelvara::core::Value reply =
            kelvara::ui::live::run_window_tool(w.win.services(), "kelvara_model", args, 0);
        if (!reply.is_map() || reply.get("error") != nullptr) st.SkipWithError("the call did not answer");
    }
}
BENCHMARK(BM_window_tool_set_one_value)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// (g) An assistant's call that edits one level of the 2,000-level load
//     test ("edit loadtest 3 x=..."): judged on that level, the Load Test
//     step rewriting that row only.
void BM_window_tool_edit_one_level(benchmark::State& st) {
    Window w(false);
    w.win.document().replace(with_load_test(w.win.document().project(), 2000));
    w.win.document().history().renew_base();
    bool other = false;
    for (auto _ : st) {
        other = !other;
        const kelvara::core::Map args{
            {"command", kelvara::core::Value(other ? "edit loadtest 3 x=11.5" : "edit loadtest 3 x=11")}};
        const kelvara::core::Value reply =
            kelvara::ui::live::run_window_tool(w.win.services(), "kelvara_command", args, 0);
        if (!reply.is_map() || reply.get("error") != nullptr) st.SkipWithError("the call did not answer");
    }
}
BENCHMARK(BM_window_tool_edit_one_level)->Unit(benchmark::kMillisecond);

void BM_history_recording_work(benchmark::State& st) {
    Window w(st.range(0) != 0);
    double value = 0.0;
    for (auto _ : st) {
        st.PauseTiming();
        edit(w.win, st.range(1), value);
        st.ResumeTiming();
        w.win.document().history().sync(true);
    }
    std::error_code ec;
    fs::remove_all(history_folder(), ec);
}
BENCHMARK(BM_history_recording_work)->Args({0, 0})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);

}  // namespace
