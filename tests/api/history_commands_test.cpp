// The shared command history as the command language meets it: what a
// session that records commands writes there, and the history and replay
// commands that list and run its entries again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "api/history/command_history.h"
#include "api/session/session.h"
#include "core/base/json.h"
#include "history_test_folder.h"

namespace kelvara::api {
namespace {

using core::List;
using core::Map;
using core::Value;

using HistoryCommands = testing_support::HistoryFolderTest;

// One history line as the writer makes it.
std::string entry(const std::string& cmd, bool ok = true, const std::string& src = "cli",
                  const std::string& t = "2024-05-01 09:15:02") {
    core::JsonWriteOptions options;
    options.ensure_ascii = false;
    // The order of the keys matters: a later test expects t, pid, src, cmd, ok and out in this
    // order behind the added n. The newline at the end completes the record, as a last line cut
    // off in the middle is not counted as an entry.
    return core::to_json(Value(Map{{"t", Value(t)}, {"pid", Value(4242)}, {"src", Value(src)}, {"cmd", Value(cmd)},
                                   {"ok", Value(ok)}, {"out", Value("")}}),
                         options) +
           "\n";
}

// The command texts in file order, oldest first, read back through the history's own reader.
std::vector<std::string> recorded_commands() {
    std::vector<std::string> out;
    for (const Value& rec : command_history::read().records) out.push_back(rec["cmd"].as_text());
    return out;
}

TEST_F(HistoryCommands, ASessionWithASourceRecordsEachCommandAfterItRan) {
    Session s;
    // Setting a source is what turns recording on; the name is stored in the src field of each
    // record.
    s.set_history_source("cli");
    // The rows share one session and depend on their order: the first undo takes back the set, the
    // second has nothing left, and the later get therefore shows 100 again. The recorded text
    // loses its outer blanks but keeps a newline inside. Commands that fail or cannot even be
    // split are recorded too. Blank lines, notes, and history and replay in any letter case are
    // not. Rows that are not recorded leave cmd and out null, and the loop does not read them.
    const struct {
        const char* typed;
        bool recorded;
        const char* cmd;
        bool ok;
        const char* out;
    } cases[] = {
        {"  set options.n_increments 40  ", true, "set options.n_increments 40", true, "options.n_increments = 40"},
        {"undo", true, "undo", true, "Undone (0 more step(s) available)."},
        {"undo", true, "undo", false, "Nothing to undo."},
        {"FROB 1", true, "FROB 1", false, "Unknown command 'FROB'. Type 'help'."},
        {"open \"a.kelv", true, "open \"a.kelv", false, "Cannot read the command: No closing quotation"},
        {"get options.n_increments\nx", true, "get options.n_increments\nx", true, "100"},
        {"", false},
        {"   ", false},
        {"# a note", false},
        {"history", false},
        {"HISTORY 3", false},
        {"Replay 0", false},
        {"replay 7-9", false},
    };
    std::size_t expected = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const Reply reply = s.command(c.typed);
        const List records = command_history::read().records;
        if (!c.recorded) {
            // The count must stand still, which also shows that nothing was written late for an
            // earlier row.
            EXPECT_EQ(records.size(), expected);
            continue;
        }
        // The counter goes up inside the assertion, which evaluates its arguments once. A fatal
        // check is needed because back() on an empty list would not be valid.
        ASSERT_EQ(records.size(), ++expected);
        const Value& rec = records.back();
        EXPECT_EQ(rec["src"], Value("cli"));
        EXPECT_EQ(rec["cmd"], Value(c.cmd));
        EXPECT_EQ(rec["ok"], Value(c.ok));
        EXPECT_EQ(reply.ok, c.ok);
        EXPECT_EQ(rec["out"], Value(c.out));
    }
}

TEST_F(HistoryCommands, ASessionWithoutASourceRecordsNothing) {
    // No source and an empty source must behave alike.
    for (const std::optional<std::string>& source : {std::optional<std::string>(), std::optional<std::string>("")}) {
        Session s;
        s.set_history_source(source);
        s.command("set options.n_increments 40");
        s.command("frob");
        // The file must not even be created, whether the command succeeds or fails.
        EXPECT_FALSE(std::filesystem::exists(file()));
    }
}

TEST_F(HistoryCommands, AScriptRecordsEachLineOnItsOwn) {
    Session s;
    s.set_history_source("typed");
    // The blank line and the note leave no entry. The script ends at frob, which is recorded as a
    // failure, so the last set is neither run nor recorded.
    s.script("set options.n_increments 40\n\n# c\nfrob\nset options.n_increments 50");
    EXPECT_EQ(recorded_commands(), (std::vector<std::string>{"set options.n_increments 40", "frob"}));
}

TEST_F(HistoryCommands, HistoryWithoutAFileIsEmpty) {
    Session s;
    const Reply r = s.command("history");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.text, "The command history is empty.");
    EXPECT_EQ(r.data, Value(List{}));
    // Listing the history must not create the file it looks for.
    EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(HistoryCommands, HistoryShowsTheLastEntriesNumberedFromTheFileStart) {
    std::string text;
    for (int i = 1; i <= 100; ++i) text += entry("get c" + std::to_string(i));
    write(text);
    Session s;
    // first is the number of the oldest entry shown. Without a count 30 entries are listed, 71 to
    // 100. A count of 0 or below still shows the last entry, one above the total shows the whole
    // file, and words after the count are ignored.
    const struct {
        const char* command;
        int first;
    } cases[] = {
        {"history", 71}, {"history 5", 96}, {"history 0", 100}, {"history -3", 100},
        {"history 500", 1}, {"history 100 extra words", 1}, {"history 99", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const Reply r = s.command(c.command);
        ASSERT_TRUE(r.ok) << r.text;
        const List& rows = r.data.as_list();
        // The list runs from first to 100, so 71 gives 101 - 71 = 30 rows.
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(101 - c.first));
        EXPECT_EQ(rows.front()["n"], Value(c.first));
        EXPECT_EQ(rows.back()["n"], Value(100));
        EXPECT_EQ(rows.front()["cmd"], Value("get c" + std::to_string(c.first)));
        // The number is right-aligned in five characters: four blanks before 1, three before 71
        // and two before 100.
        EXPECT_EQ(r.text.substr(0, r.text.find('\n')),
                  std::string(c.first < 10 ? 4 : c.first < 100 ? 3 : 2, ' ') + std::to_string(c.first) +
                      "  [CLI 09:15:02] get c" + std::to_string(c.first));
        EXPECT_EQ(r.text.substr(r.text.rfind('\n') + 1), "  100  [CLI 09:15:02] get c100");
    }
}

TEST_F(HistoryCommands, HistoryLinesAndData) {
    // Ten lines, of which seven count. The damaged line, the array and the unfinished last line
    // are passed over and take no number, so check is entry 3 although it stands on the fifth
    // line.
    write(entry("new") + "damaged line\n" + entry("help") + "[1]\n" + entry("check", false, "gui", "2024-05-01 23:59:58") +
          entry("get x", true, "mcp") + entry("get y", true, "typed") + entry("status") + entry("open a.kelv") +
          "{\"cmd\": \"unfinished\"");
    Session s;
    const Reply r = s.command("history");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.text,
              "    1  [CLI 09:15:02] new\n"
              "    2  [CLI 09:15:02] help\n"
              "    3  [GUI 23:59:58] check  (failed)\n"
              "    4  [MCP 09:15:02] get x\n"
              "    5  [TYPED 09:15:02] get y\n"
              "    6  [CLI 09:15:02] status\n"
              "    7  [CLI 09:15:02] open a.kelv");
    const Value& row = r.data.as_list().at(6);
    // The number is put in front of the record's own fields, which keep the order they have in the
    // file.
    EXPECT_EQ(row.as_map().keys(), (std::vector<std::string>{"n", "t", "pid", "src", "cmd", "ok", "out"}));
    EXPECT_EQ(row["n"], Value(7));
    EXPECT_EQ(row["pid"], Value(4242));

