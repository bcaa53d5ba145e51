// The evaluators inside the pile solver's iteration loop, on a 100- and a
// 500-node pile: the secant moduli of all nodes (compiled per-node kernels,
// grouped arrays, everything by the scalar rule, and the plain per-node
// rule reading each curve's info as a reference), the evaluator's
// construction and store hit, and the EI update of a nonlinear section.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/evaluators/ei_updater.h"
#include "core/evaluators/switches.h"
#include "core/evaluators/vec_reaction.h"
#include "core/soil_models/curve_factory.h"
#include "core/soil_profile/analysis_records.h"

namespace {

using namespace kelvara::core;
using settings::ScopedOverride;

// A pile 20 m long in soft clay over sand over stiff clay, the top metre
// above ground without soil and a sloping surface over the sand.
std::vector<pycurves::PyCurve> pile(int n) {
    std::vector<pycurves::PyCurve> out;
    const double h = 20.0 / (n - 1);
    for (int i = 0; i < n; ++i) {
        const double x = i * h - 1.0;
        if (x <= 0.0) {
            out.push_back(soil_profile::ZERO_CURVE());
            continue;
        }
        pycurves::PyGeom g{.b = 0.8, .x_act = x, .x_eq = x, .sigma_v_eff = 8.0 * x, .gamma_eff_avg = 8.0};
        if (x < 5.0) {
            g.loading = i % 2 ? pycurves::Loading::Static : pycurves::Loading::Cyclic;
            out.push_back(soil_models::build_curve("soft_clay", Map{{"cu", 20.0 + 2.0 * x}}, g));
        } else if (x < 12.0) {
            g.theta = 12.0;
            out.push_back(soil_models::build_curve("sand_reese", Map{{"phi", 34.0}}, g));
        } else {
            g.loading = pycurves::Loading::Cyclic;
            out.push_back(soil_models::build_curve("stiff_clay_nfw", Map{{"cu", 120.0}}, g));
        }
    }
    return out;
}

std::vector<double> deflection_values(int n, double scale_factor) {
    std::vector<double> y(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) y[static_cast<std::size_t>(i)] = scale_factor * std::cos(6.0 * i / n) * std::exp(-3.0 * i / n);
    return y;
}

enum Path { compiled, grouped, scalar };

void BM_EsAll(benchmark::State& state, Path path) {
    const int n = static_cast<int>(state.range(0));
    const auto curves = pile(n);
    std::unique_ptr<evaluators::SoilModulusEvaluator> ev;
    {
        ScopedOverride a(evaluators::FORCE_SCALAR, path == scalar);
        ScopedOverride b(evaluators::SNB_MODULE, path == compiled);
        ev = std::make_unique<evaluators::SoilModulusEvaluator>(curves);
    }
    const std::vector<std::vector<double>> ys{deflection_values(n, 0.02), deflection_values(n, 0.002), deflection_values(n, 0.0001)};
    std::vector<double> Es(static_cast<std::size_t>(n));
    evaluators::VecWorkspace ws;
    std::size_t k = 0;
    for (auto iteration : state) {
        ev->es_all(ys[k++ % ys.size()], Es, ws);
        benchmark::DoNotOptimize(Es.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK_CAPTURE(BM_EsAll, compiled, compiled)->Arg(100)->Arg(500);
BENCHMARK_CAPTURE(BM_EsAll, grouped, grouped)->Arg(100)->Arg(500);
BENCHMARK_CAPTURE(BM_EsAll, scalar, scalar)->Arg(100)->Arg(500);

// The scalar rule called node by node, reading each curve's info per call.
void BM_SecantEsPerNode(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto curves = pile(n);
    const auto y = deflection_values(n, 0.002);
    std::vector<double> Es(static_cast<std::size_t>(n));
    for (auto iteration : state) {
        for (std::size_t m = 0; m < curves.size(); ++m) Es[m] = evaluators::secant_es(curves[m], y[m]);
        benchmark::DoNotOptimize(Es.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SecantEsPerNode)->Arg(100)->Arg(500);

void BM_VecReactionBuild(benchmark::State& state) {
    const auto curves = pile(static_cast<int>(state.range(0)));
    for (auto iteration : state) benchmark::DoNotOptimize(evaluators::SoilModulusEvaluator(curves).Nn);
}
BENCHMARK(BM_VecReactionBuild)->Arg(100)->Arg(500);

void BM_VrxCacheHit(benchmark::State& state) {
    const auto curves = pile(static_cast<int>(state.range(0)));
    evaluators::vrx_cache(curves);
    for (auto iteration : state) benchmark::DoNotOptimize(evaluators::vrx_cache(curves).get());
}
BENCHMARK(BM_VrxCacheHit)->Arg(100)->Arg(500);

// A concrete section over the top 60 % of the pile (one shared table), an
// elastic section with a moment capacity below.
void BM_EiUpdate(benchmark::State& state, bool nb) {
    const int n = static_cast<int>(state.range(0));
    const std::size_t N = static_cast<std::size_t>(n) - 1;
    std::vector<double> xs, Ms;
    for (int i = 1; i <= 60; ++i) {
        xs.push_back(0.0002 * i);
        Ms.push_back(900.0 * (1.0 - std::exp(-0.05 * i)));
    }
    auto concrete_part = std::make_shared<const evaluators::TableEIFunction>(xs, Ms, 1.2e6);
    std::vector<soil_profile::EiFunctionPtr> ei(N + 1);
    for (std::size_t m = 0; m <= N; ++m)
        ei[m] = m < 6 * (N + 1) / 10 ? soil_profile::EiFunctionPtr(concrete_part)
                                     : std::make_shared<const evaluators::McapEIFunction>(1.5e6, 400.0 + m);
    std::unique_ptr<evaluators::SecantEiUpdater> up;
    {
        ScopedOverride b(evaluators::SNB_MODULE, nb);
        up = std::make_unique<evaluators::SecantEiUpdater>(ei, static_cast<std::int64_t>(N));
    }
    const auto y = deflection_values(n, 0.05);
    std::vector<double> u(N + 5, 0.0);
    for (std::size_t k = 0; k <= N; ++k) u[k + 2] = y[k];
    std::vector<double> R(N + 1, 1.2e6);
    const double h = 20.0 / N;
    for (auto iteration : state) {
        benchmark::DoNotOptimize(up->update(u, y, R, h * h, 1.0));
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK_CAPTURE(BM_EiUpdate, compiled, true)->Arg(100)->Arg(500);
BENCHMARK_CAPTURE(BM_EiUpdate, grouped, false)->Arg(100)->Arg(500);

}  // namespace
