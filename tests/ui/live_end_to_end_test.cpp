// An offscreen window on an example project driven by a real MCP server
// child through the window pipe, as an assistant drives it.
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "api/history/command_history.h"
#include "api/pipe/window_pipe.h"
#include "api/session/session.h"
#include "core/base/json.h"
#include "core/runs/load_case_result.h"
#include "ui/common/dialogs.h"
#include "ui/live/live_server.h"
#include "ui/main_window/main_window.h"
#include "ui_test_support.h"

namespace kelvara::ui::live {
namespace {

using test::ScopedEnv;

using main_window::MainWindow;

// Nobody sits at the screen: a box that reaches the user is a fault here.
class NoUserHost : public common::DialogHost {
public:
    // A dialog is only counted here and reports no failure of its own; a test notices it through
    // its closing check that shown is 0. The 0 returned is QDialog::Rejected, so the caller goes
    // on as if the dialog had been dismissed.
    int exec_dialog(QDialog&) override {
        ++shown;
        return 0;
    }
    // Fails the test at once with the box's title and text, then answers No so that the code that
    // asked can go on instead of blocking.
    QMessageBox::StandardButton show_message(const common::MessageRequest& request) override {
        ++shown;
        ADD_FAILURE() << "a box reached the user: " << request.title.toStdString() << ": "
                      << request.text.toStdString();
        return QMessageBox::No;
    }
    int shown = 0;
};

// The test plays the client on the child's standard input and output, while the window lives in
// the test's own process and thread. Nothing else turns the window's event loop, so a helper that
// waits for an answer has to turn it meanwhile, or the call could not be served.
class LiveEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // XDG_RUNTIME_DIR names this folder already, but only as a path, so it is made here before
        // the window. Mode 0700 follows the XDG rule that a runtime folder is open to its owner
        // alone.
        ASSERT_TRUE(QDir(dir.path()).mkdir("run"));
        ::chmod(dir.filePath("run").toUtf8().constData(), 0700);
        // The tests work on a copy, so edits and saves leave the example in the source tree as it
        // was.
        project = dir.filePath("pile.kelv");
        ASSERT_TRUE(QFile::copy(QStringLiteral(KELVARA_RESOURCES "/../examples/soft_clay_pile.kelv"), project));
        // Made last, once the environment variables and the dialog host set by the members are in
        // place. The tests expect its LiveServer to be listening as soon as their bodies start.
        win = std::make_unique<MainWindow>();
    }
    void TearDown() override {
        // Closing the write channel gives the child end of file on its standard input, its cue to
        // finish; kill is for a child still running after 10 seconds.
        if (server.state() != QProcess::NotRunning) {
            server.closeWriteChannel();
            if (!server.waitForFinished(10000)) server.kill();
        }
        win.reset();
    }

