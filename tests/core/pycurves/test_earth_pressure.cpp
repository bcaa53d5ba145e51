/*
 * Checks the degree conversion, the Rankine earth pressure coefficients and a cosine whose results
 * must be reproducible to the last bit. Stored doubles fix the results for chosen angles, and an
 * MPFR cosine rounded to 53 bits serves as an independent reference for random and very large
 * ones. Arguments that are not finite must raise errors with exact types and texts.
 */
#include "core/pycurves/earth_pressure.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "core/base/errors.h"

namespace kelvara::core::pycurves {
namespace {

TEST(EarthPressure, RadIsOneProductWithTheNearestPiOver180) {
    EXPECT_EQ(RAD_PER_DEG, 0.017453292519943295);
    EXPECT_EQ(to_rad(1.0), 0.017453292519943295);
    EXPECT_EQ(to_rad(45.0), 0.7853981633974483);
    // One multiplication means one rounding; multiplying by pi and then dividing by 180 would
    // round twice and could end on a neighbouring double.
    EXPECT_EQ(to_rad(-30.0), -30.0 * 0.017453292519943295);
}

TEST(EarthPressure, RankineCoefficientsToTheBit) {
    struct Case {
        double phi, ka, kp;
    };
    // tan of the double nearest 45 degrees is 0.9999999999999999, so phi = 0
    // gives 0.9999999999999998 both ways, not 1.
    const Case cases[] = {
        {0.0, 0.9999999999999998, 0.9999999999999998},   {20.0, 0.49029059656570206, 2.0396067291614743},
        {28.5, 0.3539506069398411, 2.8252529601396175},   {30.0, 0.3333333333333333, 2.9999999999999982},
        {35.0, 0.2709900541201443, 3.690172332142666},    {41.3, 0.20481806651236703, 4.8823817987736975},
        {45.0, 0.1715728752538099, 5.82842712474619},
        // The library pow rounds these squares differently from t*t, so an
        // exponent folded into a product would show here.
        {30.503, 0.32662637288730795, 3.0616021332270607},
        {27.097, 0.3740998575052684, 2.673083081796997},
    };
    for (const Case& c : cases) {
        // The coefficients are the squared tangents of 45° - phi/2 and 45° + phi/2, so for 30°
        // they are near 1/3 and 3. Their last digits carry the rounding of each step, and
        // regrouping the arithmetic can change them.
        EXPECT_EQ(detail::Ka_rankine(c.phi), c.ka) << c.phi;
        EXPECT_EQ(detail::Kp_rankine(c.phi), c.kp) << c.phi;
    }
}

double mpfr_cos_nearest(double x) {
    mpfr_t m;
    // 53 bits is the precision of a double, so storing x is exact and the cosine is rounded once,
    // to nearest. More bits would add a second rounding when converting back.
    mpfr_init2(m, 53);
    mpfr_set_d(m, x, MPFR_RNDN);
    mpfr_cos(m, m, MPFR_RNDN);
    const double r = mpfr_get_d(m, MPFR_RNDN);
    mpfr_clear(m);
    return r;
}

TEST(ExactCos, MatchesTheFortyDigitSeriesRule) {
    struct Case {
        double x, expect;
    };
    // Hexadecimal literals state each double exactly, so no decimal conversion lies between the
    // table and the compared value.
    const Case cases[] = {
        {0x0.0p+0, 0x1.0p+0},  // first term zero: the loop stops at once
        {-0x0.0p+0, 0x1.0p+0},
        {0x1.921fb54442d18p-1, 0x1.6a09e667f3bcdp-1},  // pi/4 -> 0.7071067811865476
        {0x1.56e1fc2f8f359p-997, 0x1.0p+0},
        {0x0.0000000000001p-1022, 0x1.0p+0},
        {0x1.5798ee2308c3ap-27, 0x1.0p+0},
        {0x1.921fb54442d18p+1, -0x1.0p+0},
        {-0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54},
        {0x1.8p+1, -0x1.fae04be85e5d2p-1},
        {0x1.921fb54442d18p+2, 0x1.0p+0},
        {0x1.9p+5, 0x1.ee1006fc3fcfap-1},
        // Where the platform cosine is one unit off the nearest double.
        {0x1.176510160bb4ep+2, -0x1.5c1761b2751e9p-2},
        {0x1.3d06a03df44p+0, 0x1.4e2859e8292c9p-2},
        {-0x1.1fa20276ebfcbp+2, -0x1.bb2ffb9c5e90bp-3},
        {0x1.70e73795d0c14p+2, 0x1.bc8f1fae73a61p-1},
        {0x1.82eec5359a36p-1, 0x1.749e994a7e3cfp-1},
        {-0x1.8c3b4c769de1p-2, 0x1.da255a79a071dp-1},
        {-0x1.62d06d0c4ed7p-2, 0x1.e192173307263p-1},
        // Large arguments: the 40-digit series loses its accuracy there and
        // the rule picks whichever neighbour its sum lies nearest.
        {0x1.9p+6, 0x1.b981dbf665fdep-1},
        {0x1.edd2f1a9fbe77p+6, -0x1.307e5980a1557p-1},
        {0x1.5ep+9, -0x1.ad9f150b2e096p-1},
        {-0x1.389p+11, 0x1.f4fd8f4fc8e35p-1},
        {0x1.3878p+13, -0x1.8b116ef7bfe0dp-1},
    };
    // hexfloat prints a failing argument bit for bit, so it can be copied back into the table.
    for (const Case& c : cases) EXPECT_EQ(detail::exact_cos(c.x), c.expect) << std::hexfloat << c.x;
}

TEST(ExactCos, IsTheCorrectlyRoundedCosineOnOrdinaryAngles) {
    // The fixed seed makes each run of a given build draw the same angles, so a failure can be
    // repeated.
    std::mt19937_64 rng(20260);
    std::uniform_real_distribution<double> dist(-7.0, 7.0);
    for (int i = 0; i < 3000; ++i) {
        const double x = dist(rng);
        const double got = detail::exact_cos(x);
        ASSERT_EQ(got, mpfr_cos_nearest(x)) << std::hexfloat << x;
        // The right side is the gap from the platform cosine to the next double above it, so the
        // two cosines may differ by about one unit in the last place.
        ASSERT_LE(std::fabs(got - std::cos(x)), std::fabs(std::nextafter(std::cos(x), 2.0) - std::cos(x)));
    }
}

TEST(ExactCos, HugeArgumentsAreRoundedDirectlyInsteadOfSummingForever) {
    // The sampled magnitudes start at 1e5, beyond the largest table argument of 9999. Here the
    // result must equal the correctly rounded cosine, whereas the table accepts what the series
    // rule yields.
    for (double x : {1.0e5, -3.0e7, 1.0e300, std::numeric_limits<double>::max()})
        EXPECT_EQ(detail::exact_cos(x), mpfr_cos_nearest(x)) << x;
}

TEST(ExactCos, NonFiniteArgumentsFail) {
    const double inf = std::numeric_limits<double>::infinity();
    // Infinities and NaN fail in different ways: the former raise ValueError with the sign in the
    // text, the latter ArithmeticError with a fixed text.
    for (double x : {inf, -inf}) {
        try {
            detail::exact_cos(x);
            FAIL() << "no error for " << x;
        } catch (const ValueError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("an angle that is not finite (") + (x > 0 ? "inf" : "-inf") +
                                                 ") has no sine, cosine or tangent");
        }
    }
    try {
        detail::exact_cos(std::numeric_limits<double>::quiet_NaN());
        FAIL() << "no error for NaN";
    } catch (const ArithmeticError& e) {
        // A handler that takes a reference also accepts derived types, so the kind is checked by
        // name as well.
        EXPECT_STREQ(e.kind_name(), "ArithmeticError");
        EXPECT_STREQ(e.what(), "[<class 'decimal.InvalidOperation'>]");
    }
}

}  // namespace
}  // namespace kelvara::core::pycurves
