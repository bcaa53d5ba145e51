// run_all of the reinforced-concrete bored pile in soft clay (0.9 m round
// section, 16 bars, 100 increments, five lateral head loads with 500 kN
// thrust), each case iterating on the section's nonlinear EI.
// "warm": the section's moment-curvature curve is already cached, as on a
// second run of the same project. "cold": the concrete strength moves by a
// negligible amount each iteration, counted over the whole process (Google
// Benchmark calls a benchmark several times), so each run builds its curve
// afresh.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "core/base/json.h"
#include "core/project/project_file.h"
#include "core/runs/runs.h"

namespace {

using namespace kelvara::core;

Project make_project() {
    std::ifstream in(std::string(KELVARA_TEST_DATA) + "/runs/rc_pile_soft_clay.json");
    std::stringstream ss;
    ss << in.rdbuf();
    return project::from_dict(from_json(ss.str()));
}

void execute(benchmark::State& st, bool cold_start) {
    Project p = make_project();
    std::int64_t converged_count = 0;
    // Process-wide: a count restarted per call would meet the curves of the
    // previous call's strengths, and "cold" would measure the cache.
    static std::int64_t nudges = 0;
    for (auto iteration : st) {
        if (cold_start) {
            st.PauseTiming();
            p.sections[0].params["fc"] = Value(30000.0 + 1e-6 * static_cast<double>(++nudges));
            st.ResumeTiming();
        }
        auto r = runs::run_all(p);
        for (const auto& lc : r.results) converged_count += lc.solve.converged ? 1 : 0;
        benchmark::DoNotOptimize(r);
    }
    st.counters["converged_per_run"] = static_cast<double>(converged_count) / static_cast<double>(st.iterations());
}

void BM_rc_pile_warm(benchmark::State& st) { execute(st, false); }
void BM_rc_pile_cold(benchmark::State& st) { execute(st, true); }
BENCHMARK(BM_rc_pile_warm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_rc_pile_cold)->Unit(benchmark::kMillisecond);

}  // namespace