    // Starts `kelvara-cli mcp` in the folder (the test's own by default),
    // with KELVARA_MCP_ROOT as given (the window's by default), and
    // initialises the session.
    void start_server(const QString& folder = {}, const QString& mcp_root = {}) {
        const QString program = QStringLiteral(KELVARA_BINARY_DIR "/bin/kelvara-cli");
        ASSERT_TRUE(QFileInfo::exists(program)) << program.toStdString();
        server.setWorkingDirectory(folder.isEmpty() ? dir.path() : folder);
        // With no root given, the child inherits this process's environment, KELVARA_MCP_ROOT
        // included. Otherwise it gets a copy with that one variable replaced, so the runtime
        // folder and the pipe name still lead it to this window.
        if (!mcp_root.isEmpty()) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("KELVARA_MCP_ROOT"), mcp_root);
            server.setProcessEnvironment(env);
        }
        server.start(program, {QStringLiteral("mcp")});
        ASSERT_TRUE(server.waitForStarted(10000));
        // MCP wants initialize answered before the client says it is initialised, hence a request
        // that waits first and a notification after it. The notification carries no id, so no
        // answer is awaited.
        const core::Value init = request("initialize", core::Map{{"protocolVersion", "2024-11-05"},
                                                                 {"capabilities", core::Map{}},
                                                                 {"clientInfo", core::Map{{"name", "test"}, {"version", "1"}}}});
        // A failed ASSERT leaves only this function, not the test that called it; that is why
        // callers wrap start_server in ASSERT_NO_FATAL_FAILURE.
        ASSERT_NE(init.get("result"), nullptr) << core::to_json(init);
        send(core::Map{{"jsonrpc", "2.0"}, {"method", "notifications/initialized"}});
    }

    // The newline ends the message on the stdio transport, so the JSON itself must stay on one
    // line. QProcess buffers the write; it goes out while request turns the event loop or waits on
    // the process.
    void send(const core::Map& message) {
        const std::string line = core::to_json(core::Value(message)) + "\n";
        server.write(line.data(), static_cast<qint64>(line.size()));
    }

    // Sends one request and serves the window's events until its answer
    // arrives.
    core::Value request(const std::string& method, const core::Map& params) {
        // Ids rise by one through the life of the fixture: initialize goes out as 1, the first
        // tool call as 2. An answer to an earlier request therefore cannot pass for the present
        // one.
        const int id = ++last_id;
        send(core::Map{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}});
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 60000) {
            // Takes the complete lines already received before waiting again; half a line stays in
            // the process's buffer until its end arrives.
            while (server.canReadLine()) {
                const core::Value message = core::from_json(server.readLine().toStdString());
                // Notifications, which have no id, and answers with another id are read and
                // dropped.
                if (const core::Value* got = message.get("id"); got != nullptr && *got == core::Value(id)) return message;
            }
            // The child may be waiting for the window, which can answer only from this thread's
            // event loop. A long blocking wait on the child here would leave each waiting for the
            // other until the time ran out, so both waits are kept to milliseconds.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            server.waitForReadyRead(10);
        }
        ADD_FAILURE() << "no answer to " << method << "; server said: " << server.readAllStandardError().toStdString();
        return {};
    }

    // One tool call; the tool's reply map.
    core::Value tool(const std::string& name, const core::Map& arguments = {}) {
        // The reply is wrapped twice: the JSON-RPC result holds a content list whose first item's
        // text is itself JSON. From {"result": {"content": [{"text": "{\"ok\": true}"}]}} the
        // caller gets the map {"ok": true}. A tool's own refusal comes back this way too, with ok
        // false; only an answer without a result is reported as a failure here.
        const core::Value answer = request("tools/call", core::Map{{"name", name}, {"arguments", arguments}});
        const core::Value* result = answer.get("result");
        if (result == nullptr) {
            ADD_FAILURE() << core::to_json(answer);
            return {};
        }
        return core::from_json(result->get("content")->as_list().at(0).get("text")->as_text());
    }

    // One tool call written straight to the window's socket, as any client
    // of the pipe may; the window's reply.
    core::Value straight_to_the_socket(const std::string& name, const core::Map& arguments) {
        QLocalSocket socket;
        socket.connectToServer(QString::fromStdString(api::socket_path()));
        if (!socket.waitForConnected(5000)) {
            ADD_FAILURE() << "the window's socket did not answer";
            return {};
        }
        // Names this process as the caller, since no MCP server stands between the test and the
        // window on this road.
        const std::string line = api::pipe_request(name, arguments, static_cast<long>(::getpid()));
        socket.write(line.data(), static_cast<qint64>(line.size()));
        QByteArray got;
        QElapsedTimer clock;
        clock.start();
        // The reply is one line and may come in several parts, so reading goes on until the bytes
        // gathered end in a newline or 60 seconds have passed. Both ends of the socket are in this
        // thread, so the loop must also run the window's events.
        while (!got.endsWith('\n') && clock.elapsed() < 60000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            socket.waitForReadyRead(5);
            got += socket.readAll();
        }
        return core::from_json(got.toStdString());
    }

    // Members are built in the order written and destroyed in reverse. The folder comes first
    // because the variables below take their paths from it, and it must outlast them.
    QTemporaryDir dir;
    ScopedEnv runtime{"XDG_RUNTIME_DIR", dir.filePath("run").toUtf8()};
    // The process id keeps test processes running side by side on different pipes: process 4242
    // uses kelvara-end-to-end-4242.
    ScopedEnv pipe{"KELVARA_MCP_PIPE", QByteArray("kelvara-end-to-end-") + QByteArray::number(::getpid())};
    ScopedEnv root{"KELVARA_MCP_ROOT", dir.path().toUtf8()};
    // Puts the command history in the test's own folder, so each test starts with an empty one and
    // the user's is left alone.
    ScopedEnv history{"KELVARA_SETTINGS_DIR", dir.path().toUtf8()};
    ScopedEnv data{"XDG_DATA_HOME", dir.path().toUtf8()};
    NoUserHost no_user;
    // Holds a reference to no_user, so it must be declared after it and go before it.
    common::ScopedDialogHost scoped{no_user};
    QString project;
    std::unique_ptr<MainWindow> win;
    QProcess server;
    int last_id = 0;
};

