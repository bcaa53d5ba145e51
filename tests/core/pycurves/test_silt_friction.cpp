/*
 * Pins the wedge and flow resistances of the silt friction law to hand-checkable numbers. The
 * coefficients are checked first, because the later tests rest on them: both resistances are a
 * coefficient sum times the overburden, and silt_puphi answers the smaller. The uphill wedge
 * starts from the same level-ground figure and grows with the slope until it sets no limit.
 */
#include "core/pycurves/silt_friction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/base/numtext.h"

namespace kelvara::core::pycurves {
namespace {

constexpr double kSiltFrictionInf = std::numeric_limits<double>::infinity();

double rnd(double v, int n) { return round_half_even(v, n); }

TEST(SiltC123, CoefficientsToSixPlaces) {
    struct Case {
        double phi, C1, C2, C3;
    };
    // At φ = 30, C2 is tan² 60 − tan² 30 = 3 − 1/3 = 2.666667, which gives a quick check by hand.
    const Case cases[] = {{30.0, 1.911705, 2.666667, 28.745128},
                          {40.0, 4.623957, 4.381467, 104.148150},
                          {10.0, 0.235405, 0.716188, 2.303147}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phi);
        const SiltC123 k = silt_C123(c.phi);
        EXPECT_EQ(rnd(k.C1, 6), c.C1);
        EXPECT_EQ(rnd(k.C2, 6), c.C2);
        EXPECT_EQ(rnd(k.C3, 6), c.C3);
    }
}

TEST(SiltC123, NoFrictionGivesZeroUpToRounding) {
    const SiltC123 k = silt_C123(0.0);
    EXPECT_EQ(k.C1, 0.0);
    EXPECT_LT(std::fabs(k.C2), 1e-15);
    EXPECT_LT(std::fabs(k.C3), 1e-15);
}

TEST(SiltPuphi, LevelGroundWedgeAndFlow) {
    // σ'v = 30 kPa at the actual depth; the equivalent depth enters Pst only.
    const auto [Pst, Psd] = detail::silt_pst_psd(1.0, 2.0, 3.0, 10.0, 30.0);
    EXPECT_EQ(rnd(Pst, 4), 194.7023);
    EXPECT_EQ(rnd(Psd, 4), 862.3538);
    EXPECT_EQ(detail::silt_puphi(1.0, 2.0, 3.0, 10.0, 30.0), Pst);

    const auto [Pst_x, Psd_x] = detail::silt_pst_psd(1.0, 5.0, 3.0, 10.0, 30.0);
    EXPECT_GT(Pst_x, Pst);
    EXPECT_EQ(Psd_x, Psd);
    const auto [Pst_a, Psd_a] = detail::silt_pst_psd(1.0, 2.0, 4.0, 10.0, 30.0);
    EXPECT_GT(Pst_a, Pst);
    EXPECT_GT(Psd_a, Psd);
    // Deep enough, the flow around the pile governs.
    const auto [Pst_d, Psd_d] = detail::silt_pst_psd(1.0, 40.0, 3.0, 10.0, 30.0);
    EXPECT_LT(Psd_d, Pst_d);
    EXPECT_EQ(detail::silt_puphi(1.0, 40.0, 3.0, 10.0, 30.0), Psd_d);
}

TEST(SiltPuphi, DegenerateDepthsAndAngles) {
    for (double phi : {0.0, -5.0}) {
        EXPECT_EQ(detail::silt_puphi(1.0, 2.0, 3.0, 10.0, phi), 0.0);
        EXPECT_EQ(detail::silt_pst_psd(1.0, 2.0, 3.0, 10.0, phi), std::make_pair(0.0, 0.0));
    }
    const SiltC123 k = silt_C123(30.0);
    // The expected value repeats the full product so that the comparison can be exact; at zero
    // equivalent depth only the C2 term is left, about 80.
    EXPECT_EQ(detail::silt_pst_psd(1.0, 0.0, 3.0, 10.0, 30.0).first, 30.0 * ((k.C1 * 0.0) + (k.C2 * 1.0)));
    EXPECT_EQ(detail::silt_pst_psd(1.0, 2.0, 0.0, 10.0, 30.0), std::make_pair(0.0, 0.0));
    EXPECT_EQ(detail::silt_puphi(1.0, 2.0, 3.0, 0.0, 30.0), 0.0);
}

TEST(SiltSlopeUp, UphillWedge) {
    struct Case {
        double theta;
        int places;
        double want;
    };
    // The 20 degree row is rounded to three places, which keeps seven significant digits like the
    // others.
    const Case cases[] = {{0.0, 4, 194.7023}, {10.0, 4, 315.9235}, {-10.0, 4, 315.9235}, {20.0, 3, 1220.477}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.theta);
        EXPECT_EQ(rnd(detail::silt_slope_up(1.0, 2.0, 30.0, 30.0, c.theta), c.places), c.want);
    }
    EXPECT_EQ(detail::silt_slope_up(1.0, 2.0, 30.0, 30.0, 10.0), detail::silt_slope_up(1.0, 2.0, 30.0, 30.0, -10.0));
    // tan β·tan θ reaches 1: the wedge sets no limit.
    EXPECT_EQ(detail::silt_slope_up(1.0, 2.0, 30.0, 30.0, 30.0), kSiltFrictionInf);
    EXPECT_EQ(detail::silt_slope_up(1.0, 2.0, 30.0, 30.0, 40.0), kSiltFrictionInf);
}

}  // namespace
}  // namespace kelvara::core::pycurves
