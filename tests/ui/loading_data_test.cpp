// What the Loading step derives without widgets: the profile series, the
// scope choices and the lists they designate, the own-profile notice.
#include <gtest/gtest.h>

#include "ui/panels/loading/loading_data.h"

namespace kelvara::ui::panels::loading {
namespace {

using Points = std::vector<std::pair<double, double>>;

// Each point is a (value, depth) pair, while a table row starts with its depth. An empty table
// gives no series at all.
TEST(LoadProfiles, SeriesFollowTheTablesInDisplayDepths) {
    EXPECT_TRUE(dist_profile({}, "SI").empty());
    EXPECT_TRUE(move_profile({}, "SI").empty());
    EXPECT_TRUE(conc_profile({}, "SI").empty());

    // US depths come out in feet: the segment's bottom at 120 in becomes 10, and the intensities 2
    // and 4 stay as they are.
    const auto dist = dist_profile({{0, 2, 120, 4}}, "US");
    ASSERT_EQ(dist.size(), 1U);
    EXPECT_EQ(dist[0].name, QStringLiteral("w(x)"));
    EXPECT_EQ(dist[0].data, (Points{{2, 0}, {4, 10}}));

    // Points are ordered by depth. The two at depth 2 both stay, 1 before 9, so a jump in the
    // movement survives.
    const auto move = move_profile({{8, 3}, {2, 1}, {5, 2}, {2, 9}}, "SI");
    ASSERT_EQ(move.size(), 1U);
    EXPECT_EQ(move[0].data, (Points{{1, 2}, {9, 2}, {2, 5}, {3, 8}}));

    // Each non-zero component gives a bar from 0 to its value at its depth; the row with two zeros
    // adds to neither series.
    const auto both = conc_profile({{3, 50, 0}, {6, 0, 20}, {7, 0, 0}}, "SI");
    ASSERT_EQ(both.size(), 2U);
    EXPECT_EQ(both[0].name, QStringLiteral("Shear"));
    EXPECT_EQ(both[0].data, (Points{{0, 3}, {50, 3}}));
    EXPECT_TRUE(both[0].color.isEmpty());
    EXPECT_EQ(both[1].name, QStringLiteral("Moment"));
    EXPECT_EQ(both[1].data, (Points{{0, 6}, {20, 6}}));
    EXPECT_EQ(both[1].color, QStringLiteral("#B5462E"));

    const auto shears = conc_profile({{2, 10, 0}, {5, 30, 0}}, "SI");
    ASSERT_EQ(shears.size(), 1U);
    EXPECT_EQ(shears[0].data, (Points{{0, 2}, {10, 2}, {0, 5}, {30, 5}}));
    // The moment keeps its colour as the only series: the colour goes with the component, not with
    // its place in the list.
    const auto moment_only = conc_profile({{2, 0, 5}}, "SI");
    ASSERT_EQ(moment_only.size(), 1U);
    EXPECT_EQ(moment_only[0].color, QStringLiteral("#B5462E"));
}

TEST(LoadScopes, EntriesAndDesignatedLists) {
    EXPECT_EQ(scope_entries(0), QStringList{QStringLiteral("All load cases")});
    EXPECT_EQ(scope_entries(2), (QStringList{QStringLiteral("All load cases"), QStringLiteral("Load case 1"),
                                             QStringLiteral("Load case 2")}));
    core::Project p;
    p.pile_head_loads.resize(3);
    p.concentrated_loads = {{1, 2, 3}};
    p.pile_head_loads[1].conc_loads = {{4, 5, 6}};
    // Addresses are compared because edits must reach the stored list itself, not an equal copy.
    // Choice 0 is the shared list and choice n is case n - 1 of the vector; 4 and -1 name no case
    // here and fall back to the shared list.
    EXPECT_EQ(&conc_list(p, 0), &p.concentrated_loads);
    EXPECT_EQ(&conc_list(p, 2), &p.pile_head_loads[1].conc_loads);
    EXPECT_EQ(&conc_list(p, 4), &p.concentrated_loads);
    EXPECT_EQ(&conc_list(p, -1), &p.concentrated_loads);
    EXPECT_EQ(&dist_list(p, 3), &p.pile_head_loads[2].dist_segments);
    EXPECT_EQ(&move_list(p, 1), &p.pile_head_loads[0].soil_move_points);
}

TEST(LoadScopes, AChoiceFollowsItsLoadCaseThroughInsertionsAndDeletions) {
    Scopes s;
    s[Family::dist] = 2;
    s[Family::move] = 3;
    s[Family::conc] = 0;
    // Choices count cases from 1 and positions count from 0: an insertion at 0 moves 2 and 3 to 3
    // and 4, while the shared choice 0 stays.
    s.case_inserted(0);  // before every chosen case
    EXPECT_EQ(s.index, (std::array<int, 3>{3, 4, 0}));
    s.case_inserted(4);  // after both
    EXPECT_EQ(s.index, (std::array<int, 3>{3, 4, 0}));
    s.case_erased(0);
    EXPECT_EQ(s.index, (std::array<int, 3>{2, 3, 0}));
    s.case_erased(2);  // the chosen case 3 itself
    EXPECT_EQ(s.index, (std::array<int, 3>{2, 0, 0}));
    s[Family::conc] = 7;
    // With three cases left, choice 7 names none and returns to the shared list.
    s.clamp(3);
    EXPECT_EQ(s.index, (std::array<int, 3>{2, 0, 0}));
}

TEST(OwnProfileNotice, NamesTheFamiliesWithOwnRowsInOrder) {
    core::PileHeadLoad lc;
    EXPECT_TRUE(own_profile_notice(lc, 1).isEmpty());
    lc.dist_segments = {{0, 1, 5, 1}};
    lc.conc_loads = {{1, 2, 3}};
    // The position 1 is shown as "Load case 2", and the soil-movement family is left out because
    // its list is empty.
    EXPECT_EQ(own_profile_notice(lc, 1),
              QStringLiteral("Load case 2 has its own distributed-load, concentrated-load profile. That family is now "
                             "in separate mode: its shared table is kept as a draft but is not combined, and every "
                             "load case needs its own profile. Open this one with \u201CApplies to \u2192 Load case "
                             "2\u201D."));
    // With no rows there is nothing to describe, hence -1; a current row outside the table falls
    // back to the first.
    EXPECT_EQ(described_row(-1, 0), -1);
    EXPECT_EQ(described_row(-1, 3), 0);
    EXPECT_EQ(described_row(2, 3), 2);
    EXPECT_EQ(described_row(3, 3), 0);
}

}  // namespace
}  // namespace kelvara::ui::panels::loading
