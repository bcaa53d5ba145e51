// The guard every MCP tool call passes: the hand-over to an open window,
// the note of a server without one, user errors turned into failed
// replies, and the call recorded in the command history.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "api/history/command_history.h"
#include "api/mcp/mcp_tool_bodies.h"
#include "api/mcp/mcp_tools.h"
#include "api/pipe/window_pipe.h"
#include "api/session/session.h"
#include "api/text/command_error.h"
#include "core/base/json.h"
#include "fake_window.h"
#include "mcp_test_support.h"
#include "support/temp_dir.h"

namespace kelvara::api::mcp {
namespace {

using core::List;
using core::Map;
using core::Value;
using kelvara::testing::ScopedEnv;
using kelvara::testing::TempDir;
using kelvara::testing::write_file;

// A window that answers every call with the given line.
class FakeWindow : public api::testing_support::FakeWindow {
public:
    explicit FakeWindow(std::string reply_line)
        : api::testing_support::FakeWindow(api::testing_support::answer_with(std::move(reply_line))) {}
};

class Guard : public testing_support::ToolTest {
protected:
    TempDir runtime_;
    ScopedEnv xdg_{"XDG_RUNTIME_DIR", runtime_.str().c_str()};
    ScopedEnv tmp_{"TMPDIR", runtime_.str().c_str()};
    ScopedEnv pipe_{"KELVARA_MCP_PIPE", "kelvara-guard-test"};

    static core::List records() { return command_history::read().records; }
};

TEST_F(Guard, ForwardingSwitch) {
    EXPECT_FALSE(window_forwarding());
    set_window_forwarding(true);
    EXPECT_TRUE(window_forwarding());
    set_window_forwarding(false);
    EXPECT_FALSE(window_forwarding());
}

TEST_F(Guard, NoteOnTheFirstWindowlessReplyOnly) {
    set_window_forwarding(true);
    // The first reply carries it even when it failed, as its last key.
    Value first = call("kelvara_results");
    EXPECT_EQ(first.as_map().keys(), (std::vector<std::string>{"ok", "error", "note"}));
    EXPECT_EQ(first["note"], Value(NO_WINDOW_NOTE));
    EXPECT_EQ(NO_WINDOW_NOTE,
              "No Kelvara window is open: working on a project in memory, not shown in a window. Open Kelvara to "
              "work in its window (save this project to keep it).");
    EXPECT_EQ(call("kelvara_status").get("note"), nullptr);
    // A window that came and went brings no second note.
    { FakeWindow window("{\"ok\": true}\n"); EXPECT_EQ(call("kelvara_status"), Value(Map{{"ok", true}})); }
    EXPECT_EQ(call("kelvara_check").get("note"), nullptr);
}

TEST_F(Guard, NoNoteWithoutForwarding) {
    EXPECT_EQ(call("kelvara_status").get("note"), nullptr);
    set_window_forwarding(true);
    EXPECT_NE(call("kelvara_status").get("note"), nullptr);  // still the first windowless reply
}

// A pipe name too long for a socket in any of its folders, which no window
// can serve (it warns so as it starts): every call is told that, failed,
// and is neither run on a project in memory nor given the note of a server
// without a window.
TEST_F(Guard, APipeNameNoWindowCanServeFailsEveryCallSayingWhy) {
    const std::string name(150, 'p');
    const ScopedEnv pipe("KELVARA_MCP_PIPE", name.c_str());
    const std::string why = "The window's pipe cannot be reached: " + runtime_.str() + "/" + name +
                            " is too long a path for a socket (107 characters at most), so no window can serve it "
                            "and nothing was sent to one; set KELVARA_MCP_PIPE to a shorter name.";
    const TempDir work;
    write_file(work.path() / "p.kelv", "not opened here");
    struct Case {
        const char* tool;
        Map args;
        bool later;  // through the door that may answer later
    };
    const Case cases[] = {
        {"kelvara_status", {}, false},
        {"kelvara_status", {}, true},
        {"kelvara_results", {}, false},
        {"kelvara_command", {{"command", "run"}}, false},
        {"kelvara_command", {{"command", "run"}}, true},
        {"kelvara_project", {{"action", "open"}, {"path", (work.path() / "p.kelv").string()}}, false},
        {"kelvara_project", {{"action", "save"}, {"path", (work.path() / "s.kelv").string()}}, false},
    };
    set_window_forwarding(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tool) + (c.later ? " (later)" : ""));
        Value reply;
        if (c.later) {
            auto answer = call_tool_later(c.tool, c.args);
            ASSERT_TRUE(std::holds_alternative<Value>(answer));
            reply = std::get<Value>(answer);
        } else {
            reply = call(c.tool, c.args);
        }
        EXPECT_EQ(reply, Value(Map{{"ok", false}, {"error", why}}));
    }
    EXPECT_FALSE(std::filesystem::exists(work.path() / "s.kelv"));
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(session_.undo_count(), 0u);
}

