// Vectorised p-y evaluation against the scalar curve functions in the same
// run: a batch over 1,000 and 100,000 curves of mixed tagged families at one
// deflection each (the compiled route, and the array route of a batch built
// without it), and pofy_vec of one curve at 10,000 deflections of its
// range. Each vector benchmark checks its results against the scalar loop
// bit for bit before it is timed and reports x_scalar, the scalar loop's
// time over its own: both the fastest of several batches, taken in turn, so
// that a busy moment of the machine flatters neither.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "core/base/value.h"
#include "core/pyvec/batch.h"
#include "core/pyvec/pyvec.h"
#include "core/soil_models/curve_factory.h"

namespace {

using kelvara::core::Map;
using namespace kelvara::core;
using pycurves::CurveFnPtr;

struct Law {
    const char* model;
    const char* loading;
    Map params;
};

const std::vector<Law>& laws() {
    static const std::vector<Law> all{
        {"soft_clay", "static", Map{{"cu", 20.0}}},
        {"soft_clay", "cyclic", Map{{"cu", 20.0}}},
        {"stiff_clay_fw", "static", Map{{"cu", 120.0}}},
        {"stiff_clay_fw", "cyclic", Map{{"cu", 120.0}}},
        {"stiff_clay_nfw", "static", Map{{"cu", 120.0}}},
        {"mod_stiff_clay_nfw", "cyclic", Map{{"cu", 120.0}}},
        {"sand_reese", "static", Map{{"phi", 34.0}}},
        {"api_sand", "static", Map{{"phi", 34.0}}},
        {"elastic_subgrade", "static", Map{{"Es", 20000.0}}},
        {"weak_rock", "static", Map{{"qu", 5000.0}, {"Eir", 500000.0}, {"rqd", 50.0}, {"krm", 0.0005}}},
        {"strong_rock", "static", Map{{"qu", 20000.0}}},
        {"silt_cemented", "static", Map{{"cu", 50.0}, {"phi", 30.0}, {"eps50", 0.01}, {"k", 40000.0}}},
        {"liquefied_sand", "static", Map{}},
        {"liquefied_sand_hybrid", "static", Map{{"pu_res", 10.0}, {"n160cs", 10.0}, {"eps50", 0.02}}},
    };
    return all;
}

// n curves of the laws in a shuffled order, each at its own depth, and one
// deflection per curve spread over 1e-5 to 0.1 m.
struct Nodes {
    std::vector<CurveFnPtr> fns;
    std::vector<double> x;
};

Nodes mixed_nodes(std::size_t n) {
    Nodes out;
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> depth(0.2, 20.0), logy(-5.0, -1.0);
    for (std::size_t i = 0; i < n; ++i) {
        const Law& law = laws()[rng() % laws().size()];
        pycurves::PyGeom g{.b = 0.6, .x_act = depth(rng), .sigma_v_eff = 0.0, .gamma_eff_avg = 10.0};
        g.x_eq = g.x_act;
        g.sigma_v_eff = 10.0 * g.x_act;
        g.loading = pycurves::loading_from(law.loading);
        out.fns.push_back(soil_models::build_curve(law.model, law.params, g).p_of_y);
        out.x.push_back(std::pow(10.0, logy(rng)));
    }
    return out;
}

void check_same(const std::vector<double>& got, const std::vector<double>& want, benchmark::State& st) {
    for (std::size_t i = 0; i < want.size(); ++i)
        if (std::bit_cast<std::uint64_t>(got[i]) != std::bit_cast<std::uint64_t>(want[i])) {
            st.SkipWithError("a vector result differs from its scalar function");
            return;
        }
}

// The fastest time of several batches of `reps` calls of f.
template <class F>
double fastest(int reps, F&& f) {
    double best = 1e30;
    for (int b = 0; b < 5; ++b) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int r = 0; r < reps; ++r) f();
        const std::chrono::duration<double> dt = std::chrono::steady_clock::now() - t0;
        best = std::min(best, dt.count() / reps);
    }
    return best;
}

void scalar_loop(const Nodes& nd, std::vector<double>& out) {
    for (std::size_t i = 0; i < nd.fns.size(); ++i) out[i] = (*nd.fns[i])(nd.x[i]);
}

// Times the benchmark loop of `call` and reports x_scalar against `loop`.
template <class Loop, class Call>
void timed_against(benchmark::State& st, int reps, Loop loop, Call call) {
    double scalar_s = 1e30, vector_s = 1e30;
    for (int round = 0; round < 3; ++round) {
        scalar_s = std::min(scalar_s, fastest(reps, loop));
        vector_s = std::min(vector_s, fastest(reps, call));
    }
    for (auto iteration : st) call();
    st.counters["x_scalar"] = scalar_s / vector_s;
}

// Argument 1: the batch's option (1 not given: the compiled route when it is
// on; 0 false: the array route).
void BM_batch(benchmark::State& st) {
    const Nodes nd = mixed_nodes(static_cast<std::size_t>(st.range(0)));
    const std::optional<bool> opt = st.range(1) ? std::optional<bool>{} : std::optional<bool>{false};
    const pyvec::PofyBatch batch(nd.fns, opt);
    std::vector<double> want(nd.fns.size()), out(nd.fns.size());
    scalar_loop(nd, want);
    batch.eval(nd.x, out);
    check_same(out, want, st);
    const int reps = std::max(1, static_cast<int>(200'000 / nd.fns.size()));
    st.counters["vector_nodes"] = static_cast<double>(batch.vector_count());
    timed_against(
        st, reps,
        [&] {
            scalar_loop(nd, want);
            benchmark::DoNotOptimize(want.data());
        },
        [&] {
            batch.eval(nd.x, out);
            benchmark::DoNotOptimize(out.data());
        });
}
BENCHMARK(BM_batch)->Args({1000, 1})->Args({1000, 0})->Args({100000, 1})->Args({100000, 0})
    ->Unit(benchmark::kMicrosecond);

// One curve of each law at 10,000 deflections from 1e-6 to 1 m.
void BM_pofy_vec(benchmark::State& st) {
    const Law& law = laws()[static_cast<std::size_t>(st.range(0))];
    pycurves::PyGeom g{.b = 0.6, .x_act = 3.0, .x_eq = 3.0, .sigma_v_eff = 30.0, .gamma_eff_avg = 10.0};
    g.loading = pycurves::loading_from(law.loading);
    const CurveFnPtr fn = soil_models::build_curve(law.model, law.params, g).p_of_y;
    std::vector<double> x(10'000);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = std::pow(10.0, -6.0 + (6.0 * static_cast<double>(i)) / 9999.0);
    std::vector<double> want(x.size());
    auto loop = [&] {
        for (std::size_t i = 0; i < x.size(); ++i) want[i] = (*fn)(x[i]);
        benchmark::DoNotOptimize(want.data());
    };
    loop();
    check_same(pyvec::pofy_vec(*fn, x), want, st);
    st.SetLabel(std::string(law.model) + " " + law.loading);
    timed_against(st, 20, loop, [&] { benchmark::DoNotOptimize(pyvec::pofy_vec(*fn, x)); });
}
BENCHMARK(BM_pofy_vec)->DenseRange(0, 13)->Unit(benchmark::kMicrosecond);

}  // namespace
