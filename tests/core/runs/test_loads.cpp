// The load vectors of one case: distributed load, concentrated loads, side
// resistance and soil movement, on hand-made meshes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/base/errors.h"
#include "core/runs/helpers.h"
#include "core/runs/loads.h"

namespace kelvara::core::runs {
namespace {

using V = std::vector<double>;

// Depth and intensity at the top of the segment, then depth and intensity at its bottom.
DistLoadSegment seg(double xt, double wt, double xb, double wb) { return {xt, wt, xb, wb}; }

TEST(DistLoadVector, MeanIntensityOverEachTributaryCell) {
    const auto m = test::mesh(10, 1.0);
    Project p;
    PileHeadLoad lc;
    // The intensity is 2x down to depth 2. Node 0 owns the half cell 0 to 0.5, whose load of 0.25
    // over 0.5 gives 0.5; node 1 gets 2.0 over 0.5 to 1.5; node 2 is loaded only from 1.5 to 2,
    // and 1.75 over its full cell of 1.0 gives 1.75.
    lc.dist_segments = {seg(0, 0, 2, 4)};
    const auto w = dist_load_vector(p, m, &lc);
    ASSERT_TRUE(w);
    EXPECT_EQ(*w, (V{0.5, 2.0, 1.75, 0, 0, 0, 0, 0, 0, 0, 0}));

    // The load of 3 over 0.25 is averaged over node 0's half cell of 0.5, hence 1.5.
    lc.dist_segments = {seg(-1, 3, 0.25, 3)};  // only the part below the head loads node 0
    EXPECT_EQ(*dist_load_vector(p, m, &lc), (V{1.5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    lc.dist_segments = {seg(0, 7, 10, 7)};  // uniform, half cells at both ends included
    EXPECT_EQ(*dist_load_vector(p, m, &lc), V(11, 7.0));

    lc.dist_segments = {seg(0, 1, 10, 1), seg(0, 2, 10, 2), seg(4, 9, 4, 9)};  // overlap adds; zero length ignored
    EXPECT_EQ(*dist_load_vector(p, m, &lc), V(11, 3.0));

    lc.dist_segments = {seg(11, 5, 12, 5)};  // all below the tip: zeros, not none
    EXPECT_EQ(*dist_load_vector(p, m, &lc), V(11, 0.0));
}

// The separate switch takes precedence over the single one when both are on. With both off, the
// case's own rows are used if it has some, otherwise the shared table. A missing optional means
// that no table applies, which differs from a vector of zeros.
TEST(DistLoadVector, TableChoiceFollowsTheScopeFlags) {
    const auto m = test::mesh(2, 1.0);
    Project p;
    p.distributed_loads = {seg(0, 1, 2, 1)};
    PileHeadLoad own, none;
    own.dist_segments = {seg(0, 5, 2, 5)};
    EXPECT_EQ(*dist_load_vector(p, m, &own), V(3, 5.0));   // neither flag: own rows
    EXPECT_EQ(*dist_load_vector(p, m, &none), V(3, 1.0));  // neither flag, no own rows: shared
    EXPECT_EQ(*dist_load_vector(p, m, nullptr), V(3, 1.0));
    p.options.use_dist_load_single = true;
    EXPECT_EQ(*dist_load_vector(p, m, &own), V(3, 1.0));
    EXPECT_EQ(*dist_load_vector(p, m, &own, true), V(3, 5.0));  // an LRFD combination's own rows win
    p.options.use_dist_load_separate = true;
    EXPECT_EQ(*dist_load_vector(p, m, &own), V(3, 5.0));
    EXPECT_FALSE(dist_load_vector(p, m, &none));  // per-case scope, no rows: none even with shared rows
    p.distributed_loads.clear();
    p.options = {};
    EXPECT_FALSE(dist_load_vector(p, m, &none));
}

struct E {
    std::int64_t j;
    double lat, mom, pos;
};

// The sizes are asserted first because the loop indexes both lists. Only the lateral force may
// differ by rounding; node, couple and position must match exactly, and the position must be
// present.
void identical(const std::vector<solver::ConcLoad>& got, const std::vector<E>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].node_index, want[i].j) << i;
        EXPECT_DOUBLE_EQ(got[i].lateral, want[i].lat) << i;
        EXPECT_EQ(got[i].moment, want[i].mom) << i;
        ASSERT_TRUE(got[i].t) << i;
        EXPECT_EQ(*got[i].t, want[i].pos) << i;
    }
}

TEST(ConcLoads, ForcesSpreadByTheBoxLawAndCouplesAtTheirNearestNode) {
    const auto m = test::mesh(10, 1.0);
    Project p;
    PileHeadLoad lc;
    struct TableRow {
        double depth;
        std::vector<E> want;
    };
    const double P = 8.0;
    // A force is shared between its two neighbouring nodes by distance: at 3.25 node 3 takes 6 of
    // the 8 and node 4 takes 2. The share of the head node is doubled, matching its half cell, so
    // 0.25 gives 0.75 * 2 * 8 = 12 there and 2 at node 1. A force above the head counts as one at
    // the head, the tip gets no doubling, and a force below the tip leaves an empty list.
    const std::vector<TableRow> cases = {
        {3.25, {{3, 0.75 * P, 0, 3}, {4, 0.25 * P, 0, 4}}},
        {3.0, {{3, P, 0, 3}}},
        {0.0, {{0, 2 * P, 0, 0}}},
        {0.25, {{0, 1.5 * P, 0, 0}, {1, 0.25 * P, 0, 1}}},
        {-1.0, {{0, 2 * P, 0, 0}}},
        {10.0, {{10, P, 0, 10}}},
        {10.6, {}},
    };
    for (const auto& b : cases) {
        lc.conc_loads = {{b.depth, P, 0.0}};
        const auto e = conc_loads_of(p, m, &lc);
        ASSERT_TRUE(e) << b.depth;
        identical(*e, b.want);
    }
    lc.conc_loads = {{2.5, 0.0, 6.0}};  // zero-force entries first, then the couple, halves to even
    identical(*conc_loads_of(p, m, &lc), {{2, 0, 0, 2}, {3, 0, 0, 3}, {2, 0, 6, 2.5}});
    // Midway between nodes 3 and 4 the even one is 4; together with 2.5 going to node 2 this rules
    // out rounding halves always up or always down.
    lc.conc_loads = {{3.5, 0.0, 6.0}};
    EXPECT_EQ(conc_loads_of(p, m, &lc)->back().node_index, 4);
    lc.conc_loads = {{12.0, 5.0, 6.0}};  // below the tip: the couple alone, clamped, position kept
    identical(*conc_loads_of(p, m, &lc), {{10, 0, 6, 12}});
    lc.conc_loads = {{3.0, 1.0, 0.0}, {3.0, 2.0, 0.0}};  // same depth: separate entries in table order
    identical(*conc_loads_of(p, m, &lc), {{3, 1, 0, 3}, {3, 2, 0, 3}});
    lc.conc_loads = {{1e300, 0.0, 6.0}};  // a far couple cannot overflow the node index
    EXPECT_EQ(conc_loads_of(p, m, &lc)->back().node_index, 10);
    // A NaN depth belongs to no node, so it must raise an error and not yield an entry.
    lc.conc_loads = {{std::nan(""), 1.0, 0.0}};
    EXPECT_THROW(conc_loads_of(p, m, &lc), Error);
}

// The same precedence as for distributed loads, told apart by the lateral value: 5 comes from the
// case's own row, 1 from the shared one.
TEST(ConcLoads, TableChoiceFollowsTheScopeFlags) {
    const auto m = test::mesh(4, 1.0);
    Project p;
    p.concentrated_loads = {{1.0, 1.0, 0.0}};
    PileHeadLoad own, none;
    own.conc_loads = {{2.0, 5.0, 0.0}};
    EXPECT_EQ(conc_loads_of(p, m, &own)->at(0).lateral, 5.0);
    EXPECT_EQ(conc_loads_of(p, m, &none)->at(0).lateral, 1.0);
    p.options.use_conc_load_single = true;
    EXPECT_EQ(conc_loads_of(p, m, &own)->at(0).lateral, 1.0);
    p.options.use_conc_load_separate = true;
    EXPECT_EQ(conc_loads_of(p, m, &own)->at(0).lateral, 5.0);
    EXPECT_FALSE(conc_loads_of(p, m, &none));
    p.options = {};
    p.concentrated_loads = {{11.0, 1.0, 0.0}};  // wholly below the tip: an empty list, not none
    ASSERT_TRUE(conc_loads_of(p, m, &none));
    EXPECT_TRUE(conc_loads_of(p, m, &none)->empty());
}

TEST(SideResistVector, InterpolatedInTheSortedTable) {
    const auto m = test::mesh(10, 1.0);
    Project p;
    // The rows are given out of order on purpose. Sorted, they rise by 5 per unit of depth from 10
    // at 2 to 30 at 6, so node 3 gets 15; nodes outside the table get zero, not the end value.
    p.side_resistance = {{6, 30}, {2, 10}};
    EXPECT_FALSE(detail::side_resist_vector(p, m));  // switch off
    p.options.incl_side_resistance = true;
    EXPECT_EQ(*detail::side_resist_vector(p, m), (V{0, 0, 10, 15, 20, 25, 30, 0, 0, 0, 0}));
    // Rows at equal depth are ordered by value, so 5 comes before 20 at depth 4. Node 3 then lies
    // between 10 and 5 (7.5), node 4 takes 20, and node 5 lies between 20 and 5 (12.5).
    p.side_resistance = {{2, 10}, {4, 20}, {4, 5}, {6, 5}};
    EXPECT_EQ(*detail::side_resist_vector(p, m), (V{0, 0, 10, 7.5, 20, 12.5, 5, 0, 0, 0, 0}));
    // A single row spans no depth, so even a huge value gives no vector.
    p.side_resistance = {{3, 1e6}};
    EXPECT_FALSE(detail::side_resist_vector(p, m));
    // Values this close to zero count as no side resistance at all.
    p.side_resistance = {{1, 1e-13}, {3, -1e-13}};
    EXPECT_FALSE(detail::side_resist_vector(p, m));
    // Here the result is none, whereas a distributed load below the tip gives a vector of zeros.
    p.side_resistance = {{20, 5}, {30, 5}};  // wholly below the tip
    EXPECT_FALSE(detail::side_resist_vector(p, m));
    p.side_resistance = {{2 + 1e-12, 5}, {10 - 1e-12, 5}};  // a hair outside takes 0.0
    const auto v = *detail::side_resist_vector(p, m);
    EXPECT_EQ(v[2], 0.0);
    EXPECT_EQ(v[3], 5.0);
    EXPECT_EQ(v[10], 0.0);
}

// The slope is 0.5, so 4 gives 2.0. Beyond the ends the end value is held, unlike in the side
// resistance and soil movement vectors, which are zero outside their tables.
TEST(InterpPts, LinearWithEndValuesBeyondTheEnds) {
    EXPECT_EQ(detail::interp_pts({}, 3.0), 0.0);
    const std::vector<std::pair<double, double>> pts{{0, 0}, {10, 5}};
    EXPECT_EQ(detail::interp_pts(pts, 4), 2.0);
    EXPECT_EQ(detail::interp_pts(pts, -1), 0.0);
    EXPECT_EQ(detail::interp_pts(pts, 12), 5.0);
}

// Stacks the given layers downwards from depth 0, each as a thickness and a model key, so {2, a}
// and {10, b} cover 0 to 2 and 2 to 12. The materials carry nothing but the key.
model::PileModel layered_model(std::int64_t n, double h, std::vector<std::pair<double, std::string>> soil_layer) {
    auto m = test::mesh(n, h);
    std::vector<soil_profile::LayerRow> rows;
    double top = 0.0;
    for (const auto& [layer_thickness, key] : soil_layer) {
        auto mat = std::make_shared<SoilMaterial>();
        mat->model_key = key;
        rows.push_back({top, top + layer_thickness, mat});
        top += layer_thickness;
    }
    m.layers = std::make_shared<soil_profile::SoilLayers>(soil_profile::SoilLayers::ordinary(rows));
    return m;
}

TEST(SoilMoveVector, ConvertedAndInterpolatedInsideTheTable) {
    auto m = test::mesh(10, 0.5);
    Project p;
    // In SI the movements are divided by 1000, so 30 becomes 0.03, while the depths stay as they
    // are; in US units below, both are taken unchanged.
    p.soil_movements = {{3, 30}, {1, 10}};
    const auto v = *soil_move_vector(p, m, nullptr);
    const V want{0, 0, 0.01, 0.015, 0.02, 0.025, 0.03, 0, 0, 0, 0};
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(v[i], want[i], 1e-15) << i;

    p.options.units = "US";
    // Node 4 sits on the jump at depth 2 and takes the upper row, 5. Node 5 at 2.5 is a quarter of
    // the way from 8 to 0, which gives 6.
    p.soil_movements = {{0, 0}, {2, 5}, {2, 8}, {4, 0}};  // equal depths keep table order
    const auto u = *soil_move_vector(p, m, nullptr);
    EXPECT_EQ(u[4], 5.0);
    EXPECT_EQ(u[5], 6.0);
    EXPECT_EQ(u[3], 3.75);

    // A node a hair above the table still counts as inside: 5e-10 above the first row is accepted,
    // 2e-9 is not.
    m.depth_below_head[0] = 1.0 - 5e-10;
    m.depth_below_head[1] = 1.0 - 2e-9;
    p.options.units = "SI";
    p.soil_movements = {{1, 10}, {3, 10}};
    const auto t = *soil_move_vector(p, m, nullptr);
    EXPECT_EQ(t[0], 0.01);
    EXPECT_EQ(t[1], 0.0);
}

// Nodes in strong rock get no soil movement, whichever table supplies the points.
TEST(SoilMoveVector, TableChoiceAndStrongRock) {
    auto m = layered_model(4, 1.0, {{2.0, "soft_clay"}, {10.0, "strong_rock"}});
    Project p;
    p.soil_movements = {{0, 10}, {4, 10}};
    PileHeadLoad own, none;
    own.soil_move_points = {{0, 20}, {4, 20}};
    EXPECT_EQ(*soil_move_vector(p, m, &none), (V{0.01, 0.01, 0, 0, 0}));  // boundary node takes the rock
    EXPECT_EQ(soil_move_vector(p, m, &own)->at(0), 0.02);
    p.options.use_soil_move_single = true;
    EXPECT_EQ(soil_move_vector(p, m, &own)->at(0), 0.01);
    p.options.use_soil_move_separate = true;
    EXPECT_EQ(soil_move_vector(p, m, &own)->at(0), 0.02);
    EXPECT_FALSE(soil_move_vector(p, m, &none));
    m.layers = nullptr;  // no layer table: nobody is strong rock
    EXPECT_EQ(*soil_move_vector(p, m, &own), V(5, 0.02));

    auto top_end = layered_model(4, 1.0, {{10.0, "strong_rock"}});
    // The layer lookup goes by x_soil and the movement table by depth below the head. The nodes at
    // -2 and -1 must be read as rock too, or they would keep 0.01.
    top_end.x_soil = {-2, -1, 0, 1, 2};  // above the ground: the model at depth 0.0
    p.options = {};
    EXPECT_EQ(*soil_move_vector(p, top_end, nullptr), V(5, 0.0));
}

TEST(SoilMoveForce, ZeroedInTheModelsThatTakeNoForce) {
    Project p;
    const auto m = layered_model(4, 1.0, {{2.0, "soft_clay"}, {10.0, "loess"}});
    const OptionalVector s = V{1, 2, 3, 4, 5};
    EXPECT_FALSE(soil_move_force_vector(p, std::nullopt, &m));
    // Loess takes no force from the movement, so its nodes are zeroed, including node 2 on the
    // layer boundary, which belongs to the lower layer.
    EXPECT_EQ(*soil_move_force_vector(p, s, &m), (V{1, 2, 0, 0, 0}));
    EXPECT_EQ(*s, (V{1, 2, 3, 4, 5}));
    EXPECT_FALSE(soil_move_force_vector(p, s, nullptr));
    const auto clay_soil = layered_model(4, 1.0, {{10.0, "soft_clay"}});
    // With no node to zero there is no separate force vector.
    EXPECT_FALSE(soil_move_force_vector(p, s, &clay_soil));
    // The cast binds the temporary mesh to a const reference so that its address can be taken; it
    // lives until the end of the full expression, which covers the call.
    EXPECT_FALSE(soil_move_force_vector(p, s, &static_cast<const model::PileModel&>(test::mesh(4, 1.0))));
    // With this option on, the force is zero at every node even in soft clay, but without a
    // movement the result is still none.
    p.options.side_resist_specified = true;
    EXPECT_EQ(*soil_move_force_vector(p, s, &clay_soil), V(5, 0.0));
    EXPECT_FALSE(soil_move_force_vector(p, std::nullopt, &clay_soil));
}

}  // namespace
}  // namespace kelvara::core::runs
