/*
 * Pins the default strain, stiffness and strength conversion rules to exact numbers, mostly
 * through tables of inputs and expected results. Many rows sit on a band limit or one
 * floating-point step beside it, because the results jump there and a changed conversion or
 * comparison would move the jump. The sand rule also depends on a process-wide choice between two
 * generations of rules. That choice has to be made before the rules are first used, so the tests
 * that touch it open a scope of their own and call the switch in a set order.
 */
#include "core/soil_physics/defaults.h"

#include <gtest/gtest.h>

#include "core/base/errors.h"

#include <cmath>

namespace kelvara::core::soil_physics {
namespace {

// The literals lie one part in a thousand million below 1,000, 2,000 and 4,000 psf. This small
// allowance keeps a strength meant to be on a limit in the upper band when unit conversion rounds
// it down a little.
TEST(DefaultSoilParameters, BandLimitsAreTheLiterals) {
    EXPECT_EQ(CU_PSF_LIMITS[0] * ULP_BELOW_FACTOR, 999.999999);
    EXPECT_EQ(CU_PSF_LIMITS[1] * ULP_BELOW_FACTOR, 1999.999998);
    EXPECT_EQ(CU_PSF_LIMITS[2] * ULP_BELOW_FACTOR, 3999.999996);
}

// US strengths are in psi and are multiplied by 144, so 10 becomes 1440 psf. The test for "US" is
// exact, so "us" takes the SI factor.
TEST(DefaultSoilParameters, CuPsf) {
    EXPECT_EQ(detail::cu_psf(10.0, "US"), 1440.0);
    EXPECT_EQ(detail::cu_psf(10.0, "SI"), 10.0 * 20.8854);
    EXPECT_EQ(detail::cu_psf(10.0, "us"), 10.0 * 20.8854);
}

// The strain falls as strength rises: 0.011 below the first limit, then 0.007, 0.005 and 0.004.
// Zero and negative strengths do not take the lowest band's 0.011 but 0.007.
TEST(DefaultSoilParameters, Eps50StiffClay) {
    struct Row {
        double cu;
        const char* units;
        double want;
    };
    const Row rows[] = {
        {0.0, "US", 0.007},
        {-3.0, "SI", 0.007},
        {1000.0 / 144.0, "US", 0.007},
        {6.9444444375000005, "US", 0.007},  // 999.9999990000001 psf
        {6.9444444375, "US", 0.011},        // 999.9999989999999 psf
        {999.9989 / 144.0, "US", 0.011},
        {2000.0 / 144.0, "US", 0.005},
        {4000.0 / 144.0, "US", 0.004},
        {1000.0, "US", 0.004},
        {47.88, "SI", 0.011},                  // 999.9945 psf
        {47.880263063859736, "SI", 0.007},     // exactly 999.999999 psf
        {47.88026306385973, "SI", 0.011},      // one step below
        {100.0, "SI", 0.005},
        {200.0, "SI", 0.004},
        {47.880263063859736, "X", 0.007},  // anything but "US" is SI
    };
    for (const auto& r : rows) {
        // std::to_string prints six decimals, so neighbouring inputs such as 47.880263063859736
        // and 47.88026306385973 look the same in a failure message; the expected value tells them
        // apart.
        SCOPED_TRACE(std::to_string(r.cu) + r.units);
        EXPECT_EQ(default_eps50_clay(r.cu, r.units), r.want);
    }
}

// The bands change at 499.5 and 999.5 psf, and the limit itself belongs to the upper band: 499.5 /
// 144 gives 0.01, the next smaller double 0.02. In this rule a zero or negative strength does take
// the lowest band's value.
TEST(DefaultSoilParameters, Eps50SoftClay) {
    struct Row {
        double cu;
        const char* units;
        double want;
    };
    const Row rows[] = {
        {0.0, "US", 0.02},
        {-1.0, "SI", 0.02},
        {499.5 / 144.0, "US", 0.01},
        {std::nextafter(499.5 / 144.0, 0.0), "US", 0.02},
        {999.5 / 144.0, "US", 0.005},
        {23.9162285615789, "SI", 0.01},  // exactly 499.5 psf
        {25.0, "SI", 0.01},
        {25.0, "US", 0.005},
        {47.8, "SI", 0.01},
        {47.9, "SI", 0.005},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.cu) + r.units);
        EXPECT_EQ(default_eps50_soft_clay(r.cu, r.units), r.want);
    }
}

