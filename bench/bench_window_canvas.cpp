// A full rebuild of the canvas drawings for a large project after its run:
// the 2D schematic with the internal-force diagram of every load case and
// the loads of the Analysis step, and the four result panels of the result
// chart. The project has 20 sections, 30 layers and 100 load cases on a
// pile of 500 increments; a redraw is meant to fit in one frame (16 ms).
// Beside them, one step of navigating the drawn schematic on the canvas
// view: a wheel step and a pan move with the repaint they cause, which
// rebuild nothing; and a wheel step over the drawn result panels on the
// chart's view with its repaint alone (the chart's redraw at the new zoom
// is measured with the Results step). A wheel step is measured as a person
// meets it, within a burst of steps, where the repaint shows the last crisp
// picture scaled; and apart from it the end of a burst, whose crisp
// picture (grid, items at the new zoom) is drawn and painted off the
// window's thread from the drawing's own copies, as the window hands them
// to its views: measured is the window thread's share (handing the render
// over, then showing the image with rulers), with the worker's time from
// the end of the burst to its image beside it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>

#include <QApplication>
#include <QCoreApplication>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QWheelEvent>

#include "core/runs/runs.h"
#include "support/large_project.h"
#include "support/offscreen_app.h"
#include "ui/canvas/canvas_view.h"
#include "ui/canvas/drawing_snapshot.h"
#include "drawing/canvas/materials.h"
#include "drawing/canvas/result_panels.h"
#include "drawing/canvas/schematic.h"
#include "ui/canvas/plot_view.h"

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
    const kelvara::drawing::canvas::DrawInput in{.project = &run.project, .results = &run.results, .result_kinds = {"moment"}, .step = 13};
    for (auto _ : st) {
        const kelvara::drawing::canvas::DrawOutput out = kelvara::drawing::canvas::draw_schematic(scene, in);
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
    const kelvara::drawing::canvas::DrawInput in{.project = &run.project, .results = &run.results, .view_size = QSizeF(1400, 800)};
    for (auto _ : st) {
        const kelvara::drawing::canvas::DrawOutput out = kelvara::drawing::canvas::draw_result_panels(scene, in);
        if (!out.complete) st.SkipWithError("the result panels are incomplete");
        benchmark::DoNotOptimize(out.fit);
        QCoreApplication::processEvents();
    }
    st.counters["items"] = static_cast<double>(scene.items().size());
}

using kelvara::bench::layered_project;

// The schematic of a project of many layers redrawn, as after an Undo.
void BM_schematic_layers_rebuild(benchmark::State& st) {
    kelvara::bench::offscreen_application();
    const kelvara::core::Project project = layered_project(static_cast<int>(st.range(0)));
    QGraphicsScene scene;
    const kelvara::drawing::canvas::DrawInput in{.project = &project};
    for (auto _ : st) {
        const kelvara::drawing::canvas::DrawOutput out = kelvara::drawing::canvas::draw_schematic(scene, in);
        if (!out.complete) st.SkipWithError("the schematic is incomplete");
        QCoreApplication::processEvents();
    }
    st.counters["items"] = static_cast<double>(scene.items().size());
}

// The schematic of the project redrawn on a shown canvas view of that size
// and taken in by it (its ruler and labels spaced at the view's zoom), as
// the window does with the drawing after an Undo, before it paints.
void take_in(benchmark::State& st, const kelvara::core::Project& project, int width, int height) {
    kelvara::bench::offscreen_application();
    QGraphicsScene scene;
    canvas::CanvasView view{&scene};
    const kelvara::drawing::canvas::DrawInput in{.project = &project};
    kelvara::drawing::canvas::DrawOutput out = kelvara::drawing::canvas::draw_schematic(scene, in);
    view.resize(width, height);
    view.show();
    view.take_in_drawing();
    if (out.fit) view.fit_to(out.fit->rect);
    QCoreApplication::processEvents();
    for (auto _ : st) {
        out = kelvara::drawing::canvas::draw_schematic(scene, in);
        view.set_ruler(out.elevation_ruler);
        view.take_in_drawing();
        // The scene's own follow-up of the new items, which the event loop
        // runs after every redraw.
        QCoreApplication::processEvents();
    }
    int shown = 0;
    for (const QGraphicsItem* item : scene.items())
        if (item->data(kelvara::drawing::canvas::DATA_SPACED_LABEL).toBool() && item->isVisible()) ++shown;
    st.counters["items"] = static_cast<double>(scene.items().size());
    st.counters["labels_shown"] = shown;
}

