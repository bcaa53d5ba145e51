// The scripting session's cost of one value edit on a large project (20
// sections, 30 layers, 100 pile-head load cases): the whole copy, file-form
// validation and publishing of a set, through the session and through the
// text command; fifty undo steps; and opening that project from its file
// (read, JSON, validated build). Then a project that holds a load test of
// 2,000 levels with 40-row profiles: ten edits of one option with the heap
// their undo steps hold, and opening and saving its file.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <unistd.h>

#include "api/session/session.h"
#include "core/input_validation/validated_read.h"
#include "core/project/project_file.h"
#include "core/sections/registry.h"
#include "support/large_project.h"
#include "support/load_test_levels.h"

namespace {

using namespace kelvara;
using core::Map;
using core::Value;

void BM_SetThroughSession(benchmark::State& state) {
    api::Session s(kelvara::bench::large_project());
    std::int64_t n = 10;
    for (auto _ : state) {
        n = n == 10 ? 11 : 10;
        benchmark::DoNotOptimize(s.set("options.n_cycles", Value(n)));
    }
}
BENCHMARK(BM_SetThroughSession)->Unit(benchmark::kMillisecond);

void BM_SetThroughCommand(benchmark::State& state) {
    api::Session s(kelvara::bench::large_project());
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        const api::Reply r = s.command(flip ? "set loads[50].v1 12.5" : "set loads[50].v1 13.5");
        if (!r.ok) state.SkipWithError(r.text.c_str());
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_SetThroughCommand)->Unit(benchmark::kMillisecond);

// Fifty undo steps after fifty edits; only the undos are timed.
void BM_Undo50(benchmark::State& state) {
    const core::Project project = kelvara::bench::large_project();
    for (auto _ : state) {
        state.PauseTiming();
        api::Session s{core::Project(project)};
        for (int i = 0; i < 50; ++i) s.set("pile_batter_angle", Value(i % 2 ? 1.0 : 2.0));
        state.ResumeTiming();
        for (int i = 0; i < 50; ++i) benchmark::DoNotOptimize(s.undo());
    }
}
BENCHMARK(BM_Undo50)->Unit(benchmark::kMillisecond);

// Opening the saved project as the open command does: the file read, its
// JSON, the surrogate search and the validated build.
void BM_OpenProjectFile(benchmark::State& state) {
    char folder[] = "/tmp/kelvara_bench_session_XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string path = std::string(folder) + "/large.kelv";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        const std::string text = core::project::project_to_text(kelvara::bench::large_project());
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    api::Session session;
    for (auto _ : state) benchmark::DoNotOptimize(session.open(path));
    std::remove(path.c_str());
    rmdir(folder);
}
BENCHMARK(BM_OpenProjectFile)->Unit(benchmark::kMillisecond);

core::Project load_test_project(int levels) {
    core::Project p = api::Session::blank("SI");
    kelvara::testing::add_load_test_levels(p, levels);
    return p;
}

double heap_mb() {
    const struct mallinfo2 info = ::mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// Ten sets of one option; "undo_MB" is what the ten undo steps hold.
void BM_TenSetsBesideALoadTest(benchmark::State& state) {
    const core::Project project = load_test_project(2000);
    double held = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        api::Session s{core::Project(project)};
        const double before = heap_mb();
        state.ResumeTiming();
        for (int i = 0; i < 10; ++i) benchmark::DoNotOptimize(s.set("options.n_cycles", Value(std::int64_t{10 + i})));
        state.PauseTiming();
        held = heap_mb() - before;
        state.ResumeTiming();
    }
    state.counters["undo_MB"] = held;
}
BENCHMARK(BM_TenSetsBesideALoadTest)->Unit(benchmark::kMillisecond);

// Ten edits of one level of the load test, each judged on that level.
void BM_TenEditsOfOneLevel(benchmark::State& state) {
    api::Session s{load_test_project(2000)};
    // Judges the levels once, as opening their file does.
    s.set("options.n_cycles", Value(std::int64_t{10}));
    for (auto _ : state)
        for (int i = 0; i < 10; ++i)
            benchmark::DoNotOptimize(s.command("edit loadtest 3 x=" + std::to_string(11 + i)));
}
BENCHMARK(BM_TenEditsOfOneLevel)->Unit(benchmark::kMillisecond);

// An undo and a redo of one option beside the load test.
void BM_UndoRedoBesideALoadTest(benchmark::State& state) {
    api::Session s{load_test_project(2000)};
    s.set("options.n_cycles", Value(std::int64_t{10}));
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.undo());
        benchmark::DoNotOptimize(s.redo());
    }
}
BENCHMARK(BM_UndoRedoBesideALoadTest)->Unit(benchmark::kMillisecond);

// Opening the load test's project file and saving it again; "file_MB" is
// its size and "held_MB" what the opened session holds.
void BM_OpenAndSaveALoadTestFile(benchmark::State& state) {
    char folder[] = "/tmp/kelvara_bench_session_XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string path = std::string(folder) + "/load_test.kelv";
    const std::string text = core::project::project_to_text(load_test_project(2000));
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    double held = 0.0;
    for (auto _ : state) {
        const double before = heap_mb();
        api::Session session;
        session.open(path);
        held = heap_mb() - before;
        benchmark::DoNotOptimize(session.save(path));
    }
    state.counters["file_MB"] = static_cast<double>(text.size()) / (1024.0 * 1024.0);
    state.counters["held_MB"] = held;
    std::remove(path.c_str());
    rmdir(folder);
}
BENCHMARK(BM_OpenAndSaveALoadTestFile)->Unit(benchmark::kMillisecond);

}  // namespace
