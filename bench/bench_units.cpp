// Conversion of one value between systems, the innermost step of converting
// a whole project.
#include <benchmark/benchmark.h>

#include "core/units/units.h"

namespace {

void BM_JepretUlp(benchmark::State& state) {
    double x = 25.4 * kelvara::core::units::LEN_S;
    for (auto _ : state) {
        benchmark::DoNotOptimize(kelvara::core::units::jepret_ulp(x));
    }
}
BENCHMARK(BM_JepretUlp);

}  // namespace
