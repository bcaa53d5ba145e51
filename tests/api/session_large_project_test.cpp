// A large project in the console session: an edit that leaves the load
// test as it was keeps one load test for the project and all its undo
// steps, and undoing gives back the project the file would give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "api/session/level_writes.h"
#include "api/session/session.h"
#include "core/base/json.h"
#include "core/project/project_file.h"
#include "support/heap_in_use.h"
#include "support/load_test_levels.h"

namespace kelvara::api {
namespace {

using kelvara::testing::heap_in_use;

// Gives the session's project that many levels; returns the size of its file.
double with_levels(Session& s, int levels) {
    kelvara::testing::add_load_test_levels(s.project_for_change(), levels);
    return static_cast<double>(core::project::project_to_text(s.project()).size());
}

TEST(SessionLargeProject, UndoStepsOfOtherEditsHoldNoCopyOfTheLoadTest) {
    Session s;
    const double file_size = with_levels(s, 300);
    const std::string before_edits = core::project::project_to_text(s.project());

    const double before = heap_in_use();
    for (int increments = 111; increments <= 115; ++increments) {
        const Reply r = s.command("set options.n_increments=" + std::to_string(increments));
        ASSERT_TRUE(r.ok) << r.text;
    }
    const double held = heap_in_use() - before;
    EXPECT_EQ(s.undo_count(), 5u);
    // Five undo steps, each once a whole project map (three times the file).
    EXPECT_LT(held, 0.1 * file_size);

    for (int i = 0; i < 5; ++i) ASSERT_TRUE(s.command("undo").ok);
    EXPECT_EQ(core::project::project_to_text(s.project()), before_edits);
    ASSERT_TRUE(s.command("redo").ok);
    EXPECT_EQ(s.project().options.n_increments, 111);
    EXPECT_EQ(s.project().load_test.points.size(), 300u);
}

// An edit of one level holds the other levels' profiles once, shared by
// the project and its undo steps.
TEST(SessionLargeProject, UndoStepsOfLevelEditsShareTheProfiles) {
    Session s;
    const double file_size = with_levels(s, 300);
    ASSERT_TRUE(s.command("set options.n_increments=111").ok);

    const double before = heap_in_use();
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(s.command("edit loadtest 3 x=" + std::to_string(20 + i)).ok);
    EXPECT_EQ(s.undo_count(), 6u);
    // Each step holds its list of levels, a small part of the file.
    EXPECT_LT(heap_in_use() - before, 0.25 * file_size);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(s.command("undo").ok);
    EXPECT_EQ(s.project().load_test.points[2], kelvara::testing::load_test_level(2));
}

// An edit that does not reach the load test leaves levels that were judged
// valid as they are; levels never judged (put in by a program, not read)
// are judged with the rest, and a change that reaches them is judged.
TEST(SessionLargeProject, LevelsNotYetJudgedAreJudgedWithAnyEdit) {
    Session s;
    kelvara::testing::add_load_test_levels(s.project_for_change(), 3);
    s.project_for_change().load_test.points.edit(1).y = std::numeric_limits<double>::infinity();
    const Reply refused = s.command("set options.n_increments=112");
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.text.find("load_test.points[2].y: a finite number is required"), std::string::npos)
        << refused.text;
    EXPECT_EQ(s.undo_count(), 0u);

    s.project_for_change().load_test.points.edit(1).y = 0.5;
    ASSERT_TRUE(s.command("set options.n_increments=112").ok);
    ASSERT_TRUE(s.command("set options.n_increments=113").ok);
    EXPECT_EQ(s.project().options.n_increments, 113);

