// The first change a console or pipe session makes to a project of 1,000,
// 8,500 and 30,000 load-test levels with 40-row profiles whose levels were
// put in by a program (the window's load-test table, a session built in
// code) and never judged valid, beside the same change once they were.
// Second argument: 0 a level added at the end, 1 a scalar set, 2 the first
// level deleted. Third: 0 the levels never judged, 1 judged (a change after
// the first). Each iteration takes a fresh session outside the timing.
// BM_SessionFirstChangeLargeRest: a scalar set, the levels beside the
// session benchmarks' large project (20 sections, 30 layers, 100 load
// cases) rather than a blank one.
// "peak_RSS_MB" is how far the resident memory rose above what it was before
// the command, at its highest during it (the kernel's high-water mark, reset
// before each command); "heap_MB" what the command left held on the heap
// (its undo step and what the allocator kept).
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>

#include "api/session/session.h"
#include "support/large_project.h"
#include "support/heap_in_use.h"
#include "support/load_test_levels.h"

namespace {

using namespace kelvara;

// The resident memory now, and its high-water mark since the last reset,
// in MB.
double status_mb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::stod(line.substr(key.size())) / 1024.0;
    return 0.0;
}

// Sets the high-water mark back to the resident memory now.
void reset_peak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

std::unique_ptr<api::Session> levels_session(int levels, bool judged, bool large_rest = false) {
    core::Project p = large_rest ? kelvara::bench::large_project() : api::Session::blank("SI");
    kelvara::testing::add_load_test_levels(p, levels);
    if (judged) p.load_test.points.mark_checked();
    return std::make_unique<api::Session>(std::move(p));
}

const char* command_of(std::int64_t kind) {
    switch (kind) {
        case 0: return "add loadtest x=5 y=0.01";
        case 1: return "set options.n_increments 12";
        default: return "delete loadtest 1";
    }
}

void first_change(benchmark::State& st, const std::string& command, bool judged, bool large_rest) {
    const int levels = static_cast<int>(st.range(0));
    double peak = 0.0, held = 0.0;
    for (auto _ : st) {
        st.PauseTiming();
        auto s = levels_session(levels, judged, large_rest);
        ::malloc_trim(0);
        const double resident = status_mb("VmRSS");
        const double heap = kelvara::testing::heap_in_use();
        reset_peak();
        st.ResumeTiming();
        const api::Reply r = s->command(command);
        st.PauseTiming();
        if (!r.ok) st.SkipWithError(r.text.c_str());
        peak += status_mb("VmHWM") - resident;
        held += (kelvara::testing::heap_in_use() - heap) / (1024.0 * 1024.0);
        s.reset();
        st.ResumeTiming();
    }
    const auto n = static_cast<double>(st.iterations());
    st.counters["peak_RSS_MB"] = peak / n;
    st.counters["heap_MB"] = held / n;
}

void BM_SessionFirstChange(benchmark::State& st) {
    first_change(st, command_of(st.range(1)), st.range(2) == 1, false);
}

void BM_SessionFirstChangeLargeRest(benchmark::State& st) {
    first_change(st, command_of(1), st.range(1) == 1, true);
}

BENCHMARK(BM_SessionFirstChange)
    ->ArgsProduct({{1000, 8500, 30000}, {0, 1, 2}, {0, 1}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SessionFirstChangeLargeRest)
    ->ArgsProduct({{1000, 8500, 30000}, {0, 1}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
