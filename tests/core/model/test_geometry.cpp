// Batter, stick-up, slope angle and loading regime of the model build.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/model/geometry.h"

namespace kelvara::core::model {
namespace {

constexpr double DEG = std::numbers::pi / 180.0;

Project miring(double batter, double slope, bool incl) {
    Project p;
    p.pile_batter_angle = batter;
    p.ground_slope_angle = slope;
    p.options.incl_batter_slope = incl;
    return p;
}

TEST(BatterSwitch, OffMeansVerticalAndFlat) {
    const Project p = miring(10.0, 20.0, false);
    EXPECT_FALSE(incl_slope_of(p, {}));
    EXPECT_EQ(_cos_batter(p, false), 1.0);
    EXPECT_EQ(x_soil_of(3.0, 1.0, 1.0, false), 2.0);
    EXPECT_EQ(theta_eff(p, false, std::nullopt), 0.0);
    // The project's own switch counts when the option is off.
    AtributProyek atr;
    atr.incl_batter_slope = Value(true);
    EXPECT_TRUE(incl_slope_of(p, atr));
    EXPECT_EQ(theta_eff(p, true, std::nullopt), 10.0);
}

TEST(BatterSwitch, ZeroBatterIsExactlyVertical) {
    const Project p = miring(0.0, 0.0, true);
    EXPECT_EQ(_cos_batter(p, true), 1.0);
    EXPECT_EQ(_depth_pymod(2.7, 2.2, 0.5, 1.0), 2.7);
    EXPECT_EQ(_cos_batter(miring(-20.0, 0, true), true), _cos_batter(miring(20.0, 0, true), true));
}

TEST(AxisAndSoilDepth, StickUpVerticalOrAlongTheAxis) {
    const Project p = miring(20.0, 0.0, true);
    const double c = _cos_batter(p, true);
    EXPECT_EQ(c, std::cos(20.0 * DEG));
    AtributProyek polos;
    const double x = x_soil_of(3.0, 1.0, c, false);
    EXPECT_EQ(x, 3.0 * c - 1.0);
    EXPECT_EQ(_kepala_sumbu(polos, x, 1.0, c), (x + 1.0) / c);
    EXPECT_NEAR(_kepala_sumbu(polos, x, 1.0, c), 3.0, 1e-15);

    AtributProyek sumbu;
    sumbu.host._tonjolan_sepanjang_sumbu = Value(true);
    const double xs = x_soil_of(3.0, 1.0, c, sumbu_of(sumbu));
    EXPECT_EQ(xs, (3.0 - 1.0) * c);
    EXPECT_EQ(_kepala_sumbu(sumbu, xs, 1.0, c), xs / c + 1.0);

    // Outside 0 < cos < 1 the inverse never divides.
    for (double cb : {1.0, 0.0, -0.5}) EXPECT_EQ(_kepala_sumbu(polos, 2.0, 0.5, cb), 2.5);
    // The modification table of a battered pile is read at vertical depth.
    EXPECT_EQ(_depth_pymod(3.0, x, 1.0, c), 1.0 + x);
}

TEST(SlopeAngle, SignFollowsTheLoadDirection) {
    Project p = miring(5.0, 15.0, true);
    p.slope_in_direction_of_loading = false;
    EXPECT_EQ(theta_eff(p, true, std::nullopt), -20.0);
    EXPECT_TRUE(_arah_lereng_pycurves(p));
    EXPECT_TRUE(std::signbit(_sudut_lereng(miring(0, 0, true), std::nullopt)) == false);
    Project nol = miring(0, 0.0, true);
    nol.slope_in_direction_of_loading = false;
    EXPECT_TRUE(std::signbit(_sudut_lereng(nol)));
    Project q = miring(0, 25.0, true);
    EXPECT_EQ(_sudut_lereng(q, 10.0), 10.0);
}

TEST(LoadingRegime, OnlyLowerCaseCyclic) {
    struct Kasus {
        const char* teks;
        std::string_view hasil;
    };
    for (const Kasus& k : {Kasus{"cyclic", "cyclic"}, Kasus{"Cyclic", "static"}, Kasus{"CYCLIC", "static"},
                           Kasus{"static", "static"}, Kasus{"", "static"}, Kasus{" cyclic", "static"}}) {
        Project p;
        p.options.loading_type = k.teks;
        EXPECT_EQ(loading_of(p), k.hasil) << k.teks;
    }
}

TEST(TwoSidedSlope, LeftAngleInEffect) {
    Project p;
    p.ground_slope_angle = 10.0;
    p.ground_slope_angle_left = 20.0;
    EXPECT_EQ(sudut_lereng_kiri(p), std::nullopt);
    EXPECT_FALSE(_lereng_dua_sisi(p));
    p.slope_left_enabled = true;
    EXPECT_EQ(sudut_lereng_kiri(p), 20.0);
    EXPECT_TRUE(_lereng_dua_sisi(p));
    p.ground_slope_angle_left = 10.0 + 1e-10;
    EXPECT_FALSE(_lereng_dua_sisi(p));
    p.ground_slope_angle_left = 10.0 + 1e-8;
    EXPECT_TRUE(_lereng_dua_sisi(p));
    p.ground_slope_angle_left.reset();
    EXPECT_FALSE(_lereng_dua_sisi(p));
}

}  // namespace
}  // namespace kelvara::core::model
