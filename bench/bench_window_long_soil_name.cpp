// The main window refilling every panel and drawing the model view, as Open,
// an undo or a list edit does, with the soil named by 100,000 characters of
// CJK, emoji and accented letters beside a load test of 1,000, 8,500 and
// 30,000 levels; "name_chars" 0 is the same project with a short name, for
// the cost that the name's length adds.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <string>

#include "core/batch/batch.h"
#include "support/load_test_levels.h"
#include "support/offscreen_app.h"
#include "ui/main_window/main_window.h"

namespace {

using kelvara::ui::main_window::MainWindow;

void BM_RefillWithALongSoilName(benchmark::State& state) {
    (void)kelvara::bench::offscreen_application();
    kelvara::core::Project p = kelvara::core::batch::load_project(std::string(KELVARA_TEST_DATA "/runs/soft_clay.json"));
    kelvara::testing::add_load_test_levels(p, static_cast<int>(state.range(0)));
    const bool long_name = state.range(1) != 0;
    if (long_name) {
        const std::string pattern = "e\xCC\x81\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5\xE5\x9C\x9F\xC3\xA9x";
        std::string name;
        while (name.size() < 20000 * pattern.size()) name += pattern;
        for (kelvara::core::SoilMaterial& soil : p.soils) soil.name = name;
    }
    MainWindow win;
    win.resize(1280, 720);
    win.show();
    win.document().replace(p);
    for (auto _ : state) {
        win.refresh_all_from_project();
        QCoreApplication::processEvents();
    }
    state.counters["name_chars"] = long_name ? 100000 : 0;
}
BENCHMARK(BM_RefillWithALongSoilName)
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({8500, 1})
    ->Args({30000, 1})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
