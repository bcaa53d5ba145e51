// The layering correction of a 10-row profile of mixed clay and sand: the
// equivalent top depths of one model build without a memo map (every F1
// and every search computed), with the project's map warm (every value
// found), and the sand search alone with array and point evaluation. The
// counter "allocs" of the pu benchmarks is the heap allocations per
// evaluation, from a counting operator new in this program alone.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>

#include "core/layering/equiv_search.h"
#include "core/layering/equiv_tops.h"
#include "core/layering/sand_search.h"
#include "core/layering/stress_profile.h"
#include "core/layering/ultimate.h"
#include "core/soil_profile/memo_stores.h"
#include "support/alloc_counter.h"

namespace {

using namespace kelvara::core;
using namespace kelvara::core::layering;
using namespace kelvara::core::soil_profile;
using kelvara_bench::g_allocs;

MatRef material_spec(const char* model, const char* key, double v, double g) {
    auto m = std::make_shared<SoilMaterial>();
    m->model_key = model;
    m->params.set(key, Value(v));
    m->gamma_unsat = g;
    m->gamma_sat = g + 1.5;
    return m;
}

SoilLayers ten_layers() {
    const MatRef m[10] = {
        material_spec("soft_clay", "cu", 25.0, 17.0),      material_spec("sand_reese", "phi", 30.0, 18.5),
        material_spec("stiff_clay_nfw", "cu", 60.0, 19.0), material_spec("api_sand", "phi", 34.0, 19.0),
        material_spec("soft_clay", "cu", 40.0, 17.5),      material_spec("sand_reese", "phi", 35.0, 19.5),
        material_spec("stiff_clay_fw", "cu", 100.0, 20.0), material_spec("sand_reese", "phi", 36.0, 20.0),
        material_spec("api_soft_clay_j", "cu", 50.0, 18.0), material_spec("sand_reese", "phi", 38.0, 20.5),
    };
    std::vector<LayerRow> rows;
    for (int i = 0; i < 10; ++i) rows.push_back({2.0 * i, 2.0 * (i + 1), m[i]});
    return SoilLayers(std::move(rows));
}

struct PileWidth {
    double operator()(double) const { return 1.2; }
};

void BM_EquivalentTops10(benchmark::State& st) {
    const SoilLayers t = ten_layers();
    const Project proj;
    const PileWidth breadth;
    const char* loading = st.range(0) ? "cyclic" : "static";
    for (auto iteration : st)
        benchmark::DoNotOptimize(equivalent_top_depths(proj, t, 3.0, 9.81, FnRef(breadth), loading, 20.0));
}
BENCHMARK(BM_EquivalentTops10)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_EquivalentTops10Memo(benchmark::State& st) {
    const SoilLayers t = ten_layers();
    const Project proj;
    const PileWidth breadth;
    ScopedEqMap install_guard(std::make_shared<EqMap>());
    equivalent_top_depths(proj, t, 3.0, 9.81, FnRef(breadth), "static", 20.0);
    for (auto iteration : st)
        benchmark::DoNotOptimize(equivalent_top_depths(proj, t, 3.0, 9.81, FnRef(breadth), "static", 20.0));
}
BENCHMARK(BM_EquivalentTops10Memo)->Unit(benchmark::kMicrosecond);

void BM_SandSearch(benchmark::State& st) {
    const SoilLayers t = ten_layers();
    const MatRef s = material_spec("sand_reese", "phi", 36.0, 20.0);
    settings::ScopedOverride<bool> path_list(EQ_SAND_VECTORIZED, st.range(0) != 0);
    for (auto iteration : st)
        benchmark::DoNotOptimize(find_equiv_depth_2pass(s.get(), 1.2, 20000.0, 9.81, 3.0, "static", &t));
}
BENCHMARK(BM_SandSearch)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// One pu evaluation of the search: real-profile stress, closed form.
void BM_PuHom(benchmark::State& st) {
    const SoilLayers t = ten_layers();
    const MatRef m = st.range(0) == 0   ? material_spec("soft_clay", "cu", 40.0, 17.5)
                     : st.range(0) == 1 ? material_spec("api_sand", "phi", 34.0, 19.0)
                                        : material_spec("stiff_clay_fw", "cu", 100.0, 20.0);
    const SvFn sv = sv_fn_of(t, 3.0, 9.81);
    double z = 0.5;
    const std::size_t a0 = g_allocs.load();
    for (auto iteration : st) {
        benchmark::DoNotOptimize(pu_hom(m.get(), 1.2, z, 9.81, 3.0, "cyclic", &t, FnRef(sv), "SI", true));
        z = z < 19.0 ? z + 0.01 : 0.5;
    }
    st.counters["allocs"] =
        benchmark::Counter(static_cast<double>(g_allocs.load() - a0), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PuHom)->Arg(0)->Arg(1)->Arg(2);

}  // namespace
