// Metric reinforced sections of the sweep tests and the hand calculations in
// tests/data/moment_curvature: f'c 30 MPa, fy 420 MPa, 25 mm bars.
#pragma once

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "core/moment_curvature/outlines.h"
#include "core/moment_curvature/records.h"

namespace kelvara::core::moment_curvature::test {

inline constexpr double AB25 = std::numbers::pi * 0.0125 * 0.0125;

inline Concrete concrete_si(double fc_kpa = 30000.0, bool prestressed = false) {
    return Concrete(ConcreteFields{.fc = fc_kpa, .units = "SI", .prestressed = prestressed});
}

inline std::shared_ptr<const Steel> steel_si(double fy = 420000.0) {
    return std::make_shared<const Steel>(SteelFields{.fy = fy, .units = "SI"});
}

// 400 x 600 mm, three bars at 60 mm from each face.
inline FiberSection rect_400x600() {
    const auto st = steel_si();
    return rect_section(0.4, 0.6, {{3 * AB25, 0.06, st}, {3 * AB25, 0.54, st}});
}

// 900 mm circle, twelve bars on a 375 mm radius.
inline FiberSection circ_900() {
    const auto st = steel_si();
    std::vector<BarEntry> bars;
    for (int i = 0; i < 12; ++i)
        bars.push_back({AB25, 0.45 - 0.375 * std::cos(2 * std::numbers::pi * i / 12), st});
    return circ_section(0.9, bars);
}

// Squash load of the circle: 0.85 f'c (Ag - As) + fy As, kN.
inline double squash_circ_900() {
    const double Ag = std::numbers::pi * 0.9 * 0.9 / 4;
    const double As = 12 * AB25;
    return 0.85 * 30000.0 * (Ag - As) + 420000.0 * As;
}

// A 450 mm square prestressed pile: eight strands of grade 270, effective
// prestress strain 0.005 in the strands, precompression f_pc; the concrete
// takes no initial strain (the strands' prestrain carries the prestress).
inline FiberSection ps_square_450(std::shared_ptr<const Strand> s) {
    std::vector<BarEntry> bars;
    const double a = 98.7e-6;  // one 0.5 in strand, m2
    for (double d : {0.075, 0.225, 0.375}) {
        const int n = d == 0.225 ? 2 : 3;
        bars.push_back({n * a, d, s});
    }
    FiberSection sec = rect_section(0.45, 0.45, bars);
    sec.prestressed = true;
    sec.prestrain = -0.005;
    sec.f_pc = 8 * a * 0.005 * s->E / (0.45 * 0.45);
    return sec;
}

}  // namespace kelvara::core::moment_curvature::test
