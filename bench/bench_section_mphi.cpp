// The section EI function of the analysis (build_section_mphi) for a 24 in
// steel pipe, an HP 14 H pile bent about its strong axis and a 24 in
// circular reinforced-concrete section, all in US units at zero thrust:
// cold (every iteration of every call a section of new content, so neither
// the result cache nor the shared slice cache holds it) and from the result
// cache.
#include <benchmark/benchmark.h>

#include <string>

#include "core/base/value.h"
#include "core/project/records.h"
#include "core/section_services/section_mphi.h"
#include "core/sections/registry.h"

namespace {

using namespace kelvara::core;

Section pile_section(const char* type, std::initializer_list<std::pair<const char*, Value>> kv) {
    Section s;
    s.name = "bench";
    s.type_key = type;
    s.params = sections::default_params(type, "US");
    for (const auto& [k, v] : kv) s.params[k] = v;
    return s;
}

Section pipe_section() { return pile_section("steel_pipe", {{"diameter", Value(24.0)}, {"wall_thickness", Value(0.5)}}); }
Section h_pile() {
    return pile_section("steel_h_strong", {{"depth", Value(13.83)},
                                    {"flange_width", Value(14.7)},
                                    {"flange_thickness", Value(0.615)},
                                    {"web_thickness", Value(0.615)}});
}
Section rc() { return pile_section("round_concrete", {{"diameter", Value(24.0)}, {"num_bars", Value(8)}}); }

// The strength key each kind reads, nudged per iteration to make new content.
// The count lives for the whole process: Google Benchmark calls a benchmark
// several times, and a count restarted per call would meet cached strengths.
void cold_start(benchmark::State& state, Section (*create)(), const char* lookup_key, double baseline) {
    static long long nudges = 0;
    Section s = create();
    for (auto iteration : state) {
        s.params[lookup_key] = Value(baseline + 1e-6 * static_cast<double>(++nudges));
        benchmark::DoNotOptimize(section_services::build_section_mphi(s, "US", 0.0));
    }
}

void cache(benchmark::State& state, Section (*create)()) {
    const Section s = create();
    section_services::build_section_mphi(s, "US", 0.0);
    for (auto iteration : state) benchmark::DoNotOptimize(section_services::build_section_mphi(s, "US", 0.0));
}

void BM_pipe_cold(benchmark::State& st) { cold_start(st, pipe_section, "fy", 36000.0); }
void BM_pipe_cached(benchmark::State& st) { cache(st, pipe_section); }
void BM_hpile_cold(benchmark::State& st) { cold_start(st, h_pile, "fy", 36000.0); }
void BM_hpile_cached(benchmark::State& st) { cache(st, h_pile); }
void BM_rc_cold(benchmark::State& st) { cold_start(st, rc, "fc", 4000.0); }
void BM_rc_cached(benchmark::State& st) { cache(st, rc); }

BENCHMARK(BM_pipe_cold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pipe_cached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_hpile_cold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_hpile_cached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_rc_cold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_rc_cached)->Unit(benchmark::kMicrosecond);

}  // namespace