// Static values step through 250, 500, 1000 and 2000, and the cyclic rows are 0.4 of them, as 2000
// gives 800. SI results are the same steps times 271.447. Zero and negative strengths take the
// lowest step.
TEST(DefaultSoilParameters, KStiffClay) {
    struct Row {
        double cu;
        const char* units;
        const char* loading;
        double want;
    };
    const Row rows[] = {
        {0.0, "US", "static", 250.0},
        {-5.0, "US", "cyclic", 100.0},
        {1000.0 / 144.0, "US", "static", 500.0},
        {1000.0 / 144.0, "US", "cyclic", 200.0},
        {2000.0 / 144.0, "US", "static", 1000.0},
        {30.0, "US", "static", 2000.0},
        {30.0, "US", "cyclic", 800.0},
        {30.0, "US", "CYCLIC", 2000.0},  // only the exact text selects cyclic
        {30.0, "US", "", 2000.0},
        {47.88, "SI", "static", 250.0 * 271.447},
        {47.880263063859736, "SI", "static", 500.0 * 271.447},
        {50.0, "SI", "cyclic", 200.0 * 271.447},
        {200.0, "SI", "static", 2000.0 * 271.447},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.cu) + r.units + r.loading);
        EXPECT_EQ(default_k_clay(r.cu, r.units, r.loading), r.want);
    }
}

TEST(DefaultSoilParameters, KSand) {
    struct Row {
        double phi;
        const char* units;
        double gamma;
        double want;
    };
    // A unit weight has to exceed this slightly raised threshold to count as above it. At 36
    // degrees both 0.045 and t_us give 96.57, and the next double after t_us gives 163.99.
    const double t_us = 0.045 * 1.000000000001;
    // Below 27.6423 degrees the value runs in proportion down to zero: 20 degrees gives 10.2068 ×
    // 20 / 27.6423 = 7.3849. A negative angle gives 0.
    const Row rows[] = {
        {35.0, "US", 0.06, 142.527},
        {35.0, "US", 0.03, 85.61621999999988},
        {50.0, "US", 0.06, 394.71299999999997},
        {50.0, "US", 0.03, 228.76571999999987},
        {27.6423, "US", 0.06, 10.2068},
        {27.6423, "US", 0.03, 10.2068},
        {20.0, "US", 0.06, 7.38491370110302},
        {-3.0, "US", 0.06, 0.0},
        {30.0, "US", 0.06, 47.693999999999974},
        {34.0, "US", 0.06, 121.89319999999996},
        {36.0, "US", 0.045, 96.5743500000001},  // at the threshold: below
        {36.0, "US", t_us, 96.5743500000001},
        {36.0, "US", std::nextafter(t_us, 1.0), 163.99440000000004},
        {30.0, "SI", 9.0, 9377.12847159004},
        {36.0, "SI", 12.225, 26214.817584450026},
        {34.0, "SI", 0.0, 20369.070715949976},
        {0.0, "SI", 9.0, 0.0},
        // Squares where the library power function and x*x differ in the
        // last bit: the rule takes the power function.
        {43.12953780934437, "US", 12.225, 341.2047042747003},
        {38.0873262098467, "SI", 0.045, 32875.39132757117},
        {31.89127763657597, "US", 0.06, 81.11454870915917},
        {31.89127763657597, "SI", 9.0, 14531.921837005588},
        {39.25824071475048, "US", 0.03, 136.13102809404495},
        {39.25824071475048, "SI", 20.0, 65072.14224855567},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.phi) + r.units + std::to_string(r.gamma));
        EXPECT_EQ(default_k_sand(r.phi, r.units, r.gamma), r.want);
    }
}

