// The reads whose replies grow with the project, made off the window's
// thread: an assistant's get, model check, text command list and get
// through the pipe, and a list or get typed in the Command Line. Each answers and is recorded as the
// headless tool answers it; the window serves its events while one is
// made, held at a gate; the calls and lines after it keep their order; a
// read of the results is made from a copy of them; a
// client that leaves mid-reply leaves the window serving. A call that
// changed the project waits, off the window's thread, for the history.
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <QCoreApplication>
#include <QLineEdit>
#include <QLocalSocket>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "api/commands/commands.h"
#include "api/history/command_history.h"
#include "api/history/equivalent_commands.h"
#include "api/mcp/mcp_tools.h"
#include "api/pipe/window_pipe.h"
#include "api/session/session.h"
#include "api/session/session_analysis.h"
#include "core/base/json.h"
#include "core/base/numtext.h"
#include "core/base/utf8.h"
#include "support/load_test_levels.h"
#include "ui/command_line/command_window.h"
#include "ui/common/dialogs.h"
#include "ui/document/history_recorder.h"
#include "ui/live/live_server.h"
#include "ui/live/reply_writer.h"
#include "ui/live/window_tools.h"
#include "ui/main_window/main_window.h"
#include "live_later_support.h"
#include "ui_test_support.h"

namespace kelvara::ui::live {
namespace {

using test::ScopedEnv;

using later::DecliningHost;
using later::Gate;
using later::line_of;
using later::turn_loop_until;
using later::whole_reply_of;

struct Read {
    const char* tool;
    core::Map args;
};

// The reads made later, among them failing ones.
std::vector<Read> later_reads() {
    return {
        {"kelvara_model", {{"action", "get"}, {"target", "load_test.points"}}},
        {"kelvara_model", {{"action", " GET "}, {"target", "layers"}}},
        {"kelvara_model", {{"action", "get"}, {"target", "options.units"}}},
        {"kelvara_model", {{"action", "get"}, {"target", "nothing.here"}}},
        {"kelvara_command", {{"command", "list loadtest"}}},
        {"kelvara_command", {{"command", "LS layers"}}},
        {"kelvara_command", {{"command", "list nothing"}}},
        {"kelvara_check", {}},
        {"kelvara_command", {{"command", "get load_test.points"}}},
        {"kelvara_command", {{"command", "SHOW layers"}}},
        {"kelvara_command", {{"command", "get nothing.here"}}},
        {"kelvara_command", {{"command", "get"}}},
    };
}

// A window on a load test of 40 levels beside 60 layers whose names are
// not ASCII: histories cut inside a level and after many short rows.
class LaterReadTest : public ::testing::Test {
protected:
    LaterReadTest() {
        win.document().replace(later::levels_beside_named_layers(40, "Kerros \u00e4\u00f6 \u2014 "));
        win.document().history().renew_base();
    }

    // The tool's reply and record, headless on a copy of the project: what
    // the window answered when it made these reads on its thread.
    std::pair<core::Value, std::string> headless(const Read& read) {
        api::Session session{core::Project(win.document().project())};
        const api::mcp::SessionSwap swap(session);
        api::command_history::Hold hold;
        core::Value reply = api::mcp::call_tool(read.tool, read.args);
        const std::vector<api::command_history::HeldRecord> records = hold.take();
        const std::string out = records.size() == 1 ? records[0].output : "no record";
        return {std::move(reply), std::string(core::first_chars(out, api::command_history::MAX_OUTPUT))};
    }

    core::Value last_record() {
        win.document().history().sync(true);
        const core::List records = api::command_history::read().records;
        return records.empty() ? core::Value() : records.back();
    }

    // A server whose reads wait at `gate` before they are made.
    std::unique_ptr<LiveServer> gated_server(Gate& gate) {
        return std::make_unique<LiveServer>(nullptr, [this, &gate](const std::string& tool, const core::Map& args,
                                                                   std::int64_t pid) {
            WindowReply reply = run_window_tool_later(win.services(), tool, args, pid);
            if (auto* later = std::get_if<api::mcp::LaterReply>(&reply))
                later->make = [&gate, make = later->make] {
                    gate.pass();
                    return make();
                };
            return reply;
        });
    }

