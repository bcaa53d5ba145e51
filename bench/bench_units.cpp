// Conversion of one value between systems, the innermost step of converting
// a whole project.
#include <benchmark/benchmark.h>

#include "core/units/units.h"

namespace {

void BM_SnapUlp(benchmark::State& state) {
    double x = 25.4 * kelvara::core::units::LEN_S;
    for (auto iteration : state) {
        benchmark::DoNotOptimize(kelvara::core::units::snap_ulp(x));
    }
}
BENCHMARK(BM_SnapUlp);

}  // namespace
