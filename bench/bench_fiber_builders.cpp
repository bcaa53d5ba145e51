// Building the fibre model of a 1.2 m circular reinforced section with 24
// bars and a spiral: the first build of a section content (the builder, the
// shared slice cache's new entry and the engine's first band areas) and a
// later build of the same content (the builder and a cache hit whose band
// areas are already there).
#include <benchmark/benchmark.h>

#include <string>

#include "core/fiber_builders/builder.h"
#include "core/moment_curvature/slices.h"
#include "core/project/records.h"

namespace {

using namespace kelvara::core;

Section pile(double fc) {
    Section s;
    s.name = "Bored pile";
    s.type_key = "round_concrete";
    Map& p = s.params;
    p["diameter"] = 1200.0;
    p["fc"] = fc;
    p["fy"] = 420000.0;
    p["num_bars"] = 24;
    p["bar_size"] = "US Std. #8";
    p["cover"] = 75.0;
    p["confined"] = true;
    p["n_trans"] = 1;
    p["tr_bar_size"] = "US Std. #4";
    p["tr_type"] = "spiral";
    p["tr_spacing"] = 100.0;
    p["tr_fy"] = 414000.0;
    return s;
}

void BM_FibreBuildFirst(benchmark::State& state) {
    double fc = 30000.0;
    for (auto iteration : state) {
        fc += 0.001;  // a new content every time: a cache miss
        auto m = fiber_builders::section_to_fiber(pile(fc), "SI");
        benchmark::DoNotOptimize(moment_curvature::slice_areas(*m->sec, 100));
    }
}
BENCHMARK(BM_FibreBuildFirst);

void BM_FibreBuildCached(benchmark::State& state) {
    const Section s = pile(30000.0);
    {
        auto m = fiber_builders::section_to_fiber(s, "SI");
        moment_curvature::slice_areas(*m->sec, 100);
    }
    for (auto iteration : state) {
        auto m = fiber_builders::section_to_fiber(s, "SI");
        benchmark::DoNotOptimize(moment_curvature::slice_areas(*m->sec, 100));
    }
}
BENCHMARK(BM_FibreBuildCached);

}  // namespace