// Checks for a map and for the key before reading it, so the empty value a failed helper returns
// counts as not ok instead of being dereferenced.
bool ok(const core::Value& reply) { return reply.is_map() && reply.get("ok") != nullptr && reply.get("ok")->as_bool(); }

TEST_F(LiveEndToEnd, AnAssistantOpensEditsRunsReadsAndUndoesInTheWindow) {
    auto* live = win->findChild<LiveServer*>();
    ASSERT_NE(live, nullptr);
    ASSERT_TRUE(live->listening());
    ASSERT_NO_FATAL_FAILURE(start_server());

    const core::Value opened = tool("kelvara_project", {{"action", "open"}, {"path", project.toStdString()}});
    ASSERT_TRUE(ok(opened)) << core::to_json(opened);
    EXPECT_EQ(opened.get("note"), nullptr) << "the window answered, not the server alone";
    EXPECT_EQ(win->document().file(), QFileInfo(project).absoluteFilePath());
    // Kept as the value undo must bring back. The edit adds 7 to it rather than setting a fixed
    // number, so it is a real change whatever the example holds: 20 would become 27, then 20
    // again.
    const auto increments = win->document().project().options.n_increments;

    const core::Value set =
        tool("kelvara_model", {{"action", "set"}, {"values", core::Map{{"options.n_increments", increments + 7}}}});
    ASSERT_TRUE(ok(set)) << core::to_json(set);
    EXPECT_EQ(win->document().project().options.n_increments, increments + 7);
    // Opening the project leaves no undo step, so the one edit makes the count exactly 1.
    EXPECT_EQ(win->document().undo_stack().size(), 1u);
    EXPECT_TRUE(win->document().modified());

    const core::Value ran = tool("kelvara_run");
    ASSERT_TRUE(ok(ran)) << core::to_json(ran);
    ASSERT_NE(win->document().load_cases(), nullptr);
    const core::Value summary = tool("kelvara_results", {{"what", "summary"}});
    ASSERT_TRUE(ok(summary)) << core::to_json(summary);
    ASSERT_NE(summary.get("summary"), nullptr);
    EXPECT_EQ(summary.get("summary")->as_list().size(), win->document().load_cases()->size());

    const core::Value undone = tool("kelvara_command", {{"command", "undo"}});
    ASSERT_TRUE(ok(undone)) << core::to_json(undone);
    EXPECT_EQ(win->document().project().options.n_increments, increments);
    EXPECT_TRUE(win->document().undo_stack().empty());
    EXPECT_EQ(win->document().load_cases(), nullptr) << "undo drops the results of the undone project";
    EXPECT_EQ(win->document().history().command_number(), 5);

    // The window's process recorded each call as its equivalent command.
    QFile file(dir.filePath("command_history.jsonl"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::string history = file.readAll().toStdString();
    // The window runs in the test's process, so this is the window's id; entries written by the
    // child would carry the child's.
    const std::string pid = "\"pid\": " + std::to_string(::getpid());
    // Looks for the text anywhere in the file, so it shows neither order nor number.
    // ACallReachingTheWindowIsOneHistoryEntry does the counting.
    for (const char* command : {"open", "set options.n_increments", "run", "undo"})
        EXPECT_NE(history.find(command), std::string::npos) << command << "\n" << history;
    EXPECT_NE(history.find(pid), std::string::npos) << history;
    EXPECT_EQ(no_user.shown, 0);
}

// An assistant attached to the window keeps the folders its own server was
// given, whatever folder the window runs in or was given itself.
TEST_F(LiveEndToEnd, AnAttachedAssistantKeepsTheFoldersOfItsServer) {
    const QString server_root = dir.filePath("server");
    const QString window_folder = dir.filePath("window");
    ASSERT_TRUE(QDir(dir.path()).mkdir("server") && QDir(dir.path()).mkdir("window"));
    const QString window_before = QDir::currentPath();
    // The working folder belongs to the whole process, so this moves the window as well as the
    // test.
    ASSERT_TRUE(QDir::setCurrent(window_folder));
    // Both the window's working folder and its root now point away from the server's. Were either
    // used for an assistant's call, the refusals expected below would turn into successes.
    const ScopedEnv window_root("KELVARA_MCP_ROOT", window_folder.toUtf8());
    ASSERT_TRUE(win->findChild<LiveServer*>()->listening());
    ASSERT_NO_FATAL_FAILURE(start_server(server_root, server_root));

    const std::string inside = (server_root + "/inside.kelv").toStdString();
    ASSERT_TRUE(QFile::copy(project, QString::fromStdString(inside)));
    const core::Value opened = tool("kelvara_project", {{"action", "open"}, {"path", inside}});
    EXPECT_TRUE(ok(opened)) << core::to_json(opened);
    EXPECT_EQ(win->document().file(), QString::fromStdString(inside));

    // The refusal names the folder with its links resolved, so the expected text is built from the
    // canonical path; the temporary folder may itself be reached through a link.
    const std::string refusal_end = " is outside the folders this MCP server may use (" +
                                    QFileInfo(server_root).canonicalFilePath().toStdString() +
                                    "); give a path inside one of them.";
    // The path stands apart from the arguments because a text command buries it in its command
    // string. The last field decides three checks: the reply's ok, whether the file exists, and
    // whether the refusal's words are looked for.
    const struct {
        const char* what;
        std::string tool;
        core::Map args;
        std::string path;
        bool allowed;
    } calls[] = {
        {"an export into the server's folder", "kelvara_export",
         {{"path", (server_root + "/r.json").toStdString()}}, (server_root + "/r.json").toStdString(), true},
        {"a save into the window's working folder", "kelvara_project",
         {{"action", "save"}, {"path", (window_folder + "/w.kelv").toStdString()}},
         (window_folder + "/w.kelv").toStdString(), false},
        {"an export into the folder above both", "kelvara_export",
         {{"path", dir.filePath("above.json").toStdString()}}, dir.filePath("above.json").toStdString(), false},
        {"a text command's export into the window's folder", "kelvara_command",
         {{"command", "export \"" + (window_folder + "/c.json").toStdString() + "\""}},
         (window_folder + "/c.json").toStdString(), false},
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(c.what);
        const core::Value reply = tool(c.tool, c.args);
        EXPECT_EQ(ok(reply), c.allowed) << core::to_json(reply);
        EXPECT_EQ(QFileInfo::exists(QString::fromStdString(c.path)), c.allowed);
        if (!c.allowed) {
            // A text command fails with its text, a tool with its error.
            const core::Value* said = reply.get(c.tool == "kelvara_command" ? "text" : "error");
            const std::string error = said != nullptr ? said->as_text() : "";
            EXPECT_NE(error.find(refusal_end), std::string::npos) << core::to_json(reply);
        }
    }
    // A text command's relative file word is read in the server's folder,
    // not the window's, and the reply names the file written.
    const core::Value relative = tool("kelvara_command", {{"command", "export rel.json"}});
    EXPECT_TRUE(ok(relative)) << core::to_json(relative);
    const std::string written = QFileInfo(server_root).canonicalFilePath().toStdString() + "/rel.json";
    const core::Value* data = relative.is_map() ? relative.get("data") : nullptr;
    const core::Value* file = data != nullptr && data->is_map() ? data->get("file") : nullptr;
    // Compared as JSON text: a JSON string starts with a quotation mark, so the words used for a
    // missing file can never match by chance.
    EXPECT_EQ(file != nullptr ? core::to_json(*file) : "no file named", core::to_json(core::Value(written)));
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(written)));
    EXPECT_FALSE(QFileInfo::exists(window_folder + "/rel.json"));
    // Later tests in this process would otherwise start in a folder that is removed with this
    // fixture.
    QDir::setCurrent(window_before);
    EXPECT_EQ(no_user.shown, 0);
}

