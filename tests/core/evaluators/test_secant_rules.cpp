/*
 * Checks the scalar rules that give one node its modulus: the starting value from init_es, the
 * secant at a deflection from secant_es, and the caps and hold values that node_keys reads from a
 * curve's info. The first two are tied together at zero deflection, where secant_es gives the
 * curve's seed but turns a negative one into 0. The cases are tables of small curves whose
 * competing values all differ, so the number returned tells which rule was applied. Comparisons
 * are exact, and limits are probed with the neighbouring double.
 */
#include "core/evaluators/secant_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/base/errors.h"
#include "core/soil_profile/analysis_records.h"
#include "curve_fixtures.h"

namespace kelvara::core::evaluators {
namespace {

using testkit::fn;
using testkit::linear;

constexpr double SecantRulesNaN = std::numeric_limits<double>::quiet_NaN();

// The initial modulus is a field of the curve and not an info key, so it cannot be passed through
// the Map given to linear().
pycurves::PyCurve with_es_initial(pycurves::PyCurve c, double es0) {
    c.es_initial = es0;
    return c;
}

struct SeedCase {
    const char* label;
    pycurves::PyCurve curve;
    double expected;
};

// The first rule that applies decides: loess, then the initial modulus, the liquefied sand keys,
// es_seed, the clay floor from pu and y50, and last the secant at the reference deflection.
// Several cases also carry a value for a later rule, which must be ignored.
TEST(InitEs, SeedRulesInOrder) {
    // The secant of this curve depends on the deflection, 10 * sqrt(0.0001) / 0.0001 = 1000 at the
    // reference, so a wrong reference would show. A linear curve gives the same secant everywhere.
    const pycurves::PyCurve square_root = [] {
        pycurves::PyCurve c;
        c.p_of_y = fn([](double y) { return 10.0 * std::sqrt(y); });
        return c;
    }();
    pycurves::PyCurve root_y50 = square_root;
    root_y50.info.set("y50", 0.01);
    // The clay floor is a factor times pu / y50: with es_lantai 2 it is 2 * 10 / 0.01 = 2000, and
    // without that key a built-in factor takes its place.
    const std::vector<SeedCase> cases{
        {"loess wins over a positive initial modulus", with_es_initial(linear(300.0, Map{{"loess", true}}), 500.0),
         0.0},
        {"initial modulus wins over es_seed", with_es_initial(linear(300.0, Map{{"es_seed", 7.0}}), 500.0), 500.0},
        {"liquefied sand (Rollins) seeds 0", linear(300.0, Map{{"p03_cap", 0.0}, {"es_seed", 9.0}}), 0.0},
        {"liquefied sand (hybrid) seeds 0", linear(300.0, Map{{"Sur", 1.0}}), 0.0},
        {"es_seed as given", linear(300.0, Map{{"es_seed", 123.5}}), 123.5},
        {"es_seed of zero", linear(300.0, Map{{"es_seed", 0.0}}), 0.0},
        {"negative es_seed is returned", linear(300.0, Map{{"es_seed", -3.0}}), -3.0},
        {"clay floor with the SI constant", linear(300.0, Map{{"pu", 10.0}, {"y50", 0.01}}), 62883.208999999995},
        {"clay floor with its own factor", linear(300.0, Map{{"pu", 10.0}, {"y50", 0.01}, {"es_lantai", 2.0}}),
         2000.0},
        {"y50 without pu: the secant at y_ref", root_y50, square_root.es(0.0001)},
        {"no keys: the secant at y_ref", square_root, square_root.es(0.0001)},
    };
    for (const auto& c : cases) EXPECT_EQ(detail::init_es(c.curve, 0.0001), c.expected) << c.label;
}

// A key that is present but holds null raises an error; it does not fall through to the next rule
// as a missing key does.
TEST(InitEs, UnreadableSeedIsAnError) {
    EXPECT_THROW(detail::init_es(linear(1.0, Map{{"es_seed", nullptr}}), 0.0001), TypeError);
}

struct SecantCase {
    const char* label;
    pycurves::PyCurve curve;
    double y;
    double expected;
};

// The slopes 300 and 500 tell the branches apart. Caps of 400 and 450 lie between them, so a
// result equal to the cap for y < 0 shows that the second branch was read and then capped.
pycurves::PyCurve two_branch(Map info) {
    pycurves::PyCurve c = linear(300.0, std::move(info));
    c.p_up_of_y = fn([](double y) { return 500.0 * y; });
    return c;
}

// At y = 1 the secant is exactly the slope, with no rounding, which lets a case sit right on the
// threshold. The 999 differs from every slope used, so it can only come from the snap.
pycurves::PyCurve snap(double els, double slope) {
    pycurves::PyCurve c = linear(slope);
    c.es_line_scaled = els;
    c.es_initial = 999.0;
    return c;
}

TEST(SecantEs, OneNodeRule) {
    // The threshold lies slightly under es_line_scaled and belongs to the snap: a secant equal to
    // it becomes es_initial, while the next double below is kept.
    const double bound = 1000.0 * 0.999999999;
    // The cap of 100 and the held 40 are both below the seed of 250, so getting 250 at zero
    // deflection shows that neither is applied there.
    const Map seeded{{"es_seed", 250.0}, {"es_max", 100.0}, {"es_hold_y", 0.01}, {"es_hold_val", 40.0}};
    const Map hold{{"es_hold_y", 0.001}, {"es_hold_val", 77.0}, {"es_hold_val_up", 55.0}};
    pycurves::PyCurve all_negative = linear(-50.0, Map{{"es_max", 10.0}});
    all_negative.negative_allowed = true;
    // Negative reactions are allowed on this curve, so the expected 0 rests on the handling of NaN
    // and not on the cut of negative reactions.
    pycurves::PyCurve nan_curve;
    nan_curve.p_of_y = fn([](double) { return SecantRulesNaN; });
    nan_curve.negative_allowed = true;

    // The tiny band is |y| below 1e-12, the bound itself excluded. Inside it the initial modulus,
    // if set, replaces the quotient, and the cap still applies. Expected quotients such as (300 *
    // 1e-09) / 1e-09 are left unsimplified because rounding may keep them from being exactly 300.
    const std::vector<SecantCase> cases{
        {"zero deflection takes the seed, above cap and hold", linear(300.0, seeded), 0.0, 250.0},
        {"negative zero takes the seed", linear(300.0, seeded), -0.0, 250.0},
        {"a seed below zero gives 0", linear(300.0, Map{{"es_seed", -3.0}}), 0.0, 0.0},
        {"held at the band edge", linear(300.0, hold), 0.001, 77.0},
        {"not held just beyond it", linear(300.0, hold), std::nextafter(0.001, 1.0), 300.0},
        {"held for y < 0 by the up value", linear(300.0, hold), -0.0005, 55.0},
        {"a band without a held value holds at the cap", linear(300.0, Map{{"es_hold_y", 0.001}, {"es_max", 120.0}}),
         0.0005, 120.0},
        {"a band with neither holds nothing", linear(300.0, Map{{"es_hold_y", 0.001}}), 0.0005, 300.0},
        {"tiny band: the reaction at 1e-9 over 1e-9", linear(300.0), 5e-13, (300.0 * 1e-09) / 1e-09},
        {"tiny band: the initial modulus", with_es_initial(linear(300.0), 450.0), -5e-13, 450.0},
        {"tiny band is capped", with_es_initial(linear(300.0, Map{{"es_max", 100.0}}), 450.0), 5e-13, 100.0},
        {"1e-12 is no longer tiny", with_es_initial(linear(300.0), 450.0), 1e-12, (300.0 * 1e-12) / 1e-12},
        {"secant at the snap threshold becomes es_initial", snap(1000.0, bound), 1.0, 999.0},
        {"secant just below it stays", snap(1000.0, std::nextafter(bound, 0.0)), 1.0, std::nextafter(bound, 0.0)},
        {"no marked segment, no snap", snap(0.0, 5000.0), 1.0, 5000.0},
        {"a secant equal to the cap stays", linear(300.0, Map{{"es_max", 300.0}}), 1.0, 300.0},
        {"a secant above the cap is capped", linear(300.0, Map{{"es_max", 299.0}}), 1.0, 299.0},
        {"a non-positive cap is no cap", linear(300.0, Map{{"es_max", -5.0}}), 1.0, 300.0},
        {"two branches, y > 0", two_branch(Map{{"es_max", 1000.0}, {"es_max_up", 400.0}}), 1.0, 300.0},
        {"two branches, y < 0: second branch and up cap", two_branch(Map{{"es_max", 1000.0}, {"es_max_up", 400.0}}),
         -1.0, 400.0},
        {"two branches, y < 0 without up cap", two_branch(Map{{"es_max", 450.0}}), -1.0, 450.0},
        {"negative reaction allowed: uncapped", all_negative, 2.0, -50.0},
        {"negative reaction not allowed: 0", linear(-50.0), 2.0, 0.0},
        {"a NaN secant counts as no stiffness", nan_curve, 3.0, 0.0},
        {"a NaN in the tiny band too", nan_curve, 5e-13, 0.0},
    };
    for (const auto& c : cases) EXPECT_EQ(secant_es(c.curve, c.y), c.expected) << c.label;
}

// Covers both zeros, the tiny band and ordinary deflections of either sign; a quotient of 0 by 0
// would show up as NaN.
TEST(SecantEs, ZeroCurveGivesZeroEverywhere) {
    for (double y : {0.0, -0.0, 1e-13, -1e-13, 1e-6, 0.1, -3.0}) EXPECT_EQ(secant_es(soil_profile::ZERO_CURVE(), y), 0.0);
}

TEST(NodeKeys, FallbacksOfTheTables) {
    struct Case {
        const char* label;
        Map info;
        detail::NodeKeys expected;
    };
    // The value for no cap is infinity, which no finite secant exceeds; the value for no band is a
    // width of 0, which no non-zero deflection falls within.
    const double inf = std::numeric_limits<double>::infinity();
    // Expected values are listed as cap, up cap, band, held value, up held value. An up entry
    // falls back on its plain one, and a missing held value on the cap. A held value that is
    // present but negative gives 0 and does not fall back, so 5 and -3 yield 0 and not 5.
    const std::vector<Case> cases{
        {"no keys", {}, {inf, inf, 0.0, 0.0, 0.0}},
        {"zero, negative and NaN caps are not usable", {{"es_max", 0.0}, {"es_max_up", -1.0}}, {inf, inf, 0.0, 0.0, 0.0}},
        {"NaN cap", {{"es_max", SecantRulesNaN}}, {inf, inf, 0.0, 0.0, 0.0}},
        {"up values fall back", {{"es_max", 5.0}, {"es_hold_y", 0.1}, {"es_hold_val", 3.0}}, {5.0, 5.0, 0.1, 3.0, 3.0}},
        {"held value from the cap", {{"es_max", 5.0}, {"es_hold_y", 0.1}}, {5.0, 5.0, 0.1, 5.0, 5.0}},
        {"own up values", {{"es_max", 5.0}, {"es_max_up", 4.0}, {"es_hold_val", 3.0}, {"es_hold_val_up", 2.0}},
         {5.0, 4.0, 0.0, 3.0, 2.0}},
        {"a negative held value is none (not the cap)", {{"es_max", 5.0}, {"es_hold_val", -3.0}},
         {5.0, 5.0, 0.0, 0.0, 0.0}},
        {"an integer and a flag count as numbers", {{"es_max", 7}, {"es_hold_y", true}}, {7.0, 7.0, 1.0, 7.0, 7.0}},
    };
    for (const auto& c : cases) {
        const detail::NodeKeys k = detail::node_keys(linear(1.0, c.info));
        // Fields are compared one by one so that a failure names the one that differs; equal
        // infinities compare equal.
        EXPECT_EQ(k.es_max, c.expected.es_max) << c.label;
        EXPECT_EQ(k.es_max_up, c.expected.es_max_up) << c.label;
        EXPECT_EQ(k.es_hold, c.expected.es_hold) << c.label;
        EXPECT_EQ(k.es_hold_val, c.expected.es_hold_val) << c.label;
        EXPECT_EQ(k.es_hold_val_up, c.expected.es_hold_val_up) << c.label;
    }
}

}  // namespace
}  // namespace kelvara::core::evaluators
