// One full moment-curvature curve (mphi_curve) on one core: a 0.9 m
// circular reinforced section at zero thrust and at 20% of its squash load,
// and a 450 mm square prestressed pile at zero thrust. The counters give the
// points of the curve and the section force evaluations it costs; kernel:1
// runs on the kernel route, kernel:0 on the plain loops.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "core/base/settings.h"
#include "core/moment_curvature/forces.h"
#include "core/moment_curvature/outlines.h"
#include "core/moment_curvature/sweep.h"
#include "core/moment_curvature/switches.h"
#include "core/sections/registry.h"
#include "core/steel_fiber/steel_mphi.h"

namespace {

using namespace kelvara::core::moment_curvature;

constexpr double AB25 = std::numbers::pi * 0.0125 * 0.0125;

FiberSection circ_900() {
    const auto st = std::make_shared<const Steel>(SteelFields{.fy = 420000.0, .units = "SI"});
    std::vector<BarEntry> bars;
    for (int i = 0; i < 12; ++i) bars.push_back({AB25, 0.45 - 0.375 * std::cos(2 * std::numbers::pi * i / 12), st});
    return circ_section(0.9, bars);
}

double squash_circ_900() {
    const double Ag = std::numbers::pi * 0.9 * 0.9 / 4;
    const double As = 12 * AB25;
    return 0.85 * 30000.0 * (Ag - As) + 420000.0 * As;
}

FiberSection ps_square_450() {
    const auto sd = std::make_shared<const Strand>(StrandFields{.grade = 270.0, .units = "SI"});
    const double a = 98.7e-6;
    std::vector<BarEntry> bars{{3 * a, 0.075, sd}, {2 * a, 0.225, sd}, {3 * a, 0.375, sd}};
    FiberSection sec = rect_section(0.45, 0.45, bars);
    sec.prestressed = true;
    sec.prestrain = -0.005;
    sec.f_pc = 8 * a * 0.005 * sd->E / (0.45 * 0.45);
    return sec;
}

void execute(benchmark::State& state, const FiberSection& sec, const Concrete& conc, double P) {
    kelvara::core::settings::ScopedOverride nb(NB_ACTIVE, state.range(0) != 0);
    mphi_curve(sec, conc, {.P = P});  // the band areas of the section, once
    std::size_t point_count = 0;
    unsigned long long evaluation_count = 0;
    for (auto iteration : state) {
        const unsigned long long n0 = force_evaluation_count();
        const MPhiCurve k = mphi_curve(sec, conc, {.P = P});
        evaluation_count = force_evaluation_count() - n0;
        point_count = k.pts.size();
        benchmark::DoNotOptimize(k.nominal_M);
    }
    state.counters["points"] = static_cast<double>(point_count);
    state.counters["force_evals"] = static_cast<double>(evaluation_count);
}

void BM_MphiCurveCircular900_P0(benchmark::State& state) {
    const FiberSection s = circ_900();
    const Concrete conc(ConcreteFields{.fc = 30000.0, .units = "SI"});
    execute(state, s, conc, 0.0);
}
BENCHMARK(BM_MphiCurveCircular900_P0)->ArgName("kernel")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_MphiCurveCircular900_P20pct(benchmark::State& state) {
    const FiberSection s = circ_900();
    const Concrete conc(ConcreteFields{.fc = 30000.0, .units = "SI"});
    execute(state, s, conc, 0.2 * squash_circ_900());
}
BENCHMARK(BM_MphiCurveCircular900_P20pct)->ArgName("kernel")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_MphiCurvePrestressedSquare450(benchmark::State& state) {
    const FiberSection s = ps_square_450();
    const Concrete conc(ConcreteFields{.fc = 40000.0, .units = "SI", .prestressed = true});
    execute(state, s, conc, 0.0);
}
BENCHMARK(BM_MphiCurvePrestressedSquare450)->ArgName("kernel")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The points of a steel pipe's curve (the default pipe, SI, zero thrust): a
// steel tube in a concrete of no width, one root per grid curvature.
void BM_SteelPipeCurve(benchmark::State& state) {
    using namespace kelvara::core;
    kelvara::core::settings::ScopedOverride nb(NB_ACTIVE, state.range(0) != 0);
    Section s;
    s.name = "P1";
    s.type_key = "steel_pipe";
    s.params = sections::default_params("steel_pipe", "SI");
    std::size_t point_count = 0;
    const unsigned long long n0 = force_evaluation_count();
    for (auto iteration : state) {
        const auto k = steel_fiber::steel_mphi_pts(s, "SI", 0.0);
        point_count = k ? k->pts.size() : 0;
        benchmark::DoNotOptimize(point_count);
    }
    state.counters["points"] = static_cast<double>(point_count);
    state.counters["force_evals"] =
        static_cast<double>(force_evaluation_count() - n0) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SteelPipeCurve)->ArgName("kernel")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