// Layers of 50 cm on a view of 1400 × 800.
void BM_schematic_layers_take_in(benchmark::State& st) {
    take_in(st, layered_project(static_cast<int>(st.range(0))), 1400, 800);
}

// Layers of 2 cm on a view of 1600 × 1000, as after a run or an Undo: their
// labels, all but a few below their layers, spaced in the view's room.
void BM_schematic_thin_layers_take_in(benchmark::State& st) {
    take_in(st, layered_project(static_cast<int>(st.range(0)), 0.02), 1600, 1000);
}

// The same schematic fitted on a canvas view of 1400 × 800 and painted
// whole, as the window repaints it after a redraw.
void BM_schematic_layers_paint(benchmark::State& st) {
    kelvara::bench::offscreen_application();
    const kelvara::core::Project project = layered_project(static_cast<int>(st.range(0)));
    QGraphicsScene scene;
    canvas::CanvasView view{&scene};
    const kelvara::drawing::canvas::DrawInput in{.project = &project};
    const kelvara::drawing::canvas::DrawOutput out = kelvara::drawing::canvas::draw_schematic(scene, in);
    view.resize(1400, 800);
    view.show();
    view.set_ruler(out.elevation_ruler);
    view.take_in_drawing();
    if (out.fit) view.fit_to(out.fit->rect);
    QCoreApplication::processEvents();
    for (auto _ : st) view.viewport()->repaint();
    st.counters["items"] = static_cast<double>(scene.items().size());
}

