// The history's catch-up behind typed edits on a large project: the example
// project with a load test of 8,500 levels with 40-row profiles each, edited
// as a person types cells, one undo step per edit, then called through the
// window's pipe. The first argument is the field typed (0: one load-test
// level's x, 1: one soil's unit weight), the second the edits pending
// when the call comes (1, 4, 8); the undo steps before the last are handed
// to the worker as they are taken, the last is still settling.
// (a) A call that only reads ("get options.units"), timed on the window's
//     thread: what a client waits for its answer.
// (b) The same call and then all the edits' records written: the whole of
//     the catch-up, wherever it runs.
// (c) The equivalent commands of one typed level edit, as the worker
//     finds them from the two undo steps.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>

#include "api/commands/commands.h"
#include "api/history/equivalent_commands.h"
#include "support/history_window.h"
#include "support/load_test_levels.h"
#include "ui/command_line/command_window.h"
#include "ui/document/project_document.h"
#include "ui/main_window/main_window.h"

namespace {

using kelvara::bench::HistoryWindow;
using kelvara::core::Project;
using kelvara::ui::main_window::MainWindow;
namespace fs = std::filesystem;

constexpr int LEVELS = 8500;

const Project& large_project() {
    static const Project p = [] {
        Project out = kelvara::bench::layered_sand_clay();
        kelvara::testing::add_load_test_levels(out, LEVELS);
        return out;
    }();
    return p;
}

struct LargeWindow : HistoryWindow {
    LargeWindow()
        : HistoryWindow([](kelvara::ui::document::ProjectDocument& doc) {
              doc.replace(large_project());
              doc.set_undo_cap(12);
          }) {}
};

// One typed cell: an undo step, then the value written in place.
void type_cell(MainWindow& win, std::int64_t kind, int n) {
    win.document().edit([&](Project& p) {
        if (kind == 0)
            p.load_test.points.edit(static_cast<std::size_t>(97 * n) % LEVELS).x += 0.5;
        else
            p.soils.front().gamma_unsat += 0.125;
    });
}

// The edits pending, typed outside the timing, then the call that reads
// one value; the catch-up of the edits' records timed too where
// `catch_up_timed`, else outside the timing.
void get_after_typed_edits(benchmark::State& st, bool catch_up_timed) {
    LargeWindow w;
    int n = 0;
    for (auto _ : st) {
        st.PauseTiming();
        for (std::int64_t k = 0; k < st.range(1); ++k) type_cell(w.win, st.range(0), ++n);
        st.ResumeTiming();
        kelvara::bench::call_get_units(st, w.win);
        if (!catch_up_timed) st.PauseTiming();
        w.cw->finish_history_job();
        if (!catch_up_timed) st.ResumeTiming();
    }
}

void BM_pipe_get_after_typed_edits(benchmark::State& st) { get_after_typed_edits(st, false); }

void BM_catch_up_of_typed_edits(benchmark::State& st) {
    get_after_typed_edits(st, true);
    std::error_code ec;
    fs::remove_all(kelvara::bench::history_folder(), ec);
}

void catchup_args(benchmark::internal::Benchmark* b) {
    for (std::int64_t kind : {0, 1})
        for (std::int64_t pending : {1, 4, 8}) b->Args({kind, pending});
    b->Iterations(2)->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_pipe_get_after_typed_edits)->Apply(catchup_args);
BENCHMARK(BM_catch_up_of_typed_edits)->Apply(catchup_args);

void BM_equivalent_commands_of_a_level_edit(benchmark::State& st) {
    const Project& before = large_project();
    Project after = before;
    after.load_test.points.edit(4321).x += 0.5;
    for (auto _ : st) {
        const kelvara::api::EquivalentCommands edit =
            kelvara::api::equivalent_commands(before, after, kelvara::api::dispatch_command);
        if (!edit.verified || edit.commands.size() != 1) st.SkipWithError("not the one set of the edit");
    }
}
BENCHMARK(BM_equivalent_commands_of_a_level_edit)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
