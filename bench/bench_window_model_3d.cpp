// The 3D model view of a large project: one full redraw of a pile of 20
// sections (pipes, each with its bore) in 40 layers with a water table, on
// the Analysis step with its loads and the internal-force diagram, and one
// camera step of a middle-button drag (the drawing from a turned camera).
// Either is meant to fit in one frame (16 ms).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QGraphicsScene>

#include "core/runs/runs.h"
#include "support/large_project.h"
#include "support/offscreen_app.h"
#include "drawing/canvas/three_d/model_3d.h"

namespace {

namespace canvas = kelvara::drawing::canvas;
namespace core = kelvara::core;

struct RunProject {
    core::Project project;
    std::vector<core::runs::LoadCaseResult> results;
};

const RunProject& large_run() {
    static const RunProject run = [] {
        RunProject r{kelvara::bench::large_project(), {}};
        r.project.options.n_increments = 200;
        r.project.pile_head_loads.resize(10);
        r.results = core::runs::run_all(r.project).results;
        // The drawing's worst case: every section a pipe with its bore, and
        // 40 layers under a water table.
        for (core::Section& s : r.project.sections) {
            s.type_key = "steel_pipe";
            s.params.set("wall_thickness", core::Value(40.0));
        }
        r.project.layers.resize(40, r.project.layers.back());
        for (core::Layer& l : r.project.layers) l.thickness = 0.75;
        r.project.water_table_depth = 2.0;
        return r;
    }();
    return run;
}

canvas::DrawInput input(const RunProject& run, canvas::CameraAngles3d camera = {}) {
    return {.project = &run.project, .results = &run.results, .result_kinds = {"moment"}, .step = 13, .camera = camera};
}

void BM_model_3d_redraw(benchmark::State& st) {
    kelvara::bench::offscreen_application();
    const RunProject& run = large_run();
    QGraphicsScene scene;
    const canvas::DrawInput in = input(run);
    for (auto _ : st) {
        const canvas::DrawOutput out = canvas::draw_model_3d(scene, in);
        if (!out.complete) st.SkipWithError("the 3D drawing is incomplete");
        benchmark::DoNotOptimize(out.fit);
        // The scene's own follow-up of new items, which the event loop runs
        // after every redraw.
        QCoreApplication::processEvents();
    }
    st.counters["items"] = static_cast<double>(scene.items().size());
}

// A drag step: the pointer moved by (4, 2) pixels turns the camera as the
// window does, and the model is drawn anew from the turned camera.
void BM_model_3d_camera_step(benchmark::State& st) {
    kelvara::bench::offscreen_application();
    const RunProject& run = large_run();
    QGraphicsScene scene;
    canvas::CameraAngles3d camera;
    for (auto _ : st) {
        camera.yaw = std::fmod(camera.yaw - 0.45 * 4.0 + 360.0, 360.0);
        camera.pitch = std::max(-88.0, std::min(88.0, camera.pitch - 0.35 * 2.0));
        if (camera.pitch <= -88.0) camera.pitch = 22.0;
        const canvas::DrawOutput out = canvas::draw_model_3d(scene, input(run, camera));
        if (!out.complete) st.SkipWithError("the 3D drawing is incomplete");
        benchmark::DoNotOptimize(out.fit);
        QCoreApplication::processEvents();
    }
}

BENCHMARK(BM_model_3d_redraw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_model_3d_camera_step)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
