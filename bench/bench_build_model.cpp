// Building the pile model of a five-layer project (soft clay, Reese sand,
// stiff clay with free water, API sand, soft clay; water table in the sand,
// head 0.5 above the ground) with 100 and with 500 increments.
//
// "warm": the equivalent depths come from the process-wide memo after the
// first build, as in repeated runs of one project. "cold": a fresh memo map
// per build, so every build integrates the layering correction again.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/model/build_model.h"
#include "core/soil_profile/memo_stores.h"

namespace {

using namespace kelvara::core;

Section pipa() {
    Section s;
    s.name = "Pipe";
    s.type_key = "elastic";
    s.top = 0.0;
    s.bottom = 20.0;
    s.params = Map{{"structural_shape", "circular"}, {"elastic_mod", 2e7}, {"diameter", 600.0}, {"inertia", 5e9}};
    return s;
}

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
    p.sections = {pipa()};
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
    return p;
}

void BM_build_model_warm(benchmark::State& st) {
    const Project p = proyek(st.range(0));
    for (auto _ : st) benchmark::DoNotOptimize(model::build_model(p));
}
BENCHMARK(BM_build_model_warm)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_build_model_cold(benchmark::State& st) {
    const Project p = proyek(st.range(0));
    for (auto _ : st) {
        analysis::PasangPetaEq segar(std::make_shared<analysis::PetaEq>());
        benchmark::DoNotOptimize(model::build_model(p));
    }
}
BENCHMARK(BM_build_model_cold)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