// The generation switch is process-wide and one-way: the test runs as a
// fresh process would, and the scope puts the 2026 rules back for the
// other tests.
TEST(KSand2022, ThresholdItselfCountsAsAbove) {
    settings::ScopedThaw fresh;
    // Has to come before py_2026() or a computation in this scope; the next test shows the switch
    // refused after such a use.
    use_py_2022();
    EXPECT_FALSE(py_2026());
    EXPECT_EQ(default_k_sand(36.0, "US", 0.045), 163.99440000000004);
    // One step below 0.045 gives the lower value, so the threshold under these rules is 0.045
    // itself, without the small allowance of the 2026 rules.
    EXPECT_EQ(default_k_sand(36.0, "US", std::nextafter(0.045, 0.0)), 96.5743500000001);
    EXPECT_EQ(default_k_sand(36.0, "SI", 12.225), 44515.787896800015);
    // A second call changes nothing and, the switch being where it was
    // asked to be, is no fault even after the computations above.
    EXPECT_NO_THROW(use_py_2022());
    EXPECT_FALSE(py_2026());
}

TEST(KSand2022, SwitchAfterAComputationIsRefused) {
    settings::ScopedThaw fresh;
    // Merely asking which generation is active already fixes it: no k value is computed before the
    // switch below is refused.
    EXPECT_TRUE(py_2026());
    EXPECT_THROW(use_py_2022(), RuntimeError);
    // The refused call must leave the earlier rules in force.
    EXPECT_TRUE(py_2026());
}

// The result depends on strength, angle, unit weight and loading in steps, not smoothly: 32 and 36
// degrees both give 590, while 36.5 gives 725. SI results are the US steps times 271.447, for
// example 420 × 271.447 = 114007.74.
TEST(DefaultSoilParameters, KSilt) {
    struct Row {
        double cu, phi;
        const char* units;
        double gamma;
        const char* loading;
        double want;
    };
    const Row rows[] = {
        {1000.0 / 144.0, 32.0, "US", 0.05, "static", 590.0},
        {10.0, 32.0, "US", 0.04, "cyclic", 260.0},
        {10.0, 32.0, "US", 0.04513888888888889, "static", 590.0},
        {10.0, 30.0, "US", 0.04, "static", 520.0},
        {10.0, 36.0, "US", 0.05, "static", 590.0},
        {10.0, 36.5, "US", 0.05, "static", 725.0},
        {8000.0 / 144.0, 50.0, "US", 0.1, "static", 2225.0},
        {1.0e6, 20.0, "US", 0.1, "cyclic", 825.0},
        {100.0, 25.0, "SI", 12.0, "cyclic", 114007.74},
        {47.88, 31.0, "SI", 12.225, "static", 92291.98},
        {0.0, 30.0, "SI", 9.0, "static", 73290.69},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.cu) + r.units + r.loading);
        EXPECT_EQ(default_k_silt(r.cu, r.phi, r.units, r.gamma, r.loading), r.want);
    }
    // Leaving out the loading argument must mean static.
    EXPECT_EQ(default_k_silt(10.0, 32.0, "US", 0.05), 590.0);
}

// Near a band limit the three psf conversions of an SI strength disagree;
// each rule must keep its own.
TEST(DefaultSoilParameters, SiConversionsStayApart) {
    // Both stiff clay rules divide, get 999.99994 psf and stay under 999.999999, in their lowest
    // band. The silt value expected here is 525 × 271.447.
    const double cu = 47.88026;  // 999.99994 psf by division, 1000.00002 by 20.8854342
    EXPECT_EQ(default_eps50_clay(cu, "SI"), 0.011);
    EXPECT_EQ(default_k_clay(cu, "SI", "static"), 250.0 * 271.447);
    EXPECT_EQ(default_k_silt(cu, 20.0, "SI", 20.0), 142509.675);
    const double at_limit = 47.880263063859736;  // exactly 999.999999 psf by division
    EXPECT_EQ(default_eps50_clay(at_limit, "SI"), 0.007);
    // cu_psf multiplies by 20.8854 and gets about 999.9985 psf for the same strength. Using it in
    // the strain rule would drop this input to the lower band and turn 0.007 into 0.011.
    EXPECT_LT(detail::cu_psf(at_limit, "SI"), 999.999999);
}

}  // namespace
}  // namespace kelvara::core::soil_physics