    static void send(QLocalSocket& socket, const std::string& tool, const core::Map& args) {
        socket.connectToServer(QString::fromStdString(api::socket_path()));
        ASSERT_TRUE(socket.waitForConnected(5000));
        const std::string line = api::pipe_request(tool, args, 0);
        socket.write(line.data(), static_cast<qint64>(line.size()));
        socket.flush();
    }

    QTemporaryDir dir;
    ScopedEnv root{"KELVARA_MCP_ROOT", dir.path().toUtf8()};
    ScopedEnv history{"KELVARA_SETTINGS_DIR", dir.path().toUtf8()};
    DecliningHost user;
    common::ScopedDialogHost scoped{user};
    main_window::MainWindow win;
    // The tests' servers listen on a pipe of their own, named only after
    // the window (whose own server then does not listen) is made.
    QTemporaryDir run;
    ScopedEnv runtime{"XDG_RUNTIME_DIR", run.path().toUtf8()};
    ScopedEnv pipe{"KELVARA_MCP_PIPE", "kelvara-later-read-test"};
};

TEST_F(LaterReadTest, EachReadIsAnsweredAndRecordedAsTheToolAnswersItHeadless) {
    for (const Read& read : later_reads()) {
        const std::string shown = core::to_json(core::Value(read.args));
        const auto [expected, expected_output] = headless(read);
        WindowReply reply = run_window_tool_later(win.services(), read.tool, read.args, 0);
        auto* later = std::get_if<api::mcp::LaterReply>(&reply);
        ASSERT_NE(later, nullptr) << shown;
        const core::Value made = later->make();
        EXPECT_EQ(line_of(made), line_of(expected)) << shown;
        ASSERT_TRUE(later->finish) << shown;
        later->finish(made)();
        const core::Value record = last_record();
        ASSERT_TRUE(record.is_map()) << shown;
        EXPECT_EQ(record.get("out")->as_text(), expected_output) << shown;
        EXPECT_EQ(core::truthy(*record.get("ok")), core::truthy(*expected.get("ok"))) << shown;
    }
}

// The results tool's reads, and the text commands that make them or the
// model check, are made off the window's thread too, from a copy of the
// results the window holds: each answers as the tool answers it headless
// on the session that made those results.
TEST_F(LaterReadTest, AReadOfTheResultsIsMadeOffTheWindowThreadFromItsResults) {
    const std::unique_ptr<api::Session> opened =
        api::Session::open_file(KELVARA_RESOURCES "/../examples/soft_clay_pile.kelv");
    win.document().replace(core::Project(opened->project()));
    api::Session ran{core::Project(win.document().project())};
    ran.run();
    win.document().session_results() = ran.results();
    std::vector<Read> reads;
    for (const char* what : {"summary", "profile", "findings", "special", "py", "mphi"})
        reads.push_back({"kelvara_results", {{"what", what}}});
    for (const char* command : {"results", "profile 1", "PROFILE lc=2", "py 2.5 points=20", "mphi 1", "interaction 1",
                                "check", "py"})
        reads.push_back({"kelvara_command", {{"command", command}}});
    for (const Read& read : reads) {
        const std::string shown = core::to_json(core::Value(read.args));
        core::Value expected;
        {
            const api::mcp::SessionSwap swap(ran);
            api::command_history::Hold hold;
            expected = api::mcp::call_tool(read.tool, read.args);
        }
        if (shown.find("summary") != std::string::npos || shown.find("profile") != std::string::npos) {
            ASSERT_TRUE(core::truthy(*expected.get("ok"))) << line_of(expected);
        }
        WindowReply reply = run_window_tool_later(win.services(), read.tool, read.args, 0);
        auto* later = std::get_if<api::mcp::LaterReply>(&reply);
        ASSERT_NE(later, nullptr) << shown;
        EXPECT_EQ(line_of(later->make()), line_of(expected)) << shown;
    }
}

// Each read of the layers through the pipe, held at the gate: the window
// serves a posted event and its user's edit of a layer meanwhile, the call
// after it waits; then the read arrives as it stood before the edit, and
// the call after it sees the edit.
TEST_F(LaterReadTest, TheWindowServesOnWhileAReadIsMadeAndTheCallAfterItWaits) {
    for (const Read& read : {later_reads()[1], later_reads()[5], later_reads()[7], later_reads()[9]}) {
        const std::string shown = core::to_json(core::Value(read.args));
        const std::string name = "edited while read " + std::to_string(win.document().changes());
        const auto [expected, expected_output] = headless(read);
        Gate gate;
        const std::unique_ptr<LiveServer> server = gated_server(gate);
        ASSERT_TRUE(server->listening());
        QLocalSocket reading, after;
        send(reading, read.tool, read.args);
        turn_loop_until([&] { return server->making_reply(); });
        ASSERT_TRUE(server->making_reply()) << shown;

        bool pinged = false;
        QTimer::singleShot(0, &win, [&] { pinged = true; });
        win.document().project_for_change().layers[0].name = name;
        send(after, "kelvara_model", {{"action", "get"}, {"target", "layers[1].name"}});
        turn_loop_until([&] { return pinged && server->waiting_calls() == 1; });
        EXPECT_TRUE(pinged) << shown;
        EXPECT_EQ(server->waiting_calls(), 1u) << shown;
        EXPECT_TRUE(server->making_reply()) << "the read is still held: " << shown;

        gate.open();
        EXPECT_EQ(whole_reply_of(reading), line_of(expected)) << shown;
        const core::Value seen = core::from_json(whole_reply_of(after));
        ASSERT_TRUE(seen.is_map()) << shown;
        EXPECT_EQ(seen.get("value")->as_text(), name) << shown;
        // The read's record comes before the call's after it.
        win.document().history().sync(true);
        win.document().history().settle();
        const core::List records = api::command_history::read().records;
        std::size_t after_at = records.size();
        while (after_at > 0 && records[after_at - 1].get("cmd")->as_text().find("layers[1].name") == std::string::npos)
            --after_at;
        ASSERT_GT(after_at, 0u) << shown;
        bool read_before = false;
        for (std::size_t i = 0; i + 1 < after_at; ++i)
            read_before = read_before || records[i].get("out")->as_text() == expected_output;
        EXPECT_TRUE(read_before) << shown;
    }
}

// A list or get typed in the Command Line, held at the gate: the window
// serves a posted event, a line typed meanwhile waits; then the read is
// shown and recorded as the command gives it, and the waiting line runs
// after it.
TEST_F(LaterReadTest, ATypedReadIsMadeOffTheWindowThreadAndTheLinesAfterItKeepTheirOrder) {
    command_line::CommandWindow& cw = *win.command_window();
    cw.history_timer()->stop();
    for (const char* typed : {"list layers", "get layers", "Show nothing.here"}) {
        const api::Reply expected = api::Session{core::Project(win.document().project())}.command(typed);
        Gate gate;
        cw.set_read_hook([&gate] { gate.pass(); });
        cw.input()->setText(QStringLiteral("clear"));
        cw.enter_line();
        cw.input()->setText(QString::fromUtf8(typed));
        cw.enter_line();
        ASSERT_TRUE(cw.reading()) << typed;

        bool pinged = false;
        QTimer::singleShot(0, &win, [&] { pinged = true; });
        cw.input()->setText(QStringLiteral("get options.units"));
        cw.enter_line();
        turn_loop_until([&] { return pinged; });
        EXPECT_TRUE(pinged) << typed;
        EXPECT_TRUE(cw.reading()) << typed;
        EXPECT_EQ(cw.waiting_lines(), 1u) << typed;

        gate.open();
        turn_loop_until([&] { return !cw.reading() && cw.waiting_lines() == 0; });
        std::string shown = expected.text;
        if (!expected.ok) {
            shown = "! " + shown;
            for (std::size_t at = shown.find('\n'); at != std::string::npos; at = shown.find('\n', at + 3))
                shown.replace(at, 1, "\n  ");
        }
        EXPECT_EQ(cw.log()->toPlainText().toStdString(),
                  "0001> " + std::string(typed) + "\n" + shown + "\n0002> get options.units\n\"SI\"")
            << typed;
        const core::List records = api::command_history::read().records;
        ASSERT_GE(records.size(), 2u) << typed;
        const core::Value& read = records[records.size() - 2];
        EXPECT_EQ(read.get("cmd")->as_text(), typed);
        EXPECT_EQ(core::truthy(*read.get("ok")), expected.ok) << typed;
        EXPECT_EQ(read.get("out")->as_text(), core::first_chars(expected.text, api::command_history::MAX_OUTPUT))
            << typed;
        EXPECT_EQ(records.back().get("cmd")->as_text(), "get options.units") << typed;
    }
}

// The history's listing typed in the Command Line reads the whole shared
// file, thousands of records after a large edit: it is made off the
// window's thread as a read is, shows what the command gives and is not
// recorded itself.
TEST_F(LaterReadTest, ATypedHistoryIsMadeOffTheWindowThread) {
    command_line::CommandWindow& cw = *win.command_window();
    cw.history_timer()->stop();
    for (int i = 1; i <= 3; ++i) api::command_history::record("help " + std::to_string(i), "cli");
    const std::size_t recorded = api::command_history::read().records.size();
    const api::Reply expected = api::Session{core::Project(win.document().project())}.command("history 2");
    Gate gate;
    cw.set_read_hook([&gate] { gate.pass(); });
    cw.input()->setText(QStringLiteral("clear"));
    cw.enter_line();
    cw.input()->setText(QStringLiteral("history 2"));
    cw.enter_line();
    ASSERT_TRUE(cw.reading());
    bool pinged = false;
    QTimer::singleShot(0, &win, [&] { pinged = true; });
    turn_loop_until([&] { return pinged; });
    EXPECT_TRUE(pinged);
    EXPECT_TRUE(cw.reading());
    gate.open();
    turn_loop_until([&] { return !cw.reading(); });
    EXPECT_EQ(cw.log()->toPlainText().toStdString(), "0001> history 2\n" + expected.text);
    EXPECT_NE(expected.text.find("help 3"), std::string::npos) << expected.text;
    EXPECT_EQ(api::command_history::read().records.size(), recorded);
}

// The model check asked through the window again of an unchanged project
// is answered from the last one, with the same reply; a change has it made
// again.
TEST_F(LaterReadTest, AnUnchangedProjectsCheckIsNotMadeAgainAndAChangedOnesIs) {
    const auto check = [this] { return line_of(run_window_tool(win.services(), "kelvara_check", {}, 0)); };
    win.document().project_for_change().load_test.points.edit(3).x += 1.0;
    const std::uint64_t before = api::detail::model_checks_made();
    const std::string first = check();
    EXPECT_EQ(api::detail::model_checks_made(), before + 1);
    EXPECT_EQ(check(), first);
    EXPECT_EQ(api::detail::model_checks_made(), before + 1) << "an unchanged project is not checked again";

    win.document().project_for_change().load_test.points.edit(3).x += 1.0;
    check();
    EXPECT_EQ(api::detail::model_checks_made(), before + 2) << "a changed project is checked again";
}

// A list typed after another whose thread's exit is held: the window's
// thread does not wait for that exit (it serves a posted event while the
// second list is made), and both lists are shown in order.
TEST_F(LaterReadTest, ATypedListAfterAnotherDoesNotWaitForTheLastListsThreadToEnd) {
    command_line::CommandWindow& cw = *win.command_window();
    cw.history_timer()->stop();
    const api::Reply expected = api::Session{core::Project(win.document().project())}.command("list layers");
    ASSERT_TRUE(expected.ok);
    Gate gate;
    cw.set_read_hook([&gate] {
        thread_local later::HeldExit held;
        held.gate = &gate;
    });
    later::GateBound bound(gate);
    cw.input()->setText(QStringLiteral("clear"));
    cw.enter_line();
    cw.input()->setText(QStringLiteral("list layers"));
    cw.enter_line();
    turn_loop_until([&] { return !cw.reading(); });
    ASSERT_FALSE(cw.reading());

    bool pinged = false;
    QTimer::singleShot(0, &win, [&] { pinged = true; });
    cw.input()->setText(QStringLiteral("list layers"));
    cw.enter_line();
    turn_loop_until([&] { return pinged; });
    const bool hung = bound.release();
    EXPECT_FALSE(hung) << "the window's thread waited for the last list's thread to end";
    EXPECT_TRUE(pinged);
    turn_loop_until([&] { return !cw.reading(); });
    EXPECT_EQ(cw.log()->toPlainText().toStdString(),
              "0001> list layers\n" + expected.text + "\n0002> list layers\n" + expected.text);
}

// A client that leaves while its long reply is being written: the writer
// drops the rest, and the window answers the next call.
TEST_F(LaterReadTest, AClientLeavingMidReplyLeavesTheWindowServing) {
    core::Project longer = win.document().project();
    kelvara::testing::add_load_test_levels(longer, 2000);
    win.document().replace(std::move(longer));
    win.document().history().renew_base();
    LiveServer server(nullptr, [this](const std::string& tool, const core::Map& args, std::int64_t pid) {
        return run_window_tool_later(win.services(), tool, args, pid);
    });
    ASSERT_TRUE(server.listening());
    {
        QLocalSocket leaving;
        // The client takes in a little and no more, so that the rest of the
        // reply waits in the writer however fast the writer is.
        leaving.setReadBufferSize(64 * 1024);
        send(leaving, "kelvara_model", {{"action", "list"}, {"target", "loadtest"}});
        turn_loop_until([&] { return leaving.bytesAvailable() > 0 && server.unwritten_bytes() > 0; });
        ASSERT_GT(server.unwritten_bytes(), 0u) << "the reply is still being written";
        leaving.abort();
    }
    turn_loop_until([&] { return server.unwritten_bytes() == 0; });
    EXPECT_EQ(server.unwritten_bytes(), 0u);
    QLocalSocket next;
    send(next, "kelvara_model", {{"action", "get"}, {"target", "options.units"}});
    const core::Value reply = core::from_json(whole_reply_of(next));
    ASSERT_TRUE(reply.is_map());
    EXPECT_EQ(reply.get("value")->as_text(), "SI");
}

// A set through the pipe right after an edit in the window, with the
// history's worker held while it works out the edit's commands: the window
// serves its events and waits for nothing, and the call after the set
// waits for it; the set is answered once the history holds the edit and
// then the set, and the call after it follows.
TEST_F(LaterReadTest, AChangingCallIsAnsweredOnceTheHistoryHoldsTheEditBeforeItWhileTheWindowServes) {
    document::HistoryRecorder* recorder = win.document().history().recorder();
    ASSERT_NE(recorder, nullptr);
    Gate gate;
    later::GateBound bound(gate);
    recorder->set_commands_of([&gate](const core::Project& a, const core::Project& b) {
        gate.pass();
        return api::equivalent_commands(a, b, api::dispatch_command);
    });
    win.document().edit([](core::Project& p) { p.pile_head_above_ground = 1.5; });
    win.document().history().hand_off();  // its commands on the worker, held at the gate
    const std::uint64_t waits = recorder->waits();
    LiveServer server(nullptr, [this](const std::string& tool, const core::Map& args, std::int64_t pid) {
        return run_window_tool_later(win.services(), tool, args, pid);
    });
    ASSERT_TRUE(server.listening());
    QLocalSocket setting, after;
    send(setting, "kelvara_model", {{"action", "set"}, {"values", core::Map{{"options.n_increments", 117}}}});
    turn_loop_until([&] { return server.making_reply(); });
    ASSERT_TRUE(server.making_reply());
    bool pinged = false;
    QTimer::singleShot(0, &win, [&] { pinged = true; });
    send(after, "kelvara_model", {{"action", "get"}, {"target", "options.n_increments"}});
    turn_loop_until([&] { return pinged && server.waiting_calls() == 1; });
    EXPECT_TRUE(pinged);
    EXPECT_EQ(server.waiting_calls(), 1u);
    EXPECT_EQ(setting.bytesAvailable(), 0) << "answered before the history held the edit";
    EXPECT_TRUE(api::command_history::read().records.empty());

    EXPECT_FALSE(bound.release()) << "the gate had to be opened by its time bound";
    const core::Value set = core::from_json(whole_reply_of(setting));
    ASSERT_TRUE(set.is_map());
    EXPECT_TRUE(core::truthy(*set.get("ok"))) << core::repr(set);
    const core::Value seen = core::from_json(whole_reply_of(after));
    ASSERT_TRUE(seen.is_map());
    EXPECT_EQ(seen.get("value")->to_double(), 117.0);
    std::vector<std::string> sources;
    for (const core::Value& r : api::command_history::read().records) sources.push_back(r.get("src")->as_text());
    ASSERT_GE(sources.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(sources.begin(), sources.begin() + 2),
              (std::vector<std::string>{"gui", "mcp"}));
    EXPECT_EQ(recorder->waits(), waits);
}

// The writer on its own, writing to one end of a socket pair that the test
// reads at the other.
class ReplyWriterOnAPair : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        ASSERT_TRUE(writer.ready());
        id = writer.open(ends[0]);
        ASSERT_GE(id, 0);
    }
    int ends[2] = {-1, -1};
    ReplyWriter writer;
    int id = -1;
};

