// The pre-run model check of a project whose sections are all elastic: a
// 20 m pile of three elastic sections (one tapering) in four layers of
// clay, sand and rock, five load cases and a few p-y output depths, quick
// and full, with the program's own services. The full check of the same
// pile with a reinforced-concrete top section measures a repeated check:
// its curves come from the diagnostic cache after the first run.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/model_check/mphi_diagnostics.h"
#include "core/model_check/check_model.h"
#include "core/sections/registry.h"

namespace {

using namespace kelvara::core;
using namespace kelvara::core::model_check;

Section elastic_section(double top_end, double bottom_end, double d, double d_bottom = 0.0) {
    Section s;
    s.name = "Pile " + std::to_string(static_cast<int>(top_end));
    s.type_key = "elastic";
    s.top = top_end;
    s.bottom = bottom_end;
    s.params = Map{{"structural_shape", "circular"}, {"elastic_mod", 2.5e7}, {"diameter", d}, {"inertia", 6.4e9}};
    if (d_bottom > 0) s.params.set("diameter_bottom", d_bottom);
    return s;
}

SoilMaterial ground(std::string model, Map params) {
    SoilMaterial m;
    m.name = model;
    m.model_key = std::move(model);
    m.params = std::move(params);
    m.gamma_unsat = 18.0;
    m.gamma_sat = 19.5;
    return m;
}

Project example() {
    Project p;
    p.pile_total_length = 20.0;
    p.pile_head_above_ground = 0.5;
    p.water_table_depth = 2.0;
    p.options.convergence_tol = 2.54e-7;
    p.options.deflection_limit = 2.54;
    p.sections = {elastic_section(0, 6, 900), elastic_section(6, 14, 900, 750), elastic_section(14, 20, 750)};
    p.soils = {ground("soft_clay", Map{{"cu", 25}, {"eps50", 0.02}}),
               ground("stiff_clay_nfw", Map{{"cu", 120}, {"eps50", 0.005}}),
               ground("sand_reese", Map{{"phi", 34}, {"k", 20000}}),
               ground("weak_rock", Map{{"qu", 2000}, {"Eir", 200000}, {"RQD", 50}, {"krm", 0.0005}})};
    const double layer_thickness[] = {4.0, 6.0, 8.0, 6.0};
    for (std::int64_t i = 0; i < 4; ++i) {
        Layer l;
        l.thickness = layer_thickness[i];
        l.soil_idx = i;
        p.layers.push_back(l);
    }
    for (int i = 0; i < 5; ++i) {
        PileHeadLoad lc;
        lc.v1 = 100.0 * (i + 1);
        lc.v2 = 50.0;
        lc.axial = 500.0 * i;
        p.pile_head_loads.push_back(lc);
    }
    for (double z : {1.0, 3.0, 6.0, 10.0}) p.output_depths.push_back({z, 0.0});
    return p;
}

void BM_CheckFast(benchmark::State& state) {
    const Project p = example();
    if (!check_model(p, true).empty()) state.SkipWithError("the example project has findings");
    for (auto iteration : state) benchmark::DoNotOptimize(check_model(p, true));
}
BENCHMARK(BM_CheckFast)->Unit(benchmark::kMicrosecond);

void BM_CheckFull(benchmark::State& state) {
    const Project p = example();
    if (!check_model(p, false).empty()) state.SkipWithError("the example project has findings");
    for (auto iteration : state) benchmark::DoNotOptimize(check_model(p, false));
}
BENCHMARK(BM_CheckFull)->Unit(benchmark::kMicrosecond);

Project concrete_part();

void BM_CheckFullConcreteRepeated(benchmark::State& state) {
    const Project p = concrete_part();
    (void)check_model(p, false);  // the first run builds the curves
    for (auto iteration : state) benchmark::DoNotOptimize(check_model(p, false));
}
BENCHMARK(BM_CheckFullConcreteRepeated)->Unit(benchmark::kMicrosecond);

Project concrete_part() {
    Project p = example();
    Section& s = p.sections[0];
    s.type_key = "round_concrete";
    s.params = sections::default_params("round_concrete", "SI");
    s.params.set("diameter", 900.0);
    s.params.set("num_bars", 12);
    return p;
}

// The moment-curvature diagnostics alone. Cold: f'c moves by a millionth
// each run, counted over the whole process (Google Benchmark calls a
// benchmark several times), so no curve is ever found in the cache; cached:
// the same section again.
void BM_MphiDiagnosticsCold(benchmark::State& state) {
    static std::int64_t nudges = 0;
    Project p = concrete_part();
    const double fc = p.sections[0].params["fc"].to_double();
    for (auto iteration : state) {
        p.sections[0].params["fc"] = Value(fc + 1e-6 * static_cast<double>(++nudges));
        benchmark::DoNotOptimize(mphi_diagnostics(p));
    }
}
BENCHMARK(BM_MphiDiagnosticsCold)->Unit(benchmark::kMillisecond);

void BM_MphiDiagnosticsCached(benchmark::State& state) {
    const Project p = concrete_part();
    (void)mphi_diagnostics(p);
    for (auto iteration : state) benchmark::DoNotOptimize(mphi_diagnostics(p));
}
BENCHMARK(BM_MphiDiagnosticsCached)->Unit(benchmark::kMicrosecond);

}  // namespace
