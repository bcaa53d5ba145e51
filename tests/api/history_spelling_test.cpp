// Texts that the command language finds hard to spell (both kinds of quote,
// backslashes, "=", "#", blanks at the ends, tabs, line feeds, other
// scripts) travel through the shared history exactly: whatever road
// stored them, replaying the recorded entry stores the same text again.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "api/commands/commands.h"
#include "api/history/command_history.h"
#include "api/history/equivalent_commands.h"
#include "api/mcp/mcp_equivalent.h"
#include "api/session/session.h"
#include "api/text/tokenizer.h"
#include "api/text/value_token.h"
#include "core/base/json.h"
#include "core/project/project_file.h"
#include "mcp_test_support.h"

namespace kelvara::api {
namespace {

using core::List;
using core::Map;
using core::Value;

const std::vector<std::string>& hostile_texts() {
    static const std::vector<std::string> texts = {
        "Clay \"soft\" O'Neil",
        "'\"",
        "\"'\"'",
        "O'Neil",
        "12 \"bar\"",
        "ends in a backslash \\",
        "\\\"quoted\\\" with backslashes",
        "a=b c=d",
        "=leading",
        "#8 bar",
        "  blanks at both ends  ",
        "tab\there",
        "line\nfeed",
        "carriage\r\nreturn",
        "Lempung lunak \u2014 \u00fc\u00df \u65e5\u672c \U0001F600",
        "none",
        "yes",
        "40,000",
        "",
    };
    return texts;
}

const std::string EXAMPLE =
    (std::filesystem::path(KELVARA_TEST_DATA) / ".." / ".." / "examples" / "soft_clay_pile.kelv").string();

// The number of the last entry in the history.
std::size_t last_entry() { return command_history::read().records.size(); }

// The name of soil 1 after replaying entries first..last on the example as
// opened.
std::string replayed_name(std::size_t first, std::size_t last) {
    Session s;
    EXPECT_TRUE(s.command("open \"" + EXAMPLE + "\"").ok);
    const Reply r = s.command("replay " + std::to_string(first) + "-" + std::to_string(last));
    EXPECT_TRUE(r.ok) << r.text;
    return s.project().soils.at(0).name;
}

TEST(QuotedRuns, EveryTextReadsBackAsItself) {
    for (const std::string& text : hostile_texts()) {
        for (const char first : {'"', '\''}) {
            const std::string word = quoted_runs(text, first);
            const std::vector<Word> words = scan_words("set x " + word);
            ASSERT_EQ(words.size(), 3u) << word;
            EXPECT_EQ(words[2].text, text) << word;
            EXPECT_FALSE(words[2].key.has_value()) << word;
            // After a key's "=" the same word is the key's value.
            const std::vector<Word> keyed = scan_words("edit soils 1 name=" + word);
            ASSERT_EQ(keyed.size(), 4u) << word;
            EXPECT_EQ(keyed[3].key, std::optional<std::string>("name")) << word;
            EXPECT_EQ(keyed[3].text, "name=" + text) << word;
        }
    }
    EXPECT_EQ(quoted_runs("Clay \"soft\" O'Neil"), "'Clay \"soft\" O'\"'Neil\"");
    EXPECT_EQ(quoted_runs("sand"), "\"sand\"");
    EXPECT_EQ(quoted_runs("12 \"bar\""), "'12 \"bar\"'");
    // JSON prefers the apostrophe, its own text being full of double quotes.
    EXPECT_EQ(value_token(Value(List{Value("it's")})), "'[\"it'\"'s\"'\"]'");
}

using HistorySpelling = testing_support::HistoryFolderTest;

// A console session writes what was typed; typed with the runs, it replays.
TEST_F(HistorySpelling, ConsoleEditsReplayToTheTypedText) {
    for (const std::string& text : hostile_texts()) {
        SCOPED_TRACE(text);
        Session s;
        s.set_history_source("cli");
        ASSERT_TRUE(s.command("open \"" + EXAMPLE + "\"").ok);
        for (const std::string& command :
             {"edit soils 1 name=" + quoted_runs(text), "set soils[1].name " + quoted_runs(text, '\'')}) {
            const Reply r = s.command(command);
            ASSERT_TRUE(r.ok) << r.text;
            ASSERT_EQ(s.project().soils.at(0).name, text);
            EXPECT_EQ(replayed_name(last_entry(), last_entry()), text) << command;
        }
    }
}

using McpSpelling = mcp::testing_support::ToolTest;

// The assistant gives values as JSON; its recorded command spells them.
TEST_F(McpSpelling, AssistantEditsReplayToTheGivenText) {
    for (const std::string& text : hostile_texts()) {
        SCOPED_TRACE(text);
        ASSERT_EQ(call("kelvara_project", {{"action", Value("open")}, {"path", Value(EXAMPLE)}})["ok"], Value(true));
        const Map soil_list = [&] {
            Map whole = core::project::to_dict(session_.project());
            List soils = whole.at("soils").as_list();
            Map first = soils.at(0).as_map();
            first.set("name", Value(text));
            soils[0] = Value(std::move(first));
            return Map{{"soils", Value(std::move(soils))}};
        }();
        const struct {
            const char* what;
            Map args;
        } calls[] = {
            {"edit", {{"action", Value("edit")}, {"target", Value("soils")}, {"index", Value(1)},
                      {"values", Value(Map{{"name", Value(text)}})}}},
            {"set of a field", {{"action", Value("set")}, {"values", Value(Map{{"soils[1].name", Value(text)}})}}},
            {"set of the list", {{"action", Value("set")}, {"values", Value(soil_list)}}},
        };
        for (const auto& c : calls) {
            const Value reply = call("kelvara_model", c.args);
            ASSERT_EQ(reply["ok"], Value(true)) << c.what << ": " << core::to_json(reply);
            ASSERT_EQ(session_.project().soils.at(0).name, text) << c.what;
            EXPECT_EQ(replayed_name(last_entry(), last_entry()), text)
                << c.what << ": " << command_history::read().records.back()["cmd"].as_text();
        }
    }
}

// A replay the assistant asks for is recorded as one call, which a later
// replay skips: the commands it ran are recorded each, as the assistant's.
TEST_F(McpSpelling, AReplayThroughTheAssistantRecordsWhatItRan) {
    ASSERT_EQ(call("kelvara_project", {{"action", Value("open")}, {"path", Value(EXAMPLE)}})["ok"], Value(true));
    command_history::record("set options.n_increments 40", "cli");
    const std::string replay = "replay " + std::to_string(last_entry());
    ASSERT_EQ(call("kelvara_command", {{"command", Value(replay)}})["ok"], Value(true));
    EXPECT_EQ(session_.project().options.n_increments, 40);
    const core::List records = command_history::read().records;
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records[records.size() - 2]["cmd"], Value("set options.n_increments 40"));
    EXPECT_EQ(records[records.size() - 2]["src"], Value("mcp"));
    EXPECT_EQ(records.back()["cmd"], Value(replay));
    EXPECT_FALSE(session_.history_source().has_value());
}

// The window writes its edits as equivalent commands, proved on a copy.
TEST_F(HistorySpelling, WindowEditsReplayToTheTypedText) {
    Session opened;
    ASSERT_TRUE(opened.command("open \"" + EXAMPLE + "\"").ok);
    const Value before(core::project::to_dict(opened.project()));
    for (const std::string& text : hostile_texts()) {
        SCOPED_TRACE(text);
        core::Project changed = opened.project();
        changed.soils.at(0).name = text;
        changed.soils.push_back(changed.soils.at(0));
        const EquivalentCommands edit =
            equivalent_commands(before, Value(core::project::to_dict(changed)), dispatch_command);
        EXPECT_TRUE(edit.verified);
        const std::size_t first = last_entry() + 1;
        for (const std::string& command : edit.commands) command_history::record(command, "gui");
        Session s;
        ASSERT_TRUE(s.command("open \"" + EXAMPLE + "\"").ok);
        const Reply r = s.command("replay " + std::to_string(first) + "-" + std::to_string(last_entry()));
        ASSERT_TRUE(r.ok) << r.text;
        ASSERT_EQ(s.project().soils.size(), changed.soils.size());
        EXPECT_EQ(s.project().soils.at(0).name, text);
        EXPECT_EQ(s.project().soils.back().name, text);
    }
}

// A change the commands do not repeat exactly says so, and replay refuses
// it instead of storing another value (or silently none).
TEST_F(HistorySpelling, ReplayRefusesAWindowEditThatIsNotExact) {
    for (const std::string& command :
         {std::string("# set soils[1].params.su (value cannot be written as a command)"),
          std::string("set soils[1].name \"other\"")}) {
        SCOPED_TRACE(command);
        command_history::record("set options.n_increments 40", "gui");
        command_history::record(command, "gui", true, command_history::NOT_EXACT_OUTPUT);
        command_history::record("set options.n_increments 60", "gui");
        const std::size_t last = last_entry();
        Session s;
        ASSERT_TRUE(s.command("open \"" + EXAMPLE + "\"").ok);
        const std::string name = s.project().soils.at(0).name;
        const Reply r = s.command("replay " + std::to_string(last - 2) + "-" + std::to_string(last));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.text, std::to_string(last - 2) + "> set options.n_increments 40\noptions.n_increments = 40\n" +
                              std::to_string(last - 1) + "> " + command +
                              "\nNot replayed: this change made in the window could not be written as commands "
                              "that repeat it exactly.\nStopped at entry " +
                              std::to_string(last - 1) + ".");
        EXPECT_EQ(r.data, Value(Map{{"ran", Value(1)}}));
        EXPECT_EQ(s.project().soils.at(0).name, name);
        EXPECT_EQ(s.project().options.n_increments, 40);
    }
}

}  // namespace
}  // namespace kelvara::api
