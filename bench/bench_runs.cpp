// run_all of a five-layer project (soft clay, Reese sand, stiff clay with
// free water, API sand, soft clay; water table in the sand, head 0.5 above
// the ground, elastic pipe 20 m) with ten pile-head load cases of every
// head condition, meshed into 100 and into 500 increments. Each iteration
// builds the model and solves all ten cases, as the window's run does.
#include <benchmark/benchmark.h>

#include <string>

#include "core/runs/runs.h"

namespace {

using namespace kelvara::core;

SoilMaterial tanah(const char* model, Map params, double gu, double gs) {
    SoilMaterial m;
    m.model_key = model;
    m.params = std::move(params);
    m.gamma_unsat = gu;
    m.gamma_sat = gs;
    return m;
}

Project proyek(std::int64_t n) {
    Project p;
    p.options.units = "SI";
    p.options.n_increments = n;
    p.pile_total_length = 20.0;
    p.pile_head_above_ground = 0.5;
    p.water_table_depth = 3.0;
    Section s;
    s.name = "Pipe";
    s.type_key = "elastic";
    s.top = 0.0;
    s.bottom = 20.0;
    s.params = Map{{"structural_shape", "circular"}, {"elastic_mod", 2e7}, {"diameter", 600.0}, {"inertia", 5e9}};
    p.sections = {s};
    p.soils = {tanah("soft_clay", {{"cu", 15.0}, {"eps50", 0.02}}, 17.0, 18.0),
               tanah("sand_reese", {{"phi", 32.0}, {"k", 20000.0}}, 18.0, 20.0),
               tanah("stiff_clay_fw", {{"cu", 80.0}, {"eps50", 0.007}, {"k", 135000.0}}, 19.0, 20.0),
               tanah("api_sand", {{"phi", 36.0}, {"k", 30000.0}}, 18.5, 20.5),
               tanah("soft_clay", {{"cu", 40.0}, {"eps50", 0.01}}, 18.0, 19.0)};
    const double tebal[] = {2.0, 4.0, 5.0, 4.0, 15.0};
    for (int i = 0; i < 5; ++i) {
        Layer ly;
        ly.name = "L" + std::to_string(i + 1);
        ly.thickness = tebal[i];
        ly.soil_idx = i;
        p.layers.push_back(ly);
    }
    for (int k = 0; k < 10; ++k) {
        PileHeadLoad lc;
        lc.load_type = 1 + k % 5;
        const bool defleksi = lc.load_type >= 4;
        lc.v1 = defleksi ? 0.005 * (1 + k / 5) : 40.0 * (1 + k / 5);
        lc.v2 = lc.load_type == 3 ? 5e4 : (lc.load_type == 1 ? 20.0 : 0.0);
        lc.axial = 100.0 * k;
        p.pile_head_loads.push_back(lc);
    }
    return p;
}

void BM_run_all(benchmark::State& st) {
    Project p = proyek(st.range(0));
    std::int64_t konvergen = 0;
    for (auto _ : st) {
        auto r = runs::run_all(p);
        for (const auto& lc : r.results) konvergen += lc.solve.converged ? 1 : 0;
        benchmark::DoNotOptimize(r);
    }
    st.counters["converged_per_run"] = static_cast<double>(konvergen) / static_cast<double>(st.iterations());
}
BENCHMARK(BM_run_all)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
