// The first change to load-test levels never judged valid (put in by the
// window's load-test table or by a program rather than read from a file):
// it judges them a block at a time on their records and then takes them as
// judged levels, without writing the whole project out, and ends as the
// whole project's check ends it: the same reply, project, undo step and
// file, and for a level that is not valid the same refusal.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "api/mcp/mcp_tool_bodies.h"
#include "api/session/level_writes.h"
#include "api/session/session.h"
#include "core/base/json.h"
#include "core/project/project_file.h"
#include "support/load_test_levels.h"
#include "support/temp_dir.h"

namespace kelvara::api {
namespace {

// More than two blocks of the levels judged at once, the last one short.
constexpr int MANY_LEVELS = 600;
// One block and a few levels.
constexpr int FEW_LEVELS = 260;

class UnjudgedSession : public Session {
public:
    explicit UnjudgedSession(int levels = MANY_LEVELS) { kelvara::testing::add_load_test_levels(project_for_change(), levels); }
    const core::Project& newest_step() { return undo_history().undo_steps().back(); }
};

// The project as the file would hold it, also where a value is not finite.
std::string saved(const Session& s) { return core::to_json(core::Value(core::project::to_dict(s.project()))); }

// The session's reply to `command`, its levels judged on the whole
// project's map as the first change judges levels never judged.
Reply whole_way(Session& s, const std::string& command) {
    const WholeProjectJudging whole;
    return s.command(command);
}

void expect_same_sessions(UnjudgedSession& first, UnjudgedSession& whole) {
    EXPECT_TRUE(saved(first) == saved(whole));
    EXPECT_EQ(first.undo_count(), whole.undo_count());
}

// Where levels stand unjudged: put in by a program, or written through
// their records as the window's table writes them. A file opened or saved
// (whose check judged them as they stand), or a change that judged them,
// leaves them judged.
TEST(UnjudgedLevels, StandUnjudgedUntilAFileOrAChangeJudgesThem) {
    kelvara::testing::TempDir dir;
    const std::string file = (dir / "levels.kelv").string();
    UnjudgedSession saving;
    EXPECT_FALSE(saving.project().load_test.points.checked());
    ASSERT_TRUE(saving.command("save " + file).ok);
    EXPECT_TRUE(saving.project().load_test.points.checked());

    Session opened;
    ASSERT_TRUE(opened.command("open " + file).ok);
    EXPECT_TRUE(opened.project().load_test.points.checked());
    opened.project_for_change().load_test.points.edit(3).x = 12.0;
    EXPECT_FALSE(opened.project().load_test.points.checked());

    UnjudgedSession changed;
    ASSERT_TRUE(changed.command("set options.n_increments 112").ok);
    EXPECT_TRUE(changed.project().load_test.points.checked());

    // A save refused leaves them as they were.
    UnjudgedSession refused;
    refused.project_for_change().load_test.points.edit(7).y = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(refused.command("save " + file).ok);
    EXPECT_FALSE(refused.project().load_test.points.checked());
}

struct ChangeCase {
    const char* command;
    // Whether the change leaves the list of levels as it was.
    bool levels_kept;
};

class FirstChange : public ::testing::TestWithParam<ChangeCase> {};

// The change goes as the whole project's check takes it, its levels judged
// on their records: the project is never written out whole, and levels it
// does not write stay the very list the undo step holds.
TEST_P(FirstChange, EndsAsTheWholeCheckWouldWithoutWritingTheProjectOut) {
    const ChangeCase& c = GetParam();
    UnjudgedSession first;
    UnjudgedSession whole;
    const auto levels_before = first.project().load_test.points;

    const std::uint64_t candidates = whole_project_candidates();
    const Reply quick = first.command(c.command);
    EXPECT_EQ(whole_project_candidates(), candidates) << "the whole project was written out";
    const Reply slow = whole_way(whole, c.command);
    EXPECT_GT(whole_project_candidates(), candidates) << "the reference did not go the whole way";

    EXPECT_EQ(quick.ok, slow.ok);
    EXPECT_EQ(quick.text, slow.text);
    EXPECT_EQ(core::to_json(quick.data), core::to_json(slow.data));
    expect_same_sessions(first, whole);
    ASSERT_TRUE(quick.ok) << quick.text;
    EXPECT_TRUE(first.project().load_test.points.checked());
    EXPECT_TRUE(first.newest_step().load_test.points.shares_with(levels_before));
    EXPECT_EQ(first.project().load_test.points.shares_with(levels_before), c.levels_kept);

    ASSERT_TRUE(first.command("undo").ok);
    ASSERT_TRUE(whole.command("undo").ok);
    expect_same_sessions(first, whole);
    ASSERT_TRUE(first.command("redo").ok);
    ASSERT_TRUE(whole.command("redo").ok);
    expect_same_sessions(first, whole);
}

INSTANTIATE_TEST_SUITE_P(Commands, FirstChange,
                         ::testing::Values(ChangeCase{"set options.n_increments 112", true},
                                           ChangeCase{"set load_test.enabled false", true},
                                           ChangeCase{"add layers thickness=1", true},
                                           ChangeCase{"set load_test.points[300].x 3", false},
                                           ChangeCase{"set load_test.points[513].moment[2].y -7", false},
                                           ChangeCase{"edit loadtest 257 y=0.02", false},
                                           ChangeCase{"add loadtest x=5 y=0.01", false},
                                           ChangeCase{"insert loadtest 257 x=5", false},
                                           ChangeCase{"delete loadtest 600", false},
                                           ChangeCase{"delete loadtest 1", false}));

// A first change that is itself refused, on levels that are valid, is
// refused in the same words, and leaves the project and its history as
// they were.
TEST(UnjudgedLevelsRefused, AFirstChangeRefusedIsRefusedInTheSameWords) {
    for (const char* command : {"add loadtest x=abc", "insert loadtest 300 y=nan",
                                "set load_test.points[3].y inf", "edit loadtest 520 x=nan",
                                "set options.n_increments abc", "set load_test.points[3].x 1 options.n_increments 0.5",
                                "delete loadtest 601"}) {
        SCOPED_TRACE(command);
        UnjudgedSession first;
        UnjudgedSession whole;
        const std::string before = saved(first);
        const Reply quick = first.command(command);
        const Reply slow = whole_way(whole, command);
        EXPECT_FALSE(slow.ok);
        EXPECT_EQ(quick.ok, slow.ok);
        EXPECT_EQ(quick.text, slow.text);
        EXPECT_TRUE(saved(first) == before);
        EXPECT_EQ(first.undo_count(), 0u);
    }
}

// The assistant's tool takes the same path: its reply is the whole check's.
TEST(UnjudgedLevels, TheToolsFirstChangeIsTheWholeChecks) {
    const core::Map calls[] = {
        {{"action", core::Value("set")}, {"values", core::Value(core::Map{{"options.n_increments", core::Value(114)}})}},
        {{"action", core::Value("add")}, {"target", core::Value("loadtest")},
         {"values", core::Value(core::Map{{"y", core::Value(0.25)}})}},
        {{"action", core::Value("delete")}, {"target", core::Value("loadtest")}, {"index", core::Value(2)}},
    };
    for (const core::Map& call : calls) {
        UnjudgedSession first;
        UnjudgedSession whole;
        const std::uint64_t candidates = whole_project_candidates();
        const std::string quick = core::to_json(mcp::detail::model_tool(first, call));
        EXPECT_EQ(whole_project_candidates(), candidates);
        const std::string slow = [&] {
            const WholeProjectJudging whole_judging;
            return core::to_json(mcp::detail::model_tool(whole, call));
        }();
        EXPECT_EQ(quick, slow);
        EXPECT_NE(quick.find("\"ok\": true"), std::string::npos) << quick;
        expect_same_sessions(first, whole);
    }
}

constexpr double INF = std::numeric_limits<double>::infinity();

struct FaultCase {
    const char* what;
    std::function<void(core::Project&)> spoil;
};

// Levels that are not valid, or a project around them that is not, in
// every block of levels: each change that reaches them is refused, or
// taken, as the whole project's check takes it, in the same words.
TEST(UnjudgedLevelsRefused, AreRefusedInTheWholeChecksWords) {
    const auto level = [](core::Project& p, std::size_t k) -> core::LoadTestLevel& {
        return p.load_test.points.edit(k);
    };
    const FaultCase faults[] = {
        {"a level's load", [&](core::Project& p) { level(p, 0).y = INF; }},
        {"a level's x in the second block", [&](core::Project& p) { level(p, 257).x = -INF; }},
        {"a moment point of the last level", [&](core::Project& p) { level(p, 259).moment.edit(3).y = INF; }},
        {"a deflection point", [&](core::Project& p) { level(p, 256).deflection.edit(0).x = INF; }},
        {"two levels", [&](core::Project& p) {
             level(p, 4).y = INF;
             level(p, 258).x = INF;
         }},
        {"the rest of the project", [](core::Project& p) { p.options.deflection_limit = INF; }},
    };
    const char* commands[] = {"set options.n_increments 112", "set load_test.points[258].x 2",
                              "set load_test.points[1].y 0.5", "edit loadtest 2 x=4",
                              "add loadtest x=5 y=0.01",       "insert loadtest 100 x=5",
                              "delete loadtest 1",             "add layers thickness=1"};
    for (const FaultCase& fault : faults) {
        for (const char* command : commands) {
            SCOPED_TRACE(std::string(fault.what) + ": " + command);
            UnjudgedSession first(FEW_LEVELS);
            UnjudgedSession whole(FEW_LEVELS);
            fault.spoil(first.project_for_change());
            fault.spoil(whole.project_for_change());
            const std::string before = saved(first);
            const Reply quick = first.command(command);
            const Reply slow = whole_way(whole, command);
            // A change that reaches none of the faults still meets them.
            if (command == commands[0]) {
                EXPECT_FALSE(slow.ok) << "the fault is none";
            }
            EXPECT_EQ(quick.ok, slow.ok);
            EXPECT_EQ(quick.text, slow.text);
            expect_same_sessions(first, whole);
            if (!quick.ok) {
                EXPECT_TRUE(saved(first) == before);
                EXPECT_EQ(first.undo_count(), 0u);
            }
        }
    }
}

// Thousands of levels never judged, a fault among them at either end or in
// the middle, or in the rest of the project: the first change is refused
// as the whole check refuses it, in its words.
TEST(UnjudgedLevelsRefused, AmongThousandsAreRefusedInTheWholeChecksWords) {
    constexpr int THOUSANDS = 4 * 2048 + 5;
    const auto level = [](core::Project& p, std::size_t k) -> core::LoadTestLevel& {
        return p.load_test.points.edit(k);
    };
    const FaultCase faults[] = {
        {"the first level", [&](core::Project& p) { level(p, 0).x = INF; }},
        {"a level in the middle", [&](core::Project& p) { level(p, THOUSANDS / 2).moment.edit(39).y = -INF; }},
        {"the last level", [&](core::Project& p) { level(p, THOUSANDS - 1).deflection.edit(0).x = INF; }},
        {"the rest of the project", [](core::Project& p) { p.options.deflection_limit = INF; }},
    };
    for (const FaultCase& fault : faults) {
        SCOPED_TRACE(fault.what);
        UnjudgedSession first(THOUSANDS);
        UnjudgedSession whole(THOUSANDS);
        fault.spoil(first.project_for_change());
        fault.spoil(whole.project_for_change());
        const Reply quick = first.command("set options.n_increments 112");
        const Reply slow = whole_way(whole, "set options.n_increments 112");
        EXPECT_FALSE(slow.ok);
        EXPECT_EQ(quick.ok, slow.ok);
        EXPECT_EQ(quick.text, slow.text);
        EXPECT_FALSE(first.project().load_test.points.checked());
        EXPECT_EQ(first.undo_count(), 0u);
    }
}

// A level that is not valid is refused by name, wherever it lies among the
// levels never judged.
TEST(UnjudgedLevelsRefused, NameTheLevelThatIsNotValid) {
    UnjudgedSession s;
    s.project_for_change().load_test.points.edit(300).y = INF;
    const Reply r = s.command("set options.n_increments 112");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.text.find("load_test.points[301].y"), std::string::npos) << r.text;
    EXPECT_FALSE(s.project().load_test.points.checked());
}

}  // namespace
}  // namespace kelvara::api