    std::string many;
    // These records have no time, source or outcome. The brackets then hold only a blank, and a
    // missing outcome is not shown as a failure.
    for (int i = 0; i < 100000; ++i) many += "{\"cmd\": \"x\"}\n";
    write(many);
    EXPECT_EQ(s.command("history 1").text, "100000  [ ] x") << "wider numbers take the room they need";
}

TEST_F(HistoryCommands, HistoryRefusesACountThatIsNoWholeNumber) {
    Session s;
    const Reply r = s.command("history 2.5");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text, "Expected a whole number, got '2.5'.");
}

TEST_F(HistoryCommands, ReplayRefusesBeforeRunningAnything) {
    std::string text;
    for (int i = 1; i <= 12; ++i) text += entry("set options.n_increments " + std::to_string(i));
    const std::string usage = "Usage: replay <a>[-b]  (numbers from 'history').";
    const std::string range = "History entries are numbered 1..12.";
    // Two kinds of refusal: text that does not have the form a or a-b gets the usage, and numbers
    // of the right form that do not fit the history get the range. A reversed range, one that only
    // partly fits, and a number too long for a 64-bit integer belong to the second kind.
    const struct {
        const char* command;
        std::string text;
    } cases[] = {
        {"replay", usage},          {"replay 1 2", usage},   {"replay 3..5", usage},
        {"replay x", usage},        {"replay ''", usage},    {"replay 1-", usage},
        {"replay -2", usage},       {"replay 1-2-3", usage}, {"replay 0", range},
        {"replay 5-3", range},      {"replay 13", range},    {"replay 12-13", range},
        {"replay 99999999999999999999999", range},
    };
    write(text);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        Session s;
        const Reply r = s.command(c.command);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.text, c.text);
        // Each stored entry is a set that would add an undo step, so a count of 0 shows that the
        // request was refused as a whole, even for 12-13, where entry 12 exists.
        EXPECT_EQ(s.undo_count(), 0u) << "nothing ran";
    }
    // With no entries the upper end of the range is 0, and even entry 1 is refused.
    write("");
    Session s;
    EXPECT_EQ(s.command("replay 1").text, "History entries are numbered 1..0.");
}

