// Batter, stick-up, slope angle and loading regime of the model build.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/model/geometry.h"

namespace kelvara::core::model {
namespace {

// Angles are entered in degrees. The tests form cosines with this factor and compare them exactly
// with the results.
constexpr double DEG = std::numbers::pi / 180.0;

Project battered(double batter, double slope, bool incl) {
    Project p;
    p.pile_batter_angle = batter;
    p.ground_slope_angle = slope;
    p.options.incl_batter_slope = incl;
    return p;
}

TEST(BatterSwitch, OffMeansVerticalAndFlat) {
    const Project p = battered(10.0, 20.0, false);
    EXPECT_FALSE(incl_slope_of(p, {}));
    // The batter of 10.0 is still in the project; the switch alone makes the cosine 1, so the soil
    // depth is simply 3.0 - 1.0 = 2.0.
    EXPECT_EQ(cos_batter_of(p, false), 1.0);
    EXPECT_EQ(x_soil_of(3.0, 1.0, 1.0, false), 2.0);
    EXPECT_EQ(theta_eff(p, false, std::nullopt), 0.0);
    // The project's own switch counts when the option is off.
    ProjectAttributes attrs;
    attrs.incl_batter_slope = Value(true);
    EXPECT_TRUE(incl_slope_of(p, attrs));
    // The batter is taken off the signed slope angle: 20 - 10 = 10.
    EXPECT_EQ(theta_eff(p, true, std::nullopt), 10.0);
}

TEST(BatterSwitch, ZeroBatterIsExactlyVertical) {
    const Project p = battered(0.0, 0.0, true);
    // Exactly 1.0 matters, because the conversions between depths branch on whether the cosine
    // lies strictly between 0 and 1.
    EXPECT_EQ(cos_batter_of(p, true), 1.0);
    EXPECT_EQ(detail::depth_pymod(2.7, 2.2, 0.5, 1.0), 2.7);
    // The cosine is even, so the direction of the batter does not change any depth.
    EXPECT_EQ(cos_batter_of(battered(-20.0, 0, true), true), cos_batter_of(battered(20.0, 0, true), true));
}

TEST(AxisAndSoilDepth, StickUpVerticalOrAlongTheAxis) {
    const Project p = battered(20.0, 0.0, true);
    const double c = cos_batter_of(p, true);
    EXPECT_EQ(c, std::cos(20.0 * DEG));
    ProjectAttributes ordinary;
    const double x = x_soil_of(3.0, 1.0, c, false);
    // A vertical stick-up is subtracted after the projection: 3.0 · 0.9397 - 1.0 is about 1.819.
    // The inverse adds 1.0 first and then divides, which leads back to 3.0.
    EXPECT_EQ(x, 3.0 * c - 1.0);
    EXPECT_EQ(detail::head_axis_depth(ordinary, x, 1.0, c), (x + 1.0) / c);
    // Projecting and dividing again may lose the last bit, hence the tolerance.
    EXPECT_NEAR(detail::head_axis_depth(ordinary, x, 1.0, c), 3.0, 1e-15);

    ProjectAttributes along_axis;
    along_axis.host.stickup_along_axis = Value(true);
    const double xs = x_soil_of(3.0, 1.0, c, along_axis_of(along_axis));
    // Measured along the axis, the stick-up is removed before the projection: 2.0 · 0.9397 is
    // about 1.879. The inverse has to add it after the division; mixing the two orders shifts the
    // depth.
    EXPECT_EQ(xs, (3.0 - 1.0) * c);
    EXPECT_EQ(detail::head_axis_depth(along_axis, xs, 1.0, c), xs / c + 1.0);

    // Outside 0 < cos < 1 the inverse never divides.
    for (double cb : {1.0, 0.0, -0.5}) EXPECT_EQ(detail::head_axis_depth(ordinary, 2.0, 0.5, cb), 2.5);
    // The modification table of a battered pile is read at vertical depth.
    EXPECT_EQ(detail::depth_pymod(3.0, x, 1.0, c), 1.0 + x);
}

TEST(SlopeAngle, SignFollowsTheLoadDirection) {
    Project p = battered(5.0, 15.0, true);
    p.slope_in_direction_of_loading = false;
    // Against the load the slope turns negative and the batter is still subtracted: -15 - 5 = -20.
    EXPECT_EQ(theta_eff(p, true, std::nullopt), -20.0);
    EXPECT_TRUE(detail::slope_in_load_dir_of(p));
    EXPECT_TRUE(std::signbit(signed_slope_angle(battered(0, 0, true), std::nullopt)) == false);
    Project zero_case = battered(0, 0.0, true);
    zero_case.slope_in_direction_of_loading = false;
    // Negating a zero slope gives -0.0, which compares equal to 0.0, so the sign bit is the way to
    // see it.
    EXPECT_TRUE(std::signbit(signed_slope_angle(zero_case)));
    Project q = battered(0, 25.0, true);
    // An angle passed in replaces the project's 25.0; this is how one side of a two-sided slope is
    // evaluated.
    EXPECT_EQ(signed_slope_angle(q, 10.0), 10.0);
}

// Unknown spellings quietly count as static here, while curve_at_depth refuses an unknown loading
// passed to it.
TEST(LoadingRegime, OnlyLowerCaseCyclic) {
    struct Scenario {
        const char* option_text;
        std::string_view loading;
    };
    for (const Scenario& k : {Scenario{"cyclic", "cyclic"}, Scenario{"Cyclic", "static"}, Scenario{"CYCLIC", "static"},
                           Scenario{"static", "static"}, Scenario{"", "static"}, Scenario{" cyclic", "static"}}) {
        Project p;
        p.options.loading_type = k.option_text;
        EXPECT_EQ(loading_of(p), k.loading) << k.option_text;
    }
}

TEST(TwoSidedSlope, LeftAngleInEffect) {
    Project p;
    p.ground_slope_angle = 10.0;
    p.ground_slope_angle_left = 20.0;
    // An angle that is stored but not enabled does not count.
    EXPECT_EQ(left_slope_angle(p), std::nullopt);
    EXPECT_FALSE(two_sided_slope(p));
    p.slope_left_enabled = true;
    EXPECT_EQ(left_slope_angle(p), 20.0);
    EXPECT_TRUE(two_sided_slope(p));
    // A difference of 1e-10 counts as the same angle and 1e-8 as a second one, so the tolerance
    // lies between them.
    p.ground_slope_angle_left = 10.0 + 1e-10;
    EXPECT_FALSE(two_sided_slope(p));
    p.ground_slope_angle_left = 10.0 + 1e-8;
    EXPECT_TRUE(two_sided_slope(p));
    // Enabled without an angle is the same as one-sided.
    p.ground_slope_angle_left.reset();
    EXPECT_FALSE(two_sided_slope(p));
}

}  // namespace
}  // namespace kelvara::core::model
