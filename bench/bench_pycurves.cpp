// Evaluation of one node's p-y curve, the innermost step of the solver: the
// reaction p(y) and the secant modulus es(y) of each classic family, each
// call at a deflection taken in turn from a spread over the curve's range.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <string>

#include "core/base/value.h"
#include "core/soil_models/curve_factory.h"
#include "support/curve_families.h"

namespace {

using kelvara::core::List;
using kelvara::core::Map;
using kelvara::core::Value;
using namespace kelvara::core::pycurves;

using kelvara_bench::Family;

const Family& family(int i) {
    static const std::array<Family, 10> all{{
        {"soft_clay", "static", Map{{"cu", 20.0}}},
        {"soft_clay", "cyclic", Map{{"cu", 20.0}}},
        {"stiff_clay_fw", "static", Map{{"cu", 120.0}}},
        {"stiff_clay_fw", "cyclic", Map{{"cu", 120.0}}},
        {"stiff_clay_nfw", "static", Map{{"cu", 120.0}}},
        {"mod_stiff_clay_nfw", "cyclic", Map{{"cu", 120.0}}},
        {"sand_reese", "static", Map{{"phi", 34.0}}},
        {"api_sand", "static", Map{{"phi", 34.0}}},
        {"elastic_subgrade", "static", Map{{"Es", 20000.0}}},
        {"user_py", "static",
         Map{{"points", Value(List{Value(List{Value(0.0), Value(0.0)}), Value(List{Value(0.005), Value(30.0)}),
                                   Value(List{Value(0.01), Value(45.0)}), Value(List{Value(0.03), Value(70.0)}),
                                   Value(List{Value(0.08), Value(85.0)})})}}},
    }};
    return all[static_cast<std::size_t>(i)];
}

// 64 deflections from 1e-5 to 0.1 m, both signs.
const std::array<double, 64>& deflections() {
    static const std::array<double, 64> ys = [] {
        std::array<double, 64> a{};
        double y = 1e-5;
        for (std::size_t i = 0; i < a.size(); ++i, y *= 1.157) a[i] = (i % 2 ? -y : y);
        return a;
    }();
    return ys;
}

template <bool Secant>
void BM_Curve(benchmark::State& state) {
    const Family& f = family(static_cast<int>(state.range(0)));
    const PyCurve c = kelvara_bench::curve_of(f);
    const auto& ys = deflections();
    std::size_t i = 0;
    for (auto iteration : state) {
        const double y = ys[i++ & 63];
        benchmark::DoNotOptimize(Secant ? c.es(y) : c.p(y));
    }
    state.SetLabel(std::string(f.model) + "/" + f.loading);
}

void families(benchmark::internal::Benchmark* b) {
    for (int i = 0; i < 10; ++i) b->Arg(i);
}

BENCHMARK(BM_Curve<false>)->Name("p")->Apply(families);
BENCHMARK(BM_Curve<true>)->Name("es")->Apply(families);

}  // namespace
