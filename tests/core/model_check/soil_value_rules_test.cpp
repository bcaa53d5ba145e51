// Blank soil values and zero, negative or missing strength.
#include <gtest/gtest.h>

#include <limits>

#include "core/model_check/soil_check_test_util.h"

namespace kelvara::core::model_check {
namespace {

using model_check::testkit::codes;
using model_check::testkit::soil_layer;
using model_check::testkit::set_layer_index;
using model_check::testkit::ground;

using CodeList = std::vector<std::string>;

// The unused sand takes the first place, so the clay is soil 2 although it is the soil of layer 1.
// It fills three layers and is still named once, because the rule goes through materials and not
// layers.
TEST(SoilValueRules, BlankValuesOncePerMaterialNumberedByItsPlace) {
    Project p = model_check::testkit::make_project();
    p.soils.push_back(ground("api_sand", {{"phi", 30}}));
    // An empty Value means the field is there with nothing entered. Only that blank field is
    // named, not eps50, which has a value.
    const auto clay = soil_layer(p, 2.0, ground("soft_clay", {{"cu", Value()}, {"eps50", 0.01}}, "Clay A"));
    set_layer_index(p, 2.0, static_cast<std::int64_t>(clay));
    set_layer_index(p, 8.0, static_cast<std::int64_t>(clay));
    const auto t = model_check::testkit::check_model(p);
    // The blank strength must not also be reported as zero. The assertion stops the test here if
    // the list differs, before t[0] is read.
    ASSERT_EQ(codes(t), CodeList{"SOIL-VALUE-BLANK"});
    EXPECT_EQ(t[0].level(), "error");
    EXPECT_EQ(t[0].message(), "Soil parameters are blank (no value entered): soil 2 'Clay A' (Undrained shear "
                            "strength, c\u1d64).");
    EXPECT_EQ(t[0].advice(), "Enter a value for each of these parameters in the Soil Parameters step.");
}

// The pile ends at 5 m, where the sixth layer begins, yet soil 6 is still listed: blank values are
// reported whatever the depth of the layer.
TEST(SoilValueRules, SevenBlankMaterialsListSixThenAnEllipsis) {
    Project p = model_check::testkit::make_project(5.0);
    for (int i = 0; i < 7; ++i) soil_layer(p, 1.0, ground("soft_clay", {{"cu", 10}, {"eps50", Value()}}, "S"));
    const CheckFinding t = model_check::testkit::only_finding(p, "SOIL-VALUE-BLANK");
    // The ellipsis takes three bytes in UTF-8, so the ending of bracket, space, ellipsis and full
    // stop is six bytes long, not four.
    EXPECT_EQ(t.message().substr(t.message().size() - 6), ") \u2026.");
    EXPECT_NE(t.message().find("soil 6 'S'"), std::string::npos);
    EXPECT_EQ(t.message().find("soil 7"), std::string::npos);
}

// The model is a plain key, so a case can also name a model that does not exist.
struct StrengthCase {
    const char* label;
    std::string model;
    Map params;
    CodeList expected_value;
};

// A missing, zero or negative cu shares one code, while a negative modulus has a code apart from a
// zero one. A text where a number belongs is reported as negative, and here also by the range rule
// of that rock. An unknown model gives no finding at all.
TEST(SoilValueRules, StrengthByModelAndValue) {
    const std::vector<StrengthCase> cases = {
        {"absent cu counts as zero", "soft_clay", {}, {"SOIL-STRENGTH-ZERO"}},
        {"negative cu of a numbered model", "soft_clay", {{"cu", -5}}, {"SOIL-STRENGTH-ZERO"}},
        {"blank cu left to the blank rule", "soft_clay", {{"cu", Value()}}, {"SOIL-VALUE-BLANK"}},
        {"sound", "soft_clay", {{"cu", 20}}, {}},
        {"negative modulus", "elastic_subgrade", {{"Es", -5}}, {"SOIL-VALUE-NEGATIVE"}},
        {"zero modulus", "elastic_subgrade", {{"Es", 0}}, {"SOIL-NO-RESISTANCE"}},
        {"text strength", "strong_rock", {{"qu", "abc"}}, {"SOIL-VALUE-NEGATIVE", "VUGGY-QU-RANGE"}},
        {"no required field", "liquefied_sand", {}, {"LIQ-DEPTH", "LIQ-LAYER-DEPTH"}},
        {"unknown model", "no_such_model", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Project p = model_check::testkit::make_project();
        soil_layer(p, 12.0, ground(c.model, c.params));
        EXPECT_EQ(codes(p), c.expected_value);
    }
}

TEST(SoilValueRules, StrengthMessagesNameTheLayerGroupAndField) {
    Project p = model_check::testkit::make_project();
    // Index 5 points at no material. The layer itself is not judged, but it keeps its place in the
    // count, so the clay below it is layer 2.
    set_layer_index(p, 1.0, 5);  // no material, still layer 1
    soil_layer(p, 12.0, ground("soft_clay", {{"cu", 0}}));
    const CheckFinding t = model_check::testkit::only_finding(p, "SOIL-STRENGTH-ZERO");
    EXPECT_EQ(t.message(), "Required soil strength values are zero or negative: layer 2 (Soft Clay (Matlock): Undrained "
                         "shear strength, c\u1d64).");
    EXPECT_EQ(t.advice(), "Enter positive strength values for these layers.");

    Project q = model_check::testkit::make_project();
    soil_layer(q, 12.0, ground("elastic_subgrade", {{"Es", 0}}));
    // A zero modulus is only a warning, unlike the errors for blank values.
    const CheckFinding w = model_check::testkit::only_finding(q, "SOIL-NO-RESISTANCE");
    EXPECT_EQ(w.level(), "warning");
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the rest of the text open.
    EXPECT_EQ(w.message().rfind("These soil layers have zero input and will provide no lateral soil resistance: layer 1 (", 0),
              0u);
}

// A layer whose soil resists nothing with its inputs, its strength given: a
// weak rock whose initial mass modulus is left at zero. It is named as such,
// not only by its strength's usual range, so that the pile is not analysed
// as if the layer were not there.
TEST(SoilValueRules, ALayerWhoseSoilGivesNoResistanceIsNamed) {
    // Each case puts rock under sound clay and varies the rock's inputs and the depth of its top.
    // An absent Eir counts as zero. With qu = 0 the strength rule already names the layer, so
    // SOIL-RESISTANCE-ZERO stays away; rock starting at 12 m, below the 10 m tip, is not judged.
    struct Case {
        const char* label;
        Map rock;
        double rock_top;  // below the ground; the pile is 10 m long
        CodeList expected;
    } cases[] = {
        {"no initial mass modulus", {{"qu", 5000}, {"rqd", 50}, {"Eir", 0}}, 8.0, {"SOIL-RESISTANCE-ZERO", "WEAKROCK-QU-HIGH"}},
        {"the modulus absent", {{"qu", 3000}, {"rqd", 50}}, 8.0, {"SOIL-RESISTANCE-ZERO"}},
        {"a modulus", {{"qu", 3000}, {"rqd", 50}, {"Eir", 500000}}, 8.0, {}},
        {"no strength either: the strength rule names it", {{"qu", 0}, {"Eir", 0}}, 8.0, {"SOIL-STRENGTH-ZERO", "WEAKROCK-QU-LOW"}},
        {"below the pile tip", {{"qu", 3000}, {"Eir", 0}}, 12.0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Project p = model_check::testkit::make_project();
        soil_layer(p, c.rock_top, ground("soft_clay", {{"cu", 20}}));
        soil_layer(p, 20.0, ground("weak_rock", c.rock));
        // This rock has no Eir either, but as no layer uses it, it must add no code to any case.
        p.soils.push_back(ground("weak_rock", {{"qu", 3000}}));  // used by no layer
        EXPECT_EQ(codes(p), c.expected);
    }
    Project p = model_check::testkit::make_project();
    soil_layer(p, 8.0, ground("soft_clay", {{"cu", 20}}));
    soil_layer(p, 20.0, ground("weak_rock", {{"qu", 3000}, {"Eir", 0}}));
    // The text names the missing parameter, Eir, and not the strength, which is given.
    const CheckFinding t = model_check::testkit::only_finding(p, "SOIL-RESISTANCE-ZERO");
    EXPECT_EQ(t.level(), "error");
    EXPECT_EQ(t.message(), "These soil layers give no lateral soil resistance with their inputs: layer 2 (Weak Rock "
                           "(Reese): Initial mass modulus, Eᵢᵣ).");
    EXPECT_EQ(t.advice(), "Enter a positive value for each parameter named; the soil's curve resists nothing without it.");
}

// Depths of layers count from the ground, so the embedded length is 10 - 1 = 9 m. The
// zero-strength clay starts exactly there and is left out.
TEST(SoilValueRules, LayersAtOrBelowTheTipAreNotJudged) {
    Project p = model_check::testkit::make_project(10.0);
    p.pile_head_above_ground = 1.0;  // tip 9 below ground
    soil_layer(p, 9.0, ground("soft_clay", {{"cu", 20}}));
    soil_layer(p, 5.0, ground("soft_clay", {{"cu", 0}}));
    EXPECT_EQ(codes(p), CodeList{});
    // Moving the boundary up by 1 mm leaves the top of the weak clay on the pile, which is enough
    // for it to be judged.
    p.layers[0].thickness = 8.999;
    EXPECT_EQ(codes(p), CodeList{"SOIL-STRENGTH-ZERO"});
}

// Layers joined by split_continuation are judged together. A zero in one part is no finding while
// another part has strength, but a negative value in any part is, as the second project shows.
TEST(SoilValueRules, SplitLayersAreJudgedAsOneLayer) {
    Project p = model_check::testkit::make_project();
    for (double cu : {0.0, 10.0, 20.0}) {
        SoilMaterial m = ground("soft_clay", {{"cu", cu}});
        // The list is empty only on the first pass, so the first material starts the group and the
        // two after it continue it.
        m.split_continuation = !p.soils.empty();
        soil_layer(p, 4.0, m);
    }
    EXPECT_EQ(codes(p), CodeList{});

    Project q = model_check::testkit::make_project();
    soil_layer(q, 1.0, ground("soft_clay", {{"cu", 20}}));
    SoilMaterial a = ground("strong_rock", {{"qu", 50}});
    SoilMaterial b = ground("strong_rock", {{"qu", -1}});
    b.split_continuation = true;
    soil_layer(q, 4.0, a);
    soil_layer(q, 8.0, b);
    const CheckFinding t = model_check::testkit::only_finding(q, "SOIL-VALUE-NEGATIVE");
    // The negative value sits in the third layer, but the text gives the number of the layer where
    // the group begins.
    EXPECT_EQ(t.message(), "Soil strength or modulus values are negative: layer 2 (Strong Rock (Vuggy Limestone): Uniaxial "
                         "compressive strength, q\u1d64).");
}

// The second clay starts 0.5e-9 m above the tip. Without a tolerance, rounding in the summed
// thicknesses could decide whether such a layer is judged.
TEST(SoilValueRules, AGroupStartingWithinTheToleranceOfTheTipIsNotJudged) {
    Project p = model_check::testkit::make_project(10.0);
    soil_layer(p, 10.0 - 0.5e-9, ground("soft_clay", {{"cu", 20}}));
    soil_layer(p, 5.0, ground("soft_clay", {{"cu", 0}}));
    EXPECT_EQ(codes(p), CodeList{});
    // An embedded length that is no number judges no group.
    Project q = model_check::testkit::make_project(std::numeric_limits<double>::quiet_NaN());
    soil_layer(q, 5.0, ground("soft_clay", {{"cu", 0}}));
    // Only this one code is looked up, since the test makes no statement about other findings for
    // such a length.
    EXPECT_FALSE(model_check::testkit::is_present(q, "SOIL-STRENGTH-ZERO"));
}

// The seven layers end at 7 m on a 10 m pile, so the seventh is missing because of the limit of
// six names, not because of its depth.
TEST(SoilValueRules, SevenZeroLayersListSixThenAnEllipsis) {
    Project p = model_check::testkit::make_project(10.0);
    for (int i = 0; i < 7; ++i) soil_layer(p, 1.0, ground("soft_clay", {{"cu", 0}}));
    const CheckFinding t = model_check::testkit::only_finding(p, "SOIL-STRENGTH-ZERO");
    EXPECT_NE(t.message().find("; layer 6 (Soft Clay (Matlock): Undrained shear strength, c\u1d64) \u2026."),
              std::string::npos);
    EXPECT_EQ(t.message().find("layer 7"), std::string::npos);
}

// Neither the zero length nor the empty layer list may produce a code.
TEST(SoilValueRules, AProjectWithoutLayersHasNoSoilValueFinding) {
    Project p = model_check::testkit::make_project(0.0);
    EXPECT_EQ(codes(p), CodeList{});
}

}  // namespace
}  // namespace kelvara::core::model_check
