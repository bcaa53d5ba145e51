// The window thread's share of the history of an edit that changes the
// number of rows, on projects with a load test of 1,000, 8,500 and 30,000
// levels (40-row profiles each): a level added (second argument 0) or
// deleted (1) in the document as the Load Test step does it, then the two
// ticks that see the change and hand it on. The commands themselves are
// worked out on the worker, outside the timing.
// (b) The same edit recorded by a forced sync (a save, Ctrl+Z, a typed
//     command right after it): the commands worked out and proved on the
//     window's thread.
// (c) The same edit made through the window's pipe ("add loadtest ...",
//     "delete loadtest 1"): the call's record is its own, and the history's
//     share is the baseline taken after it.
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

struct LevelsWindow : kelvara::bench::HistoryWindow {
    explicit LevelsWindow(int levels)
        : HistoryWindow([levels](kelvara::ui::document::ProjectDocument& doc) {
              kelvara::core::Project p = kelvara::bench::layered_sand_clay();
              kelvara::testing::add_load_test_levels(p, levels);
              doc.project_for_change() = std::move(p);
          }) {}
};

void BM_history_ticks_of_a_row_change(benchmark::State& st) {
    LevelsWindow w(static_cast<int>(st.range(0)));
    kelvara::ui::document::ProjectDocument& doc = w.win.document();
    bool added = false;
    for (auto _ : st) {
        // Added, then deleted again, so that the project keeps its size.
        const bool add = st.range(1) == 0 ? !added : added;
        doc.edit([add](kelvara::core::Project& p) {
            auto& levels = p.load_test.points;
            if (add)
                levels.push_back(levels.back());
            else
                levels.pop_back();
        });
        added = !added;
        w.cw->history_tick();
        w.cw->history_tick();
        st.PauseTiming();
        w.cw->finish_history_job();
        st.ResumeTiming();
    }
}
BENCHMARK(BM_history_ticks_of_a_row_change)
    ->Args({1000, 0})
    ->Args({8500, 0})
    ->Args({30000, 0})
    ->Args({8500, 1})
    ->Iterations(6)
    ->Unit(benchmark::kMillisecond);

void BM_history_sync_of_a_row_change(benchmark::State& st) {
    LevelsWindow w(static_cast<int>(st.range(0)));
    kelvara::ui::document::ProjectDocument& doc = w.win.document();
    bool added = false;
    for (auto _ : st) {
        st.PauseTiming();
        doc.edit([add = !added](kelvara::core::Project& p) {
            auto& levels = p.load_test.points;
            if (add)
                levels.push_back(levels.back());
            else
                levels.pop_back();
        });
        added = !added;
        st.ResumeTiming();
        doc.history().sync(true);
    }
}
BENCHMARK(BM_history_sync_of_a_row_change)->Arg(1000)->Arg(8500)->Arg(30000)->Iterations(4)->Unit(benchmark::kMillisecond);

void BM_window_tool_row_change(benchmark::State& st) {
    LevelsWindow w(static_cast<int>(st.range(0)));
    bool added = false;
    for (auto _ : st) {
        const kelvara::core::Map args{{"command", kelvara::core::Value(added ? "delete loadtest 1" : "add loadtest")}};
        added = !added;
        const kelvara::core::Value reply = kelvara::ui::live::run_window_tool(w.win.services(), "kelvara_command", args, 0);
        if (!reply.is_map() || reply.get("error") != nullptr) st.SkipWithError("the call did not answer");
    }
    std::error_code ec;
    std::filesystem::remove_all(history_folder(), ec);
}
BENCHMARK(BM_window_tool_row_change)->Arg(1000)->Arg(8500)->Arg(30000)->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace
