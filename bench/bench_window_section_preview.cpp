// One redraw of the section editor's preview for a round concrete section
// of 300 bars (the most a section may have), as after every edit: the scene
// rebuilt and fitted, then the view painted. The goal is one frame (16 ms).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>

#include "core/sections/registry.h"
#include "support/offscreen_app.h"
#include "ui/canvas/section_preview.h"

namespace {

using kelvara::drawing::canvas::section_drawing::draw_section;
using kelvara::ui::canvas::section_drawing::SectionPreview;

kelvara::core::Map section_of_300_bars(const char* bundle) {
    kelvara::core::Map p = kelvara::core::sections::default_params("round_concrete", "SI");
    p.set("diameter", 3000.0);
    p.set("num_bars", 300);
    p.set("bundle", bundle);
    return p;
}

void redraw(benchmark::State& st, const char* bundle, bool paint) {
    kelvara::bench::offscreen_application();
    const kelvara::core::Map params = section_of_300_bars(bundle);
    SectionPreview view;
    view.resize(SectionPreview::HINT);
    QImage frame(view.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : st) {
        benchmark::DoNotOptimize(view.draw("round", params, "round_concrete", "SI"));
        if (paint) {
            QPainter painter(&frame);
            view.render(&painter);
        }
        // The window's event loop runs between two edits; it delivers what
        // the scene queued (polishing, change notices).
        QCoreApplication::processEvents();
    }
}

void BM_preview_draw_300_bars(benchmark::State& st) { redraw(st, "single", false); }
BENCHMARK(BM_preview_draw_300_bars)->Unit(benchmark::kMillisecond);

void BM_preview_redraw_300_bars(benchmark::State& st) { redraw(st, "single", true); }
BENCHMARK(BM_preview_redraw_300_bars)->Unit(benchmark::kMillisecond);

// One figure after another on one scene, the event loop never running in
// between (as a batch of report figures may): each drawing stays as quick
// as the first.
void BM_scene_draws_without_event_loop(benchmark::State& st) {
    kelvara::bench::offscreen_application();
    const kelvara::core::Map params = section_of_300_bars("single");
    QGraphicsScene scene;
    for (auto _ : st)
        benchmark::DoNotOptimize(draw_section(scene, "round", params, "round_concrete", "SI"));
}
BENCHMARK(BM_scene_draws_without_event_loop)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// 300 bundles of three bars: 900 discs.
void BM_preview_redraw_300_bundles_of_3(benchmark::State& st) { redraw(st, "b3", true); }
BENCHMARK(BM_preview_redraw_300_bundles_of_3)->Unit(benchmark::kMillisecond);

}  // namespace