TEST_F(Guard, WindowReplyReturnedUnchangedAndNotRecorded) {
    set_window_forwarding(true);
    const std::string line = "{\"ok\": false, \"error\": \"busy\", \"window_messages\": [\"x\"]}\n";
    FakeWindow window(line);
    const Value reply = call("kelvara_model", Map{{"action", "edit"}, {"target", "loads"}, {"index", 1},
                                                  {"values", Map{{"v1", 150}}}});
    EXPECT_EQ(reply, core::from_json(line));
    EXPECT_EQ(reply.as_map().keys(), (std::vector<std::string>{"ok", "error", "window_messages"}));
    // Every parameter went along, completed with its default.
    const Value request = core::from_json(window.request());
    EXPECT_EQ(request["tool"], Value("kelvara_model"));
    EXPECT_EQ(request["args"], Value(Map{{"action", "edit"}, {"target", "loads"}, {"index", 1},
                                         {"values", Map{{"v1", 150}}}}));
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(session_.undo_count(), 0u);
}

TEST_F(Guard, RealArgumentsGoToTheWindowAsReals) {
    set_window_forwarding(true);
    FakeWindow window("{\"ok\": true}\n");
    call("kelvara_results", Map{{"what", "py"}, {"depth", 2}});
    const Value request = core::from_json(window.request());
    EXPECT_TRUE(request["args"]["depth"].is_real());
    EXPECT_EQ(request["args"]["depth"], Value(2.0));
}

// A relative path of the assistant's is read against this server's working
// folder, in a window (whose own working folder is another) as here, and
// the reply names the absolute path.
TEST_F(Guard, ARelativePathMeansTheServersFolderInAWindowAndHere) {
    const TempDir work;
    const std::filesystem::path was = std::filesystem::current_path();
    std::filesystem::current_path(work.path());
    const std::string in_work = std::filesystem::current_path().string();
    set_window_forwarding(true);
    struct Case {
        const char* tool;
        Map args;
        std::string path;  // as the call goes on
    };
    const Case cases[] = {
        {"kelvara_export", Map{{"path", "r.docx"}}, in_work + "/r.docx"},
        {"kelvara_project", Map{{"action", "save"}, {"path", "sub/../p.kelv"}}, in_work + "/p.kelv"},
        {"kelvara_project", Map{{"action", "open"}, {"path", "/elsewhere/q.kelv"}}, "/elsewhere/q.kelv"},
        {"kelvara_project", Map{{"action", "save"}, {"path", ""}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tool) + " " + c.path);
        FakeWindow window("{\"ok\": true}\n");
        call(c.tool, c.args);
        EXPECT_EQ(core::from_json(window.request())["args"]["path"], Value(c.path));
    }
    set_window_forwarding(false);
    const Value saved = call("kelvara_project", Map{{"action", "save"}, {"path", "p.kelv"}});
    EXPECT_EQ(saved["file"], Value(in_work + "/p.kelv")) << core::to_json(saved);
    EXPECT_TRUE(std::filesystem::exists(work / "p.kelv"));
    std::filesystem::current_path(was);
}

