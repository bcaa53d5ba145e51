// Load-test levels put in by a program, judged a block at a time on their
// records: the judgement is the whole project map's, wherever a fault lies,
// and a judgement that holds stays with the list.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "core/base/errors.h"
#include "core/input_validation/validated_read.h"
#include "core/project/project_file.h"
#include "support/load_test_levels.h"

namespace kelvara::core::input_validation {
namespace {

// More than two blocks of the levels judged at once, the last one short.
constexpr int LEVELS = 600;
constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NAN_ = std::numeric_limits<double>::quiet_NaN();

bool whole_map_accepts(const Project& p) {
    try {
        (void)from_dict(Value(project::to_dict(p)), true);
        return true;
    } catch (const ValueError&) {
        return false;
    }
}

// The levels as they are now are judged by reading their numbers, not by
// the record form's walk of each, which takes tens of times as long.
TEST(JudgedLevels, AreReadDirectly) { EXPECT_TRUE(detail::levels_read_directly()); }

TEST(JudgedLevels, AgreeWithTheWholeProjectsCheckWhereverAFaultLies) {
    using Spoil = std::function<void(Project&)>;
    const auto level = [](Project& p, std::size_t k) -> LoadTestLevel& { return p.load_test.points.edit(k); };
    const struct {
        const char* what;
        Spoil spoil;
        bool valid;
    } cases[] = {
        {"none", [](Project&) {}, true},
        {"the first level", [&](Project& p) { level(p, 0).y = INF; }, false},
        {"the first of the second block", [&](Project& p) { level(p, 256).x = -INF; }, false},
        {"a level amid the middle block", [&](Project& p) { level(p, 300).moment.edit(20).x = INF; }, false},
        {"the last of the middle block", [&](Project& p) { level(p, 511).y = -INF; }, false},
        {"the last level's moment", [&](Project& p) { level(p, 599).moment.edit(39).y = INF; }, false},
        {"a deflection point", [&](Project& p) { level(p, 511).deflection.edit(0).x = INF; }, false},
        {"a level's load not a number", [&](Project& p) { level(p, 42).x = NAN_; }, false},
        {"a moment point not a number", [&](Project& p) { level(p, 43).moment.edit(1).y = NAN_; }, false},
        {"the largest finite numbers", [&](Project& p) {
             level(p, 44).y = std::numeric_limits<double>::max();
             level(p, 45).deflection.edit(2).x = -std::numeric_limits<double>::max();
             level(p, 46).moment.edit(5).y = std::numeric_limits<double>::denorm_min();
         }, true},
        {"whole numbers given as such", [&](Project& p) {
             level(p, 47).x = project::Real::from_int(std::numeric_limits<std::int64_t>::min());
             level(p, 48).moment.edit(0).y = project::Real::from_int(12);
         }, true},
        {"profiles emptied", [&](Project& p) {
             level(p, 49).moment = std::vector<CurvePoint>{};
             level(p, 49).deflection = std::vector<CurvePoint>{};
         }, true},
        {"the rest of the project", [](Project& p) { p.options.deflection_limit = INF; }, false},
        {"the rest and a level", [&](Project& p) {
             p.options.deflection_limit = INF;
             level(p, 599).x = INF;
         }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Project p;
        kelvara::testing::add_load_test_levels(p, LEVELS);
        c.spoil(p);
        ASSERT_FALSE(p.load_test.points.checked());
        const Project copy = p;
        ASSERT_EQ(whole_map_accepts(p), c.valid);
        EXPECT_EQ(judge_levels(p), c.valid);
        // Marked for every copy that holds the same list.
        EXPECT_EQ(p.load_test.points.checked(), c.valid);
        EXPECT_EQ(copy.load_test.points.checked(), c.valid);
    }
}

// The rest of the project is written out and read back once, however many
// levels there are; the levels themselves are judged on their records.
TEST(JudgedLevels, TheRestOfTheProjectIsReadBackOnceHoweverManyLevels) {
    for (const int levels : {1, 600, 3000}) {
        SCOPED_TRACE(levels);
        Project p;
        kelvara::testing::add_load_test_levels(p, levels);
        const std::uint64_t before = project::project_maps_made();
        ASSERT_TRUE(judge_levels(p));
        EXPECT_EQ(project::project_maps_made() - before, 1u);
        // Judged, the list is not judged again.
        ASSERT_TRUE(judge_levels(p));
        EXPECT_EQ(project::project_maps_made() - before, 1u);
    }
}

// Thousands of levels, in many chunks of the list: a fault in any of them,
// at either end of the list, refuses it whole.
TEST(JudgedLevels, ManyLevelsAreRefusedWhereverAFaultLies) {
    constexpr std::size_t MANY = 4 * 2048 + 5;
    Project valid;
    kelvara::testing::add_load_test_levels(valid, static_cast<int>(MANY));
    const struct {
        const char* what;
        std::size_t level;
    } cases[] = {
        {"the first level", 0},       {"before the middle", MANY / 2 - 1}, {"the middle", MANY / 2},
        {"a quarter on", MANY / 4},   {"three quarters on", MANY * 3 / 4}, {"the last level", MANY - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Project p = valid;
        p.load_test.points.edit(c.level).deflection.edit(39).y = INF;
        EXPECT_FALSE(judge_levels(p));
        EXPECT_FALSE(p.load_test.points.checked());
    }
    EXPECT_TRUE(judge_levels(valid));
    EXPECT_TRUE(valid.load_test.points.checked());
}

TEST(JudgedLevels, AnEditOfSomeLevelsIsJudgedOnThoseAlone) {
    using Edit = std::function<std::vector<std::size_t>(Project&)>;
    const auto level = [](Project& p, std::size_t k) -> LoadTestLevel& { return p.load_test.points.edit(k); };
    const struct {
        const char* what;
        Edit edit;
        bool valid;
    } cases[] = {
        {"a level's load", [&](Project& p) { level(p, 300).y = 12.5; return std::vector<std::size_t>{300}; }, true},
        {"a level made invalid", [&](Project& p) { level(p, 7).y = INF; return std::vector<std::size_t>{7}; }, false},
        {"a profile point made invalid",
         [&](Project& p) {
             level(p, 599).moment.edit(3).x = -INF;
             return std::vector<std::size_t>{599};
         },
         false},
        {"a level added at the end",
         [](Project& p) {
             p.load_test.points.push_back(p.load_test.points[0]);
             return std::vector<std::size_t>{600};
         },
         true},
        {"a level taken away",
         [](Project& p) {
             p.load_test.points.erase(10);
             return std::vector<std::size_t>{};
         },
         true},
        {"the rest of the project made invalid beside a level's edit",
         [&](Project& p) {
             level(p, 1).y = 3.0;
             p.options.deflection_limit = INF;
             return std::vector<std::size_t>{1};
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Project p;
        kelvara::testing::add_load_test_levels(p, LEVELS);
        ASSERT_TRUE(judge_levels(p));
        const std::vector<std::size_t> changed = c.edit(p);
        ASSERT_FALSE(p.load_test.points.checked());
        ASSERT_EQ(whole_map_accepts(p), c.valid);
        EXPECT_EQ(judge_changed_levels(p, true, changed), c.valid);
        EXPECT_EQ(p.load_test.points.checked(), c.valid);
    }
}

TEST(JudgedLevels, AnEditOfLevelsNeverJudgedLeavesThemUnjudged) {
    // The edited level alone says nothing of the others.
    Project p;
    kelvara::testing::add_load_test_levels(p, LEVELS);
    p.load_test.points.edit(5).y = INF;
    p.load_test.points.edit(6).y = 2.0;
    EXPECT_FALSE(judge_changed_levels(p, false, {6}));
    EXPECT_FALSE(p.load_test.points.checked());
}

}  // namespace
}  // namespace kelvara::core::input_validation
