// The switches of the general sweep path: the ladder rows, their length, the
// plateau corner; and the depth of zero.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "core/base/errors.h"
#include "core/base/settings.h"
#include "core/moment_curvature/switches.h"
#include "core/moment_curvature/sweep.h"
#include "sections_si.h"

namespace kelvara::core::moment_curvature {
namespace {

TEST(SweepSwitches, WithoutTheLadderSixEqualStepsReachTheKnee) {
    const FiberSection s = test::rect_400x600();
    const Concrete conc = test::concrete_si();
    settings::ScopedOverride off(RC_LADDER, false);
    const MPhiCurve k = mphi_curve(s, conc);
    ASSERT_GT(k.pts.size(), 8u);
    const double grid = moment_curvature::detail::mphi_grid("SI", 0.6);
    // The knee lies on the grid; the six uncracked rows divide it evenly.
    const double phiCr = std::round(k.pts[5].phi / grid) * grid;
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(k.pts[static_cast<std::size_t>(i - 1)].phi, (phiCr * i) / 6);
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(k.pts[static_cast<std::size_t>(i)].cracked);
    // The first cracked row is the knee plus one grid step.
    EXPECT_EQ(k.pts[6].phi, phiCr + 1 * grid);
    EXPECT_TRUE(k.pts[6].cracked);
}

TEST(SweepSwitches, ShortLadderEndsAtTheUltimateCurvatureRow) {
    const FiberSection s = test::rect_400x600();
    const Concrete conc = test::concrete_si();
    // A low nominal strain puts the ultimate curvature estimate well before
    // the end strain of the concrete.
    const CurveOptions o{.eps_comp_limit = 0.001};
    const double phi_ult = 0.001 / (0.12 * 0.6);
    const std::vector<double> rows = moment_curvature::detail::vorda_ladder(moment_curvature::detail::mphi_table_grid("SI", 0.6), phi_ult);
    const MPhiCurve length_value = mphi_curve(s, conc, o);
    EXPECT_GT(length_value.pts.back().phi, rows.back());
    settings::ScopedOverride off(RC_LONG_SWEEP, false);
    const MPhiCurve k = mphi_curve(s, conc, o);
    EXPECT_EQ(k.pts.back().phi, rows.back());
    EXPECT_LT(k.pts.back().eps_comp, conc.eps_term);
}

TEST(SweepSwitches, PlateauCornerAddsTwoPoints) {
    const FiberSection s = test::rect_400x600();
    const Concrete conc = test::concrete_si();
    const MPhiCurve regular = mphi_curve(s, conc);
    settings::ScopedOverride on(PLATEAU_CORNER, true);
    const MPhiCurve k = mphi_curve(s, conc);
    ASSERT_EQ(k.pts.size(), regular.pts.size() + 2);
    bool found_pair = false;
    for (std::size_t i = 1; i < k.pts.size(); ++i) {
        EXPECT_LE(k.pts[i - 1].phi, k.pts[i].phi);
        if (std::fabs(k.pts[i].phi / k.pts[i - 1].phi - 1.001 / 0.999) < 1e-12) found_pair = true;
    }
    EXPECT_TRUE(found_pair);
}

double chord_width(double d, double center_depth, double r) {
    const double y = d - center_depth;
    const double v = r * r - y * y;
    return v > 0 ? 2 * std::sqrt(v) : 0.0;
}

// A 900 mm steel casing of 10 mm wall filled with concrete, twelve bars.
FiberSection cased_section() {
    WidthFn concrete_part([](double d) { return chord_width(d, 0.45, 0.44); });
    concrete_part.circles = {{0.45, 0.44, 1.0}};
    WidthFn ring_width([](double d) { return chord_width(d, 0.45, 0.45) - chord_width(d, 0.45, 0.44); });
    ring_width.circles = {{0.45, 0.45, 1.0}, {0.45, 0.44, -1.0}};
    const auto st = test::steel_si();
    const auto cs = std::make_shared<const Steel>(SteelFields{.fy = 345000.0});
    std::vector<BarEntry> bars;
    for (int i = 0; i < 12; ++i) bars.push_back({test::AB25, 0.45 - 0.35 * std::cos(2 * std::numbers::pi * i / 12), st});
    return FiberSection(FiberSectionFields{.h = 0.9,
                                           .width_of = concrete_part,
                                           .bars = bars,
                                           .gross_I = std::numbers::pi * std::pow(0.44, 4) / 4,
                                           .c_tens = 0.45,
                                           .steel_tubes = {{ring_width, cs}}});
}

TEST(SweepSwitches, CasedTableContinuesPastTheEndStrain) {
    const FiberSection s = cased_section();
    const Concrete conc = test::concrete_si();
    MPhiCurve continues;
    {
        // A factor large enough that the ring's threshold lies past the
        // face strains at the concrete's end strain.
        settings::ScopedOverride f(CASING_CONTINUE_EY, 10.0);
        continues = mphi_curve(s, conc);
        EXPECT_EQ(moment_curvature::detail::casing_tail_limit(s, 0.0), 10.0 * (345000.0 / 200000000.0));
    }
    settings::ScopedOverride gen2022(CASING_CONTINUE_EY, 0.0);
    const MPhiCurve stopped_curve = mphi_curve(s, conc);
    EXPECT_GE(stopped_curve.pts.back().eps_comp, conc.eps_term);
    EXPECT_LT(stopped_curve.pts[stopped_curve.pts.size() - 2].eps_comp, conc.eps_term);
    EXPECT_GT(continues.pts.size(), stopped_curve.pts.size());
    EXPECT_GT(continues.pts[continues.pts.size() - 2].eps_comp, conc.eps_term);
}

TEST(SweepSwitches, ZeroDepthIsADivisionByZero) {
    FiberSection s = test::rect_400x600();
    s.h = 0.0;
    EXPECT_THROW(mphi_curve(s, test::concrete_si()), ZeroDivisionError);
    EXPECT_THROW(mphi_curve(test::rect_400x600(), test::concrete_si(), {.nslices = 0}), ValueError);
}

}  // namespace
}  // namespace kelvara::core::moment_curvature