// An assistant's exports and saves, served by the window, to a name in a
// folder others may write in without the sticky bit: a link there to a
// file of hers is refused, not written through, and never told written.
TEST_F(LiveEndToEnd, AnAssistantsWritesRefuseALinkInAFolderOthersMayWrite) {
    ASSERT_TRUE(win->findChild<LiveServer*>()->listening());
    ASSERT_NO_FATAL_FAILURE(start_server());
    const core::Value opened = tool("kelvara_project", {{"action", "open"}, {"path", project.toStdString()}});
    ASSERT_TRUE(ok(opened)) << core::to_json(opened);
    ASSERT_TRUE(ok(tool("kelvara_run")));
    const QString shared = dir.filePath("shared");
    ASSERT_TRUE(QDir(dir.path()).mkdir("shared"));
    // Set by chmod because the umask trims the mode mkdir gives. 0777 lacks the sticky bit that
    // 01777 has, and the test means nothing without that, so the result is asserted.
    ASSERT_EQ(::chmod(shared.toUtf8().constData(), 0777), 0);
    const QString mine = dir.filePath("mine");
    {
        // The block closes the file, so its four bytes are on record before any call is made.
        QFile f(mine);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("mine");
    }
    const auto at = [&shared](const char* name) { return (shared + "/" + name).toStdString(); };
    const struct {
        const char* what;
        std::string tool;
        core::Map args;
        std::string path;
    } calls[] = {
        {"a report", "kelvara_export", {{"path", at("l.xlsx")}}, at("l.xlsx")},
        {"a project export", "kelvara_export", {{"path", at("l.kelv")}}, at("l.kelv")},
        {"a table", "kelvara_export", {{"path", at("l.csv")}}, at("l.csv")},
        {"a save", "kelvara_project", {{"action", "save"}, {"path", at("s.kelv")}}, at("s.kelv")},
        {"a text command's export", "kelvara_command", {{"command", "export \"" + at("c.json") + "\""}},
         at("c.json")},
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(c.what);
        // Makes c.path a link to mine. Each row has a name of its own, as QFile::link fails on a
        // name already taken and the links stay in place.
        ASSERT_TRUE(QFile::link(mine, QString::fromStdString(c.path)));
        const core::Value reply = tool(c.tool, c.args);
        EXPECT_FALSE(ok(reply)) << core::to_json(reply);
        // Searches the whole reply, since a text command puts the refusal in its text and a tool
        // in its error.
        EXPECT_NE(core::to_json(reply).find("such a link is not followed"), std::string::npos) << core::to_json(reply);
        QFile f(mine);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("mine"));
        // Unchanged content is not enough: a write to a temporary file renamed over the link would
        // leave mine intact yet replace the link.
        EXPECT_TRUE(QFileInfo(QString::fromStdString(c.path)).isSymLink());
    }
    EXPECT_EQ(no_user.shown, 0);
}