TEST_F(HistoryCommands, ReplayRunsTheRangeInOrder) {
    write(entry("new") + entry("set options.n_increments 40") + entry("  set options.n_increments 50  ") +
          entry("get options.n_increments"));
    Session s;
    // The quotes make this one argument, and blanks around the numbers and the dash are allowed.
    const Reply r = s.command("replay \" 2 - 4 \"");
    ASSERT_TRUE(r.ok) << r.text;
    // Each command is echoed with its history number and without outer blanks, as entry 3 shows,
    // followed by its reply.
    EXPECT_EQ(r.text,
              "2> set options.n_increments 40\noptions.n_increments = 40\n"
              "3> set options.n_increments 50\noptions.n_increments = 50\n"
              "4> get options.n_increments\n50");
    EXPECT_EQ(r.data, Value(Map{{"ran", Value(3)}}));
    // Three commands ran, but the get changes nothing and adds no step.
    EXPECT_EQ(s.undo_count(), 2u) << "each replayed change is its own undo step";
    s.command("undo");
    // One undo takes back only entry 3, so the value is 40 from entry 2 and not the 100 of a blank
    // project.
    EXPECT_EQ(s.get("options.n_increments"), Value(40));
}

TEST_F(HistoryCommands, ReplaySkipsWhatItNeverRuns) {
    // Entry 1 is the only one that can run, and the ranges below leave it out. Entries 5 and 6
    // show that a recorded replay is recognised in capitals and with a tab after the word. If
    // either were run, it would start entry 1 and the count would not be 0.
    write(entry("set options.n_increments 40") + entry("history 3") + entry("# set x 1") + entry("   ") +
          entry("REPLAY 1") + entry("replay\t1-2"));
    for (const char* command : {"replay 2", "replay 3", "replay 4", "replay 2-6"}) {
        SCOPED_TRACE(command);
        Session s;
        const Reply r = s.command(command);
        // A range with nothing to run is a success, not an error.
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.text, "Nothing to replay.");
        EXPECT_EQ(r.data, Value(Map{{"ran", Value(0)}}));
    }
}

