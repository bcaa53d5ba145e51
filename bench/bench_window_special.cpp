// The special analyses from the window: the chain of all five analyses on
// the special-analyses example through the background worker, against the
// same analyses asked of the console session one by one and against the
// engine calls alone (goal: the chain within 1.1 times the session plus the
// worker's hand-offs, timed on their own); and opening each result dialog with its charts, from
// its stored results to its first paint (goal: 100 ms).
#include <benchmark/benchmark.h>

#include <QApplication>

#include <string>
#include <thread>
#include <vector>

#include "api/session/session.h"
#include "core/batch/batch.h"
#include "core/runs/load_scope.h"
#include "core/special/buckling.h"
#include "core/special/length_sweep.h"
#include "core/special/pushover.h"
#include "core/special/shear_demand.h"
#include "core/special/stiffness.h"
#include "support/offscreen_app.h"
#include "ui/dialogs/special_results/result_dialog.h"
#include "ui/dialogs/special_results/result_dispatch.h"
#include "ui/dialogs/special_results/section_curve_viewer.h"
#include "ui/dialogs/special_results/special_runs.h"

namespace {

namespace special_results = kelvara::ui::dialogs::special_results;
using kelvara::core::Project;

// The example with all five analyses ticked and set up; no load case asks
// for the per-case sweep, which the console's one-by-one analyses lack.
Project five_analyses() {
    Project p = kelvara::core::batch::load_project(std::string(KELVARA_TEST_DATA "/../../examples/special_analyses.kelv"));
    for (auto& lc : p.pile_head_loads) lc.compute_top_y_vs_l = false;
    auto& sp = p.special;
    sp.var_len_enabled = sp.stiffness_enabled = sp.pushover_enabled = true;
    sp.buckling_enabled = sp.shear_demand_enabled = true;
    sp.var_len_shear = 50.0;
    sp.var_len_count = 4;
    sp.var_len_top = 20.0;
    sp.var_len_bottom = 8.0;
    sp.var_len_increment = 4.0;
    sp.pushover_fixity = 2;
    sp.pushover_max_defl = 0.5;
    sp.pushover_increments = 10;
    sp.sd_length_method = 0;
    sp.sd_n_lengths = 4;
    sp.sd_min_len = 2.0;
    sp.sd_max_len = 8.0;
    sp.sd_v1 = 10.0;
    sp.sd_move_ground = 15.0;
    return p;
}

special_results::RunContext window_context() {
    special_results::RunContext c;
    c.run = special_results::background_runner(nullptr);
    c.still_current = [] { return true; };
    return c;
}

// Timed by the clock, as are the other runs off the calling thread: the
// calling thread mostly waits there, and its own time would choose far too
// many iterations.
void BM_chain_of_five_in_the_window(benchmark::State& st) {
    kelvara::bench::offscreen_application();
    const Project p = five_analyses();
    const special_results::RunContext c = window_context();
    std::size_t stored = 0;
    for (auto _ : st) {
        const special_results::ChainOutcome out = special_results::run_special_chain(p, {}, c);
        stored = out.store.size();
        benchmark::DoNotOptimize(stored);
    }
    if (stored != 5) st.SkipWithError("the chain did not store five results");
}
BENCHMARK(BM_chain_of_five_in_the_window)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same chain with the work done on the calling thread: the chain's own
// cost beside the engine's.
void BM_chain_of_five_on_the_calling_thread(benchmark::State& st) {
    const Project p = five_analyses();
    special_results::RunContext c;
    c.run = [](const QString&, const std::function<void()>& work) { work(); };
    for (auto _ : st) benchmark::DoNotOptimize(special_results::run_special_chain(p, {}, c).store.size());
}
BENCHMARK(BM_chain_of_five_on_the_calling_thread)->Unit(benchmark::kMillisecond);

// The same chain with each analysis on a thread of its own, without the
// window's event loop: what a fresh thread per run would cost the engine
// (thread start, cold caches) apart from the worker's hand-off; the window's
// worker keeps one thread for all runs.
void BM_chain_of_five_on_plain_threads(benchmark::State& st) {
    const Project p = five_analyses();
    special_results::RunContext c;
    c.run = [](const QString&, const std::function<void()>& work) {
        std::thread t(work);
        t.join();
    };
    for (auto _ : st) benchmark::DoNotOptimize(special_results::run_special_chain(p, {}, c).store.size());
}
BENCHMARK(BM_chain_of_five_on_plain_threads)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the chain adds beyond the analyses: five runs handed to the worker
// and back, doing nothing there.
void BM_five_worker_hand_offs(benchmark::State& st) {
    kelvara::bench::offscreen_application();
    const special_results::Runner run = special_results::background_runner(nullptr);
    for (auto _ : st)
        for (int i = 0; i < 5; ++i) run(QStringLiteral("Hand-off"), [] {});
}
BENCHMARK(BM_five_worker_hand_offs)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_five_from_the_console_session(benchmark::State& st) {
    kelvara::api::Session session(five_analyses());
    for (auto _ : st)
        for (const char* kind : {"varlen", "stiffness", "pushover", "buckling", "sheardemand"})
            benchmark::DoNotOptimize(session.run_special(kelvara::core::Value(kind)));
}
BENCHMARK(BM_five_from_the_console_session)->Unit(benchmark::kMillisecond);

// The engine calls alone, each on its own copy as the window's worker has.
void BM_five_engine_calls(benchmark::State& st) {
    namespace special = kelvara::core::special;
    const Project p = five_analyses();
    for (auto _ : st) {
        Project a = p;
        kelvara::core::runs::sync_load_flags(a);
        special::ArgsSweep args;
        args.top = 20.0;
        args.bottom = 8.0;
        args.increment = 4.0;
        args.count = 4;
        benchmark::DoNotOptimize(special::critical_length(a, args));
        Project b = p;
        benchmark::DoNotOptimize(special::pile_head_stiffness(b));
        Project c = p;
        benchmark::DoNotOptimize(special::pushover(c));
        Project d = p;
        benchmark::DoNotOptimize(special::pile_buckling(d));
        Project e = p;
        benchmark::DoNotOptimize(special::shear_demand(e));
    }
}
BENCHMARK(BM_five_engine_calls)->Unit(benchmark::kMillisecond);

// Every result dialog: the display keys of the chain's results (the
// per-case sweep included), one stiffness curve, the two LRFD charts of the
// LRFD example and the two section-curve charts of the nonlinear example.
// Timed from the stored results (or the computed curves) to the first paint.
const std::vector<const char*>& display_keys() {
    static const std::vector<const char*> keys{"topy_lc",   "varlen",      "stiffness",   "pushover",
                                               "pushover_m", "buckling",   "sheardemand", "k22_v",
                                               "lrfd_moment", "lrfd_shear", "mphi",       "ei_m"};
    return keys;
}

struct Stored {
    Project project;
    special_results::SpecialOutcomes store;
};

const Stored& chain_results() {
    static const Stored s = [] {
        Project p = five_analyses();
        for (auto& lc : p.pile_head_loads) lc.compute_top_y_vs_l = true;
        special_results::RunContext c;
        c.run = [](const QString&, const std::function<void()>& work) { work(); };
        special_results::SpecialOutcomes store = special_results::run_special_chain(p, {}, c).store;
        return Stored{std::move(p), std::move(store)};
    }();
    return s;
}

const Stored& lrfd_results() {
    static const Stored s = [] {
        kelvara::api::Session session(
            kelvara::core::batch::load_project(std::string(KELVARA_TEST_DATA "/../../examples/lrfd_pipe.kelv")));
        session.run();
        return Stored{session.project(), session.results().special};
    }();
    return s;
}

struct Curves {
    Project project;
    special_results::SectionCurveInputs inputs;
    std::vector<special_results::SectionCurves> job;
};

const Curves& section_curves() {
    static const Curves c = [] {
        Project p = kelvara::core::batch::load_project(
            std::string(KELVARA_TEST_DATA "/../../examples/rc_pile_nonlinear.kelv"));
        special_results::SectionCurveInputs in = special_results::section_curve_inputs(p);
        std::vector<special_results::SectionCurves> job = special_results::compute_section_curves(in);
        return Curves{std::move(p), std::move(in), std::move(job)};
    }();
    return c;
}

special_results::ViewPlan plan_of(const std::string& key) {
    if (key == "mphi" || key == "ei_m") {
        const Curves& c = section_curves();
        return special_results::section_curves_view(key, c.job, c.inputs, c.project);
    }
    const Stored& s = key.starts_with("lrfd") ? lrfd_results() : chain_results();
    if (key == "k22_v") return special_results::stiffness_curve_plan(key, s.store, s.project);
    return special_results::special_view_plan(key, s.store, s.project);
}

void BM_open_result_dialog(benchmark::State& st) {
    QApplication& app = kelvara::bench::offscreen_application();
    const std::string key = display_keys().at(static_cast<std::size_t>(st.range(0)));
    st.SetLabel(key);
    if (!plan_of(key).view) {
        st.SkipWithError("no view");
        return;
    }
    for (auto _ : st) {
        const special_results::ViewPlan plan = plan_of(key);
        special_results::SpecialResultDialog dialog(*plan.view);
        dialog.show();
        dialog.repaint();
        st.PauseTiming();
        dialog.hide();
        app.processEvents();
        st.ResumeTiming();
    }
}
BENCHMARK(BM_open_result_dialog)->DenseRange(0, 11)->Unit(benchmark::kMillisecond);

}  // namespace
