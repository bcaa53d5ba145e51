#include "core/units/units.h"

#include <gtest/gtest.h>

#include "core/base/errors.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace kelvara::core::units {
namespace {

TEST(Units, SuffixLookupWithFallbacks) {
    struct Case {
        std::string_view system, quantity, expected;
    };
    const Case cases[] = {
        {"SI", "depth", "m"},
        {"US", "depth", "ft"},
        {"XX", "depth", "m"},
        {"US", "nope", ""},
        {"", "force", "kN"},
        {"US", "label", "US · lbs, in, ft, psi"},
        {"US", "moment_k", "in·kips"},
        {"SI", "inertia", "m⁴"},
        {"us", "depth", "m"},
    };
    for (const auto& c : cases) EXPECT_EQ(u(c.system, c.quantity), c.expected) << c.system << "/" << c.quantity;
}

TEST(Units, TablesHaveAllQuantitiesInOrder) {
    ASSERT_EQ(quantity_keys().size(), 23u);
    EXPECT_EQ(quantity_keys().front(), "length");
    EXPECT_EQ(quantity_keys().back(), "curvature");
    ASSERT_EQ(UNITS().size(), 2u);
    EXPECT_EQ(UNITS()[0].key, "SI");
    EXPECT_EQ(UNITS()[1].key, "US");
    ASSERT_EQ(SI_TO_US().size(), 23u);
}

TEST(Units, DisplayFactors) {
    EXPECT_EQ(unit_display_factor("US", "depth"), 0.08333333333333333);
    EXPECT_EQ(unit_display_factor("SI", "depth"), 1.0);
    EXPECT_EQ(unit_display_factor("us", "depth"), 1.0);
    EXPECT_EQ(unit_display_factor("US", "force"), 1.0);
    EXPECT_EQ(unit_display_factor("US", "force_k"), 0.001);
}

TEST(Units, DisplayConversionKeepsKinds) {
    EXPECT_EQ(to_display("US", "depth", Value(120)), Value(10.0));
    EXPECT_EQ(from_display("US", "depth", Value(10)), Value(120.0));
    EXPECT_EQ(to_display("US", "cohesion", Value(1)), Value(144.0));
    EXPECT_EQ(to_display("US", "force_k", Value(1500)), Value(1.5));
    EXPECT_EQ(from_display("US", "force_k", Value(2)), Value(2000.0));
    EXPECT_EQ(from_display("US", "unit_weight_soil", Value(18)), Value(0.010416666666666666));
    // A factor of one returns the integer itself.
    EXPECT_EQ(to_display("SI", "depth", Value(5)), Value(5));
    EXPECT_EQ(to_display("US", "force", Value(5)), Value(5));
    for (const Value& v : {Value(), Value("abc"), Value(true)}) {
        EXPECT_EQ(to_display("US", "depth", v), v);
        EXPECT_EQ(from_display("US", "depth", v), v);
    }
}

TEST(Units, WaterLabelAndMovementFactor) {
    EXPECT_EQ(gamma_w("US"), 0.0361);
    EXPECT_EQ(gamma_w("XX"), 9.81);
    EXPECT_EQ(units_label("US"), "US · lbs, in, ft, psi");
    EXPECT_EQ(units_label(""), "SI · kN, m, kPa");
    EXPECT_EQ(movement_conversion_factor(Value("SI")), 0.001);
    EXPECT_EQ(movement_conversion_factor(Value()), 0.001);
    EXPECT_EQ(movement_conversion_factor(Value("")), 0.001);
    EXPECT_EQ(movement_conversion_factor(Value(false)), 0.001);
    // Any empty value counts as absent, not only None and the empty text.
    EXPECT_EQ(movement_conversion_factor(Value(0)), 0.001);
    EXPECT_EQ(movement_conversion_factor(Value(List{})), 0.001);
    EXPECT_EQ(movement_conversion_factor(Value(true)), 1.0);
    EXPECT_EQ(movement_conversion_factor(Value("US")), 1.0);
    EXPECT_EQ(movement_conversion_factor(Value("XX")), 1.0);
}

// The factor doubles are normative: each must be exactly this value.
TEST(Units, ConversionFactorsAreExact) {
    struct Case {
        const char* quantity;
        double factor;
    };
    const Case cases[] = {
        {"length", 39.37007874015748},        {"depth", 39.37007874015748},
        {"cohesion", 0.14503773773020923},    {"unit_weight_soil", 0.003683958538347314},
        {"force_k", 224.8089430997105},       {"moment_k", 8850.745791327185},
        {"ei_k", 348454.5587136687},          {"stress_k", 0.14503773773020923},
        {"length_small", 0.03937007874015748}, {"force", 224.8089430997105},
        {"moment", 8850.745791327185},        {"stress", 0.14503773773020923},
        {"stress_big", 0.14503773773020923},  {"unit_weight", 0.003683958538347314},
        {"ei", 348454.5587136687},            {"area", 1550.0031000062002},
        {"area_small", 0.0015500031000062},   {"area_sec", 0.0015500031000062},
        {"inertia", 2402509.6100288304},      {"inertia_sec", 2.40250961002883e-06},
        {"stiffness", 5.710147154732646},     {"p", 5.710147154732646},
        {"curvature", 0.0254},
    };
    for (const auto& c : cases) {
        auto f = si_to_us(c.quantity);
        ASSERT_TRUE(f) << c.quantity;
        EXPECT_EQ(*f, c.factor) << c.quantity;
    }
    EXPECT_FALSE(si_to_us("deg"));
    EXPECT_TRUE(no_convert("") && no_convert("°") && no_convert("%"));
    EXPECT_FALSE(no_convert("length"));
}

TEST(Units, SnapToShortDecimal) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double in, out;
    };
    const Case cases[] = {
        {0.9999999999999999, 1.0},
        {-0.9999999999999999, -1.0},
        {0.30000000000000004, 0.3},
        {1.0 / 3.0, 0.3333333333333333},
        {39.37007874015748, 39.37007874015748},
        {25.4 * (0.001 / 0.0254), 1.0},
        {inf, inf},
        {-inf, -inf},
    };
    for (const auto& c : cases) EXPECT_EQ(snap_ulp(c.in), c.out) << c.in;
    EXPECT_TRUE(std::signbit(snap_ulp(-0.0)));
    EXPECT_TRUE(std::isnan(snap_ulp(std::nan(""))));
    EXPECT_EQ(snap_ulp(std::numeric_limits<double>::max()), std::numeric_limits<double>::max());
}

TEST(Units, SnapSwitchOff) {
    {
        settings::ScopedOverride off(ROUND_CONVERSION, false);
        EXPECT_EQ(snap_ulp(25.4 * LEN_S), 0.9999999999999999);
    }
    EXPECT_EQ(snap_ulp(25.4 * LEN_S), 1.0);
}

TEST(Units, SnapComesBackAfterATestBodyThrows) {
    try {
        settings::ScopedOverride off(ROUND_CONVERSION, false);
        throw std::runtime_error("a failing check");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(snap_ulp(25.4 * LEN_S), 1.0);
}

TEST(Units, SnapSwitchIsSetBeforeTheFirstConversion) {
    settings::ScopedThaw thaw;
    ROUND_CONVERSION.set(false);
    EXPECT_EQ(snap_ulp(25.4 * LEN_S), 0.9999999999999999);
    EXPECT_THROW(ROUND_CONVERSION.set(true), RuntimeError);
}

}  // namespace
}  // namespace kelvara::core::units
