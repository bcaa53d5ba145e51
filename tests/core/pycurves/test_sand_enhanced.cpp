/*
 * Checks how the enhanced sand options are read from a parameter map and how they shape a modulus
 * that depends on depth and width. enh_k0, enh_alpha and enh_mn turn loosely typed values into
 * numbers or defaults. The clamped ratios and exponents that enh_ratio returns account for the
 * expected results of epy_enhanced and yscale_enhanced.
 */
#include "core/pycurves/sand_enhanced.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "core/base/errors.h"

namespace kelvara::core::pycurves {
namespace {

TEST(SandEnhanced, OptionValuesFallBackToTheirDefaults) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* label;
        Value v;
        double k0;
    };
    // An option counts only if it converts to a number above zero; otherwise 0.4 is used. Text is
    // parsed, so "0.5" gives 0.5, and true converts to 1.0.
    const Case cases[] = {
        {"zero", Value(0), 0.4},
        {"zero real", Value(0.0), 0.4},
        {"negative", Value(-1.0), 0.4},
        {"empty text", Value(""), 0.4},
        {"not a number", Value("abc"), 0.4},
        {"list", Value(List{Value(0.5)}), 0.4},
        {"map", Value(Map{{"a", 1}}), 0.4},
        {"NaN", Value(nan), 0.4},
        {"NaN text", Value("nan"), 0.4},
        {"None", Value(), 0.4},
        {"false", Value(false), 0.4},
        {"numeric text", Value("0.5"), 0.5},
        {"true", Value(true), 1.0},
        {"real", Value(0.65), 0.65},
        {"integer", Value(2), 2.0},
        {"big integer", Value(BigInt{"123456789012345678901234567890"}), 1.2345678901234568e+29},
    };
    for (const Case& c : cases) EXPECT_EQ(enh_k0(Map{{"K0", c.v}}), c.k0) << c.label;
    EXPECT_EQ(enh_k0(Map{}), 0.4);
}

TEST(SandEnhanced, IntegerBeyondDoubleRangeFails) {
    // 10^400 is beyond the largest double, about 1.8e308. The conversion throws instead of falling
    // back to 0.4.
    const Map p{{"K0", Value(BigInt{"1" + std::string(400, '0')})}};
    EXPECT_THROW(enh_k0(p), OverflowError);
}

TEST(SandEnhanced, AlphaIsAbsentUnlessPositive) {
    EXPECT_EQ(enh_alpha(Map{{"alpha", 0}}), std::nullopt);
    EXPECT_EQ(enh_alpha(Map{{"alpha", -5.0}}), std::nullopt);
    EXPECT_EQ(enh_alpha(Map{}), std::nullopt);
    EXPECT_EQ(enh_alpha(Map{{"alpha", 30}}), 30.0);
}

TEST(SandEnhanced, ExponentDefaultsPerModel) {
    EXPECT_EQ(detail::enh_mn(Map{}, 0.33), std::make_pair(0.6, 0.33));
    EXPECT_EQ(detail::enh_mn(Map{}, 0.5), std::make_pair(0.6, 0.5));
    EXPECT_EQ(detail::enh_mn(Map{{"m", 0.8}, {"n", "0.4"}}, 0.5), std::make_pair(0.8, 0.4));
}

TEST(SandEnhanced, ModulusAndScaleFactor) {
    struct Case {
        const char* label;
        const char* units;
        double x, b, k;
        Map p;
        double n_default;
        double epy, scale;
    };
    // epy is k * x_ref * (x / x_ref)^m * (b / b_ref)^n, with references 2.5 and 0.61 in SI, 98 and
    // 24 in US. The scale is k * x / epy. "SI reese" doubles both ratios: 50000 * 2^0.93 =
    // 95263.8, and 100000 / 95263.8 = 1.0497. At or above ground epy is 0, so the scale is fixed
    // at 1 instead of dividing zero by zero.
    const Case cases[] = {
        {"SI reference point", "SI", 2.5, 0.61, 20000.0, {}, 0.33, 50000.0, 1.0},
        {"US reference point", "US", 98.0, 24.0, 90.0, {}, 0.33, 8820.0, 1.0},
        {"SI reese", "SI", 5.0, 1.22, 20000.0, {}, 0.33, 95263.79980439374, 1.0497166836230674},
        {"SI api", "SI", 5.0, 1.22, 20000.0, {}, 0.5, 107177.34625362932, 0.9330329915368074},
        {"lower-case si counts as SI", "si", 5.0, 1.22, 20000.0, {}, 0.33, 95263.79980439374,
         1.0497166836230674},
        {"US own exponents", "US", 240.0, 36.0, 60.0, {{"m", 0.8}, {"n", 0.4}}, 0.33, 14158.001777380414,
         1.0170926820341422},
        {"zero width floored", "SI", 5.0, 0.0, 20000.0, {}, 0.33, 9.782033733984981, 10222.823056986355},
        {"ground surface", "SI", 0.0, 1.0, 20000.0, {}, 0.33, 0.0, 1.0},
        {"above ground", "SI", -1.0, 1.0, 20000.0, {}, 0.33, 0.0, 1.0},
    };
    for (const Case& c : cases) {
        const PyGeom g{.b = c.b, .x_act = c.x, .x_eq = c.x, .sigma_v_eff = 0.0, .gamma_eff_avg = 10.0, .units = units::system_from(c.units)};
        EXPECT_EQ(epy_enhanced(g, c.k, c.p, c.n_default), c.epy) << c.label;
        EXPECT_EQ(yscale_enhanced(g, c.p, c.n_default), c.scale) << c.label;
    }
}

TEST(SandEnhanced, RatiosClampDepthAndWidth) {
    const PyGeom g{.b = -3.0, .x_act = -2.0, .x_eq = 0.0, .sigma_v_eff = 0.0, .gamma_eff_avg = 10.0};
    const detail::EnhRatio r = detail::enh_ratio(g, Map{}, 0.5);
    EXPECT_EQ(r.r_z, 0.0);
    // The width is floored at 1e-12 before the division, so a fractional power does not receive a
    // negative base.
    EXPECT_EQ(r.r_D, 1e-12 / 0.61);
    EXPECT_EQ(r.m, 0.6);
    EXPECT_EQ(r.n, 0.5);
}

}  // namespace
}  // namespace kelvara::core::pycurves
