// Typical ranges, sand parameters, friction angle against slope and the
// default subgrade modulus.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/model_check/run_gate.h"
#include "core/model_check/soil_check_test_util.h"

namespace kelvara::core::model_check {
namespace {

using model_check::testkit::codes;
using model_check::testkit::soil_layer;
using model_check::testkit::ground;

using CodeList = std::vector<std::string>;

// Builds a project with a single layer, 12.0 thick. Nothing is converted for US, so the caller
// gives params in the units it names. The US weight of 0.07 lb/in3 is 0.07 x 1728 = about 121 pcf,
// inside the 20 to 140 pcf range, which keeps unit weight findings out of the code lists compared
// below.
Project one_layer(const std::string& model, Map params, const std::string& units = "SI") {
    Project p = model_check::testkit::make_project();
    p.options.units = units;
    if (units == "US") p.options.convergence_tol = 1e-5;
    soil_layer(p, 12.0, ground(model, std::move(params)));
    if (units == "US") p.soils[0].gamma_unsat = 0.07;
    return p;
}

// expected_value is the full list of codes, not just the range ones, so the params of a row must
// keep other rules quiet. The sand rows give k for that reason: without it, a friction angle of 15
// would also raise SAND-KPHI.
struct RangeCase {
    const char* label;
    std::string model, units;
    Map params;
    CodeList expected_value;
};

// Many rows sit on or next to a bound, and some bounds are computed while others are rounded. 500
// psf is 500 / 144 = 3.47222 psi or 23.9401 kPa, so 23.94 is too low for stiff_clay_fw but passes
// the rounded bound of stiff_clay_nfw. For strong_rock the lower bound is the rounded 6895 kPa,
// the upper one 5000 psi computed to 34473.786 kPa. Shortening these digits would blur the
// difference.
TEST(SoilRangeRules, TypicalRangesPerModelAndUnitSystem) {
    const std::vector<RangeCase> cases = {
        {"computed SI bound of stiff clay with free water", "stiff_clay_fw", "SI", {{"cu", 23.94}},
         {"STIFF-FW-CU-LOW"}},
        {"rounded bound of stiff clay without free water", "stiff_clay_nfw", "SI", {{"cu", 23.94}}, {}},
        {"500 psf exactly", "mod_stiff_clay_nfw", "US", {{"cu", 3.4722222222222223}}, {}},
        {"below 500 psf", "mod_stiff_clay_nfw", "US", {{"cu", 3.4722}}, {"MODSTIFF-CU-LOW"}},
        {"zero cu", "stiff_clay_nfw", "SI", {{"cu", 0}}, {"SOIL-STRENGTH-ZERO", "STIFF-NFW-CU-LOW"}},
        {"absent cu is not judged", "stiff_clay_fw", "SI", {}, {"SOIL-STRENGTH-ZERO"}},
        {"above", "stiff_clay_fw", "SI", {{"cu", 400}}, {"STIFF-FW-CU-HIGH"}},
        {"weak rock above", "weak_rock", "US", {{"qu", 600}, {"Eir", 50000}}, {"WEAKROCK-QU-HIGH"}},
        {"sand", "sand_reese", "SI", {{"phi", 15}, {"k", 10}}, {"SAND-PHI-RANGE"}},
        {"api sand", "api_sand", "SI", {{"phi", 50}, {"k", 10}}, {"API-PHI-RANGE"}},
        {"soft clay at the limit", "soft_clay", "SI", {{"cu", 59.850323725}}, {}},
        {"soft clay above", "soft_clay", "SI", {{"cu", 59.8504}}, {"SOFT-CU-HIGH"}},
        {"vuggy below", "strong_rock", "SI", {{"qu", 6894.9}}, {"VUGGY-QU-RANGE"}},
        {"vuggy low end", "strong_rock", "SI", {{"qu", 6895}}, {}},
        {"vuggy high end", "strong_rock", "SI", {{"qu", 34473.786465841804}}, {}},
        {"calcareous at the US top", "calcareous_rock", "US", {{"qu", 726}, {"phi_res", 30}}, {}},
        {"calcareous above", "calcareous_rock", "US", {{"qu", 726.1}, {"phi_res", 30}}, {"CALC-QU-RANGE"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(codes(one_layer(c.model, c.params, c.units)), c.expected_value);
    }
}

// The strong layer is on top, yet LOW comes before HIGH: the order follows the rules, not the
// depth, and a direction is named once however many layers fail in it.
TEST(SoilRangeRules, TextsHintsAndOneFindingPerDirection) {
    Project p = model_check::testkit::make_project(10.0);
    soil_layer(p, 5.0, ground("stiff_clay_fw", {{"cu", 500}}));
    soil_layer(p, 5.0, ground("stiff_clay_fw", {{"cu", 10}}));
    soil_layer(p, 3.0, ground("stiff_clay_fw", {{"cu", 5}}));
    const auto t = model_check::testkit::check_model(p);
    ASSERT_EQ(codes(t), (CodeList{"STIFF-FW-CU-LOW", "STIFF-FW-CU-HIGH"}));
    EXPECT_EQ(t[0].message(),
              "The undrained shear strength of a stiff clay with free water layer is below the usual range (23.94 kPa).");
    EXPECT_EQ(t[0].advice(), "See the report for details.");
    EXPECT_EQ(t[0].level(), "warning");

    Project s = model_check::testkit::make_project(10.0);
    // No k is given, so both layers use the default and SAND-KPHI joins in. 15 is too low and 50
    // too high, but SAND-PHI-RANGE is one code for both sides and appears once.
    soil_layer(s, 5.0, ground("sand_reese", {{"phi", 15}}));
    soil_layer(s, 6.0, ground("sand_reese", {{"phi", 50}}));
    const auto u = model_check::testkit::check_model(s);
    ASSERT_EQ(codes(u), (CodeList{"SAND-PHI-RANGE", "SAND-KPHI"}));
    EXPECT_EQ(u[0].message(), "The friction angle of a sand layer is outside the usual range of 20\u00b0 to 48\u00b0.");

    Project w = one_layer("weak_rock", {{"qu", 600}}, "US");
    EXPECT_EQ(model_check::testkit::only_finding(w, "WEAKROCK-QU-HIGH").message(),
              "The uniaxial compressive strength of a weak rock layer is above the usual range (500 psi).");
    // cu is stored in psi while the text speaks in psf: 9 x 144 = 1,296, above 1,250.
    EXPECT_EQ(model_check::testkit::only_finding(one_layer("soft_clay", {{"cu", 9}}, "US"), "SOFT-CU-HIGH").message(),
              "The undrained shear strength of a soft clay layer is above the usual range (1,250 psf).");
    EXPECT_EQ(model_check::testkit::only_finding(one_layer("calcareous_rock", {{"qu", 400}, {"phi_res", 30}}), "CALC-QU-RANGE").message(),
              "The uniaxial compressive strength of a calcareous rock layer is outside the limits of 500 kPa to "
              "5,000 kPa.");
}

// A weak rock strength outside the usual range says what to check, in the
// report as in the box after the run, and is still shown after the run.
TEST(SoilRangeRules, TheWeakRockStrengthWarningGivesARealHint) {
    struct Case {
        const char* units;
        double qu;
        const char* code;
        const char* range;
    };
    // The SI ranges are the psi ones times 6.895: 100 gives 689.5 and 500 gives 3447.5.
    const Case cases[] = {{"SI", 500, "WEAKROCK-QU-LOW", "689.5 kPa to 3447.5 kPa"},
                          {"SI", 4000, "WEAKROCK-QU-HIGH", "689.5 kPa to 3447.5 kPa"},
                          {"US", 50, "WEAKROCK-QU-LOW", "100 psi to 500 psi"},
                          {"US", 600, "WEAKROCK-QU-HIGH", "100 psi to 500 psi"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.units) + " " + c.code);
        const Project p = one_layer("weak_rock", {{"qu", c.qu}}, c.units);
        const CheckFinding f = model_check::testkit::only_finding(p, c.code);
        EXPECT_EQ(f.advice(), std::string("Check the uniaxial compressive strength qu of each weak rock layer (the weak "
                                          "rock p-y curves are meant for ") +
                                  c.range +
                                  "); confirm a value outside that range from tests, or model the layer with another "
                                  "rock model.");
        // The finding goes alone through postrun_findings; an empty list would mean that it is no
        // longer shown after the run.
        EXPECT_EQ(codes(postrun_findings({f})), CodeList{c.code});
    }
}

// The usual-range warnings come clays first, then rocks, then sands, whatever
// the order of the layers.
TEST(SoilRangeRules, RangeWarningsComeClaysThenRocksThenSands) {
    // The layers are stacked in exactly the reverse of the expected order, so a report sorted by
    // depth would fail.
    Project p = model_check::testkit::make_project(10.0);
    soil_layer(p, 3.0, ground("api_sand", {{"phi", 50}, {"k", 10}}));
    soil_layer(p, 3.0, ground("weak_rock", {{"qu", 5000}}));
    soil_layer(p, 6.0, ground("stiff_clay_nfw", {{"cu", 400}}));
    CodeList ranges;
    // The suffixes pick out the usual-range codes; other rules may report the same layers.
    for (const std::string& c : codes(p))
        if (c.ends_with("-LOW") || c.ends_with("-HIGH") || c.ends_with("-RANGE")) ranges.push_back(c);
    EXPECT_EQ(ranges, (CodeList{"STIFF-NFW-CU-HIGH", "WEAKROCK-QU-HIGH", "API-PHI-RANGE"}));
}

TEST(SoilRangeRules, OnlyWhereTheAnalysisUsesTheValue) {
    // Below the tip: no node and no integrated layer reaches it.
    Project p = model_check::testkit::make_project(10.0);
    soil_layer(p, 11.0, ground("soft_clay", {{"cu", 20}}));
    // Starts at 11 m, 1 m below the tip. Its cu of 1000 raises nothing, although 400 is already
    // too high for this model along the pile.
    soil_layer(p, 5.0, ground("stiff_clay_fw", {{"cu", 1000}}));
    EXPECT_EQ(codes(p), CodeList{});
    // Soft clay is judged by its stored value, even below the tip.
    soil_layer(p, 5.0, ground("soft_clay", {{"cu", 100}}));
    EXPECT_EQ(codes(p), CodeList{"SOFT-CU-HIGH"});
}

// SOFT-CU-HIGH can come from a pair of layers: the api_soft_clay_j layer has only 20 kPa, and it
// is the 200 kPa of the stiff clay beside it that triggers the finding. The stiff clay's own range
// still accepts 200.
TEST(SoilRangeRules, ApiSoftClayBesideAStrongStiffClay) {
    Project p = model_check::testkit::make_project(10.0);
    soil_layer(p, 5.0, ground("api_soft_clay_j", {{"cu", 20}}));
    soil_layer(p, 6.0, ground("stiff_clay_fw", {{"cu", 200}}));
    EXPECT_EQ(codes(p), CodeList{"SOFT-CU-HIGH"});
    // Only the model key changes, not cu: beside a plain soft_clay the strength of the stiff clay
    // does not count.
    p.soils[0].model_key = "soft_clay";
    EXPECT_EQ(codes(p), CodeList{});
}

TEST(SoilRangeRules, SoftClayLimitPerUnitSystem) {
    struct Scenario {
        std::string units;
        double cu;
        bool was_hit;
    };
    // The limit of 1,250 psf is 1250 / 144 = 8.6806 psi or 59.8503 kPa; each pair encloses it.
    for (const auto& c : std::vector<Scenario>{{"SI", 59.85, false}, {"SI", 59.86, true}, {"US", 8.68, false},
                                            {"US", 8.69, true}}) {
        SCOPED_TRACE(c.units + " " + std::to_string(c.cu));
        EXPECT_EQ(model_check::testkit::is_present(one_layer("soft_clay", {{"cu", c.cu}}, c.units), "SOFT-CU-HIGH"), c.was_hit);
    }
    // An unreadable cu reads 0.0 and is never above the limit.
    EXPECT_FALSE(model_check::testkit::is_present(one_layer("soft_clay", {{"cu", "abc"}}), "SOFT-CU-HIGH"));
}

// Here a value equal to the limit is a hit, whereas a soft clay exactly at its own limit passes.
// 200 kPa / 6.894757 = 29.00755 psi, hence the long US literal: shortened to 29.0075 it falls just
// below the limit.
TEST(SoilRangeRules, StiffClayBesideApiSoftClayAtItsLimit) {
    struct Scenario {
        std::string units;
        double cu;
        bool was_hit;
    };
    for (const auto& c : std::vector<Scenario>{{"SI", 200.0, true},
                                            {"SI", 199.9, false},
                                            {"US", 29.007547546041845, true},
                                            {"US", 29.0075, false}}) {
        SCOPED_TRACE(c.units + " " + std::to_string(c.cu));
        Project p = model_check::testkit::make_project(10.0);
        p.options.units = c.units;
        if (c.units == "US") p.options.convergence_tol = 1e-5;
        // 20 kPa and 2.0 psi both stay under the soft clay limit of 59.85 kPa or 8.68 psi, so the
        // hit depends on the stiff clay alone.
        soil_layer(p, 5.0, ground("api_soft_clay_j", {{"cu", c.units == "SI" ? 20.0 : 2.0}}));
        soil_layer(p, 11.0, ground("stiff_clay_fw", {{"cu", c.cu}}));
        const auto t = model_check::testkit::check_model(p);
        const bool was_hit = std::any_of(t.begin(), t.end(), [](const CheckFinding& x) { return x.code() == "SOFT-CU-HIGH"; });
        EXPECT_EQ(was_hit, c.was_hit);
    }
}

TEST(SoilSandRules, GroupsAtTheTipAreListedOnlyForTheWedgeAngle) {
    Project p = model_check::testkit::make_project(10.0);
    // The next layer starts 0.5e-9 above the tip, which still counts as starting at it; otherwise
    // its G0 of 90 would raise SSS-G0-LOW. The wedge angle rule has no such cut: layer 3 lies
    // about 5 m below the tip and is reported.
    soil_layer(p, 10.0 - 0.5e-9, ground("soft_clay", {{"cu", 20}}));
    soil_layer(p, 5.0, ground("small_strain_sand", {{"phi", 35}, {"G0", 90}}));
    soil_layer(p, 5.0, ground("sand_reese", {{"phi", 35}, {"k", 10}, {"enhanced", true}, {"alpha", 45}}));
    EXPECT_EQ(codes(p), CodeList{"ENH-ALPHA"});
    EXPECT_EQ(model_check::testkit::only_finding(p, "ENH-ALPHA").message(),
              "Enhanced sand: the wedge angle \u03b1 must be less than 45\u00b0: layer 3.");
    // A split group is listed once, under its own number.
    Project q = model_check::testkit::make_project(10.0);
    soil_layer(q, 2.0, ground("sand_reese", {{"phi", 35}, {"k", 10}}));
    // The opening piece has an acceptable G0 of 5000 and only the continuations are low. A later
    // piece is thus enough to list the group, under the group's number 2.
    SoilMaterial a = ground("small_strain_sand", {{"phi", 35}, {"G0", 5000}});
    SoilMaterial b = ground("small_strain_sand", {{"phi", 35}, {"G0", 90}});
    b.split_continuation = true;
    SoilMaterial c = b;
    soil_layer(q, 2.0, a);
    soil_layer(q, 2.0, b);
    soil_layer(q, 8.0, c);
    // The semicolon straight after the 2 shows that the list ends there, with no second entry for
    // the last piece.
    EXPECT_NE(model_check::testkit::only_finding(q, "SSS-G0-LOW").message().find("in layer 2; G"), std::string::npos);
}

TEST(SoilSandRules, EnhancedAlphaAndSmallStrainShearModulus) {
    Project p = model_check::testkit::make_project(10.0);
    // Eight layers of 1.25 m end exactly at the 10 m tip. All of them lack G0, but the message
    // names six and then an ellipsis.
    for (int i = 0; i < 8; ++i) soil_layer(p, 1.25, ground("small_strain_sand", {{"phi", 35}, {"G0", 0}}));
    soil_layer(p, 5.0, ground("sand_reese", {{"phi", 35}, {"enhanced", true}, {"alpha", 50}}));  // below the tip
    const auto t = model_check::testkit::check_model(p);
    ASSERT_EQ(codes(t), (CodeList{"ENH-ALPHA", "SSS-G0-ZERO"}));
    EXPECT_EQ(t[0].message(), "Enhanced sand: the wedge angle \u03b1 must be less than 45\u00b0: layer 9.");
    EXPECT_EQ(t[0].advice(), "Enter \u03b1 below 45\u00b0, or 0 to use \u03c6/2.");
    EXPECT_EQ(t[1].message(),
              "Small Strain Sand layers have no small-strain shear modulus G\u2080; their p-y curves are computed as "
              "API Sand: layer 1, layer 2, layer 3, layer 4, layer 5, layer 6 \u2026.");

    Project s = model_check::testkit::make_project(10.0);
    soil_layer(s, 12.0, ground("small_strain_sand", {{"phi", 35}, {"G0", 90}}));
    const CheckFinding low = model_check::testkit::only_finding(s, "SSS-G0-LOW");
    EXPECT_EQ(low.message(), "Small Strain Sand G\u2080 is below 1,000 kPa (1 MPa) in layer 1; G\u2080 is entered in "
                           "kPa, so a value meant in MPa is 1000 times too small.");
    EXPECT_EQ(low.advice(), "Check G\u2080 (for example 90 MPa = 90,000 kPa).");
    s.options.units = "US";
    s.options.convergence_tol = 1e-5;
    s.soils[0].gamma_unsat = 0.07;
    // 1 MPa is about 145.04 psi. The text prints the rounded 145, so an entry of 145 is still too
    // small.
    s.soils[0].params.set("G0", 145);
    EXPECT_NE(model_check::testkit::only_finding(s, "SSS-G0-LOW").message().find("below 145 psi (1 MPa) in layer 1; G\u2080 is entered in psi"),
              std::string::npos);

    // A layer starting at the tip is not listed by the two modulus rules.
    Project q = model_check::testkit::make_project(10.0);
    soil_layer(q, 10.0, ground("soft_clay", {{"cu", 20}}));
    soil_layer(q, 5.0, ground("small_strain_sand", {{"phi", 35}}));
    EXPECT_EQ(codes(q), CodeList{});
}

// Builds a 10 m pile in one layer with slope and batter switched on. The unused soil comes first,
// so the layer's material is number 2 in the messages, and its low friction angle of 10 would be
// reported if unused soils were judged. phi, cu and k are all given, which lets one helper serve
// the sands and silt_cemented.
Project on_slope(double slope, double batter, const std::string& model, double phi) {
    Project p = model_check::testkit::make_project(10.0);
    p.options.incl_batter_slope = true;
    p.ground_slope_angle = slope;
    p.pile_batter_angle = batter;
    p.soils.push_back(ground("sand_reese", {{"phi", 10}}));  // used by no layer
    soil_layer(p, 12.0, ground(model, {{"phi", phi}, {"cu", 50}, {"k", 10}}));
    return p;
}

// The angle compared is slope minus batter: 20 - 5 = 15, and 20 - (-5) = 25. For the sands an
// equal friction angle is already a finding (35 against 35); silt_cemented needs a slope strictly
// greater, so 35 passes and 34.9 does not, and the wording changes to match.
TEST(SoilSlopeRules, FrictionAngleAgainstSlopeAndBatter) {
    const CheckFinding t = model_check::testkit::only_finding(on_slope(35, 0, "sand_reese", 32), "PHI-VS-ANGLE");
    EXPECT_EQ(t.message(), "Soil 2: the ground slope angle is 35\u00b0 and is not smaller than the friction angle of 32\u00b0.");
    EXPECT_EQ(t.advice(), "The friction angle of this soil must be higher than the ground slope angle in order to run.");
    EXPECT_TRUE(model_check::testkit::is_present(on_slope(35, 0, "sand_reese", 35), "PHI-VS-ANGLE"));
    EXPECT_FALSE(model_check::testkit::is_present(on_slope(35, 0, "sand_reese", 35.1), "PHI-VS-ANGLE"));
    EXPECT_FALSE(model_check::testkit::is_present(on_slope(35, 0, "silt_cemented", 35), "PHI-VS-ANGLE"));
    EXPECT_NE(model_check::testkit::only_finding(on_slope(35, 0, "silt_cemented", 34.9), "PHI-VS-ANGLE").message().find("is greater than the"),
              std::string::npos);
    EXPECT_NE(model_check::testkit::only_finding(on_slope(0, 10, "api_sand", 10), "PHI-VS-ANGLE").message().find("pile batter angle is 10\u00b0"),
              std::string::npos);
    EXPECT_NE(model_check::testkit::only_finding(on_slope(20, 5, "api_sand", 15), "PHI-VS-ANGLE")
                  .message()
                  .find("combined angle (ground slope minus pile batter) is 15\u00b0"),
              std::string::npos);
    EXPECT_TRUE(model_check::testkit::is_present(on_slope(20, -5, "api_sand", 25), "PHI-VS-ANGLE"));
    EXPECT_FALSE(model_check::testkit::is_present(on_slope(20, -5, "api_sand", 25.1), "PHI-VS-ANGLE"));

    Project p = on_slope(20, 5, "api_sand", 25);
    // -20 - 5 = -25 counts by its size, so a friction angle of 25 is just not enough.
    p.slope_in_direction_of_loading = false;  // the side is -20
    EXPECT_TRUE(model_check::testkit::is_present(p, "PHI-VS-ANGLE"));
    Project q = on_slope(10, 0, "api_sand", 29);
    q.slope_left_enabled = true;
    // The main slope of 10 is below the friction angle of 29; the left slope of 30 is the one that
    // fails and is named.
    q.ground_slope_angle_left = 30.0;
    EXPECT_NE(model_check::testkit::only_finding(q, "PHI-VS-ANGLE").message().find("is 30\u00b0"), std::string::npos);
    Project r = on_slope(45, 0, "api_sand", 30);
    r.options.incl_batter_slope = false;
    EXPECT_FALSE(model_check::testkit::is_present(r, "PHI-VS-ANGLE"));
    // A friction angle of 0 is not judged, even against a slope of 45.
    EXPECT_FALSE(model_check::testkit::is_present(on_slope(45, 0, "api_sand", 0), "PHI-VS-ANGLE"));
}

// The default modulus applies when k is 0 or absent. 29 and 41 themselves are in range, and a k of
// 120 keeps the rule silent even at a friction angle of 45.
TEST(SoilSlopeRules, DefaultSubgradeModulusOutsideItsFrictionRange) {
    struct Scenario {
        std::string model;
        Map params;
        bool was_hit;
    };
    const std::vector<Scenario> cases = {
        {"sand_reese", {{"k", 0}, {"phi", 28.9}}, true},  {"sand_reese", {{"k", 0}, {"phi", 29}}, false},
        {"sand_reese", {{"k", 0}, {"phi", 41}}, false},   {"sand_reese", {{"k", 0}, {"phi", 41.1}}, true},
        {"sand_reese", {{"k", 120}, {"phi", 45}}, false}, {"api_sand", {{"phi", 45}}, true},
    };
    for (const auto& c : cases) {
        Project p = model_check::testkit::make_project(10.0);
        soil_layer(p, 12.0, ground(c.model, c.params));
        EXPECT_EQ(model_check::testkit::is_present(p, c.model == "api_sand" ? "API-KPHI" : "SAND-KPHI"), c.was_hit) << c.params.size();
    }
    Project p = model_check::testkit::make_project(10.0);
    soil_layer(p, 11.0, ground("api_sand", {{"phi", 45}}));
    // This rule does not stop at the tip: the layers span 0 to 11, 11 to 16 and 16 to 21 m, so
    // with a 10 m pile SAND-KPHI can only come from below it. It also precedes API-KPHI, although
    // the API sand lies on top.
    soil_layer(p, 5.0, ground("sand_reese", {{"phi", 45}}));  // below the tip
    soil_layer(p, 5.0, ground("sand_reese", {{"phi", Value()}}));
    const auto t = model_check::testkit::check_model(p);
    CodeList k;
    for (const auto& x : t)
        if (x.code().find("KPHI") != std::string::npos) k.push_back(x.code());
    EXPECT_EQ(k, (CodeList{"SAND-KPHI", "API-KPHI"}));
    EXPECT_EQ(model_check::testkit::only_finding(p, "SAND-KPHI").message(),
              "A sand layer uses the default k, but its friction angle is outside the 29\u00b0 to 41\u00b0 range of the "
              "data behind the default.");
    EXPECT_EQ(model_check::testkit::only_finding(p, "API-KPHI").message().rfind("An API sand layer uses the default k", 0), 0u);
}

}  // namespace
}  // namespace kelvara::core::model_check