// The pieces of one connection arrive whole and in order; a peer that
// leaves ends its writes without a signal.
TEST_F(ReplyWriterOnAPair, WritesEachConnectionsPiecesInOrderAndDropsTheRestWhenThePeerLeaves) {
    const std::string first(3 << 20, 'a'), second = "second\n";
    writer.write(id, std::make_shared<const std::string>(first));
    writer.write(id, std::make_shared<const std::string>(second));
    std::string got;
    char chunk[65536];
    while (got.size() < first.size() + second.size()) {
        const ssize_t n = ::recv(ends[1], chunk, sizeof chunk, 0);
        ASSERT_GT(n, 0);
        got.append(chunk, static_cast<std::size_t>(n));
    }
    EXPECT_TRUE(got == first + second);

    writer.write(id, std::make_shared<const std::string>(std::string(16 << 20, 'b')));
    ASSERT_GT(::recv(ends[1], chunk, sizeof chunk, 0), 0);
    ::close(ends[1]);
    // The writer's own descriptor keeps the connection while it writes.
    ::close(ends[0]);
    turn_loop_until([&] { return writer.unwritten() == 0; });
    EXPECT_EQ(writer.unwritten(), 0u);
    writer.release(id);
}

// The writer lets go of a reply written whole outside its lock: the
// window's thread, which takes the lock to hand over the next reply, does
// not wait while a large one is freed (held here at a gate).
TEST_F(ReplyWriterOnAPair, LetsGoOfAWrittenReplyWithoutHoldingTheWindowsThread) {
    Gate gate;
    later::GateBound bound(gate);
    std::atomic<bool> freeing{false};
    writer.write(id, std::shared_ptr<const std::string>(new std::string("reply\n"), [&](const std::string* bytes) {
                     freeing = true;
                     gate.pass();
                     delete bytes;
                 }));
    char chunk[16];
    ASSERT_EQ(::recv(ends[1], chunk, sizeof chunk, 0), 6);
    turn_loop_until([&] { return freeing.load(); });
    ASSERT_TRUE(freeing);
    writer.write(id, std::make_shared<const std::string>("next\n"));
    const bool hung = bound.release();
    EXPECT_FALSE(hung) << "the window's thread waited for the writer to free a reply";
    EXPECT_EQ(::recv(ends[1], chunk, sizeof chunk, 0), 5);
    writer.release(id);
    ::close(ends[1]);
    ::close(ends[0]);
}

}  // namespace
}  // namespace kelvara::ui::live
