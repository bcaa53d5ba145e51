// Building one node's p-y curve: time and heap allocations per build for
// each classic family. The allocations come from a counting operator new in
// this program alone; the counter "allocs" is per build.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <string>

#include "core/base/value.h"
#include "core/soil_models/curve_factory.h"
#include "support/alloc_counter.h"
#include "support/curve_families.h"

namespace {

using kelvara::core::List;
using kelvara::core::Map;
using kelvara::core::Value;
using namespace kelvara::core::pycurves;
using kelvara::core::soil_models::build_curve;

using kelvara_bench::Family;
using kelvara_bench::g_allocs;

// The table is built on the first call and then shared. BM_Build makes that call before its loop,
// so the allocations of these maps never enter the count.
const Family& family(int i) {
    static const std::array<Family, 10> all{{
        {"soft_clay", "static", Map{{"cu", 20.0}}},
        {"soft_clay", "cyclic", Map{{"cu", 20.0}}},
        {"stiff_clay_fw", "static", Map{{"cu", 120.0}}},
        {"stiff_clay_nfw", "static", Map{{"cu", 120.0}}},
        {"sand_reese", "static", Map{{"phi", 34.0}}},
        {"sand_reese", "static", Map{{"phi", 34.0}}, 10.0},
        {"api_sand", "static", Map{{"phi", 34.0}}},
        {"api_sand", "static", Map{{"phi", 34.0}, {"enhanced", true}}},
        {"elastic_subgrade", "static", Map{{"Es", 20000.0}}},
        {"user_py", "static",
         Map{{"points", Value(List{Value(List{Value(0.0), Value(0.0)}), Value(List{Value(0.005), Value(30.0)}),
                                   Value(List{Value(0.03), Value(70.0)})})}}},
    }};
    // Unchecked indexing: i must be 0 to 9.
    return all[static_cast<std::size_t>(i)];
}

void BM_Build(benchmark::State& state) {
    const Family& f = family(static_cast<int>(state.range(0)));
    const PyGeom g = kelvara_bench::node_of(f);
    std::size_t allocs = 0, builds = 0;
    for (auto iteration : state) {
        // The two counter reads bracket build_curve alone, so only its allocations are added. The
        // time also covers these reads and the destruction of c at the end of each pass.
        const std::size_t before = g_allocs.load(std::memory_order_relaxed);
        PyCurve c = build_curve(f.model, f.params, g);
        allocs += g_allocs.load(std::memory_order_relaxed) - before;
        ++builds;
        benchmark::DoNotOptimize(c);
    }
    // A mean in floating point, so 7 allocations over 2 builds would give 3.5.
    state.counters["allocs"] = static_cast<double>(allocs) / static_cast<double>(builds);
    // The suffixes tell apart rows of equal model and loading: index 7 reads
    // "api_sand/static/enhanced", index 6 plain "api_sand/static".
    state.SetLabel(std::string(f.model) + "/" + f.loading + (f.theta != 0.0 ? "/slope" : "") +
                   (f.params.contains("enhanced") ? "/enhanced" : ""));
}

// DenseRange includes both ends, giving ten runs. A new row needs the array size and this upper
// bound raised together.
BENCHMARK(BM_Build)->Name("build_curve")->DenseRange(0, 9);

}  // namespace
