#include "core/pycurves/sand_wedge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "core/base/errors.h"
#include "core/pycurves/earth_pressure.h"

namespace kelvara::core::pycurves {
namespace {

constexpr double kSandWedgeInf = std::numeric_limits<double>::infinity();

TEST(SandWedge, WedgeAngles) {
    const WedgeAngleSet classic = wedge_angles(30.0);
    EXPECT_EQ(classic.alpha, 0.2617993877991494);  // 15 degrees
    EXPECT_EQ(classic.beta, 1.0471975511965976);   // 60 degrees
    EXPECT_EQ(classic.KA, detail::Ka_rankine(30.0));
    const WedgeAngleSet enh = wedge_angles(30.0, 20.0);
    EXPECT_EQ(enh.alpha, to_rad(20.0));
    EXPECT_EQ(enh.beta, to_rad(65.0));
    EXPECT_EQ(enh.KA, 0.21744283205399903);  // tan^2(25 degrees)
    // tan^2 by the power function, not a product of two tangents.
    EXPECT_EQ(wedge_angles(60.0, 15.2515).KA, 0.32662637288730795);
}

TEST(SandWedge, SquaresUseThePowerFunction) {
    // D1^2 of the downhill factor: pow and D1*D1 round apart at this slope.
    EXPECT_EQ(detail::sand_wedge_pst_slope(1.0, 2.0, 10.0, 30.0, 16.11, "down"), 74.05980146949742);
}

// Expected values from the formulas evaluated in the stated order.
struct WedgeCase {
    double b, x, gamma, phi, K0;
    std::optional<double> alpha;
    double theta;
    double pst, psd, down, up2, up0;
};

TEST(SandWedge, LevelSlopingAndDeepResistances) {
    const WedgeCase cases[] = {
        {1.0, 2.0, 10.0, 30.0, 0.4, std::nullopt, 10.0, 129.80151532289963, 574.9025527149851, 90.08244158594303,
         344.2520446786358, 203.23445966558867},
        {0.61, 3.7, 18.5, 36.0, 0.4, std::nullopt, 5.0, 971.5231562529895, 2555.40283472844, 768.5481089610563,
         1766.7350250196612, 1143.960824104796},
        {2.0, 5.0, 9.0, 40.0, 0.55, std::nullopt, 20.0, 1521.9948071518072, 9612.91708674414, 708.0256721064761,
         58735.97802317272, 6380.733871111076},
        // An enhanced alpha changes both wedges; the slope form keeps Coulomb's KA.
        {1.0, 2.0, 10.0, 30.0, 0.4, 20.0, 10.0, 170.71519504002845, 2038.6750599246247, 103.38713060073792,
         640.6387523873684, 266.6425676575545},
        {24.0, 120.0, 0.07, 33.0, 0.5, 18.0, 15.0, 3600.10268657429, 12440.00852256535, 1953.4642844883258,
         27259.827569070585, 6812.560720959122},
        {1.0, 0.0, 10.0, 30.0, 0.4, std::nullopt, 10.0, 0.0, 0.0, 0.0, 0.0, 0.0},
        // tan(beta) * tan(theta) > 1: no uphill wedge.
        {1.0, 2.0, 10.0, 30.0, 0.4, std::nullopt, 35.0, 129.80151532289963, 574.9025527149851, 37.84128339702252,
         kSandWedgeInf, kSandWedgeInf},
        {1.0, 2.0, 10.0, 30.0, 0.4, std::nullopt, 0.0, 129.80151532289963, 574.9025527149851, 129.80151532289963,
         129.80151532289963, 129.80151532289963},
        // theta steeper than phi: the Coulomb radicand is clamped at zero.
        {1.0, 2.0, 10.0, 30.0, 0.4, std::nullopt, 45.0, 129.80151532289963, 574.9025527149851, 32.18129859188897,
         kSandWedgeInf, kSandWedgeInf},
    };
    for (const WedgeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "phi " << c.phi << " theta " << c.theta << " x " << c.x);
        EXPECT_EQ(sand_wedge_pst(c.b, c.x, c.gamma, c.phi, c.K0, c.alpha), c.pst);
        EXPECT_EQ(sand_wedge_psd(c.b, c.x, c.gamma, c.phi, c.K0, c.alpha), c.psd);
        EXPECT_EQ(detail::sand_wedge_pst_slope(c.b, c.x, c.gamma, c.phi, c.theta, "down", 2, c.K0, c.alpha), c.down);
        EXPECT_EQ(detail::sand_wedge_pst_slope(c.b, c.x, c.gamma, c.phi, c.theta, "up", 2, c.K0, c.alpha), c.up2);
        EXPECT_EQ(detail::sand_wedge_pst_slope(c.b, c.x, c.gamma, c.phi, c.theta, "up", 0, c.K0, c.alpha), c.up0);
    }
}

TEST(SandWedge, DefaultsAreClassicSand) {
    EXPECT_EQ(sand_wedge_pst(1.0, 2.0, 10.0, 30.0), 129.80151532289963);
    EXPECT_EQ(sand_wedge_psd(1.0, 2.0, 10.0, 30.0), 574.9025527149851);
    EXPECT_EQ(detail::sand_wedge_pst_slope(1.0, 2.0, 10.0, 30.0, 10.0, "up"), 344.2520446786358);
}

TEST(SandWedge, AnyDirectionOtherThanUpIsDownhill) {
    const double down = detail::sand_wedge_pst_slope(1.0, 2.0, 10.0, 30.0, 10.0, "down");
    EXPECT_EQ(detail::sand_wedge_pst_slope(1.0, 2.0, 10.0, 30.0, 10.0, ""), down);
    EXPECT_EQ(detail::sand_wedge_pst_slope(1.0, 2.0, 10.0, 30.0, 10.0, "UP"), down);
}

TEST(SandWedge, BetaEqualToPhiIsFlooredNotDividedByZero) {
    // alpha = phi - 45 makes beta equal phi: tan(beta - phi) is replaced by +1e-09.
    const double pst = sand_wedge_pst(1.0, 2.0, 10.0, 60.0, 0.4, 15.0);
    EXPECT_TRUE(std::isfinite(pst));
    EXPECT_EQ(pst, 91641547600.43115);
}

TEST(SandWedge, ExactZeroDivisorFails) {
    // tan(60 deg) * tan(theta) is exactly -1 at this angle, so D1's divisor is zero.
    EXPECT_THROW(detail::sand_wedge_pst_slope(1.0, 2.0, 10.0, 30.0, -30.000000000000007, "down"), ZeroDivisionError);
}

}  // namespace
}  // namespace kelvara::core::pycurves