// The file words of a text command are read against this server's working
// folder too: a window (whose own working folder is another) gets them
// absolute, the other words as typed, and the reply of a command run here
// names the file written.
TEST_F(Guard, ATextCommandsRelativeFileWordsMeanTheServersFolderInAWindowAndHere) {
    const TempDir work;
    const std::filesystem::path was = std::filesystem::current_path();
    std::filesystem::current_path(work.path());
    const std::string in_work = std::filesystem::current_path().string();
    const auto at = [&](const std::string& name) { return "\"" + in_work + "/" + name + "\""; };
    set_window_forwarding(true);
    const struct {
        std::string typed;
        std::string sent;
    } cases[] = {
        {"save a.kelv", "save " + at("a.kelv")},
        {"  EXPORT  sub/../r.docx  sections=summary narrow=yes", "  EXPORT  " + at("r.docx") +
                                                                   "  sections=summary narrow=yes"},
        {"open 'my \"site\".kelv'", "open '" + in_work + "/my \"site\".kelv'"},
        {"notes ~n.txt force=yes", "notes " + at("~n.txt") + " force=yes"},
        {"combos save c.lrfdc", "combos save " + at("c.lrfdc")},
        {"batch a.kelv *.kelv list=l.txt csv=o", "batch " + at("a.kelv") + " " + at("*.kelv") +
                                                     " list=" + at("l.txt") + " csv=" + at("o")},
        {"open ~/p.kelv", "open ~/p.kelv"},
        {"save /elsewhere/p.kelv", "save /elsewhere/p.kelv"},
        {"save", "save"},
        {"edit loads 1 v1=150", "edit loads 1 v1=150"},
        {"list sections.kelv", "list sections.kelv"},
        {"open \"unclosed.kelv", "open \"unclosed.kelv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        FakeWindow window("{\"ok\": true}\n");
        call("kelvara_command", Map{{"command", c.typed}});
        EXPECT_EQ(core::from_json(window.request())["args"]["command"], Value(c.sent));
    }
    set_window_forwarding(false);
    const Value saved = call("kelvara_command", Map{{"command", "save q.kelv"}});
    EXPECT_EQ(saved["data"]["file"], Value(in_work + "/q.kelv")) << core::to_json(saved);
    EXPECT_TRUE(std::filesystem::exists(work / "q.kelv"));
    std::filesystem::current_path(was);
}

// The window confines a forwarded call to the folders this server may use,
// which go with each call; the window's own folder is no part of them.
TEST_F(Guard, EachForwardedCallCarriesTheFoldersThisServerMayUse) {
    set_window_forwarding(true);
    const struct {
        std::vector<std::string> folders;
        List carried;
    } cases[] = {
        {{"/srv/project", "/home/anna/site"}, List{"/srv/project", "/home/anna/site"}},
        {{}, List{}},
    };
    for (const auto& c : cases) {
        set_forwarded_roots(c.folders);
        FakeWindow window("{\"ok\": true}\n");
        call("kelvara_status");
        EXPECT_EQ(core::from_json(window.request())["roots"], Value(c.carried));
    }
    set_forwarded_roots({});
}

// A server that reaches no window says so on its first reply, and again with
// every project the user names by opening or saving it, so that a save is
// never taken for one of the project on the screen.
TEST_F(Guard, EveryWindowlessOpenOrSaveSaysItWorksHeadless) {
    const TempDir folder;
    const std::string project = (folder / "site.kelv").string();
    ASSERT_TRUE(call("kelvara_project", Map{{"action", "save"}, {"path", project}})["ok"].as_bool());
    set_window_forwarding(true);
    const struct {
        const char* tool;
        Map args;
        bool noted;
    } calls[] = {
        {"kelvara_status", {}, true},
        {"kelvara_status", {}, false},
        {"kelvara_project", Map{{"action", "open"}, {"path", project}}, true},
        {"kelvara_model", Map{{"action", "get"}, {"target", "options"}}, false},
        {"kelvara_project", Map{{"action", "save"}, {"path", project}}, true},
        {"kelvara_command", Map{{"command", "save " + project}}, true},
        {"kelvara_command", Map{{"command", "get options.units"}}, false},
    };
    for (const auto& c : calls) {
        const Value reply = call(c.tool, c.args);
        SCOPED_TRACE(std::string(c.tool) + " " + core::to_json(Value(c.args)));
        if (c.noted)
            EXPECT_EQ(reply["note"], Value(NO_WINDOW_NOTE));
        else
            EXPECT_EQ(reply.get("note"), nullptr);
    }
}

TEST_F(Guard, UnknownArgumentNameIsRefusedAndNotRecorded) {
    set_window_forwarding(true);
    EXPECT_EQ(call("kelvara_status", Map{{"x", 1}}),
              Value(Map{{"ok", false}, {"error", "got an unexpected keyword argument 'x'"}}));
    set_window_forwarding(false);
    EXPECT_EQ(error_of(call("kelvara_status", Map{{"x", 1}})),
              "TypeError: kelvara_status() got an unexpected keyword argument 'x'");
    EXPECT_EQ(error_of(call("kelvara_project", Map{})),
              "TypeError: kelvara_project() missing 1 required positional argument: 'action'");
    EXPECT_TRUE(records().empty());
}

TEST_F(Guard, UnknownToolLeavesTheCall) { EXPECT_THROW(call("kelvara_nosuch"), CommandError); }

TEST_F(Guard, OrdinaryErrorsBecomeKindAndMessage) {
    const Value reply = call("kelvara_model", Map{{"action", "add"}, {"target", "loads"}, {"values", List{1}}});
    EXPECT_EQ(error_of(reply), "TypeError: values must be an object or null");
    EXPECT_EQ(reply.get("details"), nullptr);
}

TEST_F(Guard, FailedReplyCarriesPresentDataAsDetails) {
    EXPECT_EQ(detail::failed_reply(CommandError("no")), Value(Map{{"ok", false}, {"error", "no"}}));
    EXPECT_EQ(detail::failed_reply(CommandError("no", Value(List{}))),
              Value(Map{{"ok", false}, {"error", "no"}, {"details", List{}}}));
    EXPECT_EQ(detail::failed_reply(CommandError("no", Value(Map{{"_x", 1}, {"a", 2}}))),
              Value(Map{{"ok", false}, {"error", "no"}, {"details", Map{{"a", 2}}}}));
    // A run stopped by the model check hands its findings on.
    const Value refused = call("kelvara_run");
    EXPECT_EQ(refused["ok"], Value(false));
    ASSERT_NE(refused.get("details"), nullptr);
    EXPECT_FALSE(refused["details"].as_list().empty());
    EXPECT_EQ(refused["error"].as_text().rfind("Input errors \u2014 the analysis was not run:", 0), 0u);
}

TEST_F(Guard, CallsRecordedAsTheirEquivalentCommands) {
    const Value edited =
        call("kelvara_model", Map{{"action", "edit"}, {"target", "loads"}, {"index", 1}, {"values", Map{{"v1", 150}}}});
    call("kelvara_results");                                 // fails: no results
    call("kelvara_command", Map{{"command", "history 20"}});  // reads the history: not recorded
    const Value upper = call("kelvara_command", Map{{"command", "History"}});
    call("kelvara_command", Map{{"command", "help"}});

    const List r = records();
    ASSERT_EQ(r.size(), 4u);
    core::JsonWriteOptions json;
    json.ensure_ascii = false;
    EXPECT_EQ(r[0]["cmd"], Value("edit loads 1 v1=150"));
    EXPECT_EQ(r[0]["src"], Value("mcp"));
    EXPECT_EQ(r[0]["ok"], Value(true));
    EXPECT_EQ(r[0]["out"], Value(core::to_json(edited, json)));
    EXPECT_EQ(r[1]["cmd"], Value("results"));
    EXPECT_EQ(r[1]["ok"], Value(false));
    EXPECT_EQ(r[1]["out"], Value("No results: run the analysis first (run)."));
    EXPECT_EQ(r[2]["cmd"], Value("History"));
    EXPECT_EQ(r[2]["out"], upper["text"]);
    EXPECT_EQ(r[3]["cmd"], Value("help"));
}

TEST_F(Guard, WindowlessCallsAreRecordedByTheServer) {
    set_window_forwarding(true);
    call("kelvara_run", Map{{"kind", " Pushover "}});
    const List r = records();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0]["cmd"], Value("special pushover"));
    EXPECT_EQ(r[0]["ok"], Value(false));
}

TEST_F(Guard, UnwritableHistoryLeavesRepliesAlone) {
    TempDir other;
    const std::string not_a_folder = (other / "file").string();
    testing::write_file(not_a_folder, "x");
    ScopedEnv settings("KELVARA_SETTINGS_DIR", not_a_folder.c_str());
    const Value reply = call("kelvara_status");
    EXPECT_EQ(reply, Value(Map{{"ok", true}, {"status", Value(session_.status())}}));
}

TEST_F(Guard, SwapPutsASessionInPlaceForAScope) {
    Session other;
    other.new_project("US");
    {
        SessionSwap swap(other);
        EXPECT_EQ(&tool_session(), &other);
        EXPECT_EQ(call("kelvara_status")["status"]["units"], Value("US"));
    }
    EXPECT_EQ(&tool_session(), &session_);
    EXPECT_EQ(call("kelvara_status")["status"]["units"], Value("SI"));
}

}  // namespace
}  // namespace kelvara::api::mcp