// Whichever road a call takes to the window, the history holds it once, so
// that a replay of the history repeats each edit once.
TEST_F(LiveEndToEnd, ACallReachingTheWindowIsOneHistoryEntry) {
    ASSERT_TRUE(win->findChild<LiveServer*>()->listening());
    ASSERT_NO_FATAL_FAILURE(start_server());
    const core::Map add{{"command", "add thrusts"}};
    const struct {
        const char* road;
        std::function<core::Value()> call;
    } roads[] = {
        {"straight to the socket", [&] { return straight_to_the_socket("kelvara_command", add); }},
        {"through the MCP server", [&] { return tool("kelvara_command", add); }},
    };
    const std::size_t before = win->document().project().nonlinear_ei.axial_thrusts.size();
    std::size_t calls = 0;
    for (const auto& r : roads) {
        SCOPED_TRACE(r.road);
        const core::Value reply = r.call();
        ASSERT_TRUE(ok(reply)) << core::to_json(reply);
        ++calls;
        EXPECT_EQ(win->document().project().nonlinear_ei.axial_thrusts.size(), before + calls);
        const core::List records = api::command_history::read().records;
        std::size_t recorded = 0;
        for (const core::Value& record : records)
            if (record.get("cmd")->as_text() == "add thrusts" && record.get("src")->as_text() == "mcp") ++recorded;
        // No starting count is needed, as the history folder is new. The first road must give 1
        // and the second 2; an entry from both the server and the window would make it 3.
        EXPECT_EQ(recorded, calls) << "entries:\n" << core::to_json(core::Value(records));
    }

    // A session apart from the window, on a new project, so the thrusts it ends with come from the
    // replay alone. The range covers the history from its first entry to its last: 2 entries give
    // "replay 1-2".
    api::Session replaying;
    ASSERT_TRUE(replaying.command("new SI").ok);
    const std::size_t entries = api::command_history::read().records.size();
    const api::Reply replay = replaying.command("replay 1-" + std::to_string(entries));
    ASSERT_TRUE(replay.ok) << replay.text;
    EXPECT_EQ(replaying.list("thrusts").size(), calls) << replay.text;
}

}  // namespace
}  // namespace kelvara::ui::live
