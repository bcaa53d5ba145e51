// A whole collection's list asked of the window through its pipe: made off
// the window's thread from the project as it stood when the call came,
// while the window serves its own events, and answered as the tool answers
// it headless, in the reply and in the history.
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <QCoreApplication>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "api/history/command_history.h"
#include "api/mcp/mcp_tools.h"
#include "api/pipe/window_pipe.h"
#include "api/session/session.h"
#include "core/base/json.h"
#include "core/base/utf8.h"
#include "ui/command_line/command_window.h"
#include "ui/common/dialogs.h"
#include "ui/live/live_server.h"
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

core::Map list_args(const std::string& target) { return {{"action", "list"}, {"target", target}}; }

// A window on a load test of 30 levels beside 60 layers whose names are
// not ASCII: a list whose history output is cut inside its second row, and
// one cut after many short rows of characters of several bytes.
class LaterListTest : public ::testing::Test {
protected:
    LaterListTest() {
        win.document().replace(later::levels_beside_named_layers(30, "Lapisan \u2014 \u00fcber "));
        win.document().history().renew_base();
    }

    // The tool's reply and history record, headless, on a copy of the
    // window's project: what the window answered before it made lists
    // off its thread.
    std::pair<core::Value, std::string> headless(const core::Map& args) {
        api::Session session{core::Project(win.document().project())};
        const api::mcp::SessionSwap swap(session);
        api::command_history::Hold hold;
        core::Value reply = api::mcp::call_tool("kelvara_model", args);
        const std::vector<api::command_history::HeldRecord> records = hold.take();
        std::string out = records.size() == 1 ? records[0].output : "no record";
        return {std::move(reply), std::string(core::first_chars(out, api::command_history::MAX_OUTPUT))};
    }

    // The output the history holds of the last record.
    std::string last_record_output() {
        win.document().history().sync(true);
        const core::List records = api::command_history::read().records;
        return records.empty() ? std::string() : records.back().get("out")->as_text();
    }

    QTemporaryDir dir;
    ScopedEnv root{"KELVARA_MCP_ROOT", dir.path().toUtf8()};
    ScopedEnv history{"KELVARA_SETTINGS_DIR", dir.path().toUtf8()};
    DecliningHost user;
    common::ScopedDialogHost scoped{user};
    main_window::MainWindow win;
};

TEST_F(LaterListTest, AListIsAnsweredAndRecordedAsTheToolAnswersItHeadless) {
    for (const char* target : {"loadtest", " LoadTest ", "layers", "soils", "sections", "loads", "nothing", ""}) {
        const core::Map args = list_args(target);
        const auto [expected, expected_output] = headless(args);
        const WindowReply reply = run_window_tool_later(win.services(), "kelvara_model", args, 0);
        const bool whole_collection = std::string(target) != "nothing" && *target != '\0';
        EXPECT_EQ(std::holds_alternative<api::mcp::LaterReply>(reply), whole_collection) << target;
        const core::Value made = std::holds_alternative<api::mcp::LaterReply>(reply)
                                     ? std::get<api::mcp::LaterReply>(reply).make()
                                     : std::get<core::Value>(reply);
        EXPECT_EQ(line_of(made), line_of(expected)) << target;
        EXPECT_EQ(last_record_output(), expected_output) << target;
    }
}

// While the list is made, held at a gate, the window serves a posted event
// and an edit of its user; a call that reaches the pipe meanwhile waits.
// Then the list arrives whole, as it stood before the edit, and the list
// asked after it shows the edit.
TEST_F(LaterListTest, TheWindowServesOnWhileAListIsMadeAndTheCallsKeepTheirOrder) {
    const auto [expected, expected_output] = headless(list_args("loadtest"));
    QTemporaryDir run;
    ScopedEnv runtime{"XDG_RUNTIME_DIR", run.path().toUtf8()};
    ScopedEnv pipe{"KELVARA_MCP_PIPE", "kelvara-later-list-test"};
    Gate gate;
    LiveServer server(nullptr, [&](const std::string& tool, const core::Map& args, std::int64_t pid) {
        WindowReply reply = run_window_tool_later(win.services(), tool, args, pid);
        if (auto* later = std::get_if<api::mcp::LaterReply>(&reply))
            later->make = [&gate, make = later->make] {
                gate.pass();
                return make();
            };
        return reply;
    });
    ASSERT_TRUE(server.listening());

    const auto send = [](QLocalSocket& socket, const std::string& tool, const core::Map& args) {
        socket.connectToServer(QString::fromStdString(api::socket_path()));
        ASSERT_TRUE(socket.waitForConnected(5000));
        const std::string line = api::pipe_request(tool, args, 0);
        socket.write(line.data(), static_cast<qint64>(line.size()));
        socket.flush();
    };
    QLocalSocket lister, reader;
    send(lister, "kelvara_model", list_args("loadtest"));
    turn_loop_until([&] { return server.making_reply(); });
    ASSERT_TRUE(server.making_reply());

    bool posted = false;
    QTimer::singleShot(0, &win, [&] { posted = true; });
    win.document().project_for_change().load_test.points.edit(0).x = 99.0;
    send(reader, "kelvara_model", list_args("loadtest"));
    turn_loop_until([&] { return posted && server.waiting_calls() == 1; });
    EXPECT_TRUE(posted) << "the window's thread turned its event loop";
    EXPECT_EQ(server.waiting_calls(), 1u) << "the call after the list waits for it";
    EXPECT_EQ(reader.bytesAvailable(), 0);

    gate.open();
    EXPECT_EQ(whole_reply_of(lister), line_of(expected));
    const core::Value after = core::from_json(whole_reply_of(reader));
    ASSERT_EQ(after.get("items")->as_list().size(), 30u);
    EXPECT_EQ(after.get("items")->as_list()[0].get("x")->to_double(), 99.0);
    EXPECT_FALSE(server.making_reply());
    EXPECT_EQ(server.waiting_calls(), 0u);
}

}  // namespace
}  // namespace kelvara::ui::live
