/*
 * Checks how stored soil parameters and project fields become the numbers that the soil rules
 * compare. A parameter can be absent, blank, text or a container, and three readers treat an
 * unreadable one differently: material_value falls back to its default, key_number returns no
 * value and float_blank_zero_or throws. The sand predicates are then checked on whole materials,
 * where one parameter can decide whether another is read. The last tests cover the increment
 * count, the batter cosine, the signed slope and the printed tip depth.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/model_check/soil_check_test_util.h"

namespace kelvara::core::model_check {
namespace {

using model_check::testkit::ground;

// How the soil rules read one stored parameter, all readers side by side.
// material_read: material_value with default 7.5; numeric_value: the sand tests' number (nullopt
// when it does not convert); rock_modulus: the massive-rock moduli, which let a
// conversion error through (nullopt: raises).
struct ReaderRow {
    const char* label;
    std::optional<Value> stored;  // nullopt: key absent
    double material_read;
    std::optional<double> numeric_value;
    std::optional<double> rock_modulus;
};

TEST(SoilReaders, OneTableForEveryStoredForm) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The default of 7.5 differs from every stored number in the table, so a fallback cannot be
    // mistaken for a reading. Blank, false, zero and empty text all read as 0 through the three
    // readers.
    const std::vector<ReaderRow> cases = {
        {"absent", std::nullopt, 7.5, 0.0, 0.0},
        {"None", Value(), 0.0, 0.0, 0.0},
        {"false", Value(false), 0.0, 0.0, 0.0},
        {"true", Value(true), 1.0, 1.0, 1.0},
        {"zero", Value(0), 0.0, 0.0, 0.0},
        {"empty text", Value(""), 0.0, 0.0, 0.0},
        {"int", Value(12), 12.0, 12.0, 12.0},
        {"real", Value(2.5), 2.5, 2.5, 2.5},
        {"numeric text", Value("2.5"), 2.5, 2.5, 2.5},
        {"text", Value("abc"), 7.5, std::nullopt, std::nullopt},
        {"list", Value(List{Value(1)}), 7.5, std::nullopt, std::nullopt},
        {"nan text", Value("nan"), nan, nan, nan},
        {"negative", Value(-3), -3.0, -3.0, -3.0},
    };
    for (const auto& b : cases) {
        SCOPED_TRACE(b.label);
        SoilMaterial m = ground("soft_clay");
        // Leaving the key out is not the same as storing Value(): the first brings in the default,
        // the second reads as 0.
        if (b.stored) m.params.set("x", *b.stored);
        const double n = model_check::detail::material_value(m, "x", 7.5);
        const auto a = key_number(m.params, "x");
        // NaN is unequal to itself, so EXPECT_EQ would fail even on a correct result.
        if (std::isnan(b.material_read)) {
            EXPECT_TRUE(std::isnan(n));
        } else {
            EXPECT_EQ(n, b.material_read);
        }
        // ASSERT, because both optionals are dereferenced further down.
        ASSERT_EQ(a.has_value(), b.numeric_value.has_value());
        if (b.rock_modulus) {
            const double r = float_blank_zero_or(m.params, "x", 0.0);
            EXPECT_TRUE(r == *b.rock_modulus || (std::isnan(r) && std::isnan(*b.rock_modulus)));
        } else {
            EXPECT_THROW(float_blank_zero_or(m.params, "x", 0.0), Error);
        }
        if (!a) continue;
        if (std::isnan(*b.numeric_value)) {
            EXPECT_TRUE(std::isnan(*a));
        } else {
            EXPECT_EQ(*a, *b.numeric_value);
        }
    }
}

TEST(SoilReaders, IntegerBeyondDoubleRangeOverflowsAsAPlainConversion) {
    SoilMaterial m = ground("soft_clay");
    // 1 followed by 400 zeros is beyond the largest double, about 1.8e308. Unlike unreadable text,
    // which yields the default, this conversion throws.
    m.params.set("x", Value(BigInt{"1" + std::string(400, '0')}));
    EXPECT_THROW(model_check::detail::material_value(m, "x"), OverflowError);
}

TEST(SoilReaders, SandTests) {
    struct Scenario {
        const char* label;
        std::string model;
        Map params;
        bool vacant, alpha, small_si;
    };
    // A G0 of 0 counts as missing unless e and Cu are both given and nonzero; absent and negative
    // count too. Unreadable e makes even a G0 of 5000 missing, while unreadable Cu does so only
    // when e is not 0, because Cu is not read otherwise. No row is both missing and too small: -5
    // is only missing. The small limit excludes 1000 itself.
    const std::vector<Scenario> cases = {
        {"G0 missing", "small_strain_sand", {}, true, false, false},
        {"G0 0, e and Cu given", "small_strain_sand", {{"G0", 0}, {"e", 0.7}, {"Cu", 2}}, false, false, false},
        {"G0 0, e 0", "small_strain_sand", {{"G0", 0}, {"e", 0}, {"Cu", 2}}, true, false, false},
        {"G0 negative", "small_strain_sand", {{"G0", -5}}, true, false, false},
        {"G0 90", "small_strain_sand", {{"G0", 90}}, false, false, true},
        {"G0 1000", "small_strain_sand", {{"G0", 1000}}, false, false, false},
        {"G0 500 with e and Cu", "small_strain_sand", {{"G0", 500}, {"e", 0.7}, {"Cu", 2}}, false, false, true},
        {"G0 text", "small_strain_sand", {{"G0", "abc"}}, true, false, false},
        {"e text", "small_strain_sand", {{"G0", 5000}, {"e", "x"}}, true, false, false},
        {"Cu text read only with e", "small_strain_sand", {{"G0", 5000}, {"e", 0}, {"Cu", "x"}}, false, false, false},
        {"Cu text", "small_strain_sand", {{"G0", 5000}, {"e", 0.5}, {"Cu", "x"}}, true, false, false},
        {"enhanced alpha 45", "sand_reese", {{"enhanced", true}, {"alpha", 45}}, false, true, false},
        {"enhanced alpha 44.99", "api_sand", {{"enhanced", true}, {"alpha", 44.99}}, false, false, false},
        {"alpha 60 not enhanced", "sand_reese", {{"enhanced", false}, {"alpha", 60}}, false, false, false},
        {"alpha unreadable", "sand_reese", {{"enhanced", true}, {"alpha", "x"}}, false, false, false},
        {"G0 0, e given, Cu 0", "small_strain_sand", {{"G0", 0}, {"e", 0.7}, {"Cu", 0}}, true, false, false},
        {"G0 999.9", "small_strain_sand", {{"G0", 999.9}}, false, false, true},
        {"G0 -3", "small_strain_sand", {{"G0", -3}}, true, false, false},
        {"G0 blank", "small_strain_sand", {{"G0", Value()}}, true, false, false},
        {"api enhanced alpha 45", "api_sand", {{"enhanced", true}, {"alpha", 45}}, false, true, false},
        {"enhanced alpha 44.9", "api_sand", {{"enhanced", true}, {"alpha", 44.9}}, false, false, false},
        {"enhanced alpha 0", "api_sand", {{"enhanced", true}, {"alpha", 0}}, false, false, false},
        {"enhanced without alpha", "api_sand", {{"enhanced", true}}, false, false, false},
        {"enhanced as text", "api_sand", {{"enhanced", "yes"}, {"alpha", "60"}}, false, true, false},
        {"other model", "soft_clay", {{"G0", 90}, {"enhanced", true}, {"alpha", 60}}, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const SoilMaterial m = ground(c.model, c.params);
        EXPECT_EQ(model_check::detail::g0_missing(m), c.vacant);
        EXPECT_EQ(model_check::detail::alpha_enh(m), c.alpha);
        EXPECT_EQ(model_check::detail::g0_too_small(m, "SI"), c.small_si);
    }
    // The US limit is 145.0377 psi, about 1 MPa. A value equal to it is not too small, just like
    // 1000 in SI.
    EXPECT_TRUE(model_check::detail::g0_too_small(ground("small_strain_sand", {{"G0", 145}}), "US"));
    EXPECT_FALSE(model_check::detail::g0_too_small(ground("small_strain_sand", {{"G0", 145.0377}}), "US"));
}

TEST(SoilReaders, PresentWithoutValueIsZeroNotTheDefault) {
    EXPECT_EQ(model_check::detail::material_value(ground("soft_clay", {{"cu", Value()}}), "cu", 5.0), 0.0);
    EXPECT_EQ(model_check::detail::material_value(ground("soft_clay", {}), "cu", 5.0), 5.0);
    EXPECT_EQ(model_check::detail::material_value(ground("soft_clay", {{"cu", " 12.5 "}}), "cu", 5.0), 12.5);
    EXPECT_EQ(model_check::detail::material_value(ground("soft_clay", {{"cu", "1e2"}}), "cu", 5.0), 100.0);
    EXPECT_EQ(model_check::detail::material_value(ground("soft_clay", {{"cu", "abc"}}), "cu", 5.0), 5.0);
    EXPECT_EQ(model_check::detail::material_value(ground("soft_clay", {{"cu", Value(Map{{"a", 1}})}}), "cu", 5.0), 5.0);
    // Infinity is read as a number and passes through, so a caller has to expect it.
    EXPECT_TRUE(std::isinf(model_check::detail::material_value(ground("soft_clay", {{"cu", "inf"}}), "cu")));
}

TEST(SoilReaders, IncrementCountOfTheNodeGrid) {
    // Counts from 1 to 500 are taken as entered. Anything outside gives 100, not the nearest
    // bound: 501 becomes 100, not 500.
    const std::vector<std::pair<std::int64_t, int>> cases = {{0, 100}, {-5, 100}, {501, 100}, {500, 500},
                                                             {1, 1},   {120, 120}, {39, 39}};
    for (auto [n, expected_value] : cases) {
        ProgramOptions o;
        o.n_increments = n;
        EXPECT_EQ(model_check::detail::n_inc_node(o), expected_value) << n;
    }
}

// cos_batter_of obeys the flag passed to it, printed_tip_depth the project's incl_batter_slope
// option. With a batter of 60 degrees the cosine is 0.5, so the 20 m pile reaches 20 x 0.5 = 10 m,
// but only once the option is set.
TEST(SoilReaders, BatterCosineSlopeSignAndTipDepth) {
    Project p = model_check::testkit::make_project(20.0);
    p.pile_batter_angle = 60.0;
    EXPECT_EQ(cos_batter_of(p, false), 1.0);
    EXPECT_NEAR(cos_batter_of(p, true), 0.5, 1e-15);
    EXPECT_EQ(printed_tip_depth(p), 20.0);
    p.options.incl_batter_slope = true;
    EXPECT_NEAR(printed_tip_depth(p), 10.0, 1e-13);
    p.pile_batter_angle = 0.0;
    EXPECT_EQ(cos_batter_of(p, true), 1.0);

    p.ground_slope_angle = 20.0;
    EXPECT_EQ(signed_slope_angle(p), 20.0);
    // The second argument stands in for the stored slope for this call only; the -20 below still
    // comes from the stored 20.
    EXPECT_EQ(signed_slope_angle(p, 30.0), 30.0);
    p.slope_in_direction_of_loading = false;
    EXPECT_EQ(signed_slope_angle(p), -20.0);
}

}  // namespace
}  // namespace kelvara::core::model_check