    const Reply bad_level = s.command("set load_test.points[2].x=nan");
    EXPECT_FALSE(bad_level.ok) << bad_level.text;
    EXPECT_EQ(static_cast<double>(s.project().load_test.points[1].x), 10.5);
    ASSERT_TRUE(s.command("set load_test.points[2].x=12.5").ok);
    EXPECT_EQ(static_cast<double>(s.project().load_test.points[1].x), 12.5);
    ASSERT_TRUE(s.command("set options.n_increments=114").ok);
}

// A change of a few levels is judged on those levels: its outcome, reply
// and refusal alike, is the one a check of the whole project gives, which
// a session whose levels were never judged makes.
TEST(SessionLargeProject, AChangeOfSomeLevelsEndsAsAWholeCheckWouldEndIt) {
    const char* const commands[] = {
        "edit loadtest 3 x=12.25",
        "edit loadtest 3 x=nan",
        "edit loadtest 40 y=0.5",
        "edit loadtest 41 y=0.5",
        "set load_test.points[2].x=11.5",
        "set load_test.points[2].moment[3].y=-7",
        "set load_test.points[2].moment[3].y=inf",
        "set load_test.points[2].x=1 load_test.points[5].y=2",
        "set load_test.points[5].y=2 load_test.points[2].x=nan load_test.points[9].moment[1].x=inf",
        "set load_test.points[3].x=1 options.n_increments=112",
        "edit loadtest 3 x=12.25 y=0.5",
        "edit loadtest 3 x=12.25 y=inf",
        "set load_test.points[41].x=1",
        "set load_test.points[0].x=1",
        "set load_test.enabled=false",
        "add loadtest x=40 y=0.1",
        "delete loadtest 7",
    };
    for (const char* command : commands) {
        Session judged;
        Session unjudged;
        for (Session* s : {&judged, &unjudged}) kelvara::testing::add_load_test_levels(s->project_for_change(), 40);
        judged.project().load_test.points.mark_checked();

        const Reply fast = judged.command(command);
        const Reply whole = [&] {
            const WholeProjectJudging whole_check;
            return unjudged.command(command);
        }();
        EXPECT_EQ(fast.ok, whole.ok) << command;
        EXPECT_EQ(fast.text, whole.text) << command;
        EXPECT_EQ(core::project::project_to_text(judged.project()), core::project::project_to_text(unjudged.project()))
            << command;
        EXPECT_EQ(judged.undo_count(), unjudged.undo_count()) << command;
    }
}

// The levels the change does not write are not judged again: a level
// taken as valid stays as it is, even when it would be refused.
TEST(SessionLargeProject, AnEditOfOneLevelLeavesTheOthersUnjudged) {
    for (const char* command : {"edit loadtest 3 x=12.25", "set load_test.points[3].x=12.25",
                                "set load_test.points[3].moment[1].x=0.25"}) {
        Session s;
        kelvara::testing::add_load_test_levels(s.project_for_change(), 5);
        s.project_for_change().load_test.points.edit(0).y = std::numeric_limits<double>::infinity();
        s.project().load_test.points.mark_checked();
        for (int twice = 0; twice < 2; ++twice) {
            const Reply r = s.command(command);
            ASSERT_TRUE(r.ok) << command << ": " << r.text;
        }
        EXPECT_EQ(s.project().load_test.points.size(), 5u);
        ASSERT_TRUE(s.command("undo").ok);
        ASSERT_TRUE(s.command("undo").ok);
        EXPECT_EQ(s.project().load_test.points[2], kelvara::testing::load_test_level(2)) << command;
    }
}

// A change of two levels, or of two fields of one, or of a level and
// another field, writes what it names and leaves every other level as it
// was, byte for byte in the file, a level that would be refused included:
// the levels it does not write are neither written nor judged.
TEST(SessionLargeProject, AChangeOfSomeLevelsLeavesEveryOtherLevelAsItWas) {
    const struct {
        const char* command;
        std::vector<std::size_t> written;
    } cases[] = {
        {"edit loadtest 3 x=12.25 y=0.5", {2}},
        {"set load_test.points[3].x=12.25 load_test.points[7].moment[2].y=-7", {2, 6}},
        {"set load_test.points[3].x=12.25 options.n_increments=112", {2}},
    };
    for (const auto& c : cases) {
        Session s;
        kelvara::testing::add_load_test_levels(s.project_for_change(), 40);
        s.project_for_change().load_test.points.edit(0).y = std::numeric_limits<double>::infinity();
        s.project().load_test.points.mark_checked();
        const core::Project before = s.project();

        const Reply r = s.command(c.command);
        ASSERT_TRUE(r.ok) << c.command << ": " << r.text;
        const auto& levels = s.project().load_test.points;
        ASSERT_EQ(levels.size(), 40u) << c.command;
        for (std::size_t k = 0; k < levels.size(); ++k) {
            const bool written = std::find(c.written.begin(), c.written.end(), k) != c.written.end();
            const std::string saved = core::to_json(core::project::detail::to_jsonable(levels[k]), {});
            const std::string was = core::to_json(core::project::detail::to_jsonable(before.load_test.points[k]), {});
            EXPECT_EQ(saved == was, !written) << c.command << ", level " << k + 1;
        }
    }
}

// Listing the levels or reading one only reads them: the project and its
// undo steps still hold one copy.
TEST(SessionLargeProject, ListingTheLevelsLeavesThemShared) {
    Session s;
    const double file_size = with_levels(s, 300);
    ASSERT_TRUE(s.command("set options.n_increments=111").ok);

    const double before = heap_in_use();
    for (const char* reading : {"list loadtest", "get load_test.points[2].moment[3]"}) {
        const Reply read = s.command(reading);
        ASSERT_TRUE(read.ok) << read.text;
    }
    ASSERT_TRUE(s.command("set options.n_increments=112").ok);
    EXPECT_LT(heap_in_use() - before, 0.1 * file_size);
}

// A step that holds a NaN is the same state as the next one that holds the
// same NaN: no second step is taken for it.
TEST(SessionLargeProject, AStateHoldingANaNIsOneUndoStep) {
    Session s;
    s.project_for_change().extra.set("ratio", core::Value(std::numeric_limits<double>::quiet_NaN()));
    s.before_change();
    s.before_change();
    EXPECT_EQ(s.undo_count(), 1u);
}

}  // namespace
}  // namespace kelvara::api
