// A run timed step by step: the model's build, the load cases' solves and
// the freeing of the run's result, each reported as its share of the whole
// run, beside the share of the band passes the solves perform (passes times
// one band pass of N increments) and the whole over those passes
// (set_band_ratios).
#pragma once

#include <chrono>
#include <cstdint>

#include <benchmark/benchmark.h>

#include "core/base/cache_registry.h"
#include "core/evaluators/vec_reaction.h"
#include "core/model/pile_model.h"
#include "core/runs/runs.h"
#include "band_pass.h"

namespace kelvara::bench {

inline void run_with_step_shares(benchmark::State& st, core::Project& p, std::int64_t n) {
    using clock = std::chrono::steady_clock;
    std::chrono::duration<double> in_model{0.0}, in_cases{0.0}, in_free{0.0};
    std::int64_t passes = 0;
    for (auto iteration : st) {
        const auto t0 = clock::now();
        core::runs::RunAllResult r;
        r.model = core::runs::pile_model(p);
        const auto t1 = clock::now();
        core::runs::run_all_cases(p, r);
        const auto t2 = clock::now();
        for (const auto& lc : r.results) passes += lc.solve.iterations;
        benchmark::DoNotOptimize(r);
        r = {};
        const auto t3 = clock::now();
        in_model += t1 - t0;
        in_cases += t2 - t1;
        in_free += t3 - t2;
    }
    const double whole = (in_model + in_cases + in_free).count();
    const double band = static_cast<double>(passes) * band_pass_seconds(n);
    st.counters["passes"] = static_cast<double>(passes) / static_cast<double>(st.iterations());
    st.counters["model_share"] = in_model.count() / whole;
    st.counters["cases_share"] = in_cases.count() / whole;
    st.counters["free_share"] = in_free.count() / whole;
    st.counters["band_share"] = band / whole;
    set_band_ratios(st, whole, passes, n);
}

// The same run from empty memos, as the first run after opening a project:
// every memo is emptied before each iteration, untimed, and the model's
// soil-modulus evaluator (its node tables and groups) is built as its own
// step before the cases, which then find it. The cases' share holds their
// moduli at rest, their passes and their results; the band share is that of
// their band passes within the whole.
inline void cold_run_with_step_shares(benchmark::State& st, core::Project& p, std::int64_t n) {
    using clock = std::chrono::steady_clock;
    std::chrono::duration<double> in_model{0.0}, in_evaluator{0.0}, in_cases{0.0}, in_free{0.0};
    std::int64_t passes = 0;
    for (auto iteration : st) {
        st.PauseTiming();
        core::clear_caches();
        st.ResumeTiming();
        const auto t0 = clock::now();
        core::runs::RunAllResult r;
        r.model = core::runs::pile_model(p);
        const auto t1 = clock::now();
        benchmark::DoNotOptimize(core::evaluators::vrx_cache(core::model::shared_curves_for_solve(r.model)));
        const auto t2 = clock::now();
        core::runs::run_all_cases(p, r);
        const auto t3 = clock::now();
        for (const auto& lc : r.results) passes += lc.solve.iterations;
        benchmark::DoNotOptimize(r);
        r = {};
        const auto t4 = clock::now();
        in_model += t1 - t0;
        in_evaluator += t2 - t1;
        in_cases += t3 - t2;
        in_free += t4 - t3;
    }
    const double whole = (in_model + in_evaluator + in_cases + in_free).count();
    const double band = static_cast<double>(passes) * band_pass_seconds(n);
    const double per_run = 1e6 / static_cast<double>(st.iterations());
    st.counters["passes"] = static_cast<double>(passes) / static_cast<double>(st.iterations());
    st.counters["model_us"] = in_model.count() * per_run;
    st.counters["evaluator_us"] = in_evaluator.count() * per_run;
    st.counters["cases_us"] = in_cases.count() * per_run;
    st.counters["free_us"] = in_free.count() * per_run;
    st.counters["band_us"] = band * per_run;
    st.counters["model_share"] = in_model.count() / whole;
    st.counters["evaluator_share"] = in_evaluator.count() / whole;
    st.counters["cases_share"] = in_cases.count() / whole;
    st.counters["free_share"] = in_free.count() / whole;
    st.counters["band_share"] = band / whole;
    set_band_ratios(st, whole, passes, n);
}

}  // namespace kelvara::bench
