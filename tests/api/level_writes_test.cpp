// Which levels of a large load test a change writes, and the candidate that
// judges them: the levels come from the places the change names, never from
// the shape of a value, and the candidate holds those levels and no other.
#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "api/session/level_writes.h"
#include "api/session/session.h"
#include "core/input_validation/validated_read.h"
#include "core/project/project_file.h"
#include "core/project/same_saved.h"
#include "support/load_test_levels.h"

namespace kelvara::api {
namespace {

constexpr int LEVELS = 40;

void give_levels(Session& s) {
    kelvara::testing::add_load_test_levels(s.project_for_change(), LEVELS);
    s.project().load_test.points.mark_checked();
}

SetPlan plan_of(Session& s, const std::vector<std::pair<std::string, core::Value>>& pairs) {
    SetPlan plan;
    for (const auto& [path, value] : pairs) plan.push_back(s.resolve_set(path, value));
    return plan;
}

core::Value level_map(const Session& s, std::size_t k) {
    return core::project::detail::to_jsonable(s.project().load_test.points[k]);
}

TEST(LevelWrites, TheLevelsWrittenAreThoseTheChangeNamesByPlace) {
    Session s;
    give_levels(s);
    const core::Value level = level_map(s, 2);
    const struct {
        std::vector<std::pair<std::string, core::Value>> pairs;
        LevelSet expected;
    } cases[] = {
        {{{"options.n_increments", core::Value(12)}}, LevelSet()},
        {{{"load_test.enabled", core::Value(false)}}, LevelSet()},
        {{{"load_test.points[3].x", core::Value(1.0)}}, LevelSet({2})},
        {{{"load_test.points[3]", level}}, LevelSet({2})},
        {{{"load_test.points[5].y", core::Value(2.0)}, {"load_test.points[3].moment[2].y", core::Value(1.0)}},
         LevelSet({2, 4})},
        {{{"load_test.points[3].x", core::Value(1.0)}, {"load_test.points[3].y", core::Value(2.0)}}, LevelSet({2})},
        {{{"load_test.points[40].x", core::Value(1.0)}, {"options.n_increments", core::Value(12)}}, LevelSet({39})},
        {{{"load_test.points", core::Value(core::List{level})}}, LevelSet::whole_list()},
        {{{"load_test.points[3].x", core::Value(1.0)}, {"load_test.points", core::Value(core::List{level})}},
         LevelSet::whole_list()},
    };
    for (const auto& c : cases) {
        const SetPlan plan = plan_of(s, c.pairs);
        EXPECT_EQ(levels_written(plan, LEVELS), c.expected) << c.pairs.front().first;
    }
}

// A whole list of as many levels as the project holds, named for one item
// as an item edit names it, is still a whole list: every level it holds is
// written, the one it names and the others alike.
TEST(LevelWrites, AWholeListOfLevelsIsWrittenWholeWhateverItsShape) {
    Session s;
    give_levels(s);
    core::List levels;
    for (std::size_t k = 0; k < LEVELS; ++k) levels.push_back(level_map(s, k));
    levels[2].as_map().set("x", core::Value(31.0));
    levels[6].as_map().set("x", core::Value(37.0));
    SetEntry entry = s.resolve_set("load_test.points", core::Value(levels));
    entry.named.emplace(2, std::vector<std::string>{"x"});

    EXPECT_EQ(levels_written({entry}, LEVELS), LevelSet::whole_list());
    s.apply_set({entry});
    EXPECT_EQ(static_cast<double>(s.project().load_test.points[2].x), 31.0);
    EXPECT_EQ(static_cast<double>(s.project().load_test.points[6].x), 37.0);
}

// The candidate judges the levels of the set and holds no other: a level
// left out of it takes no part in the check, whatever it holds.
TEST(LevelWrites, TheCandidateHoldsTheLevelsOfTheSetAndNoOther) {
    Session s;
    give_levels(s);
    s.project_for_change().load_test.points.edit(0).y = std::numeric_limits<double>::infinity();
    const SetPlan plan = plan_of(s, {{"load_test.points[9].moment[2].y", core::Value(-7.0)},
                                     {"load_test.points[4].x", core::Value(1.0)},
                                     {"options.n_increments", core::Value(12)}});
    const LevelSet set = levels_written(plan, LEVELS);
    ASSERT_EQ(set, LevelSet({3, 8}));

    const LevelCandidate candidate = level_candidate(s.project(), plan, set);
    const core::Value& held = candidate.project.as_map().at("load_test").as_map().at("points");
    ASSERT_EQ(held.as_list().size(), 2u);
    EXPECT_TRUE(core::project::same_saved(held.as_list()[0], level_map(s, 3)));
    EXPECT_TRUE(core::project::same_saved(held.as_list()[1], level_map(s, 8)));
    // Each entry addresses its level at the level's place in the candidate.
    ASSERT_EQ(candidate.plan.size(), 3u);
    EXPECT_EQ(candidate.plan[0].parent[1].index->text(), "2");
    EXPECT_EQ(candidate.plan[1].parent[1].index->text(), "1");
    EXPECT_TRUE(candidate.plan[2].parent == plan[2].parent);

    // Judged as it stands, the candidate is accepted: the refused level 1
    // is none of its levels.
    const core::Project judged = core::input_validation::from_dict(candidate.project, true);
    EXPECT_EQ(judged.load_test.points.size(), 2u);
}

TEST(LevelWrites, RefusalsNameTheLevelsAtTheirPlacesInTheProject) {
    const LevelSet set({3, 8});
    const struct {
        const char* candidate;
        const char* project;
    } cases[] = {
        {"Invalid project data:\nload_test.points[0].x: a finite number is required",
         "Invalid project data:\nload_test.points[3].x: a finite number is required"},
        {"Invalid project data:\nload_test.points[1].moment[2]: a pair is required\noptions.n_increments: bad",
         "Invalid project data:\nload_test.points[8].moment[2]: a pair is required\noptions.n_increments: bad"},
        {"Invalid project data:\nsections[0].params.length: required",
         "Invalid project data:\nsections[0].params.length: required"},
        {"load_test.enabled: a boolean is required", "load_test.enabled: a boolean is required"},
    };
    for (const auto& c : cases) EXPECT_EQ(at_project_places(c.candidate, set), c.project) << c.candidate;
}

}  // namespace
}  // namespace kelvara::api
