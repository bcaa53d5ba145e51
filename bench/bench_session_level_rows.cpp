// A console or pipe session's add and delete of one row on a project of
// 1,000, 8,500 and 30,000 load-test levels with 40-row profiles, as a file
// opened gives them (its levels judged valid): one load-test level added at
// the end or inserted in the middle, the last level deleted, and one soil
// layer added and deleted. Each timed command is taken back by the opposite
// one outside the timing, so that the project keeps its size.
// "KB_per_step" is the heap an undo step of the command holds.
#include <benchmark/benchmark.h>

#include <string>

#include "api/session/session.h"
#include "support/heap_in_use.h"
#include "support/load_test_levels.h"

namespace {

using namespace kelvara;

std::unique_ptr<api::Session> levels_session(int levels) {
    core::Project p = api::Session::blank("SI");
    kelvara::testing::add_load_test_levels(p, levels);
    // As reading the file leaves them.
    p.load_test.points.mark_checked();
    return std::make_unique<api::Session>(std::move(p));
}

void run(benchmark::State& st, api::Session& s, const std::string& command) {
    const api::Reply r = s.command(command);
    if (!r.ok) st.SkipWithError(r.text.c_str());
}

// Second argument: 0 a level added at the end, 1 one inserted in the middle.
void BM_SessionAddLevel(benchmark::State& st) {
    const int levels = static_cast<int>(st.range(0));
    const auto s = levels_session(levels);
    const std::string middle = std::to_string(levels / 2 + 1);
    const std::string add = st.range(1) == 0 ? "add loadtest x=5 y=0.01" : "insert loadtest " + middle + " x=5 y=0.01";
    const std::string back = "delete loadtest " + (st.range(1) == 0 ? std::to_string(levels + 1) : middle);
    double held = 0.0;
    for (auto _ : st) {
        st.PauseTiming();
        const double before = kelvara::testing::heap_in_use();
        st.ResumeTiming();
        run(st, *s, add);
        st.PauseTiming();
        held += kelvara::testing::heap_in_use() - before;
        run(st, *s, back);
        st.ResumeTiming();
    }
    st.counters["KB_per_step"] = held / 1024.0 / static_cast<double>(st.iterations());
}

void BM_SessionDeleteLevel(benchmark::State& st) {
    const int levels = static_cast<int>(st.range(0));
    const auto s = levels_session(levels);
    double held = 0.0;
    for (auto _ : st) {
        st.PauseTiming();
        run(st, *s, "add loadtest x=5 y=0.01");
        const double before = kelvara::testing::heap_in_use();
        st.ResumeTiming();
        run(st, *s, "delete loadtest " + std::to_string(levels + 1));
        st.PauseTiming();
        held += kelvara::testing::heap_in_use() - before;
        st.ResumeTiming();
    }
    st.counters["KB_per_step"] = held / 1024.0 / static_cast<double>(st.iterations());
}

// Second argument: 0 a layer added, 1 the added layer deleted.
void BM_SessionSoilLayer(benchmark::State& st) {
    const auto s = levels_session(static_cast<int>(st.range(0)));
    const std::string last = std::to_string(s->project().layers.size() + 1);
    const std::string add = "add layers thickness=1";
    const std::string remove = "delete layers " + last;
    for (auto _ : st) {
        if (st.range(1) == 0) {
            run(st, *s, add);
            st.PauseTiming();
            run(st, *s, remove);
            st.ResumeTiming();
        } else {
            st.PauseTiming();
            run(st, *s, add);
            st.ResumeTiming();
            run(st, *s, remove);
        }
    }
}

BENCHMARK(BM_SessionAddLevel)
    ->Args({1000, 0})
    ->Args({8500, 0})
    ->Args({30000, 0})
    ->Args({30000, 1})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SessionDeleteLevel)->Arg(1000)->Arg(8500)->Arg(30000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SessionSoilLayer)
    ->Args({1000, 0})
    ->Args({8500, 0})
    ->Args({30000, 0})
    ->Args({30000, 1})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
