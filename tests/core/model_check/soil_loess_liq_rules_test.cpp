// Loess, liquefied-sand and unit-weight rules.
#include <gtest/gtest.h>

#include "core/model_check/soil_check_test_util.h"

namespace kelvara::core::model_check {
namespace {

using model_check::testkit::codes;
using model_check::testkit::soil_layer;
using model_check::testkit::ground;

using CodeList = std::vector<std::string>;

// Two independent rules: LOESS-CYCLES looks at the load cycles, LOESS-ALL-LAYERS at the layers the
// pile passes through. The sand starts exactly at the 10 m tip, so loess counts as the material of
// the whole pile until the thickness changes below.
TEST(SoilLoessRules, CyclesAndLoessAlongTheWholePile) {
    Project p = model_check::testkit::make_project(10.0);
    soil_layer(p, 10.0, ground("loess", {{"qc", 2000}}));
    soil_layer(p, 5.0, ground("api_sand", {{"phi", 35}}));
    p.options.loading_type = "Cyclic";
    p.options.n_cycles = 10;
    EXPECT_EQ(codes(p), CodeList{"LOESS-ALL-LAYERS"});
    p.options.n_cycles = 11;
    const auto t = model_check::testkit::check_model(p);
    // ASSERT, because t[0] and t[1] are indexed below and must exist.
    ASSERT_EQ(codes(t), (CodeList{"LOESS-CYCLES", "LOESS-ALL-LAYERS"}));
    EXPECT_EQ(t[0].message(), "The loess p-y model is valid for 1 to 10 load cycles; more than 10 cycles are specified.");
    EXPECT_EQ(t[0].advice(), "Use 10 cycles or fewer.");
    EXPECT_EQ(t[1].level(), "warning");
    // Static loading makes the cycle count irrelevant: 50 raises nothing, although 11 did under
    // cyclic loading.
    p.options.loading_type = "static";
    p.options.n_cycles = 50;
    EXPECT_EQ(codes(p), CodeList{"LOESS-ALL-LAYERS"});
    // The sand now begins at 9.99 m, so the last 0.01 m of pile stands in it.
    p.layers[0].thickness = 9.99;
    EXPECT_EQ(codes(p), CodeList{});
}

// The 6.0 m limit is held against the bottom of the layer, not against the pile, whose tip stays
// at 5 m: a bottom at 6.0 passes, 6.01 does not. LIQ-DEPTH comes once per profile, LIQ-LAYER-DEPTH
// once for each layer past the limit.
TEST(SoilLiquefiedRules, DeepLayersPerProfileAndPerLayer) {
    Project p = model_check::testkit::make_project(5.0);
    soil_layer(p, 6.0, ground("liquefied_sand"));
    EXPECT_EQ(codes(p), CodeList{});
    p.layers[0].thickness = 6.01;
    EXPECT_EQ(codes(p), (CodeList{"LIQ-DEPTH", "LIQ-LAYER-DEPTH"}));
    soil_layer(p, 2.0, ground("liquefied_sand"));
    const auto t = model_check::testkit::check_model(p);
    ASSERT_EQ(codes(t), (CodeList{"LIQ-DEPTH", "LIQ-LAYER-DEPTH", "LIQ-LAYER-DEPTH"}));
    EXPECT_EQ(t[2].message(), "Layer 2: the layer extends below the recommended depth limit of the liquefied sand p-y "
                            "curves.");
}

// The pieces lie at 4 to 5, 5 to 6 and 6 to 7 m, and only the last passes the 6.0 m limit. It is
// the fifth entry in the layer list but is reported as layer 3, since continuation pieces share
// the number of the piece that opened the group.
TEST(SoilLiquefiedRules, SplitHybridLayerIsOneNumberedLayer) {
    Project p = model_check::testkit::make_project(3.0);
    soil_layer(p, 2.0, ground("soft_clay", {{"cu", 20}}));
    soil_layer(p, 2.0, ground("soft_clay", {{"cu", 20}}));
    for (int i = 0; i < 3; ++i) {
        SoilMaterial m = ground("liquefied_sand_hybrid", {{"n160cs", 12}, {"pu_res", 5}});
        m.split_continuation = i > 0;
        soil_layer(p, 1.0, m);
    }
    const auto t = model_check::testkit::check_model(p);
    ASSERT_EQ(codes(t), (CodeList{"LIQ-DEPTH", "LIQ-LAYER-DEPTH", "LIQ-HYBRID-SPT-SU"}));
    EXPECT_EQ(t[1].message(), "Layer 3: the layer extends below the recommended depth limit of the hybrid liquefied sand "
                            "model.");
    EXPECT_EQ(t[2].message(), "Layer 3: both an SPT blow count and a residual shear strength are entered; the hybrid "
                            "liquefied sand curves use the residual shear strength and ignore the SPT value.");
    EXPECT_EQ(t[2].advice(), "");
    // soils[2] is the first piece; the other two keep pu_res 5 beside n160cs 12. The finding still
    // goes away, so this rule reads the first piece for the whole group.
    p.soils[2].params.set("pu_res", 0);
    EXPECT_EQ(codes(p), (CodeList{"LIQ-DEPTH", "LIQ-LAYER-DEPTH"}));
}

TEST(SoilLoessRules, OnlyLayersAlongTheEmbeddedPileCount) {
    // A non-loess layer starting exactly at the tip does not prevent the warning.
    Project p = model_check::testkit::make_project(10.0);
    soil_layer(p, 10.0, ground("loess", {{"qc", 2000}}));
    soil_layer(p, 5.0, ground("soft_clay", {{"cu", 20}}));
    EXPECT_TRUE(model_check::testkit::is_present(p, "LOESS-ALL-LAYERS"));
    // A layer without material along the pile prevents it.
    Project q = model_check::testkit::make_project(10.0);
    soil_layer(q, 5.0, ground("loess", {{"qc", 2000}}));
    // Only one material exists, so index 9 points at none. The layer lies under 5 m of loess,
    // where the lower half of the pile stands.
    model_check::testkit::set_layer_index(q, 6.0, 9);
    EXPECT_FALSE(model_check::testkit::is_present(q, "LOESS-ALL-LAYERS"));
    // No embedded length: no layer lies along the pile.
    Project r = model_check::testkit::make_project(10.0);
    // The head stands 10 m above ground and the pile is 10 m long, so the tip only touches the
    // surface.
    r.pile_head_above_ground = 10.0;
    soil_layer(r, 12.0, ground("loess", {{"qc", 2000}}));
    EXPECT_FALSE(model_check::testkit::is_present(r, "LOESS-ALL-LAYERS"));
}

TEST(SoilLiquefiedRules, OwnerOfADepthNearALayerBoundary) {
    // Layers (0, 3) sand and (3, 8) liquefied sand; the pile is shorter, so
    // only the owner search decides.
    Project p = model_check::testkit::make_project(2.0);
    SoilMaterial s = ground("api_sand", {{"phi", 35}, {"k", 10}});
    s.gamma_unsat = 25.0;  // 75 kPa at 3 m: every depth below lies beyond the normalized limit
    soil_layer(p, 3.0, s);
    SoilMaterial m = ground("liquefied_sand");
    soil_layer(p, 5.0, m);
    // Both depths belong to the liquefied layer: 3.0 is its top, and a depth 0.5e-9 above the top
    // is still within the tolerance of the owner search.
    for (double z : {3.0, 3.0 - 0.5e-9}) {
        p.output_depths = {CurvePoint{z, 0}};
        EXPECT_TRUE(model_check::testkit::is_present(p, "LIQ-PY-NORMALIZED")) << z;
    }
    // 2e-9 above the boundary is outside the tolerance, so the sand owns that depth. 8.0 is the
    // bottom of the last layer; with no layer beneath it, the depth has no owner.
    for (double z : {3.0 - 2e-9, 8.0}) {
        p.output_depths = {CurvePoint{z, 0}};
        EXPECT_FALSE(model_check::testkit::is_present(p, "LIQ-PY-NORMALIZED")) << z;
    }
}

TEST(SoilLiquefiedRules, RequestedCurvesDeeperThanTheNormalizedLimit) {
    // The output depths lie below the tip here; only the liquefied rules matter.
    Project p = model_check::testkit::make_project(8.0);
    SoilMaterial m = ground("liquefied_sand");
    m.gamma_unsat = 10.0;
    soil_layer(p, 6.0, m);
    soil_layer(p, 4.0, ground("soft_clay", {{"cu", 20}}));
    p.output_depths = {CurvePoint{6.0, 0}};
    EXPECT_FALSE(model_check::testkit::is_present(p, "LIQ-PY-NORMALIZED"));
    p.layers[0].thickness = 6.5;
    // Both depths are past the limit, the deeper one listed first. The advice names 6.1 only.
    p.output_depths = {CurvePoint{6.2, 0}, CurvePoint{6.1, 0}};
    const CheckFinding t = model_check::testkit::only_finding(p, "LIQ-PY-NORMALIZED");
    EXPECT_EQ(t.message(), "A requested liquefied sand p-y curve lies deeper (in normalized depth) than the 6.0 m "
                         "(19.69 ft) limit recommended by Rollins et al.");
    EXPECT_EQ(t.advice(), "Review the liquefied-sand p-y output depth 6.1.");
    // A depth on the layer's bottom belongs to the layer below.
    p.output_depths = {CurvePoint{6.5, 0}};
    EXPECT_FALSE(model_check::testkit::is_present(p, "LIQ-PY-NORMALIZED"));
    // Above the ground: ignored.
    p.pile_head_above_ground = 7.0;
    // Output depths count from the pile head. With the head 7.0 m above ground, 6.9 is still 0.1 m
    // above the surface.
    p.output_depths = {CurvePoint{6.9, 0}};
    EXPECT_FALSE(model_check::testkit::is_present(p, "LIQ-PY-NORMALIZED"));
}

TEST(SoilLiquefiedRules, HybridSandUsesDepthUnlessBuried) {
    Project p = model_check::testkit::make_project(8.0);
    SoilMaterial h = ground("liquefied_sand_hybrid");
    h.gamma_unsat = 1.0;  // the stress stays low: only depth decides
    soil_layer(p, 7.0, h);
    p.output_depths = {CurvePoint{6.2, 0}};
    EXPECT_TRUE(model_check::testkit::is_present(p, "LIQ-PY-NORMALIZED"));

    Project q = model_check::testkit::make_project(10.0);
    soil_layer(q, 2.0, ground("soft_clay", {{"cu", 20}}));
    SoilMaterial hb = ground("liquefied_sand_hybrid");
    // At 6.2 m the hybrid layer alone adds 4.2 m x 100 = 420 kPa, yet SI raises nothing, so stress
    // is not what decides there. In p the layer began at the surface and 6.2 m was enough, at a
    // stress of only 6.2 kPa.
    hb.gamma_unsat = 100.0;
    soil_layer(q, 7.0, hb);
    q.output_depths = {CurvePoint{6.2, 0}};
    EXPECT_FALSE(model_check::testkit::is_present(q, "LIQ-PY-NORMALIZED"));
    // In US units the hybrid model follows the stress criterion.
    q.options.units = "US";
    EXPECT_TRUE(model_check::testkit::is_present(q, "LIQ-PY-NORMALIZED"));
}

// The range depends on whether the model counts as rock or as soil. piedmont at 23.0 gets the soil
// code, although weak_rock is accepted even at 23.6. The soil limit of 22.0 is itself in range.
TEST(SoilUnitWeightRules, RockAndSoilRanges) {
    struct Scenario {
        const char* label;
        std::string model;
        double unsat;
        CodeList expected_value;
    };
    const std::vector<Scenario> cases = {
        {"soil at the top", "soft_clay", 22.0, {}},
        {"soil above", "soft_clay", 22.5, {"GAMMA-SOIL"}},
        {"soil below", "soft_clay", 3.1, {"GAMMA-SOIL"}},
        {"zero is no range fault but a missing weight", "soft_clay", 0.0, {"GAMMA-MISSING"}},
        {"rock", "weak_rock", 25.0, {"GAMMA-ROCK"}},
        {"rock in range", "weak_rock", 23.6, {}},
        {"piedmont is soil", "piedmont", 23.0, {"GAMMA-SOIL"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Project p = model_check::testkit::make_project(10.0);
        SoilMaterial m = ground(c.model, {{"cu", 20}, {"qu", 1000}, {"Em", 5000}});
        m.gamma_unsat = c.unsat;
        soil_layer(p, 12.0, m);
        // Other rules may report these materials too; keeping only the codes that start with
        // GAMMA- limits the comparison to the unit weight rules.
        CodeList k;
        for (const auto& x : model_check::testkit::codes(p))
            if (x.rfind("GAMMA-", 0) == 0) k.push_back(x);
        EXPECT_EQ(k, c.expected_value);
    }
}

// Below the water table the rule judges the weight less that of water: 12.0 - 9.81 = 2.19 kN/m3,
// under the lower limit of 3.15. The table at 3 m cuts the first layer, which ends at 5 m; its
// 18.0 above the table is in range.
TEST(SoilUnitWeightRules, WaterTableAndTexts) {
    Project p = model_check::testkit::make_project(10.0);
    SoilMaterial m = ground("soft_clay", {{"cu", 20}});
    m.gamma_unsat = 18.0;
    m.gamma_sat = 12.0;
    soil_layer(p, 5.0, m);
    soil_layer(p, 7.0, ground("soft_clay", {{"cu", 20}}));
    p.water_table_depth = 3.0;
    // 20.0 - 9.81 = 10.19 keeps the second layer in range, so 2.19 is the offending value.
    p.soils[1].gamma_sat = 20.0;
    const CheckFinding t = model_check::testkit::only_finding(p, "GAMMA-SOIL");
    EXPECT_EQ(t.message(), "An effective unit weight of soil lies outside 3.15 to 22 kN/m3; the value may be a typing "
                         "error.");
    EXPECT_EQ(t.advice(), "Check the unit weight values (largest offending value 2.19 kN/m3).");

    Project u = model_check::testkit::make_project(400.0);
    u.options.units = "US";
    u.options.convergence_tol = 1e-5;
    SoilMaterial s = ground("soft_clay", {{"cu", 20}});
    // Stored in lb/in3: 145 pcf divided by the 1728 cubic inches of a cubic foot is about 0.0839.
    // The text converts back and shows 145, past the limit of 140.
    s.gamma_unsat = 145.0 / 1728.0;
    soil_layer(u, 500.0, s);
    const CheckFinding w = model_check::testkit::only_finding(u, "GAMMA-SOIL");
    EXPECT_EQ(w.message(), "An effective unit weight of soil lies outside 20 to 140 pcf; the value may be a typing error.");
    EXPECT_EQ(w.advice(), "Check the unit weight values (largest offending value 145 pcf).");
}

// A negative unit weight is a typing error, never a missing weight: named
// as an error per field, used or not, and without the missing warning.
TEST(SoilUnitWeightRules, NegativeUnitWeightsAreErrors) {
    Project p = model_check::testkit::make_project(10.0);
    SoilMaterial clay = ground("soft_clay", {{"cu", 20}}, "Clay");
    clay.gamma_unsat = -17.0;
    clay.gamma_sat = 19.0;
    soil_layer(p, 12.0, clay);
    SoilMaterial unused = ground("soft_clay", {{"cu", 20}}, "Spare");
    unused.gamma_unsat = 18.0;
    unused.gamma_sat = -0.5;
    // Added to soils directly instead of through soil_layer, so no layer refers to it. Its
    // negative weight is an error all the same.
    p.soils.push_back(unused);
    std::vector<std::string> found;
    for (const CheckFinding& t : model_check::testkit::check_model(p)) {
        EXPECT_NE(t.code(), "GAMMA-MISSING");
        if (t.code() != "GAMMA-NEGATIVE") continue;
        EXPECT_EQ(t.level(), "error");
        // Joined so that one comparison covers text, advice and order: Clay comes before Spare, as
        // in p.soils.
        found.push_back(t.message() + " | " + t.advice());
    }
    EXPECT_EQ(found, (std::vector<std::string>{
                         "Soil material 'Clay' has a negative unit weight above the water table (\u03b3 unsat = -17 "
                         "kN/m3). | Enter a unit weight of zero or more above the water table (\u03b3 unsat) of "
                         "'Clay' in the Soil Parameters step.",
                         "Soil material 'Spare' has a negative unit weight below the water table (\u03b3 sat = -0.5 "
                         "kN/m3). | Enter a unit weight of zero or more below the water table (\u03b3 sat) of "
                         "'Spare' in the Soil Parameters step.",
                     }));
}

// A material in use without a unit weight on a side of the water table
// that one of its layers reaches along the pile: one warning per material
// and side, naming both.
TEST(SoilUnitWeightRules, MissingUnitWeightsPerMaterialAndSide) {
    // Collects message and advice of the missing-weight warnings in the order reported. The level
    // is checked in here, so each call below covers it as well.
    const auto messages = [](const Project& p) {
        std::vector<std::string> out;
        for (const CheckFinding& t : model_check::testkit::check_model(p))
            if (t.code() == "GAMMA-MISSING") {
                EXPECT_EQ(t.level(), "warning");
                out.push_back(t.message() + " | " + t.advice());
            }
        return out;
    };
    const std::string above =
        "Soil material 'Clay' has no unit weight above the water table (\u03b3 unsat = 0 kN/m3): its layers above "
        "the water table, and the layers below them, would be analysed without their overburden. | Enter the total "
        "unit weight above the water table (\u03b3 unsat) of 'Clay' in the Soil Parameters step.";
    const std::string below =
        "Soil material 'Clay' has no unit weight below the water table (\u03b3 sat = 0 kN/m3): its layers below "
        "the water table, and the layers below them, would be analysed without their overburden. | Enter the total "
        "unit weight below the water table (\u03b3 sat) of 'Clay' in the Soil Parameters step.";

    // A new material (both weights 0) in two layers, no water table: the
    // weight above it is the one missing, named once.
    Project p = model_check::testkit::make_project(10.0);
    SoilMaterial clay = ground("soft_clay", {{"cu", 20}}, "Clay");
    clay.gamma_unsat = 0.0;
    clay.gamma_sat = 0.0;
    soil_layer(p, 4.0, clay);
    // The copied layer refers to the same material instead of adding a new one, which is what
    // "named once" depends on. The layers span 0 to 4 m and 4 to 12 m, past the 10 m tip.
    p.layers.push_back(p.layers.back());
    p.layers.back().thickness = 8.0;
    EXPECT_EQ(messages(p), std::vector<std::string>{above});

    // A water table at 2 m: both sides are reached.
    p.water_table_depth = 2.0;
    EXPECT_EQ(messages(p), (std::vector<std::string>{above, below}));
    // Only the side that is 0 is named.
    p.soils[0].gamma_unsat = 17.0;
    EXPECT_EQ(messages(p), std::vector<std::string>{below});
    p.soils[0].gamma_sat = 18.0;
    EXPECT_TRUE(messages(p).empty());

    // Below the pile tip nothing is in use: a water table at the tip leaves
    // the weight below it unread.
    p.soils[0].gamma_sat = 0.0;
    p.water_table_depth = 10.0;
    EXPECT_TRUE(messages(p).empty());
    // The last 0.5 m of pile is below the table again, so the zero gamma_sat counts.
    p.water_table_depth = 9.5;
    EXPECT_EQ(messages(p), std::vector<std::string>{below});
}

}  // namespace
}  // namespace kelvara::core::model_check
