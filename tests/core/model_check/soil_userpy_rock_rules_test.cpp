// User p-y tables, massive-rock modulus ratios and rock boundaries.
#include <gtest/gtest.h>

#include <limits>

#include "core/base/errors.h"
#include "core/model_check/soil_check_test_util.h"

namespace kelvara::core::model_check {
namespace {

using model_check::testkit::codes;
using model_check::testkit::soil_layer;
using model_check::testkit::ground;

using CodeList = std::vector<std::string>;

// Entries go in the order the table rule reads them, y first and p second. Both parameters are a
// general Value, so the same helper also builds malformed rows, with text, a bool or an empty
// Value in either place.
Value point_row(Value y, Value p) { return Value(List{std::move(y), std::move(p)}); }

// The material under test is the third in the project's list, after two that no layer refers to.
// The message tests rely on that place, since they look for "material 3". The two unused tables,
// one empty and one absent, must stay without a finding, or the "sound" case would not give an
// empty list.
Project user_py(std::optional<Value> points) {
    Project p = model_check::testkit::make_project(10.0);
    p.soils.push_back(ground("user_py", {{"points", Value(List{})}}));  // used by no layer
    p.soils.push_back(ground("user_py", {}));                          // used by no layer
    Map prm;
    // Without points the key is left out of the map altogether, while an empty Value stores the
    // key with no value. The "absent" and "None" cases tell these two inputs apart.
    if (points) prm.set("points", *points);
    // A 12 m layer reaches past the tip of the 10 m pile, so no other soil comes into play.
    soil_layer(p, 12.0, ground("user_py", prm));
    return p;
}

TEST(SoilUserPyRules, TableRowsAndOrder) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Scenario {
        const char* label;
        std::optional<Value> points;
        // The whole list is compared, so the order of the codes and any repeated code matter as
        // well.
        CodeList expected_value;
    };
    // The physical limits are checked per quantity. With p = 1e308 at y = 0.1, p is past 1e12 and
    // p / y overflows to infinity, which makes two findings. 50 / 1e-9 = 5e10 is past the 1e9
    // limit on p / y, while 50 / 1e-4 = 5e5 is within it. A first y of 5e-324 passes as a start at
    // zero, but 5 / 5e-324 is infinite, so only the stiffness is reported.
    const std::vector<Scenario> cases = {
        {"sound", List{point_row(0, 0), point_row(0.1, 5)}, {}},
        {"single row", List{point_row(0, 0)}, {"USERPY-POINTS"}},
        {"empty", List{}, {"USERPY-POINTS"}},
        {"absent", std::nullopt, {"USERPY-POINTS"}},
        {"None", Value(), {"USERPY-POINTS"}},
        {"numeric text entry", List{point_row(0, 0), point_row(0.1, "5")}, {"USERPY-POINTS"}},
        {"bool entry", List{point_row(0, 0), point_row(0.1, true)}, {"USERPY-POINTS"}},
        {"three entries", List{point_row(0, 0), Value(List{Value(0.1), Value(5), Value(7)})}, {"USERPY-POINTS"}},
        {"text third value", List{point_row(0, 0), Value(List{Value(0.1), Value(5), Value("x")})}, {"USERPY-POINTS"}},
        {"bool first entry", List{point_row(0, 0), point_row(true, 5)}, {"USERPY-POINTS"}},
        {"negative deflection", List{point_row(0, 0), point_row(-0.1, 5)}, {"USERPY-POINTS"}},
        {"malformed first row hides good rows", List{point_row(0, "0"), point_row(0, 0), point_row(0.1, 5)}, {"USERPY-POINTS"}},
        {"short row", List{point_row(0, 0), Value(List{Value(0.1)})}, {"USERPY-POINTS"}},
        {"None entry", List{point_row(0, 0), point_row(0.1, Value())}, {"USERPY-POINTS"}},
        {"negative", List{point_row(0, 0), point_row(0.1, -1)}, {"USERPY-POINTS"}},
        {"infinite", List{point_row(0, 0), point_row(inf, 5)}, {"USERPY-POINTS"}},
        {"row not a list", List{point_row(0, 0), Value(5)}, {"USERPY-POINTS"}},
        {"bad row after two good ones", List{point_row(0, 0), point_row(0.1, 5), point_row(0.2, -1)}, {"USERPY-POINTS"}},
        {"text table", Value("ab"), {"USERPY-POINTS"}},
        {"not starting at zero", List{point_row(0.001, 0), point_row(0.1, 5)}, {"USERPY-ORDER"}},
        {"first y within 1e-12", List{point_row(1e-13, 0), point_row(0.1, 5)}, {}},
        {"equal deflections", List{point_row(0, 0), point_row(0.1, 5), point_row(0.1, 6)}, {"USERPY-ORDER"}},
        {"falling deflection", List{point_row(0, 0), point_row(0.2, 5), point_row(0.1, 6)}, {"USERPY-ORDER"}},
        {"p may fall", List{point_row(0, 0), point_row(0.1, 5), point_row(0.2, 3)}, {}},
        // Points no soil has: the run would be singular or meaningless.
        {"p past the largest", List{point_row(0, 0), point_row(0.1, 1e308)}, {"VALUE-PHYSICAL", "VALUE-PHYSICAL"}},
        {"a resistance a few ulps from zero deflection", List{point_row(5e-324, 5), point_row(0.1, 6)},
         {"VALUE-PHYSICAL"}},
        {"a stiffness past any soil's", List{point_row(0, 0), point_row(1e-9, 50), point_row(0.1, 60)},
         {"VALUE-PHYSICAL"}},
        {"y past the largest", List{point_row(0, 0), point_row(1e308, 5)}, {"VALUE-PHYSICAL"}},
        {"a stiff but earthly point", List{point_row(0, 0), point_row(1e-4, 50), point_row(0.1, 60)}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(codes(user_py(c.points)), c.expected_value);
    }
}

// The number in the text counts the project's materials from one, including those no layer uses
// and those of the same model that have no finding.
TEST(SoilUserPyRules, TextsNumberEveryMaterialOfTheList) {
    const auto t = model_check::testkit::check_model(user_py(List{point_row(0, 0)}));
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].message(), "User-input p-y material 3 must contain at least two valid, non-negative (y, p) points.");
    EXPECT_EQ(t[0].advice(), "Open Soil Parameters and complete the user p-y point table.");
    // This table breaks the order rule twice, as it starts at 0.5 and then falls to 0.1, and still
    // gets a single warning.
    const auto w = model_check::testkit::check_model(user_py(List{point_row(0.5, 0), point_row(0.1, 5)}));
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].level(), "warning");
    EXPECT_EQ(w[0].message(), "User-input p-y material 3 does not start at y = 0 with strictly increasing deflection "
                            "values.");
}

