/*
 * Checks that build_curve turns a model key, a parameter map and a pile node into the same curve
 * as a direct call of the matching primitive with arguments worked out in the test. Geometry comes
 * from node(); results go through expect_same_curve, which wants exact equality, or expect_error,
 * which wants the exact kind and text. The tests follow the order of a call: width, key, reading
 * and defaulting of parameters, choice of primitive. The supported keys are also held against
 * SOIL_MODELS(), so a model known to only one side shows up.
 */
#include "core/soil_models/curve_factory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "core/base/errors.h"
#include "core/pycurves/clay_soft.h"
#include "core/pycurves/clay_stiff_fw.h"
#include "core/pycurves/clay_stiff_nfw.h"
#include "core/pycurves/elastic.h"
#include "core/pycurves/sand_api.h"
#include "core/pycurves/sand_enhanced.h"
#include "core/pycurves/sand_reese.h"
#include "core/pycurves/user_py.h"
#include "core/soil_models/registry.h"
#include "core/soil_physics/defaults.h"

namespace kelvara::core::soil_models {

using fieldspec::TypeSpec;

namespace {

// The laws' curves are the primitives' curves read from the params.
using namespace pycurves;

namespace sm = soil_models;
namespace sp = soil_physics;

// The stress fits the depth: 3.0 × 10.0 = 30.0. Units, loading and gamma_layer stay at the PyGeom
// defaults, and the expected values below rely on these meaning SI, static and "use the average
// unit weight".
PyGeom node(double b = 0.6) {
    return PyGeom{.b = b, .x_act = 3.0, .x_eq = 3.0, .sigma_v_eff = 30.0, .gamma_eff_avg = 10.0};
}

const double PROBES[] = {1e-4, 0.002, 0.01, 0.03, 0.1, -0.005, -0.05};

// Two curves are the same when their reactions, moduli and named values agree.
void expect_same_curve(const PyCurve& got, const PyCurve& want) {
    // No tolerance: the factory must hand the primitive the very same doubles as the test does. A
    // NaN on both sides fails as well, since NaN is unequal to itself.
    EXPECT_EQ(got.es_initial, want.es_initial);
    EXPECT_EQ(got.pu, want.pu);
    EXPECT_EQ(got.es_line_scaled, want.es_line_scaled);
    EXPECT_TRUE(got.info == want.info);
    for (double y : PROBES) {
        EXPECT_EQ(got.p(y), want.p(y)) << "y = " << y;
        EXPECT_EQ(got.es(y), want.es(y)) << "y = " << y;
    }
}

// Takes a callable so that the throw happens inside the try block. An exception that is not an
// Error leaves the helper and fails the test.
template <class F>
void expect_error(F&& f, std::string_view kind, const std::string& message) {
    try {
        f();
        ADD_FAILURE() << "no error, expected " << message;
    } catch (const Error& e) {
        EXPECT_EQ(e.kind_name(), kind);
        EXPECT_EQ(std::string(e.what()), message);
    }
}

std::string not_implemented(const std::string& key) {
    return "Model p-y '" + key + "' belum diimplementasikan di pycurves.build_curve";
}

// "sand" names no model, yet at width 0.0 the complaint is about the width, so that check has to
// come before the key lookup.
TEST(BuildCurve, WidthIsCheckedBeforeTheModelKey) {
    struct Case {
        const char* key;
        double b;
        const char* shown;
    };
    // Zero of either sign is refused like a negative width. The number is shown in its short form:
    // -0.00001 becomes -1e-05, and -0.0 keeps its sign.
    const Case cases[] = {{"soft_clay", 0.0, "0.0"},
                          {"sand", 0.0, "0.0"},
                          {"user_py", -0.25, "-0.25"},
                          {"api_sand", -0.00001, "-1e-05"},
                          {"weak_rock", -0.0, "-0.0"}};
    for (const Case& c : cases)
        expect_error([&] { build_curve(c.key, nullptr, node(c.b)); }, "ValueError",
                     std::string("p-y curve '") + c.key +
                         "': the pile width/diameter must be greater than zero (entered " + c.shown + ").");
}

TEST(BuildCurve, KeyThatNamesNoModel) {
    // The width is valid here, so the call reaches the key. There is no fallback, unlike the
    // registry's get(), which answers these same keys with soft clay.
    for (const char* key : {"sand", "Soft_clay", ""})
        expect_error([&] { build_curve(key, nullptr, node()); }, "NotImplementedError", not_implemented(key));
}

TEST(BuildCurve, ModelKeySetsCoverTheRegistry) {
    EXPECT_TRUE(PROVISIONAL_MODELS().empty());
    EXPECT_EQ(ALL_MODELS(), SUPPORTED_MODELS());
    ModelKeySet registry;
    for (const TypeSpec& t : sm::SOIL_MODELS()) registry.insert(t.key);
    EXPECT_EQ(SUPPORTED_MODELS().size(), 21u);
    EXPECT_EQ(SUPPORTED_MODELS(), registry);
}

// Materials of the classic models, as a soil dialog would store them.
Map classic_material(std::string_view key) {
    // Must stand before the search for "clay", which both soft clay keys also contain; they would
    // otherwise get 120 instead of 20.
    if (key == "soft_clay" || key == "api_soft_clay_j") return Map{{"cu", 20.0}};
    if (key.find("clay") != std::string_view::npos) return Map{{"cu", 120.0}};
    if (key == "sand_reese" || key == "api_sand") return Map{{"phi", 34.0}};
    if (key == "elastic_subgrade") return Map{{"Es", 20000.0}};
    if (key == "user_py")
        return Map{{"points", Value(List{Value(List{Value(0.0), Value(0.0)}), Value(List{Value(0.01), Value(40.0)}),
                                         Value(List{Value(0.05), Value(90.0)})})}};
    return {};
}

// Keys that the dispatch test runs with a material. The other twelve of the 21 take its else
// branch, where a nonnegative reaction is enough. A key added here needs a material in
// classic_material too.
const ModelKeySet CLASSIC{"soft_clay",  "api_soft_clay_j", "stiff_clay_fw",    "stiff_clay_nfw", "mod_stiff_clay_nfw",
                          "sand_reese", "api_sand",        "elastic_subgrade", "user_py"};

TEST(BuildCurve, EveryModelKeyDispatches) {
    for (const std::string& key : SUPPORTED_MODELS()) {
        SCOPED_TRACE(key);
        if (CLASSIC.contains(key)) {
            const Map material = classic_material(key);
            // The null pointer stands for a layer with no stored parameters, which must build too.
            // Its strength may be zero, hence GE and not GT below.
            for (const Map* p : {&material, static_cast<const Map*>(nullptr)}) {
                const PyCurve c = build_curve(key, p, node());
                ASSERT_TRUE(c.p_of_y);
                EXPECT_GE(c.p(0.01), 0.0);
            }
            // A curve with resistance: the secant is the reaction over the deflection.
            const PyCurve c = build_curve(key, material, node());
            EXPECT_GT(c.p(0.02), 0.0);
            // Dividing by |y| leaves the sign of the secant to p alone. Zero is not probed, as the
            // quotient has no value there.
            for (double y : {0.0005, 0.004, 0.02, 0.2, -0.01})
                EXPECT_EQ(c.es(y), c.p(y) / std::fabs(y)) << "y = " << y;
        } else {
            // The special models build from their stored defaults.
            const PyCurve c = build_curve(key, nullptr, node());
            ASSERT_TRUE(c.p_of_y);
            EXPECT_GE(c.p(0.01), 0.0);
        }
    }
}

TEST(BuildCurve, SoftClayKeepsMatlocksJWhileApiReadsIt) {
    const Map p{{"cu", 25.0}, {"eps50", 0.01}, {"J", 0.25}};
    expect_same_curve(build_curve("soft_clay", p, node()), soft_clay_matlock(node(), 25.0, 0.01, 0.5));
    expect_same_curve(build_curve("api_soft_clay_j", p, node()), soft_clay_matlock(node(), 25.0, 0.01, 0.25));
    // Shows that J matters at this node and deflection; without that, the two checks above could
    // not tell 0.5 from 0.25.
    EXPECT_NE(build_curve("soft_clay", p, node()).p(0.05), build_curve("api_soft_clay_j", p, node()).p(0.05));
}

TEST(BuildCurve, ZeroValuesTakeTheirDefaults) {
    const PyGeom g = node();
    PyGeom g_layer = node();
    g_layer.gamma_layer = 18.0;
    PyGeom us = node(24.0);
    us.units = units::System::US;
    us.loading = Loading::Cyclic;
    us.x_act = us.x_eq = 120.0;
    us.sigma_v_eff = 8.0;
    us.gamma_eff_avg = 0.036;

    struct Case {
        const char* name;
        const char* key;
        Map params;
        PyGeom g;
        // A callable, so the expected curve is built under the trace of its case. The lambdas hold
        // the geometries above by reference, so these must outlive the table.
        std::function<PyCurve()> want;
    };
    // What counts as missing depends on the field. An eps50 of zero or below is replaced. In
    // stiff_clay_fw and api_sand a zero k is replaced but a negative one goes through, as -5.0 and
    // -100.0 do. In stiff_clay_nfw k is passed on as it is, and a positive one selects the
    // modified form; mod_stiff_clay_nfw replaces an absent and a negative k alike. Reese sand
    // reads an absent phi as 30.
    const Case cases[] = {
        {"soft clay: negative eps50 is zero", "soft_clay", Map{{"cu", 30.0}, {"eps50", -0.01}}, g,
         [&] { return soft_clay_matlock(g, 30.0, sp::default_eps50_soft_clay(30.0, "SI"), 0.5); }},
        {"soft clay: -0.0 is zero", "api_soft_clay_j", Map{{"cu", 30.0}, {"eps50", -0.0}}, g,
         [&] { return soft_clay_matlock(g, 30.0, sp::default_eps50_soft_clay(30.0, "SI"), 0.5); }},
        {"stiff clay fw: default eps50, negative k passed on", "stiff_clay_fw",
         Map{{"cu", 150.0}, {"eps50", -0.01}, {"k", -5.0}}, g,
         [&] { return stiff_clay_free_water(g, 150.0, sp::default_eps50_clay(150.0, "SI"), -5.0); }},
        {"stiff clay fw: zero k, US cyclic", "stiff_clay_fw", Map{{"cu", 20.0}}, us,
         [&] {
             return stiff_clay_free_water(us, 20.0, sp::default_eps50_clay(20.0, "US"),
                                          sp::default_k_clay(20.0, "US", "cyclic"));
         }},
        {"stiff clay nfw: positive k selects the modified form", "stiff_clay_nfw",
         Map{{"cu", 150.0}, {"eps50", 0.006}, {"k", 100.0}}, g,
         [&] { return stiff_clay_no_free_water(g, 150.0, 0.006, 100.0, true); }},
        {"stiff clay nfw: no k is the plain form", "stiff_clay_nfw", Map{{"cu", 150.0}}, g,
         [&] { return stiff_clay_no_free_water(g, 150.0, sp::default_eps50_clay(150.0, "SI"), 0.0, false); }},
        {"stiff clay nfw: negative k is passed to the plain form", "stiff_clay_nfw", Map{{"cu", 150.0}, {"k", -3.0}},
         g, [&] { return stiff_clay_no_free_water(g, 150.0, sp::default_eps50_clay(150.0, "SI"), -3.0, false); }},
        {"modified nfw: no k takes the default", "mod_stiff_clay_nfw", Map{{"cu", 150.0}}, g,
         [&] {
             return stiff_clay_no_free_water(g, 150.0, sp::default_eps50_clay(150.0, "SI"),
                                             sp::default_k_clay(150.0, "SI", "static"), true);
         }},
        {"modified nfw: negative k takes the default", "mod_stiff_clay_nfw", Map{{"cu", 150.0}, {"k", -1.0}}, g,
         [&] {
             return stiff_clay_no_free_water(g, 150.0, sp::default_eps50_clay(150.0, "SI"),
                                             sp::default_k_clay(150.0, "SI", "static"), true);
         }},
        {"reese sand: absent map", "sand_reese", Map{}, g,
         [&] { return sand_reese(g, 30.0, sp::default_k_sand(30.0, "SI", 10.0)); }},
        {"reese sand: the layer's unit weight decides", "sand_reese", Map{{"phi", 36.0}}, g_layer,
         [&] { return sand_reese(g_layer, 36.0, sp::default_k_sand(36.0, "SI", 18.0)); }},
        {"api sand: a negative k is kept", "api_sand", Map{{"phi", 32.0}, {"k", -100.0}}, g,
         [&] { return api_sand(g, 32.0, -100.0); }},
        {"api sand: zero k", "api_sand", Map{{"phi", 32.0}, {"k", 0}}, g,
         [&] { return api_sand(g, 32.0, sp::default_k_sand(32.0, "SI", 10.0)); }},
        {"numbers stored as text are read", "api_sand", Map{{"phi", "32"}, {"k", "15000"}}, g,
         [&] { return api_sand(g, 32.0, 15000.0); }},
        {"elastic subgrade", "elastic_subgrade", Map{{"Es", 5000}}, g, [&] { return elastic_subgrade(g, 5000.0); }},
        {"elastic subgrade without Es", "elastic_subgrade", Map{}, g, [&] { return elastic_subgrade(g, 0.0); }},
        {"user curve without points", "user_py", Map{}, g, [&] { return user_py(g, UserPoints{}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_same_curve(build_curve(c.key, c.params, c.g), c.want());
    }
}

TEST(BuildCurve, EnhancedSandPassesTheOptionValues) {
    const PyGeom g = node();
    // No option value is zero, so each must arrive as stored. The 0.33 for Reese sand and 0.5 for
    // API sand are the exponents the registry hints give for n = 0; the stored n is 0.4.
    Map p{{"phi", 35.0}, {"k", 20000.0}, {"enhanced", true}, {"K0", 0.5}, {"alpha", 20.0}, {"m", 0.7}, {"n", 0.4}};
    expect_same_curve(build_curve("sand_reese", p, g),
                      sand_reese(g, 35.0, 20000.0, 0.5, epy_enhanced(g, 20000.0, p, 0.33), 20.0,
                                 yscale_enhanced(g, p, 0.33)));
    expect_same_curve(build_curve("api_sand", p, g),
                      api_sand(g, 35.0, 20000.0, 0.5, epy_enhanced(g, 20000.0, p, 0.5), 20.0));
    // The option's Epy is computed from the defaulted k.
    p.set("k", 0.0);
    // The default for phi 35.0 and unit weight 10.0 has to be settled first, because both the law
    // and epy_enhanced take k. The stored zero must reach neither.
    const double k = sp::default_k_sand(35.0, "SI", 10.0);
    expect_same_curve(build_curve("api_sand", p, g),
                      api_sand(g, 35.0, k, 0.5, epy_enhanced(g, k, p, 0.5), 20.0));
    // Without the flag the option values are ignored.
    p.set("enhanced", false);
    // K0, alpha, m and n are still in the map and k is still zero, so the plain form gets the
    // defaulted k.
    expect_same_curve(build_curve("sand_reese", p, g), sand_reese(g, 35.0, k));
}

TEST(BuildCurve, UnreadableParametersFail) {
    struct Case {
        const char* key;
        Map params;
        const char* kind;
    };
    // A null or a list has the wrong type and gives TypeError; text that is no number gives
    // ValueError. The valid cu beside k = "stiff" pins the failure on k.
    const Case cases[] = {
        {"soft_clay", Map{{"cu", Value()}}, "TypeError"},
        {"stiff_clay_fw", Map{{"cu", 100.0}, {"k", "stiff"}}, "ValueError"},
        {"sand_reese", Map{{"phi", List{}}}, "TypeError"},
        {"elastic_subgrade", Map{{"Es", "x"}}, "ValueError"},
        {"loess", Map{{"qc", Value()}}, "TypeError"},
        {"user_py", Map{{"points", Value()}}, "TypeError"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        try {
            build_curve(c.key, c.params, node());
            ADD_FAILURE() << "built";
        } catch (const Error& e) {
            EXPECT_STREQ(e.kind_name(), c.kind);
        }
    }
    // Empty values of the calcareous fields read as zero: no resistance.
    const PyCurve vacant = build_curve("calcareous_sand", Map{{"qc", Value()}, {"sf", ""}}, node());
    EXPECT_EQ(vacant.pu, 0.0);
    EXPECT_EQ(vacant.p(0.01), 0.0);
    // The integer -100 appears as -100.0, so it is a double by the time the message is made. Zero
    // itself is accepted, as the case without Es shows.
    expect_error([] { build_curve("elastic_subgrade", Map{{"Es", -100}}, node()); }, "ValueError",
                 "Elastic subgrade: the subgrade modulus must be zero or greater (entered -100.0).");
}

}  // namespace
}  // namespace kelvara::core::soil_models
