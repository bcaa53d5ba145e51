// The model view's 2D drawing of a project with a load test of 1,000, 8,500
// and 30,000 levels whose soil is named with 100,000 characters of CJK,
// emoji and accented letters, as the window draws it after each typed
// change of the name. "label_chars" is the longest text on the canvas and
// "extent_px" the drawing's width that the view fits itself around.
#include <benchmark/benchmark.h>

#include <string>

#include <QGraphicsScene>

#include "core/batch/batch.h"
#include "drawing/canvas/canvas_text.h"
#include "drawing/canvas/schematic.h"
#include "support/load_test_levels.h"
#include "support/offscreen_app.h"

namespace {

using namespace kelvara;

void BM_DrawWithALongSoilName(benchmark::State& state) {
    kelvara::bench::offscreen_application();
    core::Project p = kelvara::core::batch::load_project(std::string(KELVARA_TEST_DATA "/runs/soft_clay.json"));
    kelvara::testing::add_load_test_levels(p, static_cast<int>(state.range(0)));
    const std::string pattern = "e\xCC\x81\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5\xE5\x9C\x9F\xC3\xA9x";
    std::string name;
    while (name.size() < 20000 * pattern.size()) name += pattern;
    for (core::SoilMaterial& soil : p.soils) soil.name = name;
    qsizetype longest = 0;
    double extent = 0.0;
    for (auto _ : state) {
        QGraphicsScene scene;
        benchmark::DoNotOptimize(drawing::canvas::draw_schematic(scene, {.project = &p, .step = 3}));
        extent = scene.itemsBoundingRect().width();
        for (const QGraphicsItem* item : scene.items())
            if (const auto* t = dynamic_cast<const drawing::canvas::CanvasText*>(item))
                longest = std::max(longest, t->text().size());
    }
    state.counters["label_chars"] = static_cast<double>(longest);
    state.counters["extent_px"] = extent;
}
BENCHMARK(BM_DrawWithALongSoilName)->Arg(1000)->Arg(8500)->Arg(30000)->Unit(benchmark::kMillisecond);

}  // namespace
