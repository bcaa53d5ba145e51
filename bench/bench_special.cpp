// The special analyses on an elastic pipe pile (30 m, 600 mm) in soft clay
// (cu 20 kPa, eps50 0.01) meshed into 100 increments: the pile-head stiffness
// matrix at its default 11 load levels (shear and moment of load case 1,
// 50 kN), and a 50-step displacement pushover of the pinned head from 5 mm
// to 100 mm. Each iteration builds the model and every input, as a run does.
#include <benchmark/benchmark.h>

#include "core/special/pushover.h"
#include "core/special/stiffness.h"

namespace {

using namespace kelvara::core;

Project make_project() {
    Project p;
    p.options.units = "SI";
    p.options.n_increments = 100;
    p.pile_total_length = 30.0;
    Section s;
    s.name = "Pipe";
    s.type_key = "elastic";
    s.top = 0.0;
    s.bottom = 30.0;
    s.params = Map{{"structural_shape", "circular"}, {"elastic_mod", 2e7}, {"diameter", 600.0}, {"inertia", 5e9}};
    p.sections = {s};
    SoilMaterial m;
    m.name = "Clay";
    m.model_key = "soft_clay";
    m.params = Map{{"cu", 20.0}, {"eps50", 0.01}};
    m.gamma_unsat = 18.0;
    m.gamma_sat = 19.0;
    p.soils = {m};
    Layer ly;
    ly.name = "Layer 1";
    ly.thickness = 40.0;
    ly.soil_idx = 0;
    p.layers = {ly};
    PileHeadLoad lc;
    lc.load_type = 1;
    lc.v1 = 50.0;
    p.pile_head_loads = {lc};
    return p;
}

void BM_pile_head_stiffness(benchmark::State& state) {
    Project p = make_project();
    for (auto iteration : state) benchmark::DoNotOptimize(special::pile_head_stiffness(p));
}
BENCHMARK(BM_pile_head_stiffness)->Unit(benchmark::kMillisecond);

void BM_pushover_50(benchmark::State& state) {
    Project p = make_project();
    p.special.pushover_fixity = 0;
    p.special.pushover_increments = 50;
    p.special.pushover_min_defl = 0.005;
    p.special.pushover_max_defl = 0.1;
    for (auto iteration : state) {
        const special::SpecialResult h = special::pushover(p);
        if (h.table("pinned")->size() != 50) state.SkipWithError("pushover stopped early");
        benchmark::DoNotOptimize(h);
    }
}
BENCHMARK(BM_pushover_50)->Unit(benchmark::kMillisecond);

}  // namespace
