// One load-test level added, inserted or deleted through the commands, on
// levels judged valid (as a file opened gives them): the change ends as the
// whole project's check would end it (the same reply, the same file, the
// same undo), while the levels it did not add stay the records the undo
// step's project holds, their profiles shared rather than rebuilt.
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "api/mcp/mcp_tool_bodies.h"
#include "api/session/level_writes.h"
#include "api/session/session.h"
#include "core/base/json.h"
#include "core/project/project_file.h"
#include "support/heap_in_use.h"
#include "support/load_test_levels.h"

namespace kelvara::api {
namespace {

constexpr int LEVELS = 30;

// A session whose undo steps a test may read.
class StepsSession : public Session {
public:
    explicit StepsSession(bool judged, int levels = LEVELS) {
        kelvara::testing::add_load_test_levels(project_for_change(), levels);
        // Levels put in by a program are judged with the first change that
        // reaches them; those of a file opened were judged when it was read.
        if (judged) project().load_test.points.mark_checked();
    }
    const core::Project& newest_step() { return undo_history().undo_steps().back(); }
};

std::string file_text(const Session& s) { return core::project::project_to_text(s.project()); }

struct RowCase {
    const char* command;
    // The position (from 0) of the level added, or of the one deleted.
    std::size_t position;
    bool adds;
};

class LevelRows : public ::testing::TestWithParam<RowCase> {};

// How many of the undo step's levels, all but the one deleted, the project
// holds as the step's own records (their profiles the very same lists).
std::size_t levels_kept_shared(StepsSession& s, const RowCase& c) {
    const auto& now = s.project().load_test.points;
    const auto& step = s.newest_step().load_test.points;
    EXPECT_EQ(now.size(), c.adds ? step.size() + 1 : step.size() - 1);
    std::size_t shared = 0;
    for (std::size_t k = 0; k < step.size(); ++k) {
        if (!c.adds && k == c.position) continue;
        const std::size_t at = k < c.position ? k : (c.adds ? k + 1 : k - 1);
        if (at < now.size() && now[at].moment.shares_with(step[k].moment) &&
            now[at].deflection.shares_with(step[k].deflection))
            ++shared;
    }
    return shared;
}

TEST_P(LevelRows, EndsAsTheWholeCheckWouldAndKeepsTheOtherLevelsShared) {
    const RowCase& c = GetParam();
    StepsSession judged(true);
    StepsSession whole(false);
    const core::Project before = judged.project();
    const std::string before_text = file_text(judged);

    const Reply quick = judged.command(c.command);
    const Reply slow = [&] {
        const WholeProjectJudging whole_check;
        return whole.command(c.command);
    }();
    ASSERT_TRUE(quick.ok) << quick.text;
    EXPECT_EQ(quick.text, slow.text);
    EXPECT_EQ(core::to_json(quick.data), core::to_json(slow.data));
    EXPECT_TRUE(file_text(judged) == file_text(whole));
    EXPECT_EQ(judged.undo_count(), whole.undo_count());
    EXPECT_TRUE(judged.project().load_test.points.checked());

    // Every level but the one added or deleted is the step's own record:
    // its profiles are the very lists the project held before. So too on
    // levels never judged, which the whole check rebuilds from their map:
    // the step of such a change would otherwise hold every profile twice.
    ASSERT_TRUE(judged.newest_step().load_test.points.shares_with(before.load_test.points));
    const std::size_t others = c.adds ? static_cast<std::size_t>(LEVELS) : LEVELS - 1u;
    EXPECT_EQ(levels_kept_shared(judged, c), others);
    EXPECT_EQ(levels_kept_shared(whole, c), others) << "levels never judged";

    // Undone, the project holds the step's levels themselves again.
    ASSERT_TRUE(judged.command("undo").ok);
    EXPECT_TRUE(judged.project().load_test.points.shares_with(before.load_test.points));
    EXPECT_TRUE(file_text(judged) == before_text);
    ASSERT_TRUE(judged.command("redo").ok);
    ASSERT_TRUE(whole.command("undo").ok);
    ASSERT_TRUE(whole.command("redo").ok);
    EXPECT_TRUE(file_text(judged) == file_text(whole));
}

INSTANTIATE_TEST_SUITE_P(Commands, LevelRows,
                         ::testing::Values(RowCase{"add loadtest x=5 y=0.01", LEVELS, true},
                                           RowCase{"insert loadtest 1 x=5 y=0.01", 0, true},
                                           RowCase{"insert loadtest 12 x=5", 11, true},
                                           RowCase{"insert loadtest 31 y=0.5", LEVELS, true},
                                           RowCase{"delete loadtest 1", 0, false},
                                           RowCase{"delete loadtest 17", 16, false},
                                           RowCase{"delete loadtest 30", LEVELS - 1, false}));

// The undo steps of levels added and deleted hold the lists of level
// records, never a copy of the levels' profiles: less than half the file
// for ten steps (each copy of the profiles would be more than the file).
// Levels never judged (put in by a program) are judged by the first
// change: its step too holds no second copy.
TEST(LevelRowsMemory, StepsOfAddedAndDeletedLevelsHoldNoCopyOfTheProfiles) {
    for (const bool judged : {true, false}) {
        SCOPED_TRACE(judged ? "judged" : "never judged");
        StepsSession s(judged, 300);
        const double file_size = static_cast<double>(file_text(s).size());
        const double before = kelvara::testing::heap_in_use();
        for (int i = 0; i < 5; ++i) {
            ASSERT_TRUE(s.command("insert loadtest " + std::to_string(3 + i) + " x=5 y=0.01").ok);
            ASSERT_TRUE(s.command("delete loadtest " + std::to_string(20 - i)).ok);
        }
        EXPECT_EQ(s.undo_count(), 10u);
        EXPECT_LT(kelvara::testing::heap_in_use() - before, 0.5 * file_size);
    }
}

// A level given oddly is taken or refused in the same words either way; a
// refusal leaves the project and its history as they were.
TEST(LevelRowsRefused, AreTakenOrRefusedAsTheWholeCheckWould) {
    for (const char* command : {"add loadtest x=abc", "insert loadtest 3 y=nan", "add loadtest x=1e999",
                                "insert loadtest 40 x=1", "delete loadtest 31", "add loadtest depth=3",
                                "add loadtest moment=[[0,1],[1]]", "insert loadtest 5 deflection=[[0,1],[1,\"a\"]]",
                                "insert loadtest 2 moment=[1,2]", "add loadtest moment=[[0,1e999]]",
                                "add loadtest deflection={\"x\":1}"}) {
        SCOPED_TRACE(command);
        StepsSession judged(true);
        StepsSession whole(false);
        const std::string before = file_text(judged);
        const Reply quick = judged.command(command);
        const Reply slow = [&] {
            const WholeProjectJudging whole_check;
            return whole.command(command);
        }();
        EXPECT_EQ(quick.ok, slow.ok);
        EXPECT_EQ(quick.text, slow.text);
        EXPECT_TRUE(file_text(judged) == file_text(whole));
        if (!quick.ok) {
            EXPECT_TRUE(file_text(judged) == before);
            EXPECT_EQ(judged.undo_count(), 0u);
        }
    }
}

// The assistant's tool adds and inserts a level with the same reply either
// way, the new level's row in it.
TEST(LevelRowsRefused, TheToolsReplyIsTheWholeChecksReply) {
    const core::Map calls[] = {
        {{"action", core::Value("insert")}, {"target", core::Value("loadtest")}, {"index", core::Value(4)},
         {"values", core::Value(core::Map{{"x", core::Value(7.0)}})}},
        {{"action", core::Value("add")}, {"target", core::Value("loadtest")},
         {"values", core::Value(core::Map{{"y", core::Value(0.25)}})}},
        {{"action", core::Value("delete")}, {"target", core::Value("loadtest")}, {"index", core::Value(2)}},
    };
    StepsSession judged(true);
    StepsSession whole(false);
    for (const core::Map& call : calls) {
        const std::string quick = core::to_json(mcp::detail::model_tool(judged, call));
        const WholeProjectJudging whole_check;
        EXPECT_EQ(quick, core::to_json(mcp::detail::model_tool(whole, call)));
        EXPECT_NE(quick.find("\"ok\": true"), std::string::npos) << quick;
        EXPECT_TRUE(file_text(judged) == file_text(whole));
    }
}

}  // namespace
}  // namespace kelvara::api
