/*
 * Pins the secant stiffness of a tip curve, force over deflection, with exact comparison, on
 * ordinary curves and on empty, single-point and nearly vertical ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/solver/tip_secant.h"

namespace kelvara::core::solver {
namespace {

TEST(TipSecant, ValuesOnACurve) {
    // At 1.0 the force lies halfway between 50 and 80, so the secant is 65 / 1.0. Past the last
    // point the force stays at 80, and at zero the first slope, 50 / 0.5, stands in.
    const TipCurve k = {{0.0, 0.0}, {0.5, 50.0}, {1.5, 80.0}};
    struct Scenario {
        double y, k;
    } cases[] = {
        {0.0, 100.0}, {0.25, 100.0}, {-0.25, 100.0}, {1.0, 65.0}, {-1.0, 65.0},
        {1.5, 80.0 / 1.5}, {3.0, 80.0 / 3.0}, {0.5, 100.0}, {1e-12, 100.0},
    };
    for (const Scenario& c : cases) {
        EXPECT_EQ(tip_secant(k, c.y), c.k) << c.y;
        std::vector<double> xs{0.0, 0.5, 1.5}, vs{0.0, 50.0, 80.0};
        EXPECT_EQ(detail::tip_secant_arrays(xs.data(), vs.data(), 3, c.y), c.k) << c.y;
    }
}

TEST(TipSecant, EdgesOfTheCurve) {
    EXPECT_EQ(tip_secant({}, 0.3), 0.0);
    EXPECT_EQ(tip_secant({}, 0.0), 0.0);
    const TipCurve start_time = {{0.5, 50.0}, {1.5, 80.0}};
    for (double y : {1e-13, 1e-12, 0.2, -0.5}) EXPECT_EQ(tip_secant(start_time, y), 100.0) << y;
    EXPECT_EQ(tip_secant({{0.0, 5.0}, {1e-13, 7.0}}, 0.0), 0.0);
    // Below a lone point the line from the origin applies, 10 / 2 = 5; beyond it the force is
    // held, 10 / 4 = 2.5.
    const TipCurve one_point = {{2.0, 10.0}};
    EXPECT_EQ(tip_secant(one_point, 1.0), 5.0);
    EXPECT_EQ(tip_secant(one_point, 4.0), 2.5);
    // At an inner abscissa the segment ending there (t = 1).
    const TipCurve three = {{0.0, 0.0}, {1.0, 30.0}, {2.0, 30.0}, {3.0, 60.0}};
    EXPECT_EQ(tip_secant(three, 2.0), 15.0);
    EXPECT_TRUE(std::isnan(tip_secant(three, std::numeric_limits<double>::quiet_NaN())));
}

}  // namespace
}  // namespace kelvara::core::solver
