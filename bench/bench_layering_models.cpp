// The layering correction of a profile of many thin layers of one soil
// model, for each of the 21 models: two materials of the model by turns
// (the second 20 % stronger and heavier), the water table a quarter of the
// way down, the pile tip at the profile's foot, so that every layer is
// corrected. Each model runs at 10,000 and at 100,000 layers: a time a
// layer that grows with the count shows a correction out of step with its
// layers. Each model's time is meant to stay within twice the soft clay's
// at 100,000 layers; "per_layer_us" is the time a layer, and "x_soft_clay"
// the processor time over the soft clay's at the same count (soft clay runs
// first; the counter is left out when a filter skips it).
#include <benchmark/benchmark.h>

#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/layering/equiv_tops.h"
#include "core/project/records.h"
#include "core/soil_models/registry.h"
#include "core/soil_profile/layer_table.h"

namespace {

using namespace kelvara::core;
using soil_profile::LayerRow;
using soil_profile::MatRef;
using soil_profile::SoilLayers;

constexpr double DEPTH = 20.0;

// A strength for each field a model requires, in the model's own units.
double strength(const std::string& field) {
    if (field == "cu") return 40.0;
    if (field == "phi" || field == "phi_res") return 33.0;
    if (field == "qu") return 3000.0;
    if (field == "qc") return 8000.0;
    if (field == "Es") return 20000.0;
    if (field == "sci") return 30000.0;
    return 1.0;
}

MatRef material(const std::string& model, double stronger) {
    auto m = std::make_shared<SoilMaterial>();
    m->model_key = model;
    m->params = soil_models::default_params(model);
    for (const std::string& field : soil_models::law(model)->required_strengths())
        m->params.set(field, Value(strength(field) * stronger));
    m->gamma_unsat = 17.0 * stronger;
    m->gamma_sat = 19.0 * stronger;
    return m;
}

SoilLayers profile(const std::string& model, std::int64_t count) {
    const MatRef a = material(model, 1.0);
    const MatRef b = material(model, 1.2);
    std::vector<LayerRow> rows;
    rows.reserve(static_cast<std::size_t>(count));
    const double t = DEPTH / static_cast<double>(count);
    for (std::int64_t i = 0; i < count; ++i)
        rows.push_back({t * static_cast<double>(i), t * static_cast<double>(i + 1), i % 2 == 0 ? a : b});
    return SoilLayers(std::move(rows));
}

struct PileWidth {
    double operator()(double) const { return 0.9; }
};

// The processor time of this process, in seconds.
double process_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The soft clay's processor time at each layer count, once it has run.
std::map<std::int64_t, double>& soft_clay_seconds() {
    static std::map<std::int64_t, double> seconds;
    return seconds;
}

void BM_layering_of_model(benchmark::State& st, const std::string& model) {
    const std::int64_t count = st.range(0);
    const SoilLayers layers = profile(model, count);
    const Project proj;
    const PileWidth width;
    double spent = 0.0;
    for (auto _ : st) {
        const double start = process_seconds();
        benchmark::DoNotOptimize(layering::equivalent_top_depths(proj, layers, DEPTH / 4.0, 9.81,
                                                                 layering::FnRef(width), "static", DEPTH));
        spent += process_seconds() - start;
    }
    if (model == "soft_clay") soft_clay_seconds()[count] = spent;
    if (const auto soft = soft_clay_seconds().find(count); soft != soft_clay_seconds().end() && soft->second > 0.0)
        st.counters["x_soft_clay"] = spent / soft->second;
    st.counters["per_layer_us"] = benchmark::Counter(static_cast<double>(count) * 1e-6,
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

const bool registered = [] {
    for (const soil_models::SoilLaw* law : soil_models::laws())
        benchmark::RegisterBenchmark(("BM_layering/" + law->key()).c_str(), BM_layering_of_model, law->key())
            ->Arg(10000)
            ->Arg(100000)
            ->Unit(benchmark::kSecond)
            ->Iterations(1);
    return true;
}();

}  // namespace
