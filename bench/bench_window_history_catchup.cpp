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

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <QApplication>
#include <QTimer>

#include "api/equivalent_commands.h"
#include "core/base/json.h"
#include "core/project/project_file.h"
#include "support/load_test_levels.h"
#include "support/offscreen_app.h"
#include "ui/command_line/command_window.h"
#include "ui/document/project_document.h"
#include "ui/live/window_tools.h"
#include "ui/main_window/main_window.h"

namespace {

using kelvara::core::Map;
using kelvara::core::Project;
using kelvara::core::Value;
using kelvara::ui::command_line::CommandWindow;
using kelvara::ui::main_window::MainWindow;
namespace fs = std::filesystem;

constexpr int LEVELS = 8500;

// The history goes to a folder of its own, never the user's.
const fs::path& catchup_history_folder() {
    static const fs::path folder = [] {
        fs::path p = fs::temp_directory_path() / ("kelvara-bench-catchup-" + std::to_string(::getpid()));
        fs::create_directories(p);
        setenv("KELVARA_SETTINGS_DIR", p.c_str(), 1);
        return p;
    }();
    return folder;
}

const Project& large_project() {
    static const Project p = [] {
        std::ifstream in(fs::path(KELVARA_TEST_DATA) / ".." / ".." / "examples" / "layered_sand_clay.kelv");
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        Project out = kelvara::core::project::from_dict(kelvara::core::from_json(text));
        kelvara::testing::add_load_test_levels(out, LEVELS);
        return out;
    }();
    return p;
}

struct LargeWindow {
    LargeWindow() {
        win.document().replace(large_project());
        win.document().set_undo_cap(12);
        cw = win.command_window();
        cw->history_timer()->stop();
        win.document().history().renew_base();
    }
    // The application and the history folder come before the window.
    QApplication& app = kelvara::bench::offscreen_application();
    const fs::path& folder = catchup_history_folder();
    MainWindow win;
    CommandWindow* cw = nullptr;
};

// One typed cell: an undo step, then the value written in place.
void type_cell(MainWindow& win, std::int64_t kind, int n) {
    win.document().edit([&](Project& p) {
        if (kind == 0)
            p.load_test.points.edit()[static_cast<std::size_t>(97 * n) % LEVELS].x += 0.5;
        else
            p.soils.front().gamma_unsat += 0.125;
    });
}

const Map& get_units() {
    static const Map args{{"action", Value("get")}, {"target", Value("options.units")}};
    return args;
}

void call_get(benchmark::State& st, LargeWindow& w) {
    const Value reply = kelvara::ui::live::run_window_tool(w.win.services(), "kelvara_model", get_units(), 0);
    if (!reply.is_map() || reply.get("value") == nullptr) st.SkipWithError("the call did not answer");
}

void BM_pipe_get_after_typed_edits(benchmark::State& st) {
    LargeWindow w;
    int n = 0;
    for (auto _ : st) {
        st.PauseTiming();
        for (std::int64_t k = 0; k < st.range(1); ++k) type_cell(w.win, st.range(0), ++n);
        st.ResumeTiming();
        call_get(st, w);
        st.PauseTiming();
        w.cw->finish_history_job();
        st.ResumeTiming();
    }
}

void BM_catch_up_of_typed_edits(benchmark::State& st) {
    LargeWindow w;
    int n = 0;
    for (auto _ : st) {
        st.PauseTiming();
        for (std::int64_t k = 0; k < st.range(1); ++k) type_cell(w.win, st.range(0), ++n);
        st.ResumeTiming();
        call_get(st, w);
        w.cw->finish_history_job();
    }
    std::error_code ec;
    fs::remove_all(catchup_history_folder(), ec);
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
    after.load_test.points.edit()[4321].x += 0.5;
    for (auto _ : st) {
        const kelvara::api::EquivalentCommands edit = kelvara::api::equivalent_commands(before, after);
        if (!edit.verified || edit.commands.size() != 1) st.SkipWithError("not the one set of the edit");
    }
}
BENCHMARK(BM_equivalent_commands_of_a_level_edit)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
