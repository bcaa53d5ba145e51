/*
 * Checks which axial thrusts a run prepares section curves for, and how a stiffness is then picked
 * for a thrust between them. The series is gathered from load cases, enabled special analyses or
 * LRFD combinations, then sorted with near-equal values merged. The look-up pairs series values
 * with axial positions by index and asks a builder for the curves it needs. A counting builder
 * whose curves return their own thrust shows both which curves were blended and how often each was
 * built.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "core/runs/thrust_series.h"

namespace kelvara::core::runs {
namespace {

PileHeadLoad applied_load(double axial) {
    PileHeadLoad l;
    l.axial = axial;
    return l;
}

// With no loads the series is a single zero, but zero is not added once there are loads. Merging
// goes by relative distance and keeps the lower value: 5e-8 at 100 is 5e-10 of it and merges,
// while 2e-9 at 0.5 is 4e-9 of it and stays apart. No absolute tolerance could satisfy both
// checks.
TEST(InitialThrustSeries, LoadCasesSortedAndMerged) {
    Project p;
    EXPECT_EQ(detail::initial_thrust_series(p), std::vector<double>{0.0});
    p.pile_head_loads = {applied_load(100), applied_load(50), applied_load(100), applied_load(0)};
    EXPECT_EQ(detail::initial_thrust_series(p), (std::vector<double>{0.0, 50.0, 100.0}));
    p.pile_head_loads = {applied_load(100), applied_load(100 + 5e-8)};
    EXPECT_EQ(detail::initial_thrust_series(p), std::vector<double>{100.0});
    p.pile_head_loads = {applied_load(0.5 + 2e-9), applied_load(0.5)};
    EXPECT_EQ(detail::initial_thrust_series(p), (std::vector<double>{0.5, 0.5 + 2e-9}));
}

TEST(InitialThrustSeries, SpecialAnalysesOnlyWhenEnabled) {
    Project p;
    p.special.buckling_min_thrust = 0.0;
    p.special.buckling_max_thrust = 1000.0;
    p.special.buckling_increments = 5;
    p.special.pushover_axial = 77.0;
    p.special.var_len_axial = 33.0;
    EXPECT_EQ(detail::initial_thrust_series(p), std::vector<double>{0.0});
    // The increments count the values, ends included: five from 0 to 1000 step by 1000/4 = 250.
    p.special.buckling_enabled = true;
    EXPECT_EQ(detail::initial_thrust_series(p), (std::vector<double>{0.0, 250.0, 500.0, 750.0, 1000.0}));
    // With one value or none there is no interval to divide by, so the minimum stands alone.
    for (std::int64_t n : {0, 1}) {
        p.special.buckling_min_thrust = 10.0;
        p.special.buckling_increments = n;
        EXPECT_EQ(detail::initial_thrust_series(p), std::vector<double>{10.0});
    }
    p.special.buckling_increments = 2;
    EXPECT_EQ(detail::initial_thrust_series(p), (std::vector<double>{10.0, 1000.0}));
    // The buckling range keeps its numbers, so the result shows that the flag decides, not the
    // values.
    p.special.buckling_enabled = false;
    p.special.pushover_enabled = true;
    p.special.var_len_enabled = true;
    EXPECT_EQ(detail::initial_thrust_series(p), (std::vector<double>{33.0, 77.0}));
}

// Each combination adds its axial load and that load divided by phi: 180 and 180/0.9 = 200, 240
// and 240/0.7 = 342.857. The project's own load of 5 must not appear. With phi at 1 the two
// coincide and merge.
TEST(InitialThrustSeries, LrfdTakesTheCombinationsOnly) {
    Project p;
    p.pile_head_loads = {applied_load(5.0)};
    const std::vector<Map> combo{Map{{"axial", 180.0}, {"phi_flexure", 0.9}}, Map{{"axial", 240.0}, {"phi_flexure", 0.7}}};
    EXPECT_EQ(detail::initial_thrust_series(p, true, &combo), (std::vector<double>{180.0, 200.0, 240.0, 342.8571428571429}));
    const std::vector<Map> one_entry{Map{{"axial", 50.0}, {"phi_flexure", 1.0}}};
    EXPECT_EQ(detail::initial_thrust_series(p, true, &one_entry), std::vector<double>{50.0});
}

// A curve whose EI is its thrust, so that results show which curves were used.
struct CallCounter {
    std::map<double, int> call_log;
    std::vector<double> thrusts_without_curve;  // thrusts without a curve
    // The builder holds a pointer to this counter, so the counter must outlive each use of it.
    detail::CurveBuilder construct() {
        return [this](double T) -> soil_profile::EiFunctionPtr {
            ++call_log[T];
            for (double x : thrusts_without_curve)
                if (x == T) return nullptr;
            return std::make_shared<const ConstEI>(T);
        };
    }
    // Ignores the curvature it is asked at, so the stiffness read back is the thrust of the curve,
    // or the blend of two.
    struct ConstEI final : soil_profile::EiFunction {
        explicit ConstEI(double v) : v(v) {}
        double operator()(double) const override { return v; }
        double v;
    };
};

// A thrust of 50 lies halfway between positions 0 and 100 and so gives (10 + 20)/2 = 15. Thrusts
// outside the positions, −5 and 250, take the end curve with no extrapolation.
TEST(EiBetweenCurves, PositionsPickAndWeighTheSectionsCurves) {
    const std::vector<double> spot{0, 100, 200}, series_values{10, 20, 30};
    struct Scenario {
        double Px, ei;
    } cases[] = {{50, 15.0}, {100, 20.0}, {-5, 10.0}, {250, 30.0}};
    for (const auto& k : cases) {
        CallCounter h;
        const auto f = detail::ei_between_global_curves(h.construct(), series_values, spot, k.Px);
        EXPECT_DOUBLE_EQ((*f)(0.001), k.ei) << k.Px;
    }
    CallCounter h;
    const auto f = detail::ei_between_global_curves(h.construct(), series_values, spot, 100.0);
    EXPECT_TRUE(dynamic_cast<const CallCounter::ConstEI*>(f.get())) << "the curve itself on a position";
    // On a position the neighbouring curves must not be built at all, not merely weighted by zero.
    EXPECT_EQ(h.call_log, (std::map<double, int>{{20.0, 1}}));
}

TEST(EiBetweenCurves, MissingCurvesCountAsZero) {
    const std::vector<double> spot{0, 100, 200}, shorter{10, 20};
    CallCounter h;
    // Position 200 has no third series value, so its half counts as zero and 0.5·20 = 10 remains.
    EXPECT_DOUBLE_EQ((*detail::ei_between_global_curves(h.construct(), shorter, spot, 150.0))(0.0), 0.5 * 20.0);
    // Beyond the last position the look-up lands on the missing curve alone, and the result must
    // report zero stiffness instead of being null.
    const auto zero_case = detail::ei_between_global_curves(h.construct(), shorter, spot, 250.0);
    EXPECT_TRUE(zero_case->zero_ei());
    CallCounter vacant;
    vacant.thrusts_without_curve = {10.0, 20.0};
    EXPECT_TRUE(detail::ei_between_global_curves(vacant.construct(), std::vector<double>{10, 20, 30}, spot, 50.0)->zero_ei());
}

// The second series value, 8, has no position to match and must not be built, whatever the thrust.
TEST(EiBetweenCurves, OnePositionAsksForCurveZeroOnly) {
    for (double Px : {-10.0, 0.0, 99.0}) {
        CallCounter h;
        const auto f = detail::ei_between_global_curves(h.construct(), std::vector<double>{7, 8}, std::vector<double>{0.0}, Px);
        EXPECT_DOUBLE_EQ((*f)(0.0), 7.0);
        EXPECT_EQ(h.call_log, (std::map<double, int>{{7.0, 1}}));
    }
}

}  // namespace
}  // namespace kelvara::core::runs
