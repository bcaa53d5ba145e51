/*
 * Checks the small-strain sand curve, from its shape constants up to the factory that picks its
 * inputs. With a positive Gmax the curve starts at slope 4·Gmax, passes from a lower to an upper
 * law at the reference deflection yr, and levels off at A·pu, where pu is that of API sand. Gmax
 * is given directly or comes from small_strain_option2; without a positive one the result is the
 * API sand curve. Many comparisons are exact, so the order of the floating-point operations is
 * part of what is tested.
 */
#include "core/pycurves/sand_small_strain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "core/base/numtext.h"
#include "core/soil_models/curve_factory.h"
#include "core/pycurves/sand_api.h"
#include "core/soil_physics/defaults.h"
#include "curve_test_util.h"

namespace kelvara::core::pycurves {
using soil_models::build_curve;
namespace {

// Both depths are equal and the stress follows them, 9·2 = 18 by default; some tests then set
// sigma_v_eff on its own.
PyGeom sand_small_strain_node(double x = 2.0, double b = 0.6) {
    return PyGeom{.b = b, .x_act = x, .x_eq = x, .sigma_v_eff = 9.0 * x, .gamma_eff_avg = 9.0};
}

using curve_test::grid_of;
using curve_test::info_keys;
using curve_test::num;

TEST(SmallStrainSand, ShapeConstants) {
    EXPECT_EQ(sss_alpha(0.8, 1.0), 0.8717242308410373);
    EXPECT_EQ(detail::sss_c99(0.8, 1.0), 6.411066970900501);
    // With a = 0 the upper logit is c - 1, so 99 % is reached at c = 1 + ln 99 = 1 + 4.5951 =
    // 5.5951.
    EXPECT_EQ(detail::sss_c99(0.0, 1.0), 5.59511985013459);
    // a = 0: the logistic law in c - 1.
    for (double c : {1.0, 1.5, 3.0, 80.0}) EXPECT_EQ(detail::sss_upper_logit(c, 0.0, 1.0), c - 1.0);
    // The upper law meets F = 1/(2 + E) at c = 1.
    const double E = 0.8 * std::exp(-1.0);
    // F/(1 - F) reduces to 1/(1 + E), so the logit equals -ln(1 + E): E = 0.2943 gives about
    // -0.258.
    EXPECT_NEAR(detail::sss_upper_logit(1.0, 0.8, 1.0), std::log((1.0 / (2.0 + E)) / (1.0 - 1.0 / (2.0 + E))), 1e-15);
    // Far out the asymptotic form keeps the logit finite.
    EXPECT_TRUE(std::isfinite(detail::sss_upper_logit(1e6, 0.8, 1.0)));
    EXPECT_GT(detail::sss_upper_logit(1e6, 0.8, 1.0), 600.0);
}

TEST(SmallStrainSand, C99CacheNeverChangesAResult) {
    std::vector<double> first;
    // The reference values are complete before a worker starts, so the threads share this vector
    // for reading only.
    for (int i = 0; i < 600; ++i) first.push_back(detail::sss_c99(0.001 * i, 1.0 + 0.001 * i));
    std::vector<std::thread> threads;
    std::vector<int> bad(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Walking backwards requests the pairs in a different order from the first pass. Each
            // worker counts in its own slot bad[t], so no lock is needed, and the totals are read
            // after the joins.
            for (int i = 599; i >= 0; --i)
                if (detail::sss_c99(0.001 * i, 1.0 + 0.001 * i) != first[i]) ++bad[t];
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(bad, std::vector<int>(4, 0));
}

TEST(SmallStrainSand, OptionTwoFromVoidRatioAndUniformity) {
    PyGeom g = sand_small_strain_node();
    g.sigma_v_eff = 10.0;
    const auto t = small_strain_option2(g, Map{{"e", 0.6}, {"Cu", 3.0}});
    ASSERT_TRUE(t);
    EXPECT_EQ(std::get<0>(*t), 25657.726098961164);
    EXPECT_EQ(std::get<1>(*t), 1.1755151488748776);
    EXPECT_EQ(std::get<2>(*t), 1.0);
    // e above a1 still squares (a1 - e).
    EXPECT_GT(std::get<0>(*small_strain_option2(g, Map{{"e", 2.5}, {"Cu", 3.0}})), 0.0);
    // A void ratio whose square overflows gives no modulus, as an unreadable one.
    EXPECT_FALSE(small_strain_option2(g, Map{{"e", 1e200}, {"Cu", 3.0}}));
    // The surface gives Gmax 0.
    g.sigma_v_eff = 0.0;
    // Zero stress still fills the optional, unlike the rejected inputs below, so a caller has to
    // deal with Gmax = 0 itself.
    EXPECT_EQ(std::get<0>(*small_strain_option2(g, Map{{"e", 0.6}, {"Cu", 3.0}})), 0.0);
    // Both parameters must be present and numeric; Cu = 0 and a negative e are refused in the same
    // way as missing, null or text values.
    for (const Map& p : {Map{}, Map{{"e", 0.6}}, Map{{"e", 0.6}, {"Cu", 0}}, Map{{"e", Value()}, {"Cu", 3.0}},
                         Map{{"e", "loose"}, {"Cu", 3.0}}, Map{{"e", -0.6}, {"Cu", 3.0}}, Map{{"e", 0.6}, {"Cu", ""}}})
        EXPECT_FALSE(small_strain_option2(g, p)) << repr(Value(p));
}

TEST(SmallStrainSand, UltimateIsTheApiSands) {
    for (Loading l : {Loading::Static, Loading::Cyclic})
        for (double x : {0.5, 2.0, 6.0}) {
            PyGeom g = sand_small_strain_node(x);
            g.loading = l;
            const PyCurve c = small_strain_sand(g, 34.0, 0.0, 30000.0);
            const PyCurve api = api_sand(g, 34.0, 20000.0);
            EXPECT_EQ(num(c, "pu"), num(api, "pu"));
            // Static A falls with depth down to a floor of 0.9: x = 0.5 gives 3 - 0.8·0.8333 =
            // 2.333, while x = 2 gives 0.333 and so 0.9.
            const double A = l == Loading::Static ? std::max(3.0 - 0.8 * (x / 0.6), 0.9) : 0.9;
            EXPECT_EQ(c.pu, A * num(c, "pu"));
            // yr is where a line of slope 4·Gmax would reach the plateau. The pu in info excludes
            // A; c.pu includes it.
            EXPECT_EQ(num(c, "yr"), (A * num(c, "pu")) / (4.0 * 30000.0));
        }
}

TEST(SmallStrainSand, WorkedCurveToTheDigit) {
    const PyCurve c = small_strain_sand(sand_small_strain_node(), 34.0, 0.0, 30000.0);
    EXPECT_EQ(num(c, "pu"), 133.0810560135383);
    // 0.9·133.081 / (4·30000) = 119.773 / 120000 = 0.000998.
    EXPECT_EQ(num(c, "yr"), 0.0009981079201015373);
    EXPECT_EQ(num(c, "Gmax"), 30000.0);
    EXPECT_EQ(c.es_initial, 120000.0);
    // Both branches: c = 0.1 and 1.002 below and above yr, then the plateau.
    EXPECT_EQ(c.p(0.0001), 10.23279580746909);
    EXPECT_EQ(c.p(0.001), 52.26031991438313);
    // p returns a magnitude, so a negative deflection gives a positive reaction.
    EXPECT_EQ(c.p(-0.01), 119.720931066919);
    EXPECT_EQ(c.p(0.05), 119.77295041218447);
    EXPECT_EQ(c.pu, 119.77295041218447);
}

TEST(SmallStrainSand, ContinuousInValueAndSlopeAtTheReferenceDeflection) {
    for (double a : {0.0, 0.8, 2.5})
        for (double b : {0.0, 1.0, 4.0}) {
            const PyCurve c = small_strain_sand(sand_small_strain_node(), 35.0, 0.0, 40000.0, a, b);
            const double yr = num(c, "yr");
            // E sets the height at yr: a = 0 gives pu/2, while a = 2.5 with b = 0 gives pu/4.5.
            const double E = a * std::exp(-b);
            EXPECT_NEAR(c.p(yr), c.pu / (2.0 + E), c.pu * 1e-14) << a << " " << b;
            const double h = yr * 1e-7;
            const double lo = c.p(yr - h), hi = c.p(yr + h);
            // The interval lies half on each branch, and its rise must match the slope measured on
            // the lower branch alone; a jump or a kink at yr would separate the two.
            EXPECT_NEAR(hi - lo, 2.0 * h * ((c.p(yr) - c.p(yr - 2.0 * h)) / (2.0 * h)), c.pu * 1e-11);
            EXPECT_NEAR((c.p(yr + 2 * h) - c.p(yr)) / (2 * h), (c.p(yr) - c.p(yr - 2 * h)) / (2 * h),
                        c.es_initial * 1e-5);
            // Monotonic up to the plateau, reached exactly once the logit passes 40.
            double prev = 0.0;
            for (double y = yr / 1000.0; y < 200.0 * yr; y *= 1.2) {
                EXPECT_GE(c.p(y), prev);
                prev = c.p(y);
            }
            EXPECT_EQ(c.p(1e6 * yr), c.pu);
        }
    // a = 0: the upper law is A*pu/(1 + e^(1 - c)).
    const PyCurve c = small_strain_sand(sand_small_strain_node(), 35.0, 0.0, 40000.0, 0.0, 1.0);
    const double yr = num(c, "yr");
    // (cc·yr)/yr is written out because it can round differently from cc, and the comparison is
    // exact.
    for (double cc : {1.5, 3.0, 9.0}) EXPECT_EQ(c.p(cc * yr), c.pu / (1.0 + std::exp(-((cc * yr) / yr - 1.0))));
}

TEST(SmallStrainSand, PrintGridAnchoredAtY99) {
    const PyCurve c = small_strain_sand(sand_small_strain_node(), 34.0, 0.0, 30000.0);
    const std::vector<double> grid = grid_of(c);
    ASSERT_EQ(grid.size(), 17u);
    EXPECT_EQ(grid[0], 0.0);
    for (std::size_t i = 1; i < grid.size(); ++i) EXPECT_GT(grid[i], grid[i - 1]);
    const double y99 = num(c, "y99");
    // y99 is c99·yr·y_mult, here with y_mult = 1: 6.411·0.000998 = 0.0064.
    EXPECT_EQ(y99, (6.411066970900501 * num(c, "yr")) * 1.0);
    EXPECT_EQ(grid[15], (98.0 * y99) / 98.0);
    // The last point lies past y99, at 117.6/98 = 1.2 times it.
    EXPECT_EQ(grid[16], (117.6 * y99) / 98.0);
    EXPECT_NEAR(c.p(grid[15]), 0.99 * c.pu, c.pu * 1e-12);
    EXPECT_EQ(num(c, "sss_alpha"), 0.8717242308410373);
    EXPECT_EQ(num(c, "sss_stretch"), 1.0 / 0.8717242308410373);
    const std::vector<std::string> keys = info_keys(c);
    EXPECT_EQ(keys, (std::vector<std::string>{"pu", "yr", "Gmax", "sss_stretch", "y99", "grid_cetak", "sss_alpha"}));
    EXPECT_FALSE(c.p_of_y->tag().has_value());
}

TEST(SmallStrainSand, MultipliersScaleTheCurveButNotTheRawValues) {
    PyGeom g = sand_small_strain_node();
    const PyCurve plain = small_strain_sand(g, 34.0, 0.0, 30000.0);
    g.p_mult = 2.0;
    // Both multipliers are powers of two, which change a double's exponent but not its digits, so
    // the scaled curve can be compared exactly with the plain one.
    g.y_mult = 4.0;
    const PyCurve m = small_strain_sand(g, 34.0, 0.0, 30000.0);
    for (const char* k : {"pu", "yr", "Gmax"}) EXPECT_EQ(num(m, k), num(plain, k)) << k;
    EXPECT_EQ(num(m, "y99"), num(plain, "y99") * 4.0);
    // p_mult raises the initial slope and y_mult lowers it: 2·120000/4 = 60000.
    EXPECT_EQ(m.es_initial, ((2.0 * 4.0) * 30000.0) / 4.0);
    EXPECT_EQ(m.pu, (2.0 * num(plain, "pu") * (plain.pu / num(plain, "pu"))));
    for (double y : {0.0001, 0.003, 0.05}) EXPECT_EQ(m.p(4.0 * y), 2.0 * plain.p(y));
    EXPECT_EQ(plain.p(-0.003), plain.p(0.003));
}

TEST(SmallStrainSand, FallbacksAndDegenerateNodes) {
    // No Gmax: the API sand curve, default k from the layer's unit weight.
    PyGeom g = sand_small_strain_node();
    g.gamma_layer = 11.0;
    const PyCurve fb = small_strain_sand(g, 33.0, 0.0, 0.0);
    const PyCurve api = api_sand(g, 33.0, soil_physics::default_k_sand(33.0, "SI", 11.0));
    EXPECT_TRUE(fb.info == api.info);
    EXPECT_FALSE(fb.info.contains("sss_alpha"));
    for (double y : {0.001, 0.02}) EXPECT_EQ(fb.p(y), api.p(y));
    // A negative Gmax counts as none, and a given k is used in place of the default.
    EXPECT_EQ(small_strain_sand(g, 33.0, 7000.0, -5.0).p(0.01), api_sand(g, 33.0, 7000.0).p(0.01));

    // At the surface x_eq = 0: no resistance, the small-strain modulus kept.
    PyGeom top = sand_small_strain_node(0.0);
    top.p_mult = 0.5;
    // pu = 0 makes yr = 0, so y/yr has no meaning; this node has no shape constants, y99 or grid
    // in its info.
    const PyCurve z = small_strain_sand(top, 34.0, 0.0, 30000.0);
    EXPECT_EQ(z.pu, 0.0);
    EXPECT_EQ(z.es_initial, ((0.5 * 4.0) * 30000.0) / 1.0);
    EXPECT_EQ(z.p(0.01), 0.0);
    const std::vector<std::string> keys = info_keys(z);
    EXPECT_EQ(keys, (std::vector<std::string>{"pu", "yr", "Gmax"}));

    // Shape constants past the registry's range never give a NaN or an infinite reaction.
    const PyCurve odd = small_strain_sand(sand_small_strain_node(), 34.0, 0.0, 30000.0, -5.0, 0.0);
    for (double y = 1e-6; y < 1.0; y *= 1.5) EXPECT_TRUE(std::isfinite(odd.p(y))) << y;
}

TEST(SmallStrainSand, FactoryChoosesTheOption) {
    PyGeom g = sand_small_strain_node();
    // The option 2 constants below, Gmax 25657.7 and a 1.1755, belong to a stress of 10.
    g.sigma_v_eff = 10.0;
    struct Case {
        const char* name;
        Map params;
        // Built by a direct call, so each case spells out the arguments the factory has to arrive
        // at, including the default phi of 30 in the first.
        PyCurve want;
    };
    const Case cases[] = {
        {"option 1 ignores e and Cu", Map{{"G0", 30000.0}, {"a", 0.5}, {"b", 2.0}, {"e", 0.6}, {"Cu", 3.0}},
         small_strain_sand(g, 30.0, 0.0, 30000.0, 0.5, 2.0)},
        {"option 2 replaces a and b", Map{{"phi", 36.0}, {"a", 0.5}, {"e", 0.6}, {"Cu", 3.0}},
         small_strain_sand(g, 36.0, 0.0, 25657.726098961164, 1.1755151488748776, 1.0)},
        {"neither: API sand", Map{{"phi", 36.0}, {"k", 9000.0}}, api_sand(g, 36.0, 9000.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PyCurve got = build_curve("small_strain_sand", c.params, g);
        EXPECT_TRUE(got.info == c.want.info);
        EXPECT_EQ(got.es_initial, c.want.es_initial);
        for (double y : {0.0005, 0.01, 0.1}) EXPECT_EQ(got.p(y), c.want.p(y));
    }
    // Option 2 at the surface falls back to API sand.
    PyGeom top = sand_small_strain_node(0.0);
    top.sigma_v_eff = 0.0;
    // Here option 2 does return a modulus, but it is 0, and that leads to the same fallback as
    // having none.
    EXPECT_FALSE(build_curve("small_strain_sand", Map{{"e", 0.6}, {"Cu", 3.0}}, top).info.contains("sss_alpha"));
}

}  // namespace
}  // namespace kelvara::core::pycurves