TEST_F(HistoryCommands, ReplayStopsAtTheFirstFailure) {
    write(entry("new") + entry("set options.n_increments 40") + entry("frob") + entry("set options.n_increments 50"));
    Session s;
    const Reply r = s.command("replay 2-4");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text,
              "2> set options.n_increments 40\noptions.n_increments = 40\n"
              "3> frob\nUnknown command 'frob'. Type 'help'.\n"
              "Stopped at entry 3.");
    // The failed command counts as run, so set and frob make 2.
    EXPECT_EQ(r.data, Value(Map{{"ran", Value(2)}}));
    EXPECT_EQ(s.get("options.n_increments"), Value(40)) << "entry 4 is not run; entry 2 stays done";
}

// KELVARA_MCP_ROOT for the life of a scope.
class ScopedMcpRoot {
public:
    // The former value is copied into a string before setenv, because the pointer that getenv
    // returns may no longer be valid once the environment changes.
    explicit ScopedMcpRoot(const std::string& root) {
        if (const char* former = std::getenv("KELVARA_MCP_ROOT")) kept_ = former;
        setenv("KELVARA_MCP_ROOT", root.c_str(), 1);
    }
    ~ScopedMcpRoot() {
        // A variable that was not set before is removed again and not left empty, which is why the
        // kept value is an optional.
        if (kept_)
            setenv("KELVARA_MCP_ROOT", kept_->c_str(), 1);
        else
            unsetenv("KELVARA_MCP_ROOT");
    }
    // A copy would restore the environment a second time, possibly while the original is still
    // meant to be in force.
    ScopedMcpRoot(const ScopedMcpRoot&) = delete;
    ScopedMcpRoot& operator=(const ScopedMcpRoot&) = delete;

private:
    std::optional<std::string> kept_;
};

