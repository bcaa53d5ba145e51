// Curvature grids, step ladders, end strains and the nominal-moment fallback.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "core/base/errors.h"
#include "core/base/settings.h"
#include "core/moment_curvature/outlines.h"
#include "core/moment_curvature/switches.h"
#include "core/moment_curvature/sweep.h"
#include "helpers.h"

namespace kelvara::core::moment_curvature {
namespace {

constexpr double US = 1.25e-06;
// The same step per metre, that is 1.25e-06 per inch divided by 0.0254; DepthRule checks that the
// literal equals the quotient to the last bit.
constexpr double SI = 4.9212598425196856e-05;

// The expected divisors fit the depth in inches over 24, rounded half up and at least 1: 36 in
// gives 1.5 and so 2, 60 in gives 2.5 and so 3, 144 in gives 6. The metric depths 0.9144 m and
// 1.524 m are exactly 36 in and 60 in, so the limits must also hold after the change of units.
// Composite sections keep the whole step at any depth.
TEST(MphiGrid, DepthRule) {
    struct Scenario {
        const char* units;
        double h;
        bool is_composite;
        double steps;
    };
    const std::vector<Scenario> cases{
        {"US", 35.99, false, US},      {"US", 36.0, false, US / 2},   {"US", 59.999, false, US / 2},
        {"US", 60.0, false, US / 3},   {"US", 144.0, false, US / 6},  {"US", 8.0, false, US},
        {"SI", 0.9144, false, SI / 2}, {"SI", 1.5, false, SI / 2},    {"SI", 1.524, false, SI / 3},
        {"US", 144.0, true, US},       {"SI", 3.0, true, SI},
    };
    for (const Scenario& k : cases) {
        SCOPED_TRACE(k.h);
        EXPECT_EQ(moment_curvature::detail::mphi_grid(k.units, k.h, k.is_composite), k.steps);
    }
    EXPECT_EQ(SI, 1.25e-06 / 0.0254);
    EXPECT_EQ(moment_curvature::detail::mphi_table_grid("US", 144.0), US / 6);
}

TEST(VordaLadder, Ladders) {
    // A limit below the first step still yields one row, so the ladder is not empty here.
    EXPECT_EQ(moment_curvature::detail::vorda_ladder(1.0, 0.5), std::vector<double>{1.0});
    const auto a = moment_curvature::detail::vorda_ladder(1.0, 39.0);
    ASSERT_EQ(a.size(), 39u);
    EXPECT_EQ(a.back(), 39.0);
    const auto b = moment_curvature::detail::vorda_ladder(1.0, 39.5);
    // The last row is the first one at or beyond the limit: 39.0 ends on 39 itself, while 39.5
    // goes on to 41, the next row of the table after 39.
    EXPECT_EQ(std::vector<double>(b.end() - 3, b.end()), (std::vector<double>{38.0, 39.0, 41.0}));
    const auto c = moment_curvature::detail::vorda_ladder(1.0, 440.0);
    // The table ends at 439 steps, so a limit of 440 takes one row of the tail, 48 steps further
    // on.
    EXPECT_EQ(std::vector<double>(c.end() - 3, c.end()), (std::vector<double>{431.0, 439.0, 487.0}));
    const auto d = moment_curvature::detail::vorda_ladder(1.0, 15.0, true);
    // With the flag set the table has other rows: 14 is followed by 16 here, and below a limit of
    // 410 is passed by a tail row 32 steps after 404.
    EXPECT_EQ(std::vector<double>(d.end() - 3, d.end()), (std::vector<double>{13.0, 14.0, 16.0}));
    const auto e = moment_curvature::detail::vorda_ladder(1.0, 410.0, true);
    ASSERT_EQ(e.size(), 80u);
    EXPECT_EQ(std::vector<double>(e.end() - 3, e.end()), (std::vector<double>{396.0, 404.0, 436.0}));
    // Not a number: the table rows without tail.
    EXPECT_EQ(moment_curvature::detail::vorda_ladder(1.0, std::numeric_limits<double>::quiet_NaN()).size(), 119u);
    // Rows are products of the step, never running sums.
    const auto f = moment_curvature::detail::vorda_ladder(0.1, 100.0);
    // Compared exactly, because a running sum drifts: ten additions of 0.1 give
    // 0.9999999999999999, whereas 10 * 0.1 is 1.0.
    for (std::size_t i = 0; i < 39; ++i) EXPECT_EQ(f[i], static_cast<double>(i + 1) * 0.1);
}

TEST(VordaLadder, PrestressedListOfADepthOf24Inches) {
    // phi_ult = 0.003 / (0.12 * 24): the 119 table rows and the tail rows
    // 487 ... 871 grid steps.
    const auto phis = moment_curvature::detail::vorda_ladder(moment_curvature::detail::mphi_grid("US", 24.0), 0.003 / (0.12 * 24.0));
    // The limit is 0.003 / 2.88, about 833.3 grid steps. Tail rows start at 487 and go up by 48,
    // so the first to reach it is 487 + 8 * 48 = 871; these nine rows and the 119 of the table
    // make 128.
    ASSERT_EQ(phis.size(), 128u);
    EXPECT_EQ(phis[119], 487.0 * US);
    EXPECT_EQ(phis.back(), 871.0 * US);
}

TEST(DelayedLadder, RepeatsTheStepIntoRowJ) {
    const std::vector<double> p{1, 2, 3, 5, 7};
    // Row 2 (counted from 0) holds 3 and was reached by a step of 1. That step is taken once more,
    // giving 4, and the later rows 5 and 7 move up by the same 1. Row 0 has no step into it and
    // the last row has none after it, so both leave the ladder as it was.
    EXPECT_EQ(moment_curvature::detail::delayed_ladder(p, 2), (std::vector<double>{1, 2, 3, 4, 6, 8}));
    EXPECT_EQ(moment_curvature::detail::delayed_ladder(p, 0), p);
    EXPECT_EQ(moment_curvature::detail::delayed_ladder(p, 4), p);
    EXPECT_EQ(moment_curvature::detail::delayed_ladder({1, 2, 4}, 1), (std::vector<double>{1, 2, 3, 5}));
}

TEST(EpsTermEff, ConfinedCoreStrainWhenLarger) {
    const Concrete conc = test::concrete(4000.0);
    FiberSection s = rect_section(12.0, 20.0, {});
    EXPECT_EQ(effective_eps_term(s, conc), conc.eps_term);
    ConcreteFields f{.fc = 5000.0, .units = "US"};
    f.eps_cu = 0.021;
    s.confined_conc = std::make_shared<const Concrete>(f);
    EXPECT_EQ(effective_eps_term(s, conc), 0.021);
    // The core's strain only ever raises the limit: 0.021 replaced it above, while 0.002 lies
    // below the cover concrete's own value and is passed over.
    f.eps_cu = 0.002;
    s.confined_conc = std::make_shared<const Concrete>(f);
    EXPECT_EQ(effective_eps_term(s, conc), conc.eps_term);
}

TEST(CasingTailLimit, RingThreshold) {
    const auto st = std::make_shared<const Steel>(SteelFields{.fy = 400000.0});
    // The width function returns zero throughout, so the steel area can only come from the
    // circles: centre, radius and a sign that adds the outer disc and takes away the inner one.
    WidthFn ring([](double) { return 0.0; });
    ring.circles = {{0.5, 0.5, 1.0}, {0.5, 0.49, -1.0}};
    FiberSection s = rect_section(1.0, 1.0, {});
    try {
        moment_curvature::detail::casing_tail_limit(s, 0.0);
        // Reached only when nothing was thrown; the try block is used so that the message can be
        // checked along with the type.
        ADD_FAILURE() << "no error";
    } catch (const IndexError& e) {
        EXPECT_STREQ(e.what(), "The fibre section has no steel tube to end the casing's curve at.");
    }
    s.steel_tubes.push_back({ring, st});
    EXPECT_NEAR(moment_curvature::detail::casing_tail_limit(s, 0.0), 0.01, 1e-15);
    const double A = std::numbers::pi * 0.5 * 0.5 - std::numbers::pi * 0.49 * 0.49;
    // The axial load lowers the limit by its elastic strain P / (A E). With A about 0.0311 and E
    // 2e8, a load of 100 takes off about 1.6e-05.
    EXPECT_NEAR(moment_curvature::detail::casing_tail_limit(s, 100.0), 0.01 - 100.0 / (A * 200000000.0), 1e-15);
    s.steel_tubes[0].width.circles = {{0.5, 0.5, 1.0}, {0.5, 0.5, -1.0}};
    // Equal radii leave no steel area. Without a case of its own the zero load would give 0 / 0,
    // so the limit is negative infinity instead of NaN.
    EXPECT_EQ(moment_curvature::detail::casing_tail_limit(s, 0.0), -std::numeric_limits<double>::infinity());
    // With the setting at zero the 0.01 drops out and only the load's strain remains, hence the
    // much tighter tolerance below.
    settings::ScopedOverride gen2022(CASING_CONTINUE_EY, 0.0);
    s.steel_tubes[0].width.circles = {{0.5, 0.5, 1.0}, {0.5, 0.49, -1.0}};
    EXPECT_NEAR(moment_curvature::detail::casing_tail_limit(s, 100.0), -100.0 / (A * 200000000.0), 1e-18);
}

MPhiPoint point_with_moment(double M, bool conv) {
    return MPhiPoint{.phi = 1.0, .M = M, .EI = M, .c = 0.0, .eps_comp = 0.0, .eps_tens = 0.0, .converged = conv};
}

TEST(FallbackNominal, LargestConvergedFiniteMoment) {
    const double inf = std::numeric_limits<double>::infinity();
    // The 9.0 is the largest moment but did not converge, so 7.0 is taken.
    EXPECT_EQ(moment_curvature::detail::fallback_nominal_moment(std::vector{point_with_moment(5.0, true), point_with_moment(9.0, false), point_with_moment(7.0, true)}), 7.0);
    // 1e30 is finite and converged yet is passed over like infinity, so a test for infinity alone
    // would not be enough.
    EXPECT_EQ(moment_curvature::detail::fallback_nominal_moment(std::vector{point_with_moment(inf, true), point_with_moment(1e30, true), point_with_moment(3.0, true)}), 3.0);
    // With negative moments only, the one nearest zero wins; a search that started from zero would
    // wrongly return 0.
    EXPECT_EQ(moment_curvature::detail::fallback_nominal_moment(std::vector{point_with_moment(-5.0, true), point_with_moment(-2.0, true)}), -2.0);
    for (const std::vector<MPhiPoint>& vacant : {std::vector<MPhiPoint>{}, std::vector{point_with_moment(1.0, false)}}) {
        try {
            moment_curvature::detail::fallback_nominal_moment(vacant);
            ADD_FAILURE();
        } catch (const ValueError& e) {
            EXPECT_STREQ(e.what(),
                         "M-phi failed: axial equilibrium did not converge at any curvature (axial thrust likely "
                         "beyond the section's structural capacity).");
        }
    }
}

}  // namespace
}  // namespace kelvara::core::moment_curvature
