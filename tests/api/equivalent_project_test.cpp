// The commands of a window edit found from its two projects: the same as
// from the two maps for every kind of edit, and for an edit that keeps the
// unit system and the number of load-test levels, found without the map of
// the whole project, however many levels it holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "api/commands/commands.h"
#include "api/history/equivalent_commands.h"
#include "api/session/session.h"
#include "core/base/json.h"
#include "core/input_validation/validated_read.h"
#include "core/project/project_file.h"
#include "support/load_test_levels.h"
#include "support/temp_dir.h"

namespace kelvara::api {
namespace {

using core::Value;

// The example project with a load test of `levels` levels, as the window
// holds it after opening its file.
core::Project example_with_levels(int levels) {
    const std::string text =
        testing::read_file(std::filesystem::path(KELVARA_TEST_DATA) / ".." / ".." / "examples" / "soft_clay_pile.kelv");
    core::Project p = core::project::from_dict(core::from_json(text));
    testing::add_load_test_levels(p, levels);
    return core::input_validation::from_dict(Value(core::project::to_dict(p)), true);
}

Value project_map(const core::Project& p) { return Value(core::project::to_dict(p)); }

std::string shown(const EquivalentCommands& r) {
    std::string out = r.verified ? "verified" : "not verified";
    for (const std::string& c : r.commands) out += "\n  " + c;
    return out;
}

struct Edit {
    const char* what;
    std::function<void(core::Project&)> change;
    bool verified;
};

const std::vector<Edit>& edits() {
    static const std::vector<Edit> all = {
        {"one level's x", [](core::Project& p) { p.load_test.points.edit(3).x = 99.5; }, true},
        {"a point of a level's profile", [](core::Project& p) { p.load_test.points.edit(7).moment.edit(5).y = 4.25; },
         true},
        {"two levels", [](core::Project& p) {
             p.load_test.points.edit(0).y = 0.5;
             p.load_test.points.edit(12).x = 70.0;
         },
         true},
        {"a level and a soil",
         [](core::Project& p) {
             p.load_test.points.edit(2).y = 0.25;
             p.soils.front().gamma_unsat += 1.0;
         },
         true},
        {"a soil's unit weight", [](core::Project& p) { p.soils.front().gamma_unsat += 0.5; }, true},
        {"the title", [](core::Project& p) { p.info.title = "Pile \"A\""; }, true},
        {"a level with no finite x",
         [](core::Project& p) { p.load_test.points.edit(4).x = std::numeric_limits<double>::infinity(); }, false},
        {"a level appended", [](core::Project& p) { p.load_test.points.push_back(testing::load_test_level(80)); },
         true},
        {"a level deleted",
         [](core::Project& p) {
             p.load_test.points.erase(5);
         },
         true},
        {"a level inserted and a soil",
         [](core::Project& p) {
             p.load_test.points.insert(2, testing::load_test_level(90));
             p.soils.front().gamma_unsat += 1.0;
         },
         true},
        {"the last level deleted",
         [](core::Project& p) { p.load_test.points.pop_back(); },
         true},
        {"the unit system",
         [](core::Project& p) {
             Session s{core::Project(p)};
             s.convert_units(Value("US"));
             p = s.project();
         },
         true},
    };
    return all;
}

TEST(EquivalentProjectCommands, SameAsFromTheMaps) {
    for (const Edit& e : edits()) {
        const core::Project before = example_with_levels(20);
        core::Project after = before;
        e.change(after);
        const EquivalentCommands from_maps =
            equivalent_commands(project_map(before), project_map(after), dispatch_command);
        const EquivalentCommands from_projects = equivalent_commands(before, after, dispatch_command);
        EXPECT_EQ(shown(from_projects), shown(from_maps)) << e.what;
        EXPECT_EQ(from_projects.verified, e.verified) << e.what << ": " << shown(from_projects);
    }
}

// An edit of some levels or of a soil, or one that adds or deletes a
// level, takes no map of the whole project, whatever the number of levels:
// the levels, judged when the project was read, are looked at where they
// differ.
TEST(EquivalentProjectCommands, EditOfSomeLevelsTakesNoWholeMap) {
    for (const int levels : {20, 400}) {
        const core::Project before = example_with_levels(levels);
        for (const Edit& e : edits()) {
            core::Project after = before;
            e.change(after);
            if (!e.verified || after.options.units != before.options.units) continue;
            const std::uint64_t maps = whole_project_maps();
            const EquivalentCommands r = equivalent_commands(before, after, dispatch_command);
            EXPECT_TRUE(r.verified) << e.what << ": " << shown(r);
            EXPECT_EQ(whole_project_maps(), maps) << e.what << ", " << levels << " levels";
        }
    }
}

// An edit that changes no level's values (of the rest, or one adding or
// deleting a level) compares no level places, so its working memory does
// not grow with the levels; an edit of a level still places each.
TEST(EquivalentProjectCommands, OnlyAnEditOfLevelValuesPlacesTheLevels) {
    for (const int levels : {20, 400}) {
        const core::Project before = example_with_levels(levels);
        for (const Edit& e : edits()) {
            core::Project after = before;
            e.change(after);
            if (!e.verified || after.options.units != before.options.units) continue;
            const bool same_count = after.load_test.points.size() == before.load_test.points.size();
            const bool values_changed = same_count && !(before.load_test.points == after.load_test.points);
            const std::uint64_t placed = placed_level_maps();
            EXPECT_TRUE(equivalent_commands(before, after, dispatch_command).verified) << e.what;
            EXPECT_EQ(placed_level_maps() - placed, values_changed ? 2u * static_cast<std::uint64_t>(levels) : 0u)
                << e.what << ", " << levels << " levels";
        }
    }
}

// An edit of every level tries each level's command once, not once per
// command left out: the commands, and so the cost, grow with the levels
// changed. The commands are those the whole maps give, where every
// command left out is tried.
TEST(EquivalentProjectCommands, AnEditOfEveryLevelTriesEachCommandOnce) {
    struct Case {
        const char* what;
        std::function<void(core::Project&)> change;
        std::function<std::uint64_t(std::uint64_t)> tried;
    };
    const std::vector<Case> cases = {
        {"every level's x",
         [](core::Project& p) {
             for (std::size_t k = 0; k < p.load_test.points.size(); ++k) p.load_test.points.edit(k).x += 1.0;
         },
         [](std::uint64_t n) { return n; }},
        {"a point of every level's profile",
         [](core::Project& p) {
             for (std::size_t k = 0; k < p.load_test.points.size(); ++k) p.load_test.points.edit(k).moment.edit(3).y += 0.5;
         },
         [](std::uint64_t n) { return n; }},
        // Left out, the soil's command is tried beside every level's.
        {"every level's x and a soil",
         [](core::Project& p) {
             for (std::size_t k = 0; k < p.load_test.points.size(); ++k) p.load_test.points.edit(k).x += 1.0;
             p.soils.front().gamma_unsat += 1.0;
         },
         [](std::uint64_t n) { return 2 * n + 1; }},
        // Two values of one level: each may stand for the other.
        {"every level's x, and one level's y too",
         [](core::Project& p) {
             for (std::size_t k = 0; k < p.load_test.points.size(); ++k) p.load_test.points.edit(k).x += 1.0;
             p.load_test.points.edit(2).y = 0.25;
         },
         [](std::uint64_t n) { return 3 * n + 1; }},
    };
    // Both below the count above which no command is left out.
    for (const int levels : {8, 30}) {
        const core::Project before = example_with_levels(levels);
        for (const Case& c : cases) {
            core::Project after = before;
            c.change(after);
            const std::uint64_t tried = tried_commands();
            const EquivalentCommands r = equivalent_commands(before, after, dispatch_command);
            EXPECT_TRUE(r.verified) << c.what << ": " << shown(r);
            EXPECT_EQ(tried_commands() - tried, c.tried(static_cast<std::uint64_t>(levels)))
                << c.what << ", " << levels << " levels";
            if (levels <= 8) {
                EXPECT_EQ(shown(r), shown(equivalent_commands(project_map(before), project_map(after), dispatch_command)))
                    << c.what;
            }
        }
    }
}

// Levels never judged are judged once, with their project; an edit proved
// leaves its own levels judged, so the edits typed after it take no whole
// map either.
TEST(EquivalentProjectCommands, LevelsAreJudgedOnceForTheEditsThatFollow) {
    core::Project step = core::project::from_dict(project_map(example_with_levels(50)));
    ASSERT_FALSE(step.load_test.points.checked());
    std::vector<std::uint64_t> maps;
    for (int k = 0; k < 3; ++k) {
        core::Project next = step;
        next.load_test.points.edit(static_cast<std::size_t>(10 * k)).x += 0.5;
        const std::uint64_t before = whole_project_maps();
        EXPECT_TRUE(equivalent_commands(step, next, dispatch_command).verified);
        maps.push_back(whole_project_maps() - before);
        step = std::move(next);
    }
    EXPECT_EQ(maps, (std::vector<std::uint64_t>{1, 0, 0}));
}

// Levels never judged are judged a block at a time, the rest of the
// project beside each block: one faulty level anywhere, in the first
// block, at a block's edge or in the last, keeps the list unjudged (the
// edit's commands then come from the whole maps).
TEST(EquivalentProjectCommands, OneFaultyLevelAnywhereKeepsTheLevelsUnjudged) {
    const int levels = 520;
    for (const int faulty : {-1, 0, 255, 256, 519}) {
        SCOPED_TRACE(faulty);
        core::Project step = core::project::from_dict(project_map(example_with_levels(levels)));
        if (faulty >= 0)
            step.load_test.points.edit(static_cast<std::size_t>(faulty)).deflection.edit(3).y =
                std::numeric_limits<double>::quiet_NaN();
        ASSERT_FALSE(step.load_test.points.checked());
        core::Project next = step;
        next.load_test.points.edit(300).x += 0.5;
        const EquivalentCommands r = equivalent_commands(step, next, dispatch_command);
        EXPECT_EQ(step.load_test.points.checked(), faulty < 0);
        EXPECT_FALSE(r.commands.empty());
    }
}

}  // namespace
}  // namespace kelvara::api
