// The layer table, node values, boundaries on the pile axis and effective
// stress of the soil check.
#include <gtest/gtest.h>

#include "core/model_check/soil_check_test_util.h"

namespace kelvara::core::model_check {
namespace {

using model_check::testkit::soil_layer;
using model_check::testkit::set_layer_index;
using model_check::testkit::ground;

// Depths are running sums of the thicknesses: 2, 0, 3 and 1.5 end at 2, 2, 5 and 6.5. A layer with
// a bad index gets no material but still takes up its thickness; dropping it would lift all layers
// below.
TEST(SoilLayerTable, DepthsMaterialsAndUsedIndices) {
    Project p = model_check::testkit::make_project();
    soil_layer(p, 2.0, ground("soft_clay"));
    set_layer_index(p, 0.0, 7);   // no such soil
    set_layer_index(p, 3.0, -1);  // never counted from the end
    set_layer_index(p, 1.5, 0);
    p.soils.push_back(ground("api_sand"));  // used by no layer
    const LayerTablePtr t = model_check::detail::layers_with_depth(p);
    ASSERT_EQ(t->size(), 4u);
    EXPECT_EQ((*t)[0].z_top, 0.0);
    EXPECT_EQ((*t)[0].z_bot, 2.0);
    EXPECT_EQ((*t)[1].z_top, 2.0);
    EXPECT_EQ((*t)[1].z_bot, 2.0);
    EXPECT_FALSE((*t)[1].material);
    EXPECT_FALSE((*t)[2].material);
    EXPECT_EQ((*t)[3].z_top, 5.0);
    EXPECT_EQ((*t)[3].z_bot, 6.5);
    // Layers of one soil share one record.
    EXPECT_EQ((*t)[0].material, (*t)[3].material);
    // Neither the bad indices 7 and -1 nor the unused sand at index 1 may appear in the set.
    EXPECT_EQ(model_check::detail::used_material_indices(p), (std::set<std::size_t>{0}));
}

// The split layer of the node example: 0-1, 1-3, 3-6 with 10, 20, 30.
Project three_layers(bool flags) {
    // A pile of 6 m in 6 increments puts the nodes at whole metres, 0 to 6, so layer boundaries
    // fall exactly on nodes.
    Project p = model_check::testkit::make_project(6.0);
    p.options.n_increments = 6;
    const double cu_values[] = {10, 20, 30};
    const double layer_thickness[] = {1, 2, 3};
    for (int i = 0; i < 3; ++i) {
        SoilMaterial m = ground("stiff_clay_fw", {{"cu", cu_values[i]}});
        // The first layer is never flagged, as it has no layer above to continue.
        m.split_continuation = flags && i > 0;
        soil_layer(p, layer_thickness[i], m);
    }
    return p;
}

double cu(const SoilMaterial& m) { return model_check::detail::material_value(m, "cu"); }

TEST(SoilNodeValues, SplitLayerThroughCentresAndLinear) {
    const Project p = three_layers(true);
    const LayerTablePtr t = model_check::detail::layers_with_depth(p);
    // The values run straight between 10 at the top, 20 at the centre of the middle layer (depth
    // 2) and 30 at the bottom: node 1 gets 15 and node 3 gets 20 + 10 * 1/4 = 22.5.
    EXPECT_EQ(model_check::detail::values_per_node(p, p.options, *t, "stiff_clay_fw", cu),
              (std::vector<double>{10, 15, 20, 22.5, 25, 27.5, 30}));
    // The last argument leaves out the middle layer's own value: one line runs from 10 to 30 over
    // 6 m, so node 1 gets 10 + 20/6 = 13.33.
    EXPECT_EQ(model_check::detail::values_per_node(p, p.options, *t, "stiff_clay_fw", cu, true),
              (std::vector<double>{10, 13.333333333333332, 16.666666666666664, 20, 23.333333333333332,
                                   26.666666666666668, 30}));
}

TEST(SoilNodeValues, SeparateLayersRepeatBoundaryNodes) {
    const Project p = three_layers(false);
    const LayerTablePtr t = model_check::detail::layers_with_depth(p);
    // Without the flags each layer is constant and includes the nodes on both its boundaries.
    // Nodes 1 and 3 therefore appear twice, giving 9 values for 7 nodes.
    EXPECT_EQ(model_check::detail::values_per_node(p, p.options, *t, "stiff_clay_fw", cu),
              (std::vector<double>{10, 10, 20, 20, 20, 30, 30, 30, 30}));
    EXPECT_TRUE(model_check::detail::values_per_node(p, p.options, *t, "soft_clay", cu).empty());
}

TEST(SoilNodeValues, HeadAboveGroundAndLayersBelowTheTip) {
    Project p = model_check::testkit::make_project(12.0);
    // The spacing is 0.12 m, so node 12 at 1.44 m is still above ground and node 13 at 1.56 m is
    // the first in the soil. The tip reaches a depth of 10.5 m, well above the sand at 20 m.
    p.pile_head_above_ground = 1.5;
    soil_layer(p, 20.0, ground("soft_clay", {{"cu", 5}}));
    soil_layer(p, 5.0, ground("api_sand", {{"phi", 30}}));
    int calls_made = 0;
    // Counts the evaluations, because a layer without nodes leaves no other trace in the result.
    auto compute = [&](const SoilMaterial& m) {
        ++calls_made;
        return model_check::detail::material_value(m, m.model_key == "api_sand" ? "phi" : "cu");
    };
    const LayerTablePtr t = model_check::detail::layers_with_depth(p);
    // Nodes 13 to 100 lie in the layer (node 13 at depth 0.06000000000000005).
    EXPECT_EQ(model_check::detail::values_per_node(p, p.options, *t, "soft_clay", compute).size(), 88u);
    // The sand below the tip gives no node value, but is still evaluated.
    calls_made = 0;
    EXPECT_TRUE(model_check::detail::values_per_node(p, p.options, *t, "api_sand", compute).empty());
    EXPECT_EQ(calls_made, 1);
}

// The layers span 0-2, 2-5 and 5-9 and the pile ends at 8. The upper two give two values each; the
// lowest one, which also holds the tip, gives none.
TEST(SoilNodeValues, IntegratedLayersStopAtRockTheTipAndTheLowestLayer) {
    Project p = model_check::testkit::make_project(8.0);
    soil_layer(p, 2.0, ground("soft_clay", {{"cu", 1}}));
    soil_layer(p, 3.0, ground("api_sand", {{"cu", 2}}));
    soil_layer(p, 4.0, ground("stiff_clay_fw", {{"cu", 3}}));
    LayerTablePtr t = model_check::detail::layers_with_depth(p);
    EXPECT_EQ(model_check::detail::integrated_layer_values(p, p.options, *t, "soft_clay", cu), (std::vector<double>{1, 1}));
    EXPECT_EQ(model_check::detail::integrated_layer_values(p, p.options, *t, "api_sand", cu), (std::vector<double>{2, 2}));
    EXPECT_TRUE(model_check::detail::integrated_layer_values(p, p.options, *t, "stiff_clay_fw", cu).empty());
    // The tip now lies exactly on the base of the sand, and that is enough to exclude it: a layer
    // has to end above the tip.
    p.pile_total_length = 5.0;
    EXPECT_TRUE(model_check::detail::integrated_layer_values(p, p.options, *t, "api_sand", cu).empty());
    p.pile_total_length = 8.0;
    p.options.use_layering_correction = false;
    EXPECT_TRUE(model_check::detail::integrated_layer_values(p, p.options, *t, "soft_clay", cu).empty());

    // The pile is longer than all layers here, so the tip plays no part. Rock excludes the layer
    // directly above it, itself and the sand below it, although that sand has another soil
    // beneath.
    Project r = model_check::testkit::make_project(20.0);
    soil_layer(r, 2.0, ground("soft_clay", {{"cu", 1}}));
    soil_layer(r, 2.0, ground("weak_rock", {{"cu", 2}}));
    soil_layer(r, 4.0, ground("api_sand", {{"cu", 3}}));
    soil_layer(r, 4.0, ground("stiff_clay_fw", {{"cu", 4}}));
    t = model_check::detail::layers_with_depth(r);
    for (const char* mk : {"soft_clay", "weak_rock", "api_sand"})
        EXPECT_TRUE(model_check::detail::integrated_layer_values(r, r.options, *t, mk, cu).empty()) << mk;
}

TEST(SoilBoundaries, BoundaryOnThePileAxis) {
    Project p = model_check::testkit::make_project(18.0);
    EXPECT_DOUBLE_EQ(*model_check::detail::boundary_at_pile_axis(p, p.options, 8.82), 8.82);
    p.pile_head_above_ground = 0.18;
    EXPECT_DOUBLE_EQ(*model_check::detail::boundary_at_pile_axis(p, p.options, 8.82), 9.0);
    p.options.incl_batter_slope = true;
    p.pile_batter_angle = 36.86989764584401;  // cosine 0.8
    HostMarkers along_axis;
    along_axis.stickup_along_axis = Value(true);
    // The depth is divided by the cosine, 8.82 / 0.8 = 11.025, while the 0.18 above ground is
    // already measured along the axis and is added unchanged.
    EXPECT_NEAR(*model_check::detail::boundary_at_pile_axis(p, p.options, 8.82, along_axis), 11.205, 1e-12);
    // A horizontal pile never reaches the boundary, so there is no value instead of a huge
    // quotient.
    p.pile_batter_angle = 90.0;
    EXPECT_FALSE(model_check::detail::boundary_at_pile_axis(p, p.options, 8.82));
}

// Soft clay cu 50 from 0 to zb above massive rock sci 1000, pile 18 m.
std::optional<double> sci_node(double zb, const std::string& top_end = "soft_clay", double batter = 0.0) {
    // 18 m in 100 increments give a spacing of 0.18 m, so a boundary at 8.82 lies on node 49.
    Project p = model_check::testkit::make_project(18.0);
    if (batter != 0.0) {
        p.options.incl_batter_slope = true;
        p.pile_batter_angle = batter;
    }
    // Sand carries no cohesion; the rocks' own strength plays no part.
    soil_layer(p, zb, top_end == "api_sand" ? ground(top_end, {{"phi", 30}}) : ground(top_end, {{"cu", 50}, {"qu", 7}}));
    soil_layer(p, 30.0, ground("massive_rock", {{"sci", 1000}}));
    const LayerTablePtr t = model_check::detail::layers_with_depth(p);
    return model_check::detail::sci_boundary_node(p, *t, (*t)[1].material, p.options);
}

TEST(SoilBoundaries, RockStrengthOfABoundaryNode) {
    // The result equals half of the rock's 1000 plus the cu of 50 above it. Under another rock
    // type the second part is missing, which leaves 500; the qu of 7 does not enter.
    EXPECT_EQ(sci_node(8.82), 550.0);
    EXPECT_EQ(sci_node(8.82, "weak_rock"), 500.0);
    EXPECT_EQ(sci_node(8.82, "strong_rock"), 500.0);
    EXPECT_FALSE(sci_node(8.82, "massive_rock"));
    EXPECT_FALSE(sci_node(8.82, "api_sand"));
    EXPECT_FALSE(sci_node(7.056));  // 39.2 spacings
    // The node is sought along the pile axis: 7.056 / 0.8 = 8.82 hits node 49, whereas 8.82 / 0.8
    // = 11.025 is 61.25 spacings and misses.
    EXPECT_EQ(sci_node(7.056, "soft_clay", 36.86989764584401), 550.0);  // 8.82 on the axis
    EXPECT_FALSE(sci_node(8.82, "soft_clay", 36.86989764584401));      // 11.025
    // The match allows for rounding only: an offset of 1e-7 m still counts as the node, 2e-7 m
    // does not.
    EXPECT_EQ(sci_node(8.82 + 1e-7), 550.0);
    EXPECT_FALSE(sci_node(8.82 + 2e-7));
    EXPECT_EQ(sci_node(18.0), 550.0);  // the tip node counts
    // One spacing past the tip would be node 101, which the pile does not have.
    EXPECT_FALSE(sci_node(18.18));
    EXPECT_FALSE(sci_node(0.0));  // the head node never counts
}

TEST(SoilBoundaries, OnlyTheFirstBoundaryBelowAMaterialCounts) {
    Project p = model_check::testkit::make_project(18.0);
    // Reusing the returned index makes both rock layers share one material. The upper one starts
    // at the head, so the match has to come from the lower one at 3 + 5.82 = 8.82.
    const auto rock = soil_layer(p, 3.0, ground("massive_rock", {{"sci", 1000}}));
    soil_layer(p, 5.82, ground("soft_clay", {{"cu", 50}}));
    set_layer_index(p, 30.0, static_cast<std::int64_t>(rock));
    const LayerTablePtr t = model_check::detail::layers_with_depth(p);
    EXPECT_EQ(model_check::detail::sci_boundary_node(p, *t, (*t)[0].material, p.options), 550.0);
    // A pile of no length has a node spacing of zero and must give no value.
    p.pile_total_length = 0.0;
    EXPECT_FALSE(model_check::detail::sci_boundary_node(p, *t, (*t)[0].material, p.options));
}

TEST(SoilBoundaries, EffectiveVerticalStress) {
    Project p = model_check::testkit::make_project();
    SoilMaterial a = ground("soft_clay");
    a.gamma_unsat = 18;
    a.gamma_sat = 20;
    SoilMaterial b = ground("soft_clay");
    b.gamma_unsat = 17;
    b.gamma_sat = 19;
    soil_layer(p, 2.0, a);
    soil_layer(p, 4.0, b);
    LayerTablePtr t = model_check::detail::layers_with_depth(p);
    p.water_table_depth = 3.0;
    // 2 * 18 + 1 * 17 above the water table and 2 * (19 - 9.81) below it give 71.38.
    EXPECT_NEAR(model_check::detail::effective_vertical_stress(p, *t, 5.0, "SI"), 71.38, 1e-12);
    EXPECT_EQ(model_check::detail::effective_vertical_stress(p, *t, 0.0, "SI"), 0.0);
    p.water_table_depth = 0.0;
    EXPECT_NEAR(model_check::detail::effective_vertical_stress(p, *t, 5.0, "SI"), 47.95, 1e-12);
    p.water_table_depth.reset();
    // Without a water table the unsaturated weights apply all the way down: 36 + 3 * 17 = 87.
    EXPECT_EQ(model_check::detail::effective_vertical_stress(p, *t, 5.0, "SI"), 87.0);
    p.water_table_depth = 3.0;
    // The layers end at 6 m, so the stress at 8 m is the one at 6 m: 53 + 3 * 9.19 = 80.57.
    EXPECT_NEAR(model_check::detail::effective_vertical_stress(p, *t, 8.0, "SI"), 80.57, 1e-12);

    // A gap from 2 to 4 adds nothing.
    Project q = model_check::testkit::make_project();
    soil_layer(q, 2.0, a);
    set_layer_index(q, 2.0, 9);
    soil_layer(q, 2.0, b);
    t = model_check::detail::layers_with_depth(q);
    // Two metres of 18 and one metre of 17; the layer without a material has thickness but no
    // weight.
    EXPECT_EQ(model_check::detail::effective_vertical_stress(q, *t, 5.0, "SI"), 53.0);

    Project u = model_check::testkit::make_project(200.0);
    u.options.units = "US";
    SoilMaterial c = ground("soft_clay");
    c.gamma_unsat = 0.0694;
    c.gamma_sat = 0.0752;
    soil_layer(u, 120.0, c);
    u.water_table_depth = 24.0;
    t = model_check::detail::layers_with_depth(u);
    // 24 * 0.0694 plus 36 * (0.0752 - 0.0361): the unit argument also selects the unit weight of
    // water.
    EXPECT_NEAR(model_check::detail::effective_vertical_stress(u, *t, 60.0, "US"), 3.0732, 1e-12);
}

}  // namespace
}  // namespace kelvara::core::model_check
