// Wedge cohesion below layer boundaries and in stiff clay with free water,
// and the continuous properties of split layers it relies on.
#include <gtest/gtest.h>

#include "core/model/wedge_cohesion.h"
#include "core/soil_profile/sublayers.h"
#include "helpers.h"

namespace kelvara::core::model {
namespace {

using test::mat;
using test::layers_from;

// Node depths i·0.3 as the model build makes them.
double node(int i) { return static_cast<double>(i) * 0.3; }

// The depth of the node above, or nothing for the first node, which has none.
std::optional<double> zp_of(int i) { return i > 0 ? std::optional<double>(node(i - 1)) : std::nullopt; }

// Finds the node's layer and passes its index on with the previous node's depth. A layer owns its
// top but not its bottom, so a node exactly on a boundary belongs to the layer below. A depth past
// the last bottom falls back to the last layer.
double wedge_at_node(const soil_profile::SoilLayers& L, int i, const soil_profile::MatRef& m) {
    const double z = node(i);
    std::ptrdiff_t li = static_cast<std::ptrdiff_t>(L.size()) - 1;
    for (std::size_t r = 0; r < L.size(); ++r)
        if (L[r].z_top <= z && z < L[r].z_bot) {
            li = static_cast<std::ptrdiff_t>(r);
            break;
        }
    return detail::cu_wedge_of(L, zp_of(i), li, z, m);
}

TEST(WedgeCohesion, BoundaryExactlyOnANode) {
    const auto soft = mat("soft_clay", {{"cu", 15.0}});
    const auto fw = mat("stiff_clay_fw", {{"cu", 40.0}});
    const auto L = layers_from({{1.2, soft}, {10.0, fw}});
    // The rest of the test relies on this exact equality; with a node slightly off the boundary
    // the blended value below would not appear.
    ASSERT_EQ(node(4), 1.2);
    // Node 4 itself is built from the boundary-averaged material.
    const auto avg = mat("stiff_clay_fw", {{"cu", 27.5}});
    // The previous node, at 0.9, is still above the boundary, so no wedge value applies yet.
    EXPECT_EQ(wedge_at_node(L, 4, avg), 0.0);
    // The previous node lies on the boundary, so the cohesions blend with three quarters from the
    // lower layer: 0.75·40 + 0.25·15 = 33.75. One node further down the previous point is inside
    // the clay and the value is its plain 40.
    EXPECT_EQ(wedge_at_node(L, 5, fw), 33.75);
    EXPECT_EQ(wedge_at_node(L, 6, fw), 40.0);
    // A soft clay node below gets the boundary value too (its builder ignores it).
    const auto L2 = layers_from({{1.2, mat("stiff_clay_fw", {{"cu", 40.0}})}, {10.0, soft}});
    EXPECT_EQ(detail::cu_wedge_boundary(L2, node(4), 1), 0.75 * 15.0 + 0.25 * 40.0);
}

TEST(WedgeCohesion, BoundaryMissedByOneUnitInTheLastPlace) {
    const auto soft = mat("soft_clay", {{"cu", 15.0}});
    const auto fw = mat("stiff_clay_fw", {{"cu", 40.0}});
    const auto L = layers_from({{0.9, soft}, {10.0, fw}});
    // 3·0.3 falls just short of 0.9 in double precision, so node 3 stays in the upper layer and no
    // node lies on the boundary. Node 4 then gets 0 and node 5 goes straight to 40, without the
    // blended 33.75. A tolerance in the boundary test would change these results.
    ASSERT_EQ(node(3), 0.8999999999999999);
    EXPECT_EQ(wedge_at_node(L, 4, fw), 0.0);
    EXPECT_EQ(wedge_at_node(L, 5, fw), 40.0);
}

TEST(WedgeCohesion, RulesThatDoNotApply) {
    const auto sand = mat("sand_reese", {{"phi", 30.0}});
    const auto fw = mat("stiff_clay_fw", {{"cu", 40.0}});
    const auto L = layers_from({{1.2, sand}, {10.0, fw}});
    EXPECT_EQ(detail::cu_wedge_boundary(L, 1.2, 1), 0.0);  // not cohesive above
    // No previous node, a previous node above the ground and a first layer with nothing over it
    // each give 0 instead of an error.
    EXPECT_EQ(detail::cu_wedge_boundary(L, std::nullopt, 1), 0.0);
    EXPECT_EQ(detail::cu_wedge_boundary(L, -0.3, 1), 0.0);
    EXPECT_EQ(detail::cu_wedge_boundary(L, 1.2, 0), 0.0);
    // The last argument marks a layer as the continuation of the one above. Its top is a cut
    // inside one layer, so the two cohesions are not blended there.
    const auto split = layers_from({{1.2, fw}, {10.0, mat("stiff_clay_fw", {{"cu", 50.0}}, 0, 0, true)}});
    EXPECT_EQ(detail::cu_wedge_boundary(split, 1.2, 1), 0.0);  // inside one file layer
    EXPECT_EQ(detail::cu_wedge_fw_below(L, 1, 1.5, std::nullopt, fw), 0.0);
    // The surface rule looks at the node's material too: a soft clay gets 0 from it.
    EXPECT_EQ(detail::cu_wedge_fw_surface(L, 1, 1.5, mat("soft_clay", {{"cu", 40.0}})), 0.0);
    const std::optional<double> zp = 1.2;
    // A cohesion that is not a number must raise an error and not pass silently as 0.
    EXPECT_THROW(detail::cu_wedge_boundary(layers_from({{1.2, mat("soft_clay", {{"cu", "x"}})}, {5.0, fw}}), zp, 1), Error);
}

TEST(WedgeCohesion, FreeWaterFromTheSurfaceAveragesTheStaircase) {
    const auto r0 = mat("stiff_clay_fw", {{"cu", 40.0}});
    const auto r1 = mat("stiff_clay_fw", {{"cu", 60.0}}, 0, 0, true);
    const auto r2 = mat("stiff_clay_fw", {{"cu", 80.0}}, 0, 0, true);
    const auto L = layers_from({{1.0, r0}, {2.0, r1}, {3.0, r2}});
    // The average runs from the surface to the node over the stepwise values, not over an
    // interpolated line: (40 + 60 + 80·0.5)/2.5 = 56. At depth 0 there is no length to average
    // over, and the result is 0.
    EXPECT_EQ(detail::cu_wedge_of(L, 2.0, 2, 2.5, r2), (40.0 * 1.0 + 60.0 * 1.0 + 80.0 * 0.5) / 2.5);
    EXPECT_EQ(detail::cu_wedge_of(L, std::nullopt, 0, 0.0, r0), 0.0);
}

TEST(WedgeCohesion, FreeWaterBelowSandMeansOfSuccessivePoints) {
    const auto sand = mat("sand_reese", {{"phi", 30.0}});
    const auto fw = mat("stiff_clay_fw", {{"cu", 40.0}});
    const auto fw2 = mat("stiff_clay_fw", {{"cu", 70.0}}, 0, 0, true);
    // The two clay layers form one run from 2.0 to 6.0, along which cu rises linearly from 40 to
    // 70.
    const auto L = layers_from({{2.0, sand}, {4.0, fw}, {6.0, fw2}});
    // The first node below 2.0 (previous node above it) keeps its local cu.
    EXPECT_EQ(detail::cu_wedge_of(L, 1.8, 1, 2.1, fw), 0.0);
    // Later nodes: the mean of the previous point's cu and their own.
    const auto at = soil_profile::continuous_material(L, 1, 3.0);
    // At 3.0 the node is a quarter of the way down the run, so its own cu is 40 + 30·0.25 = 47.5.
    ASSERT_TRUE(at);
    const double c_prev = detail::cu_at_depth(L, 2.7);
    EXPECT_EQ(c_prev, 40.0 + (70.0 - 40.0) * ((2.7 - 2.0) / (6.0 - 2.0)));
    // The previous point at 2.7 has 45.25, so the mean is 46.375. The interpolated material is
    // passed in, because the layer's stored cu of 40 would give a lower mean.
    EXPECT_EQ(detail::cu_wedge_of(L, 2.7, 1, 3.0, at), 0.5 * (c_prev + at->params.at("cu").to_double()));
}

TEST(ContinuousLayers, LinearCuAlongASplitLayer) {
    const auto top = mat("soft_clay", {{"cu", 10.0}});
    const auto a = mat("stiff_clay_nfw", {{"cu", 100.0}, {"eps50", 0.005}});
    const auto b = mat("stiff_clay_nfw", {{"cu", 115.0}, {"eps50", 0.005}}, 0, 0, true);
    const auto c = mat("stiff_clay_nfw", {{"cu", 130.0}, {"eps50", 0.005}}, 0, 0, true);
    const auto L = layers_from({{2.0, top}, {3.0, a}, {4.0, b}, {5.0, c}});
    // The run is given by its first and last index, both inclusive, and is the same whichever of
    // its layers is asked about. A layer that was not split is a run of one and has no
    // interpolated material.
    EXPECT_EQ(soil_profile::sublayer_run(L, 2), (std::pair<std::ptrdiff_t, std::ptrdiff_t>{1, 3}));
    EXPECT_EQ(soil_profile::sublayer_run(L, 0), (std::pair<std::ptrdiff_t, std::ptrdiff_t>{0, 0}));
    EXPECT_FALSE(soil_profile::continuous_material(L, 0, 1.0));
    // The run spans 2.0 to 5.0, so 3.5 is its middle: 100 + 30·0.5 = 115. A depth beyond the run,
    // such as 6.0, is held at the end value.
    EXPECT_EQ(soil_profile::continuous_material(L, 2, 3.5)->params.at("cu").to_double(), 115.0);
    EXPECT_EQ(soil_profile::continuous_material(L, 1, 2.0)->params.at("cu").to_double(), 100.0);
    EXPECT_EQ(soil_profile::continuous_material(L, 3, 6.0)->params.at("cu").to_double(), 130.0);
    // Equal ends: nothing changes. Unit weights alone still interpolate.
    const auto e0 = mat("soft_clay", {{"cu", 20.0}}, 16.0, 18.0);
    const auto e1 = mat("soft_clay", {{"cu", 20.0}}, 16.0, 18.0, true);
    EXPECT_FALSE(soil_profile::continuous_material(layers_from({{1.0, e0}, {2.0, e1}}), 1, 1.5));
    const auto g1 = mat("soft_clay", {{"cu", 20.0}}, 17.0, 18.0, true);
    const auto g = soil_profile::continuous_material(layers_from({{1.0, e0}, {2.0, g1}}), 1, 1.5);
    ASSERT_TRUE(g);
    // The run starts at the surface, not at the second layer's top, so 1.5 of 2.0 gives the
    // fraction 0.75 and a unit weight of 16.75.
    EXPECT_EQ(double(g->gamma_unsat), 16.0 + (17.0 - 16.0) * 0.75);
}

TEST(ContinuousLayers, UserTableOfThirtySublayers) {
    std::vector<std::pair<double, soil_profile::MatRef>> rows = {{35.0, mat("soft_clay", {{"cu", 10.0}})}};
    const double p_top = 1255.8333333333333, p_bot = 1594.1666666666667;
    for (int j = 0; j < 30; ++j) {
        // Each row holds the resistance at the middle of its sublayer on a line from 1250 to 1600.
        // The first is therefore 1250 + 350·0.5/30 = 1255.83, and the two end values are written
        // out to fix their last digits.
        const double p = j == 0 ? p_top : (j == 29 ? p_bot : 1250.0 + 350.0 * ((j + 0.5) / 30.0));
        rows.push_back({35.0 + (j + 1) * (40.0 / 30.0),
                        mat("user_py", {{"points", List{List{0.0, 0.0}, List{0.01, p}}}}, 0, 0, j > 0)});
    }
    // Adding thirty steps of 40/30 may miss 75 by rounding, so the last bottom is set exactly.
    rows.back().first = 75.0;
    const auto L = layers_from(rows);
    // Reads the resistance of the table's second point. The −1 stands for no interpolated material
    // and cannot be mistaken for a resistance on this line.
    auto p_at = [&](double z, std::ptrdiff_t li) {
        const auto m = soil_profile::continuous_material(L, li, z);
        return m ? m->params.at("points").as_list()[1].as_list()[1].to_double() : -1.0;
    };
    // The run's ends lie half a sublayer outside the outermost middles, so the line is extended to
    // 1250 and 1600 there. At 40.0, one eighth of the way down, it gives 1250 + 350/8 = 1293.75.
    EXPECT_EQ(p_at(35.0, 1), 1250.0);
    EXPECT_EQ(p_at(40.0, 4), 1293.75);
    EXPECT_EQ(p_at(75.0, 30), 1600.0);
}

TEST(ContinuousLayers, UserTableEdgeCases) {
    const auto p_table = [](double p) { return Map{{"points", List{List{0.0, 0.0}, List{0.01, p}}}}; };
    SoilMaterial mid;
    mid.model_key = "user_py";
    mid.params = p_table(500.0);
    // Two rows: u = 2t - 0.5.
    const auto m = soil_profile::continuous_user_py(mid, p_table(100.0), p_table(300.0), 2, 0.5);
    ASSERT_TRUE(m);
    // At t = 0.5, u is also 0.5 and the result is 200. The middle table's 500 differs from that,
    // so a new material is returned.
    EXPECT_EQ(m->params.at("points").as_list()[1].as_list()[1].to_double(), 100.0 + (300.0 - 100.0) * 0.5);
    // Deflections that differ: none.
    const Map other = {{"points", List{List{0.0, 0.0}, List{0.02, 300.0}}}};
    // Resistances are interpolated point by point, which needs the same deflections in both end
    // tables; 0.01 against 0.02 rules it out.
    EXPECT_FALSE(soil_profile::continuous_user_py(mid, p_table(100.0), other, 2, 0.5));
    // The middle row's own table: none.
    mid.params = p_table(200.0);
    EXPECT_FALSE(soil_profile::continuous_user_py(mid, p_table(100.0), p_table(300.0), 2, 0.5));
    EXPECT_FALSE(soil_profile::continuous_user_py(mid, p_table(100.0), p_table(300.0), 1, 0.5));
}

}  // namespace
}  // namespace kelvara::core::model
