// The innermost steps of the moment-curvature engine: the section forces of
// a 100-slice circular reinforced section at one trial neutral-axis depth
// (the band areas already cached, as during a curve; kernel:1 on the kernel
// route, kernel:0 on the plain loops), and the band areas of
// a bare steel tube at 4096 sub-slices (a section's first evaluation).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "core/base/settings.h"
#include "core/moment_curvature/forces.h"
#include "core/moment_curvature/outlines.h"
#include "core/moment_curvature/slices.h"
#include "core/moment_curvature/switches.h"

namespace {

using namespace kelvara::core::moment_curvature;

FiberSection circular_rc() {
    const auto st = std::make_shared<const Steel>(SteelFields{.fy = 60000.0, .units = "US"});
    std::vector<BarEntry> bars;
    for (int i = 0; i < 8; ++i) bars.push_back({0.79, 12.0 - 9.0 * std::cos(2 * std::numbers::pi * i / 8), st});
    return circ_section(24.0, bars);
}

void BM_SectionForcesCircularRc100(benchmark::State& state) {
    kelvara::core::settings::ScopedOverride nb(NB_ACTIVE, state.range(0) != 0);
    const FiberSection s = circular_rc();
    const Concrete conc(ConcreteFields{.fc = 4000.0, .units = "US"});
    section_forces(s, conc, 8.0, 2e-4, 100);  // fills the band areas
    double c = 8.0;
    for (auto iteration : state) {
        benchmark::DoNotOptimize(section_forces(s, conc, c, 2e-4, 100));
        c = c < 16.0 ? c + 0.01 : 8.0;
    }
}
BENCHMARK(BM_SectionForcesCircularRc100)->ArgName("kernel")->Arg(1)->Arg(0);

void BM_BandAreasBareSteelTube4096(benchmark::State& state) {
    WidthFn ring([](double d) {
        auto chord = [d](double r) {
            const double y = 12.0 - d;
            const double v = r * r - y * y;
            return v > 0 ? 2.0 * std::sqrt(v) : 0.0;
        };
        return chord(12.0) - chord(11.5);
    });
    for (auto iteration : state) benchmark::DoNotOptimize(band_areas(ring, 24.0, 100, STEEL_AREA_SUBSLICES));
}
BENCHMARK(BM_BandAreasBareSteelTube4096)->Unit(benchmark::kMillisecond);

}  // namespace
