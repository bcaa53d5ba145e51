// The session's blank project, change hooks, undo and redo, and the road of
// a text command through the dispatcher.
#include "api/session/session.h"

#include <gtest/gtest.h>

#include <string>

#include "api/text/command_error.h"

namespace kelvara::api {
namespace {

TEST(SessionState, BlankProjectsOfBothUnitSystems) {
    // An empty word means SI and the case of the letters does not matter. The limits of the two
    // systems are the same lengths: 1e-05 in times 0.0254 is 2.54e-07 m, and 100 in is 2.54 m.
    const struct {
        const char* units;
        const char* system;
        double tolerance, deflection_limit;
    } cases[] = {{"SI", "SI", 2.54e-07, 2.54}, {"", "SI", 2.54e-07, 2.54}, {"us", "US", 1e-05, 100.0}};
    for (const auto& c : cases) {
        Session s(c.units);
        const core::Project& p = s.project();
        EXPECT_EQ(p.options.units, c.system) << c.units;
        EXPECT_EQ(p.options.convergence_tol, c.tolerance) << c.units;
        EXPECT_EQ(p.options.deflection_limit, c.deflection_limit) << c.units;
        EXPECT_FALSE(p.is_blank_project);
        EXPECT_EQ(p.sections.size(), 1u);
        EXPECT_EQ(p.soils.size(), 1u);
        EXPECT_EQ(p.layers.size(), 1u);
        EXPECT_EQ(p.pile_head_loads.size(), 1u);
        EXPECT_FALSE(s.file());
        EXPECT_FALSE(s.modified());
        EXPECT_EQ(s.undo_count(), 0u);
        EXPECT_EQ(s.redo_count(), 0u);
    }
    try {
        Session s("metric");
        // FAIL is reached only when the constructor accepts the word.
        FAIL();
    } catch (const CommandError& e) {
        EXPECT_EQ(e.message(), "Units must be SI or US.");
    }
}

TEST(SessionState, AnAdoptedProjectIsTakenAsItIs) {
    core::Project p;
    // A session built from a unit word checks that word, but one that adopts a project does not,
    // so even an unknown system is kept.
    p.options.units = "nonsense";
    p.pile_total_length = 123.0;
    Session s(std::move(p));
    EXPECT_EQ(s.project().options.units, "nonsense");
    EXPECT_EQ(s.project().pile_total_length, 123.0);
}

// An edit as the editing operations make it: validation first, then the
// hooks around the change.
void edit_title(Session& s, const std::string& title) {
    // before_change takes the undo snapshot, so it has to run while the old title is still in
    // place. Called after the assignment, it would save the new state and undo would bring back
    // nothing.
    s.before_change();
    s.project_for_change().info.title = title;
    s.after_change();
}

TEST(SessionState, UndoKeepsFiftyStepsAndSkipsEqualNeighbours) {
    Session s;
    // The 51 edits snapshot the blank title and then t0 to t49. The stack holds 50, so the oldest
    // one, the blank title, drops out, and 50 undos end at t0.
    for (int i = 0; i < 51; ++i) edit_title(s, "t" + std::to_string(i));
    EXPECT_EQ(s.undo_count(), 50u);
    EXPECT_TRUE(s.modified());
    for (int i = 0; i < 50; ++i) s.undo();
    EXPECT_EQ(s.project().info.title, "t0");  // the state before the first edit is gone
    EXPECT_THROW(s.undo(), CommandError);
    // redo returns the number of steps still left: 50 less the one just taken.
    EXPECT_EQ(s.redo(), 49);
    EXPECT_EQ(s.project().info.title, "t1");
    // Another edit makes the remaining 49 redo steps void.
    edit_title(s, "new");
    EXPECT_EQ(s.redo_count(), 0u);
}

TEST(SessionState, TwoHookCallsWithoutAChangePushOneSnapshot) {
    Session s;
    s.before_change();
    // The project still equals the snapshot on top of the stack, so no second one is pushed.
    s.before_change();
    EXPECT_EQ(s.undo_count(), 1u);
    // Undo moves a step to the redo stack even though the two states are equal.
    s.undo();
    EXPECT_EQ(s.redo_count(), 1u);
    s.before_change();  // a new change after an undo empties the redo stack
    EXPECT_EQ(s.undo_count(), 1u);
    EXPECT_EQ(s.redo_count(), 0u);
}

TEST(SessionState, DiscardingResultsLeavesTheRestAlone) {
    Session s;
    edit_title(s, "a");
    // Results are put in by hand, so the test needs no analysis.
    s.results().load_cases.emplace();
    s.results().findings.push_back({"warning", "X", "m", ""});
    s.discard_results();
    EXPECT_FALSE(s.results().load_cases);
    EXPECT_TRUE(s.results().findings.empty());
    EXPECT_EQ(s.undo_count(), 1u);
    EXPECT_TRUE(s.modified());
    EXPECT_EQ(s.project().info.title, "a");
}

TEST(SessionCommand, RepliesOfTheDispatcherItself) {
    Session s;
    // An unknown command is quoted as typed, while a known one is found in any case. In the line
    // with repeated names, b and cu are reported once each in alphabetical order, a is left out,
    // and the check comes before undo is tried.
    const struct {
        const char* line;
        bool ok;
        const char* text;
    } cases[] = {
        {"", true, ""},
        {"   \t ", true, ""},
        {"  # a comment", true, ""},
        {"FROB x", false, "Unknown command 'FROB'. Type 'help'."},
        {"undo \"open", false, "Cannot read the command: No closing quotation"},
        {"undo cu=1 b=2 cu=3 a=1 b=5", false, "The same name is given more than once: b, cu. Give each name once."},
        {"UNDO", false, "Nothing to undo."},
        {"redo extra words", false, "Nothing to redo."},
    };
    for (const auto& c : cases) {
        const Reply r = s.command(c.line);
        EXPECT_EQ(r.ok, c.ok) << c.line;
        EXPECT_EQ(r.text, c.text) << c.line;
        EXPECT_TRUE(r.data.is_none()) << c.line;
    }
}

TEST(SessionCommand, UndoAndRedoCommandsReportTheStepsLeft) {
    Session s;
    edit_title(s, "a");
    edit_title(s, "b");
    // Two edits leave two steps, so one is left after this undo. The data gives the same number as
    // the text.
    Reply r = s.command("undo");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.text, "Undone (1 more step(s) available).");
    EXPECT_EQ(r.data.as_map().at("undo").as_int(), 1);
    r = s.command("redo");
    EXPECT_EQ(r.text, "Redone (0 more step(s) available).");
    EXPECT_EQ(r.data.as_map().at("redo").as_int(), 0);
    EXPECT_EQ(s.project().info.title, "b");
}

TEST(SessionCommand, AScriptStopsAtItsFirstFailure) {
    Session s;
    edit_title(s, "a");
    // Blank lines and comments leave no entry. Each entry pairs the line with its reply, and the
    // failing line is the last one included.
    const auto result = s.script(std::string_view("undo\n\n# c\nnosuch\nredo\n"));
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(result[0].first, "undo");
    EXPECT_TRUE(result[0].second.ok);
    EXPECT_EQ(result[1].first, "nosuch");
    EXPECT_FALSE(result[1].second.ok);
    EXPECT_EQ(s.redo_count(), 1u);  // redo was not run
}

}  // namespace
}  // namespace kelvara::api
