// The pile solve: one whole solve of a 100- and a 500-element pile on soft
// clay springs (nonlinear), and the band solve of one pass alone (assembly
// plus the banded LU), so that the cost of a pass can be set against it;
// and the zero-pivot test of one pass's system.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/pycurves/clay_soft.h"
#include "core/solver/assembly.h"
#include "core/solver/band.h"
#include "core/solver/diagnostics.h"
#include "core/solver/solver.h"
#include "support/band_pass.h"

namespace {

using namespace kelvara::core;
using namespace kelvara::core::solver;
using kelvara::bench::BandMatrix;

SolveArgs clay_pile(std::int64_t N) {
    const double L = 20.0;
    SolveArgs a;
    a.EI.assign(N + 1, 2.0e5);
    a.b.assign(N + 1, 0.6);
    for (std::int64_t m = 0; m <= N; ++m) {
        pycurves::PyGeom g;
        const double x = L * static_cast<double>(m) / static_cast<double>(N);
        g.b = 0.6;
        g.x_act = g.x_eq = x;
        g.sigma_v_eff = 8.0 * x;
        g.gamma_eff_avg = 8.0;
        a.curves.push_back(pycurves::soft_clay_matlock(g, 30.0 + 5.0 * x, 0.01));
    }
    a.length = L;
    a.head_bc = {BC_SHEAR_MOMENT, 150.0, 0.0};
    return a;
}

void BM_SolvePile(benchmark::State& state) {
    const SolveArgs a = clay_pile(state.range(0));
    kelvara::bench::with_band_ratio(state, state.range(0), [&] {
        SolveResult r = solve_pile(a);
        benchmark::DoNotOptimize(r.y.data());
        return r.iterations;
    });
}
BENCHMARK(BM_SolvePile)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

// The same solve without any pass: set-up (evaluator store look-up, first
// moduli) and result recovery, the part of a solve that passes do not repeat.
void BM_SolveNoPass(benchmark::State& state) {
    SolveArgs a = clay_pile(state.range(0));
    a.max_iter = 0;
    for (auto iteration : state) {
        SolveResult r = solve_pile(a);
        benchmark::DoNotOptimize(r.y.data());
    }
}
BENCHMARK(BM_SolveNoPass)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

// One pass's system: assembly into band storage, then the band LU solve.
void BM_BandSolvePass(benchmark::State& state) {
    BandMatrix p(state.range(0));
    for (auto iteration : state) {
        p.assemble_system();
        benchmark::DoNotOptimize(p.solve_system());
    }
}
BENCHMARK(BM_BandSolvePass)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

// The solver's banded LU alone.
void BM_DgbsvOnly(benchmark::State& state) {
    BandMatrix p(state.range(0));
    p.assemble_system();
    for (auto iteration : state) benchmark::DoNotOptimize(p.solve_system());
}
BENCHMARK(BM_DgbsvOnly)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

// The same system by the reference library's dgbsv, whose bits the
// solver's own LU gives.
void BM_DgbsvByLibrary(benchmark::State& state) {
    BandMatrix p(state.range(0));
    p.assemble_system();
    for (auto iteration : state) benchmark::DoNotOptimize(p.solve_system_by_library());
}
BENCHMARK(BM_DgbsvByLibrary)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

// The zero-pivot test of one pass's system, as the zero-soil rule and a
// converged state above the deflection limit run it: a free head (no
// prescribed-value row: the whole system is judged) and a head held in
// deflection and slope (the system without the prescribed row is judged).
void BM_ZeroPivot(benchmark::State& state) {
    BandMatrix p(state.range(0));
    p.r.kind = static_cast<int>(state.range(1));
    p.assemble_system();
    const DenseMatrix A = band_to_dense(p.ab);
    for (auto iteration : state) benchmark::DoNotOptimize(zero_pivot(A));
}
BENCHMARK(BM_ZeroPivot)
    ->Args({100, BC_SHEAR_MOMENT})
    ->Args({500, BC_SHEAR_MOMENT})
    ->Args({100, BC_DEFL_SLOPE})
    ->Args({500, BC_DEFL_SLOPE})
    ->Unit(benchmark::kMillisecond);

}  // namespace
