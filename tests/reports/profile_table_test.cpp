// The response profile table: which nodes print at a print increment, which
// columns a solution and the narrow format give, the soil spring, the
// optional columns and the depth unit.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/base/value.h"
#include "reports/content/profile_table.h"

namespace kelvara::reports {
namespace {

using core::Value;
using core::solver::SolveResult;
using Texts = std::vector<std::string>;

// n nodes h apart; every array holds the node number, es is 3 per node.
SolveResult solution(std::size_t n, double h = 2.0) {
    SolveResult sv;
    sv.h = h;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = static_cast<double>(i);
        sv.depth.push_back(x * h);
        // With the node number in each of these arrays, a printed value tells which node its row
        // came from.
        for (auto* a : {&sv.y, &sv.slope, &sv.moment, &sv.shear, &sv.soil_p}) a->push_back(x);
        sv.es.push_back(3.0);
    }
    return sv;
}

// Compares cells as printed: an absent cell becomes an empty text and a NaN a dash.
Texts row_texts(const Row& row) {
    Texts out;
    for (const Cell& c : row) out.push_back(cell_text(c));
    return out;
}

Texts column(const Table& t, std::size_t col) {
    Texts out;
    // at() throws on a row that is too short, where plain indexing would read past its end.
    for (const Row& r : t.rows) out.push_back(cell_text(r.at(col)));
    return out;
}

const ReportUnits SI("SI", ".");

// Rows are the nodes 0, step, 2 * step and so on, plus the last node if the step misses it. For
// 101 nodes and step 7 that is 0 to 98 in 15 rows and then node 100, so 16; step 10 lands on node
// 100, which is not repeated. Steps of 0 and -4 count as 1.
TEST(ProfileTable, PrintsEveryStepAndTheLastNode) {
    struct Case {
        std::size_t nodes;
        std::int64_t increment;
        std::size_t rows;
        const char* last_depth;  // node number times h = 2
    };
    const Case cases[] = {
        {101, 1, 101, "200"}, {101, 10, 11, "200"}, {101, 7, 16, "200"}, {101, 1000, 2, "200"},
        {101, 0, 101, "200"}, {101, -4, 101, "200"}, {1, 5, 1, "0"},      {0, 1, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.nodes << " nodes, increment " << c.increment);
        const Table t = profile_table(solution(c.nodes), "T", c.increment, false, SI);
        EXPECT_EQ(t.title, "T");
        EXPECT_EQ(t.headers.size(), 9u);
        // Has to be an ASSERT: with a wrong row count the test must stop before back() is called
        // on what may be an empty table.
        ASSERT_EQ(t.rows.size(), c.rows);
        if (c.last_depth) {
            EXPECT_EQ(cell_text(t.rows.back()[0]), c.last_depth);
        }
    }
    const Table seven = profile_table(solution(101), "T", 7, true, SI);
    EXPECT_EQ(column(seven, 1), (Texts{"0", "7", "14", "21", "28", "35", "42", "49", "56", "63", "70", "77", "84",
                                       "91", "98", "100"}));
}

// The increment is cut to a whole number and raised to at least 1: 2.9 gives 2, while 0.5 becomes
// 0 and then 1. A text that reads as a number is accepted; other text and NaN raise an error.
TEST(ProfileTable, PrintStepOfAnIncrement) {
    const std::pair<Value, std::int64_t> cases[] = {{Value(0), 1},   {Value(-3), 1}, {Value(0.5), 1},
                                                    {Value(2.9), 2}, {Value(10), 10}, {Value("7"), 7}};
    for (const auto& [v, step] : cases) EXPECT_EQ(print_step(v), step) << core::repr(v);
    EXPECT_THROW(print_step(Value("every")), core::ValueError);
    EXPECT_THROW(print_step(Value(std::numeric_limits<double>::quiet_NaN())), core::ValueError);
}

// Total stress appears when the solution carries it, in both formats. Narrow drops the stiffness,
// soil spring and distributed load columns, so the positions of later columns depend on both
// flags.
TEST(ProfileTable, ColumnsFollowStressAndNarrow) {
    struct Case {
        bool stress;
        bool narrow;
        Texts headers;
    };
    const Case cases[] = {
        {false, true, {"Depth (m)", "y (m)", "Moment (kN·m)", "Shear (kN)", "Slope (rad)", "Soil p (kN/m)"}},
        {true, true,
         {"Depth (m)", "y (m)", "Moment (kN·m)", "Shear (kN)", "Slope (rad)", "Total stress (kPa)", "Soil p (kN/m)"}},
        {false, false,
         {"Depth (m)", "y (m)", "Moment (kN·m)", "Shear (kN)", "Slope (rad)", "Bending stiffness (kN·m²)",
          "Soil p (kN/m)", "Soil spr. Es*H (kN/m)", "Distrib. lat. load (kN/m)"}},
        {true, false,
         {"Depth (m)", "y (m)", "Moment (kN·m)", "Shear (kN)", "Slope (rad)", "Total stress (kPa)",
          "Bending stiffness (kN·m²)", "Soil p (kN/m)", "Soil spr. Es*H (kN/m)", "Distrib. lat. load (kN/m)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "stress " << c.stress << ", narrow " << c.narrow);
        SolveResult sv = solution(3);
        if (c.stress) sv.stress = Value(core::List{Value(11), Value(12), Value(13)});
        const Table t = profile_table(sv, "T", 1, c.narrow, SI);
        EXPECT_EQ(t.headers, c.headers);
        for (const Row& r : t.rows) EXPECT_EQ(r.size(), c.headers.size());
        if (c.stress) {
            // Total stress sits right after the slope in both formats, so index 5 holds for narrow
            // and wide.
            EXPECT_EQ(column(t, 5), (Texts{"11", "12", "13"}));
        }
    }
}

TEST(ProfileTable, SoilSpringStandsForThePrintedLength) {
    // es 3, h 2: an inner node stands for h times the step, an end node for half.
    const std::pair<std::int64_t, Texts> cases[] = {
        {1, {"3", "6", "6", "6", "6", "6", "3"}},
        {5, {"15", "30", "15"}},
        {10, {"30", "30"}},
    };
    for (const auto& [increment, springs] : cases) {
        SCOPED_TRACE(increment);
        EXPECT_EQ(column(profile_table(solution(7), "T", increment, false, SI), 7), springs);
    }
    // A single node counts as an end node: 3 * 2 / 2 = 3.
    EXPECT_EQ(column(profile_table(solution(1), "T", 1, false, SI), 7), (Texts{"3"}));
}

// An optional array may be absent or shorter than the depths. Its column stays in the table with
// empty cells, so the column indexes below do not shift.
TEST(ProfileTable, OptionalColumnsLeaveMissingNodesEmpty) {
    SolveResult sv = solution(3);
    sv.es.clear();
    sv.w_dist = std::vector<double>{0.5};
    Table t = profile_table(sv, "T", 1, false, SI);
    EXPECT_EQ(column(t, 5), (Texts{"", "", ""}));  // no stiffness entry
    EXPECT_EQ(column(t, 7), (Texts{"", "", ""}));  // no soil modulus
    EXPECT_EQ(column(t, 8), (Texts{"0.5", "", ""}));

    // Two stiffness entries for three nodes: the third row must stay empty and not repeat the last
    // value.
    sv.info.set("R_matriks", Value(core::List{Value(1e6), Value(2e6)}));
    sv.w_dist.reset();
    t = profile_table(sv, "T", 1, false, SI);
    EXPECT_EQ(column(t, 5), (Texts{"1000000", "2000000", ""}));
    EXPECT_EQ(column(t, 8), (Texts{"", "", ""}));
}

TEST(ProfileTable, DepthsInTheDisplayUnitOthersInBaseUnits) {
    SolveResult sv = solution(2, 120.0);
    sv.y = {0.25, std::numeric_limits<double>::quiet_NaN()};
    // The last argument scales the depths and nothing else: node 1 lies at 120 and prints as 120 /
    // 12 = 10, while y = 0.25 stays in inches and just takes the decimal comma.
    const Table t = profile_table(sv, "T", 1, true, ReportUnits("US", ","), 1.0 / 12.0);
    EXPECT_EQ(t.headers[0], "Depth (ft)");
    EXPECT_EQ(t.headers[1], "y (in)");
    EXPECT_EQ(row_texts(t.rows[0]), (Texts{"0", "0,25", "0", "0", "0", "0"}));
    EXPECT_EQ(row_texts(t.rows[1]), (Texts{"10", "—", "1", "1", "1", "1"}));
}

// Unlike the optional columns, the moment must cover each node; one missing entry is an error, not
// an empty cell.
TEST(ProfileTable, ShortPerNodeArraysAreAnError) {
    SolveResult sv = solution(3);
    sv.moment.pop_back();
    EXPECT_THROW(profile_table(sv, "T", 1, false, SI), core::ValueError);
}

}  // namespace
}  // namespace kelvara::reports