// What an entry's recorded outcome and source mean for its replay: a
// command that failed when it was recorded runs again like any other (it
// may succeed now) and a failure stops the replay there; an assistant's
// entry runs confined as the MCP server ran it, so the path the server
// refused is refused again; the start of a cut command is never run.
TEST_F(HistoryCommands, ReplayRunsFailedEntriesAgainAndStopsAtTheFirstFailure) {
    const std::string inside = folder_ + "/work";
    const std::string outside = folder_ + "/elsewhere";
    std::filesystem::create_directories(inside);
    std::filesystem::create_directories(outside);
    const ScopedMcpRoot root(inside);
    std::string null_outcome = entry("set options.n_increments 45", true, "typed");
    // The ten characters of "ok": true are replaced, so this relies on the blank the JSON writer
    // puts after the colon. If the text were not found, replace would throw.
    null_outcome.replace(null_outcome.find("\"ok\": true"), 10, "\"ok\": null");
    // The title alone is as long as the longest command kept, so with the words before it the
    // command goes over the limit and is stored cut.
    const std::string cut = command_history::detail::stored_command(
        "set info.title " + std::string(command_history::MAX_COMMAND_BYTES, 't'));
    const std::string set40 = entry("set options.n_increments 40");
    const std::string set50 = entry("set options.n_increments 50");
    const std::string set40_shown = "1> set options.n_increments 40\noptions.n_increments = 40\n";
    // The members with defaults can be left out of a row. When then or made is given, the text is
    // compared by its start and end only.
    struct Case {
        const char* what;
        std::string history;
        bool ok;
        std::string text;  // the reply's whole text, or its start when `then` is set
        long long ran;
        long long n_increments;  // after the replay; 100 is the blank project's
        std::string then = {};   // the rest of the text after what the confinement says
        std::string made = {};   // a file the replay must have written
        std::string not_made = {};
    };
    // A failed command counts in ran, so the row with frob gives 2, but the cut command is not run
    // at all and leaves 1. Its echo is shortened for display: the 15 characters of "set info.title
    // " and 65 letters make 80 before the ellipsis. Entries that follow a stop must leave
    // n_increments at 40.
    const std::vector<Case> cases = {
        {"a console entry that failed fails again and stops the replay",
         set40 + entry("frob", false, "cli") + set50, false,
         set40_shown + "2> frob\nUnknown command 'frob'. Type 'help'.\nStopped at entry 2.", 2, 40},
        {"a window entry that failed and now succeeds goes on",
         set40 + entry("set options.n_increments 45", false, "typed") + set50, true,
         set40_shown + "2> set options.n_increments 45\noptions.n_increments = 45\n"
                       "3> set options.n_increments 50\noptions.n_increments = 50",
         3, 50},
        {"a window edit that failed fails again",
         set40 + entry("open '" + folder_ + "/gone.kelv'", false, "gui") + set50, false,
         set40_shown + "2> open '" + folder_ + "/gone.kelv'\n", 2, 40,
         "Stopped at entry 2."},
        {"an entry without an outcome runs", null_outcome, true,
         "1> set options.n_increments 45\noptions.n_increments = 45", 1, 45},
        {"an assistant's refused path is refused again, confined",
         set40 + entry("save '" + outside + "/b.kelv'", false, "mcp") + set50, false,
         set40_shown + "2> save '" + outside + "/b.kelv'\nThis entry was recorded by the MCP server and replays "
                                               "with its confinement: The path " + outside + "/b.kelv is outside",
         2, 40, "Stopped at entry 2.", {}, outside + "/b.kelv"},
        {"an assistant's failed entry inside its folder runs", set40 + entry("save '" + inside + "/a.kelv'", false, "mcp"),
         true, set40_shown + "2> save '" + inside + "/a.kelv'\n", 2, 40, {}, inside + "/a.kelv"},
        {"a cut command is not run and stops the replay", set40 + entry(cut, true, "typed") + set50, false,
         set40_shown + "2> set info.title " + std::string(65, 't') +
             " \u2026\nNot replayed: the history keeps only the start of this command.\nStopped at entry 2.",
         1, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(c.history);
        Session s;
        // Each entry ends in one newline, so the number of newlines is the number of the last
        // entry. A single entry gives the range 1-1.
        const auto count = std::count(c.history.begin(), c.history.end(), '\n');
        const Reply r = s.command("replay 1-" + std::to_string(count));
        EXPECT_EQ(r.ok, c.ok) << r.text;
        if (c.then.empty() && c.made.empty()) {
            EXPECT_EQ(r.text, c.text);
        } else {
            EXPECT_TRUE(r.text.starts_with(c.text)) << r.text;
            // An empty then matches here, so the row that only names a file to be made is checked
            // by its start.
            EXPECT_TRUE(r.text.ends_with(c.then)) << r.text;
        }
        EXPECT_EQ(r.data, Value(Map{{"ran", Value(c.ran)}}));
        EXPECT_EQ(s.get("options.n_increments"), Value(c.n_increments));
        // Shows that the start of the cut command did not set a shortened title.
        EXPECT_EQ(s.get("info.title"), Value(""));
        EXPECT_FALSE(s.confines_paths()) << "the confinement ends with the entry";
        if (!c.made.empty()) {
            EXPECT_TRUE(std::filesystem::exists(c.made));
        }
        if (!c.not_made.empty()) {
            EXPECT_FALSE(std::filesystem::exists(c.not_made));
        }
    }
}

// An assistant's command replays in the console as the MCP server ran it:
// its paths stay inside the folder the server would have (here
// $KELVARA_MCP_ROOT); the console's own commands are not confined.
TEST_F(HistoryCommands, AnMcpEntryReplaysWithTheServersConfinement) {
    const std::string inside = folder_ + "/work";
    const std::string outside = folder_ + "/elsewhere";
    std::filesystem::create_directories(inside);
    std::filesystem::create_directories(outside);
    const char* former = std::getenv("KELVARA_MCP_ROOT");
    // Copied into a string because the pointer may not survive the setenv that follows.
    const std::optional<std::string> kept = former ? std::optional<std::string>(former) : std::nullopt;
    setenv("KELVARA_MCP_ROOT", inside.c_str(), 1);
    // The second and third entries go to the same outside folder and were both recorded as
    // successful. Only the source differs, so it must be the source that decides whether the
    // replay is confined.
    write(entry("save '" + inside + "/a.kelv'", true, "mcp") + entry("save '" + outside + "/b.kelv'", true, "mcp") +
          entry("save '" + outside + "/c.kelv'", true, "cli"));
    Session s;
    const Reply mcp_inside = s.command("replay 1");
    EXPECT_TRUE(mcp_inside.ok) << mcp_inside.text;
    EXPECT_TRUE(std::filesystem::exists(inside + "/a.kelv"));

    const Reply mcp_outside = s.command("replay 2");
    EXPECT_FALSE(mcp_outside.ok);
    EXPECT_NE(mcp_outside.text.find("This entry was recorded by the MCP server and replays with its confinement: "
                                    "The path " + outside + "/b.kelv is outside the folders"),
              std::string::npos)
        << mcp_outside.text;
    EXPECT_NE(mcp_outside.text.find(inside), std::string::npos) << "the reply names the allowed folder";
    EXPECT_FALSE(std::filesystem::exists(outside + "/b.kelv"));

    const Reply cli_outside = s.command("replay 3");
    EXPECT_TRUE(cli_outside.ok) << cli_outside.text;
    EXPECT_TRUE(std::filesystem::exists(outside + "/c.kelv"));
    EXPECT_FALSE(s.confines_paths()) << "the confinement ends with the entry";
    // The checks above are EXPECT and not ASSERT, because a fatal one would return from the test
    // before the variable is put back.
    if (kept)
        setenv("KELVARA_MCP_ROOT", kept->c_str(), 1);
    else
        unsetenv("KELVARA_MCP_ROOT");
}

// An assistant's entry that records the folders it ran confined to replays
// confined to exactly those, wherever the replay runs: a path inside them is
// reached, one outside is refused as the server refused it.
TEST_F(HistoryCommands, AnMcpEntryReplaysConfinedToTheFoldersItRecords) {
    const std::string inside = folder_ + "/work";
    const std::string outside = folder_ + "/elsewhere";
    const std::string here = folder_ + "/here";
    for (const std::string& f : {inside, outside, here}) std::filesystem::create_directories(f);
    // The environment names a third folder, neither the recorded one nor the refused one. If the
    // replay used it, the save into the recorded folder would be refused, so the first case shows
    // that the recorded folders take precedence.
    const ScopedMcpRoot root(here);
    // Adds a roots list to a record as its last member: the last closing brace of the line is the
    // one that ends the record.
    auto confined = [&inside](const std::string& cmd) {
        std::string line = entry(cmd, true, "mcp");
        line.insert(line.rfind('}'), ", \"roots\": [\"" + inside + "\"]");
        return line;
    };
    struct Case {
        std::string file;
        bool reached;
    };
    for (const Case& c : {Case{inside + "/a.kelv", true}, Case{outside + "/b.kelv", false}}) {
        SCOPED_TRACE(c.file);
        write(confined("save '" + c.file + "'"));
        Session s;
        const Reply r = s.command("replay 1");
        EXPECT_EQ(r.ok, c.reached) << r.text;
        EXPECT_EQ(std::filesystem::exists(c.file), c.reached);
        if (!c.reached) {
            EXPECT_NE(r.text.find("The path " + c.file + " is outside the folders"), std::string::npos) << r.text;
            // The closing parenthesis directly after /work shows that no further folder, such as
            // the one from the environment, follows it in the list.
            EXPECT_NE(r.text.find("/work)"), std::string::npos) << "the recorded folder alone: " << r.text;
        }
        EXPECT_FALSE(s.confines_paths()) << "the confinement ends with the entry";
    }
}

TEST_F(HistoryCommands, ARecordingSessionRecordsTheReplayedCommandsAndNotTheReplay) {
    write(entry("new") + entry("set options.n_increments 40") + entry("set options.n_increments 50") +
          entry("get options.n_increments"));
    Session s;
    // Differs from the cli source of the stored entries, so new records can be told from replayed
    // ones.
    s.set_history_source("typed");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const Reply r = s.command("replay 2-4");
        ASSERT_TRUE(r.ok) << r.text;
        EXPECT_EQ(r.data, Value(Map{{"ran", Value(3)}})) << "the numbers do not move as entries are appended";
    }
    const List records = command_history::read().records;
    // Four entries at the start and three more from each of two rounds make 10. Recording the
    // replay command itself would make 12.
    ASSERT_EQ(records.size(), 10u);
    for (std::size_t i = 4; i < 10; ++i) {
        EXPECT_EQ(records[i]["src"], Value("typed"));
        // Indexes 4, 5 and 6 map to 1, 2 and 3, and 7 starts again at 1, so each round must repeat
        // entries 2 to 4 in order.
        EXPECT_EQ(records[i]["cmd"], records[1 + (i - 4) % 3]["cmd"]);
    }
}

}  // namespace
}  // namespace kelvara::api