// Point numbers count from one. The quotient 1e308 / 0.005 is too large for a double, so the text
// shows it as inf, and the finding on p comes before the one on p / y.
TEST(SoilUserPyRules, APointNoSoilHasIsNamedWithItsValue) {
    const auto t = model_check::testkit::check_model(user_py(List{point_row(0, 0), point_row(0.005, 1e308)}));
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].message(), "User-input p-y material 3, point 2: p = 1e+308 lies past the physical limit of 1e+12 kN/m.");
    EXPECT_EQ(t[1].message(), "User-input p-y material 3, point 2: p / y = inf lies past the physical limit of 1e+09 kPa.");
    EXPECT_EQ(t[0].level(), "error");
}

// A number in place of the table is not turned into a finding: the TypeError passes through the
// check to its caller. The text table "ab" above differs, as it ends in USERPY-POINTS.
TEST(SoilUserPyRules, ATableThatCannotBeWalkedReachesTheCaller) {
    EXPECT_THROW(model_check::testkit::check_model(user_py(Value(5))), TypeError);
}

// A massive-rock layer below 3 m of soft clay in an 18 m pile.
Project rock_project(Map params, double top_end = 3.0, const std::string& upper_model = "soft_clay") {
    Project p = model_check::testkit::make_project(18.0);
    // One parameter set serves either upper model: soft clay takes its strength from cu, weak rock
    // needs qu and Eir. Dropping one would add strength or resistance findings to the exact code
    // lists below.
    soil_layer(p, top_end, ground(upper_model, {{"cu", 50}, {"qu", 800}, {"Eir", 100000}}));
    // The rock is 30 m thick, so it reaches past the tip at 18 m wherever its top is put.
    soil_layer(p, 30.0, ground("massive_rock", std::move(params)));
    return p;
}

