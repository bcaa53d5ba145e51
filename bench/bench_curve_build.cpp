// Building one node's p-y curve: time and heap allocations per build for
// each classic family. The allocations come from a counting operator new in
// this program alone; the counter "allocs" is per build.
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>

#include "core/base/value.h"
#include "core/pycurves/factory.h"

namespace {
std::atomic<std::size_t> g_allocs{0};

// Out of line, so that the compiler does not pair the malloc and free here
// with the operators below and warn of a mismatch.
[[gnu::noinline]] void* take(std::size_t n) {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void give(void* p) noexcept { std::free(p); }
}  // namespace

void* operator new(std::size_t n) { return take(n); }
void operator delete(void* p) noexcept { give(p); }
void operator delete(void* p, std::size_t) noexcept { give(p); }

namespace {

using kelvara::core::List;
using kelvara::core::Map;
using kelvara::core::Value;
using namespace kelvara::core::py;

struct Family {
    const char* model;
    const char* loading;
    double theta;
    Map params;
};

const Family& family(int i) {
    static const std::array<Family, 10> all{{
        {"soft_clay", "static", 0.0, Map{{"cu", 20.0}}},
        {"soft_clay", "cyclic", 0.0, Map{{"cu", 20.0}}},
        {"stiff_clay_fw", "static", 0.0, Map{{"cu", 120.0}}},
        {"stiff_clay_nfw", "static", 0.0, Map{{"cu", 120.0}}},
        {"sand_reese", "static", 0.0, Map{{"phi", 34.0}}},
        {"sand_reese", "static", 10.0, Map{{"phi", 34.0}}},
        {"api_sand", "static", 0.0, Map{{"phi", 34.0}}},
        {"api_sand", "static", 0.0, Map{{"phi", 34.0}, {"enhanced", true}}},
        {"elastic_subgrade", "static", 0.0, Map{{"Es", 20000.0}}},
        {"user_py", "static", 0.0,
         Map{{"points", Value(List{Value(List{Value(0.0), Value(0.0)}), Value(List{Value(0.005), Value(30.0)}),
                                   Value(List{Value(0.03), Value(70.0)})})}}},
    }};
    return all[static_cast<std::size_t>(i)];
}

void BM_Build(benchmark::State& state) {
    const Family& f = family(static_cast<int>(state.range(0)));
    PyGeom g{.b = 0.6, .x_act = 3.0, .x_eq = 3.0, .sigma_v_eff = 30.0, .gamma_eff_avg = 10.0};
    g.loading = loading_from(f.loading);
    g.theta = f.theta;
    std::size_t allocs = 0, builds = 0;
    for (auto _ : state) {
        const std::size_t before = g_allocs.load(std::memory_order_relaxed);
        PyCurve c = build_curve(f.model, f.params, g);
        allocs += g_allocs.load(std::memory_order_relaxed) - before;
        ++builds;
        benchmark::DoNotOptimize(c);
    }
    state.counters["allocs"] = static_cast<double>(allocs) / static_cast<double>(builds);
    state.SetLabel(std::string(f.model) + "/" + f.loading + (f.theta != 0.0 ? "/slope" : "") +
                   (f.params.contains("enhanced") ? "/enhanced" : ""));
}

BENCHMARK(BM_Build)->Name("build_curve")->DenseRange(0, 9);

}  // namespace
