/*
 * Checks which node of a solved pile is reported as bent furthest past the end of its EI table,
 * and when nothing is reported. The tests pair hand-made curvatures, or moments and rigidities,
 * with a list of EI functions by node; the ratio judged is |curvature| over the size of the
 * table's last curvature. curvature_limit_warning gives the record and curvature_limit_info the
 * printed map of the same figures.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/evaluators/ei_functions.h"
#include "core/runs/curvature_limit.h"
#include "core/runs/ei_user.h"

namespace kelvara::core::runs {
namespace {

using soil_profile::EiFunctionPtr;

// The last curvature is the limit a node is judged by, so `ending` alone sets it. A negative
// ending counts by its size, and zero leaves the node without a limit.
EiFunctionPtr table_ending_at(double ending) {
    return std::make_shared<const evaluators::TableEIFunction>(std::vector<double>{ending / 2, ending},
                                                         std::vector<double>{1.0, 2.0}, 1.0);
}

Value number_array(const std::vector<double>& v) {
    List l;
    for (double k : v) l.emplace_back(k);
    return Value(std::move(l));
}

// Nodes lie 0.5 apart from the head, so a reported depth is half its node number. Moments and
// rigidities stay unset, which leaves the curvatures as the only source.
solver::SolveResult make_solution(std::vector<double> curvatures) {
    solver::SolveResult r;
    r.curvature = number_array(curvatures);
    for (std::size_t i = 0; i < curvatures.size(); ++i) r.depth.push_back(0.5 * static_cast<double>(i));
    return r;
}

TEST(CurvatureLimit, ThresholdIsExclusive) {
    const EIPerNode ei{std::vector<EiFunctionPtr>{table_ending_at(1.0)}};
    // The limit carries a margin of 1e-9: against a limit of 1, 1.000000001 passes and
    // 1.0000000011 is reported. The second curvature is negative, yet its ratio comes back
    // positive.
    EXPECT_FALSE(curvature_limit_info(make_solution({1.000000001}), ei));
    const auto r = curvature_limit_info(make_solution({-1.0000000011}), ei);
    ASSERT_TRUE(r);
    const Map& m = r->as_map();
    EXPECT_EQ(m.get("ratio")->as_real(), 1.0000000011);
    EXPECT_EQ(m.get("node")->as_int(), 0);
    EXPECT_EQ(m.get("depth")->as_real(), 0.0);
}

TEST(CurvatureLimit, WorstNodeNearerTheHeadOnATie) {
    // Node 0 bends to 9 but has no function, so it drops out. Nodes 1 and 2 tie at 2/1 and 4/2,
    // and a later equal ratio must not replace the earlier one.
    const EIPerNode ei{std::vector<EiFunctionPtr>{nullptr, table_ending_at(1.0), table_ending_at(-2.0), table_ending_at(0.0), table_ending_at(1.0)}};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // node 1 ratio 2, node 2 ratio 2 (limit |-2|), node 3 left out, node 4 NaN
    const auto r = curvature_limit_info(make_solution({9.0, 2.0, 4.0, 50.0, nan}), ei);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->as_map().get("node")->as_int(), 1);
    EXPECT_EQ(r->as_map().get("ratio")->as_real(), 2.0);
    EXPECT_EQ(r->as_map().get("depth")->as_real(), 0.5);
}

TEST(CurvatureLimit, FromMomentsAndRigidities) {
    const EIPerNode ei{std::vector<EiFunctionPtr>{table_ending_at(1.0), table_ending_at(1.0), table_ending_at(1.0)}};
    solver::SolveResult r;
    r.moment = {30.0, 50.0, 40.0};
    // With no curvatures given they are M/R, here 30/10 = 3 at node 0. Zero and negative
    // rigidities must drop out, since 40/-4 would otherwise win with a ratio of 10 at node 2.
    r.diagnostics.R_matrix = {10.0, 0.0, -4.0};
    const auto w = curvature_limit_info(r, ei);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->as_map().get("node")->as_int(), 0);
    EXPECT_EQ(w->as_map().get("ratio")->as_real(), 3.0);
    EXPECT_TRUE(w->as_map().get("depth")->is_none()) << "no depth array";
    // One rigidity cannot be matched to three moments, so even node 0, whose 30/10 is still there,
    // is not judged.
    r.diagnostics.R_matrix = {10.0};
    EXPECT_FALSE(curvature_limit_info(r, ei)) << "shapes differ";
    r.diagnostics.R_matrix.clear();
    EXPECT_FALSE(curvature_limit_info(r, ei)) << "neither curvature nor R_matrix";
    r.info.set("R_matriks", number_array({10.0, 0.0, -4.0}));
    EXPECT_FALSE(curvature_limit_info(r, ei)) << "the printed info is not read back";
}

// The record and its printed map carry the same figures, in the order
// ratio, node, depth.
TEST(CurvatureLimit, RecordAndMapAgree) {
    const EIPerNode ei{std::vector<EiFunctionPtr>{table_ending_at(1.0), table_ending_at(2.0)}};
    struct TableRow {
        std::vector<double> curvatures;
        std::vector<double> depth;
        solver::CurvatureLimitWarning expected;
    };
    // The limits are 1 and 2. The first row gives 1.5 and 5/2 = 2.5, so node 1 wins; the second
    // gives 3 and 0.5, so node 0 does. Without depths the record holds nullopt and the map a none
    // value.
    const std::vector<TableRow> data_table_rows = {
        {{1.5, 5.0}, {0.0, 0.5}, {2.5, 1, 0.5}},
        {{3.0, 1.0}, {0.0, 0.5}, {3.0, 0, 0.0}},
        {{3.0, 1.0}, {}, {3.0, 0, std::nullopt}},
    };
    for (const auto& b : data_table_rows) {
        solver::SolveResult r;
        r.curvature = number_array(b.curvatures);
        r.depth = b.depth;
        const auto w = curvature_limit_warning(r, ei);
        ASSERT_TRUE(w);
        EXPECT_EQ(*w, b.expected);
        const Map m = curvature_limit_info(r, ei)->as_map();
        EXPECT_EQ(m.keys(), (std::vector<std::string>{"ratio", "node", "depth"}));
        EXPECT_EQ(m.at("ratio"), Value(b.expected.ratio));
        EXPECT_EQ(m.at("node"), Value(b.expected.node));
        EXPECT_EQ(m.at("depth"), b.expected.depth ? Value(*b.expected.depth) : Value());
    }
}

TEST(CurvatureLimit, ListsOfOtherLengthsAndFunctionsWithoutTables) {
    EXPECT_FALSE(curvature_limit_info(make_solution({5.0}), std::nullopt));
    EXPECT_FALSE(curvature_limit_info(make_solution({5.0}), EIPerNode{std::vector<EiFunctionPtr>{}}));
    // A function made from a moment capacity has no table and so no end to pass, even at a
    // curvature of 50.
    const EIPerNode without_tables{std::vector<EiFunctionPtr>{detail::mcap_ei_of_curv(1.0, 1.0), nullptr}};
    EXPECT_FALSE(curvature_limit_info(make_solution({50.0, 50.0}), without_tables));
    // Only nodes present in both lists are judged: the curvature of 100 at node 2 has no function,
    // which leaves node 1 with 3/1.
    const EIPerNode shorter{std::vector<EiFunctionPtr>{nullptr, table_ending_at(1.0)}};
    const auto r = curvature_limit_info(make_solution({0.0, 3.0, 100.0}), shorter);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->as_map().get("node")->as_int(), 1);
    // The other way round, the only table belongs to node 2, which has no curvature.
    const EIPerNode length_value{std::vector<EiFunctionPtr>{nullptr, nullptr, table_ending_at(1.0)}};
    EXPECT_FALSE(curvature_limit_info(make_solution({0.0, 3.0}), length_value));
}

}  // namespace
}  // namespace kelvara::core::runs