// The intact ratio is Ei_intact / sci: 350000 / 1000 = 350 still passes and 350.0004 does not. The
// low edge lies between 74.9999999, which is reported, and 74.99999993, which is not. Once Erm is
// given it is judged instead, under its own code: 20000 / 1000 = 20 passes although Ei_intact is
// 1, and 5000 / 1000 = 5 does not. Without sci there is no ratio to judge, and only the missing
// resistance is named.
TEST(SoilRockRules, ModulusRatioBand) {
    struct Scenario {
        const char* label;
        Map params;
        CodeList expected_value;
    };
    // 3 m lies off the node grid (16.67 spacings): only the layer's own ratio counts.
    const std::vector<Scenario> cases = {
        {"350 exactly", {{"sci", 1000}, {"Ei_intact", 350000}}, {}},
        {"above", {{"sci", 1000}, {"Ei_intact", 350000.4}}, {"ROCK-MODULUS-RATIO"}},
        {"inside the widened low end", {{"sci", 1}, {"Ei_intact", 74.99999993}}, {}},
        {"below", {{"sci", 1}, {"Ei_intact", 74.9999999}}, {"ROCK-MODULUS-RATIO"}},
        {"rock mass modulus decides", {{"sci", 1000}, {"Ei_intact", 1}, {"Erm", 20000}}, {}},
        {"rock mass ratio low", {{"sci", 1000}, {"Erm", 5000}}, {"ROCK-MASS-MODULUS-RATIO"}},
        {"no modulus", {{"sci", 1000}}, {"ROCK-MODULUS-RATIO"}},
        {"no strength", {{"Ei_intact", 5}}, {"SOIL-NO-RESISTANCE"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(codes(rock_project(c.params)), c.expected_value);
    }
    // A missing modulus gets the same text as a ratio out of range, and the advice stays empty.
    const auto t = model_check::testkit::check_model(rock_project({{"sci", 1000}}));
    EXPECT_EQ(t[0].message(),
              "Massive rock: the ratio of intact rock modulus to uniaxial compressive strength is outside its usual "
              "range.");
    EXPECT_EQ(t[0].advice(), "");
}

// The four layers have the ratios 0.01, 0.005, 1e6 and 1e6, so each of the two codes is broken
// twice, once low and once high. A second breach adds nothing, and the codes follow the order of
// the layers that first raise them.
TEST(SoilRockRules, EachCodeOnceAtItsFirstLayer) {
    Project p = model_check::testkit::make_project(18.0);
    soil_layer(p, 3.0, ground("massive_rock", {{"sci", 1000}, {"Ei_intact", 10}}));
    soil_layer(p, 3.0, ground("massive_rock", {{"sci", 1000}, {"Erm", 5}}));
    soil_layer(p, 3.0, ground("massive_rock", {{"sci", 1000}, {"Ei_intact", 1e9}}));
    soil_layer(p, 13.0, ground("massive_rock", {{"sci", 1000}, {"Erm", 1e9}}));
    EXPECT_EQ(codes(p), (CodeList{"ROCK-MODULUS-RATIO", "ROCK-MASS-MODULUS-RATIO"}));
}

TEST(SoilRockRules, TheBoundaryNodeRatioCounts) {
    // 9 m lies on node 50; weak rock above halves the node's strength.
    EXPECT_EQ(codes(rock_project({{"sci", 1000}, {"Ei_intact", 100000}}, 9.0, "weak_rock")), CodeList{});
    // The layer's own ratio is 200000 / 1000 = 200, within the band. On the shared node the
    // strength is 500, which gives 400, past 350. The modulus of 100000 gives 200 there and
    // passes.
    EXPECT_EQ(codes(rock_project({{"sci", 1000}, {"Ei_intact", 200000}}, 9.0, "weak_rock")), CodeList{"ROCK-MODULUS-RATIO"});
    // The same rock with its top at 3 m has no node on the boundary, so only its own ratio of 200
    // is judged.
    EXPECT_EQ(codes(rock_project({{"sci", 1000}, {"Ei_intact", 200000}}, 3.0, "weak_rock")), CodeList{});
}

// The increment count decides whether the boundary meets a node. On the 12 m pile 100 increments
// are 0.12 m each, so 6 m is node 50; with 99 increments it falls at 49.5, midway between two
// nodes. The last parameter is the model key of the upper layer, not a depth.
Project piedmont(double layer_thickness, std::int64_t n_inc, const std::string& top_end = "piedmont") {
    Project p = model_check::testkit::make_project(12.0);
    p.options.n_increments = n_inc;
    soil_layer(p, layer_thickness, ground(top_end, {{"Em", 5000}, {"qu", 800}, {"pu_res", 10}}));
    soil_layer(p, 10.0, ground("massive_rock", {{"sci", 1000}, {"Ei_intact", 100000}}));
    return p;
}

TEST(SoilRockRules, PiedmontOrHybridSandOnMassiveRock) {
    // The 6 m in the text is the depth of the boundary, which here equals the thickness of the
    // upper layer because the head is at ground level.
    const CheckFinding t = model_check::testkit::only_finding(piedmont(6.0, 100), "PIEDMONT-MASSIVE-NODE");
    EXPECT_EQ(t.level(), "error");
    EXPECT_EQ(t.message(), "The boundary between a Piedmont residual soil layer and the massive rock layer directly "
                         "below it falls exactly on a pile node (6 m below the pile head). This layer combination "
                         "cannot be analysed with a node on that boundary.");
    EXPECT_EQ(t.advice(), "Adjust one of the two layer thicknesses slightly, or use a different increment count, so the "
                         "boundary lies between nodes.");
    EXPECT_FALSE(model_check::testkit::is_present(piedmont(6.0, 99), "PIEDMONT-MASSIVE-NODE"));
    EXPECT_FALSE(model_check::testkit::is_present(piedmont(6.0, 99), "PIEDMONT-MASSIVE-PRINT"));

    Project p = piedmont(6.0, 99);
    // A depth 0.01 m off is about 0.08 of a node spacing away, far outside the tolerance, and
    // gives no finding. Adding 6.0 to the same list then does.
    p.output_depths.push_back(CurvePoint{6.01, 0.0});
    EXPECT_FALSE(model_check::testkit::is_present(p, "PIEDMONT-MASSIVE-PRINT"));
    // With 99 increments the node rule is silent, so this shows that the requested-curve rule
    // works without a node on the boundary.
    p.output_depths.push_back(CurvePoint{6.0, 0.0});
    const CheckFinding q = model_check::testkit::only_finding(p, "PIEDMONT-MASSIVE-PRINT");
    EXPECT_EQ(q.message(), "A requested p-y curve lies exactly at the boundary between a Piedmont residual soil layer "
                         "and massive rock. A curve cannot be generated at this interface.");

    // The rule also covers the hybrid sand, and the text names the upper layer's model rather than
    // a fixed one. Soft clay over the same rock, on the same node, is not reported.
    EXPECT_NE(model_check::testkit::only_finding(piedmont(6.0, 100, "liquefied_sand_hybrid"), "PIEDMONT-MASSIVE-NODE")
                  .message()
                  .find("between a liquefied sand (hybrid) layer"),
              std::string::npos);
    EXPECT_FALSE(model_check::testkit::is_present(piedmont(6.0, 100, "soft_clay"), "PIEDMONT-MASSIVE-NODE"));

    // A pile of zero length has no node spacing to divide the boundary depth by, so no node can be
    // said to lie on it.
    Project zero_case = piedmont(6.0, 100);
    zero_case.pile_total_length = 0.0;
    EXPECT_FALSE(model_check::testkit::is_present(zero_case, "PIEDMONT-MASSIVE-NODE"));

    // 0.5e-6 node spacings from the boundary is on it, 2e-6 is not.
    const double h = 12.0 / 99;
    // The tolerance is measured in node spacings, not metres, so the offsets below are scaled by
    // h, the spacing for 99 increments.
    Project nah = piedmont(6.0, 99);
    nah.output_depths = {CurvePoint{6.0 + 0.5e-6 * h, 0.0}};
    EXPECT_TRUE(model_check::testkit::is_present(nah, "PIEDMONT-MASSIVE-PRINT"));
    nah.output_depths = {CurvePoint{6.0 + 2e-6 * h, 0.0}};
    EXPECT_FALSE(model_check::testkit::is_present(nah, "PIEDMONT-MASSIVE-PRINT"));
    // The head above the ground shifts the boundary along the pile.
    nah.pile_head_above_ground = 1.0;
    // With the head 1 m up, the boundary 6 m below the ground is 7 m along the pile. Both depths
    // are requested, so a match on either one satisfies the check.
    nah.output_depths = {CurvePoint{6.0, 0.0}, CurvePoint{7.0, 0.0}};
    EXPECT_TRUE(model_check::testkit::is_present(nah, "PIEDMONT-MASSIVE-PRINT"));

    // Two Piedmont layers over massive rock, both on nodes: one finding.
    Project piedmont_over_massive = model_check::testkit::make_project(12.0);
    // The returned material index lets the next two layers reuse the same materials, giving
    // Piedmont, rock, Piedmont, rock. The boundaries at 3 m and 9 m are nodes 25 and 75 at 0.12 m;
    // the one at 6 m has the rock on top and does not count.
    const auto pd = soil_layer(piedmont_over_massive, 3.0, ground("piedmont", {{"Em", 5000}}));
    const auto mr = soil_layer(piedmont_over_massive, 3.0, ground("massive_rock", {{"sci", 1000}, {"Ei_intact", 100000}}));
    model_check::testkit::set_layer_index(piedmont_over_massive, 3.0, static_cast<std::int64_t>(pd));
    model_check::testkit::set_layer_index(piedmont_over_massive, 5.0, static_cast<std::int64_t>(mr));
    int n = 0;
    for (const auto& x : model_check::testkit::check_model(piedmont_over_massive)) n += x.code() == "PIEDMONT-MASSIVE-NODE";
    EXPECT_EQ(n, 1);
    // The single finding describes the shallower of the two boundaries.
    EXPECT_NE(model_check::testkit::only_finding(piedmont_over_massive, "PIEDMONT-MASSIVE-NODE").message().find("(3 m below"), std::string::npos);
}

TEST(SoilRockRules, OneRequestedCurveFindingPerCheck) {
    // 99 increments: neither boundary (3 m, 9 m) lies on a node.
    Project p = model_check::testkit::make_project(12.0);
    p.options.n_increments = 99;
    const auto pd = soil_layer(p, 3.0, ground("piedmont", {{"Em", 5000}}));
    const auto mr = soil_layer(p, 3.0, ground("massive_rock", {{"sci", 1000}, {"Ei_intact", 100000}}));
    model_check::testkit::set_layer_index(p, 3.0, static_cast<std::int64_t>(pd));
    model_check::testkit::set_layer_index(p, 5.0, static_cast<std::int64_t>(mr));
    p.output_depths = {CurvePoint{3.0, 0.0}, CurvePoint{9.0, 0.0}};
    int n = 0;
    for (const auto& x : model_check::testkit::check_model(p)) n += x.code() == "PIEDMONT-MASSIVE-PRINT";
    EXPECT_EQ(n, 1);
}

}  // namespace
}  // namespace kelvara::core::model_check