// The drawn schematic on a canvas view of 1400 × 800 on show, with its
// rulers and fit, as the window has it after a redraw.
struct ShownSchematic {
    QGraphicsScene scene;
    canvas::CanvasView view{&scene};
    ShownSchematic() {
        const RunProject& run = large_run();
        const kelvara::drawing::canvas::DrawInput in{.project = &run.project, .results = &run.results, .result_kinds = {"moment"},
                                   .step = 13};
        const kelvara::drawing::canvas::DrawOutput out = kelvara::drawing::canvas::draw_schematic(scene, in);
        view.resize(1400, 800);
        view.show();
        view.set_ruler(out.elevation_ruler);
        view.take_in_drawing();
        if (out.fit) view.fit_to(out.fit->rect);
        view.set_scene_source([in] { return canvas::drawing_snapshot(kelvara::drawing::canvas::draw_schematic, in); });
        QCoreApplication::processEvents();
    }
    QWidget* port() { return view.viewport(); }
    void send(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent ev(type, at, port()->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(port(), &ev);
    }
};

// The wheel steps of the benchmarks: within a burst in, in, out, out, and
// so on, so that three steps in four show the kept picture at another zoom
// than its own; before each crisp repaint in and out by turns, so that it
// paints at the zooms a wheel step used to paint at.
struct WheelSteps {
    int period = 4;
    int n = 0;
    void step(QWidget* port, QPointF at) {
        const int dy = n++ % period < period / 2 ? 120 : -120;
        QWheelEvent wheel(at, port->mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(port, &wheel);
    }
};

// One wheel step about the pointer within a burst and the repaint the
// event loop then makes.
void BM_view_wheel_zoom_step(benchmark::State& st) {
    kelvara::bench::offscreen_application();
    ShownSchematic shown;
    const qsizetype items = shown.scene.items().size();
    WheelSteps wheel;
    for (auto _ : st) {
        wheel.step(shown.port(), QPointF(700, 400));
        QCoreApplication::processEvents();
    }
    if (!shown.view.zoom_previewing()) st.SkipWithError("the burst does not show the scaled picture");
    if (shown.scene.items().size() != items) st.SkipWithError("the zoom rebuilt the scene");
    st.counters["items"] = static_cast<double>(items);
}

// The end of a burst of wheel steps by the wheel's rest: the window thread
// hands the render over when the rest's timer fires, and shows the
// worker's image once it is ready. Neither the wheel step before it, nor
// the rest's wait, nor the wait for the worker is timed; the worker's time
// from the rest to its image is the counter worker_ms.
template <class Shown>
void wheel_settle(benchmark::State& st, Shown& shown) {
    WheelSteps wheel{.period = 2};
    double worker_ms = 0.0;
    for (auto _ : st) {
        st.PauseTiming();
        wheel.step(shown.port(), QPointF(700, 400));
        QCoreApplication::processEvents();
        const bool previewing = shown.view.zoom_previewing();
        // Past the rest's interval, with its timer due at the next turn.
        std::this_thread::sleep_for(std::chrono::milliseconds(canvas::ZoomPreview::SETTLE_MS + 10));
        st.ResumeTiming();
        QCoreApplication::processEvents();
        st.PauseTiming();
        const auto from = std::chrono::steady_clock::now();
        const bool rendering = shown.view.zoom_rendering();
        if (!shown.view.wait_zoom_render(60000)) st.SkipWithError("the render did not finish");
        worker_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
        st.ResumeTiming();
        QCoreApplication::processEvents();
        if (!previewing || !rendering || shown.view.zoom_previewing()) st.SkipWithError("no burst to end off the thread");
    }
    st.counters["worker_ms"] = benchmark::Counter(worker_ms, benchmark::Counter::kAvgIterations);
    st.counters["items"] = static_cast<double>(shown.scene.items().size());
}

void BM_view_wheel_settle(benchmark::State& st) {
    kelvara::bench::offscreen_application();
    ShownSchematic shown;
    const qsizetype items = shown.scene.items().size();
    wheel_settle(st, shown);
    if (shown.scene.items().size() != items) st.SkipWithError("the zoom rebuilt the scene");
}

// One move of a left-button pan (40 px to and fro) and the repaint the
// event loop then makes.
void BM_view_pan_step(benchmark::State& st) {
    kelvara::bench::offscreen_application();
    ShownSchematic shown;
    const qsizetype items = shown.scene.items().size();
    shown.send(QEvent::MouseButtonPress, QPointF(600, 400), Qt::LeftButton, Qt::LeftButton);
    double x = 600;
    for (auto _ : st) {
        x = x == 600 ? 640 : 600;
        shown.send(QEvent::MouseMove, QPointF(x, 400), Qt::NoButton, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    shown.send(QEvent::MouseButtonRelease, QPointF(x, 400), Qt::LeftButton, Qt::NoButton);
    if (shown.scene.items().size() != items) st.SkipWithError("the pan rebuilt the scene");
    st.counters["items"] = static_cast<double>(items);
}

// The result panels of all load cases on the chart's view of 1400 × 800,
// fitted as a fresh chart is; the view has no redraw of its own here.
struct ShownPanels {
    QGraphicsScene scene;
    kelvara::ui::canvas::PlotView view{&scene};
    ShownPanels() {
        const RunProject& run = large_run();
        view.resize(1400, 800);
        view.show();
        QCoreApplication::processEvents();
        const kelvara::drawing::canvas::DrawInput in{.project = &run.project, .results = &run.results,
                                   .view_size = QSizeF(view.viewport()->size())};
        const kelvara::drawing::canvas::DrawOutput out = kelvara::drawing::canvas::draw_result_panels(scene, in);
        if (out.fit && !out.fit->rect.isEmpty()) {
            view.setSceneRect(out.fit->rect);
            view.fitInView(out.fit->rect, Qt::KeepAspectRatio);
        }
        view.set_scene_source([in] {
            return canvas::drawing_snapshot(
                [](QGraphicsScene& s, const kelvara::drawing::canvas::DrawInput& i) { return kelvara::drawing::canvas::draw_result_panels(s, i); }, in);
        });
        QCoreApplication::processEvents();
    }
    QWidget* port() { return view.viewport(); }
};

// One wheel step over the panels within a burst and its repaint.
void BM_result_panels_wheel_zoom_step(benchmark::State& st) {
    kelvara::bench::offscreen_application();
    ShownPanels shown;
    WheelSteps wheel;
    for (auto _ : st) {
        wheel.step(shown.port(), QPointF(700, 400));
        QCoreApplication::processEvents();
    }
    if (!shown.view.zoom_previewing()) st.SkipWithError("the burst does not show the scaled picture");
    st.counters["items"] = static_cast<double>(shown.scene.items().size());
}

// The end of a burst over the panels, as on the model canvas.
void BM_result_panels_wheel_settle(benchmark::State& st) {
    kelvara::bench::offscreen_application();
    ShownPanels shown;
    wheel_settle(st, shown);
}

BENCHMARK(BM_schematic_rebuild)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_schematic_layers_rebuild)->Arg(300)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_schematic_layers_take_in)->Arg(300)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_schematic_thin_layers_take_in)->Arg(500)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_schematic_layers_paint)->Arg(300)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_result_panels_rebuild)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_view_wheel_zoom_step)->Unit(benchmark::kMillisecond)->UseRealTime();
// The worker's time is not timed: a fixed count keeps the run short.
BENCHMARK(BM_view_wheel_settle)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_view_pan_step)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_result_panels_wheel_zoom_step)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_result_panels_wheel_settle)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
