// A full rebuild of the canvas drawings for a large project after its run:
// the 2D schematic with the internal-force diagram of every load case and
// the loads of the Analysis step, and the four result panels of the result
// chart. The project has 20 sections, 30 layers and 100 load cases on a
// pile of 500 increments; a redraw is meant to fit in one frame (16 ms).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QGraphicsScene>

#include "core/runs/runs.h"
#include "support/large_project.h"
#include "support/offscreen_app.h"
#include "ui/canvas/result_panels.h"
#include "ui/canvas/schematic.h"

namespace {

namespace canvas = kelvara::ui::canvas;

struct RunProject {
    kelvara::core::Project project;
    std::vector<kelvara::core::runs::LoadCaseResult> results;
};

const RunProject& large_run() {
    static const RunProject run = [] {
        RunProject r{kelvara::bench::large_project(), {}};
        r.project.options.n_increments = 500;
        r.results = kelvara::core::runs::run_all(r.project).results;
        return r;
    }();
    return run;
}

void BM_schematic_rebuild(benchmark::State& st) {
    kelvara::bench::offscreen_application();
    const RunProject& run = large_run();
    QGraphicsScene scene;
    const canvas::DrawInput in{.project = &run.project, .results = &run.results, .result_kinds = {"moment"}, .step = 13};
    for (auto _ : st) {
        const canvas::DrawOutput out = canvas::draw_schematic(scene, in);
        if (!out.complete) st.SkipWithError("the schematic is incomplete");
        benchmark::DoNotOptimize(out.fit);
        // The scene's own follow-up of new items (polish), which the event
        // loop runs after every redraw.
        QCoreApplication::processEvents();
    }
    st.counters["items"] = static_cast<double>(scene.items().size());
}

void BM_result_panels_rebuild(benchmark::State& st) {
    kelvara::bench::offscreen_application();
    const RunProject& run = large_run();
    QGraphicsScene scene;
    const canvas::DrawInput in{.project = &run.project, .results = &run.results, .view_size = QSizeF(1400, 800)};
    for (auto _ : st) {
        const canvas::DrawOutput out = canvas::draw_result_panels(scene, in);
        if (!out.complete) st.SkipWithError("the result panels are incomplete");
        benchmark::DoNotOptimize(out.fit);
        QCoreApplication::processEvents();
    }
    st.counters["items"] = static_cast<double>(scene.items().size());
}

BENCHMARK(BM_schematic_rebuild)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_result_panels_rebuild)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
