#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "api/mcp/mcp_tools.h"
#include "api/pipe/window_pipe.h"
#include "api/text/request_limits.h"
#include "core/base/errors.h"
#include "core/base/json.h"
#include "support/time_bounds.h"
#include "ui/live/live_server.h"
#include "live_later_support.h"
#include "ui_test_support.h"

namespace kelvara::ui::live {
namespace {

using test::ScopedEnv;

struct Call {
    std::string tool;
    core::Map args;
    std::int64_t pid = -1;
};

core::Value ok_reply() { return core::Value(core::Map{{"ok", true}}); }

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Waits, serving events, until the socket has a whole reply line.
std::string reply_of(QLocalSocket& socket) {
    QByteArray got;
    QElapsedTimer clock;
    clock.start();
    while (!got.endsWith('\n') && clock.elapsed() < kelvara::testing::HANG_BOUND.count()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        socket.waitForReadyRead(5);
        got += socket.readAll();
    }
    return got.toStdString();
}

bool connect_to(QLocalSocket& socket) {
    socket.connectToServer(QString::fromStdString(api::socket_path()));
    return socket.waitForConnected(5000);
}

// A private runtime folder and a pipe name of the test's own, so that the
// server listens under the offscreen platform.
class LiveServerTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ScopedEnv runtime{"XDG_RUNTIME_DIR", dir.path().toUtf8().constData()};
    // The pipe's later places lie under the temporary folder, where a window
    // the user has open elsewhere would answer for the test's own.
    ScopedEnv temporary{"TMPDIR", dir.path().toUtf8().constData()};
    ScopedEnv pipe{"KELVARA_MCP_PIPE", "kelvara-test-pipe"};
    std::vector<Call> calls;
    LiveServer::Handler recording = [this](const std::string& tool, const core::Map& args, std::int64_t pid) {
        calls.push_back({tool, args, pid});
        return ok_reply();
    };
};

TEST_F(LiveServerTest, RequestLinesAreReadIntoTheHandlersArguments) {
    struct Case {
        const char* line;
        const char* tool;
        core::Map args;
        std::int64_t pid;
    };
    const std::vector<Case> cases = {
        {R"({"tool": "kelvara_status", "args": {}, "pid": 42})", "kelvara_status", {}, 42},
        {R"({"tool": "kelvara_run"})", "kelvara_run", {}, 0},
        {R"({"tool": "kelvara_model", "args": {"action": "get"}, "pid": 7.9})", "kelvara_model",
         core::Map{{"action", "get"}}, 7},
        {R"({"tool": 5, "args": null, "pid": "12"})", "5", {}, 12},
        {R"({"args": false, "pid": 0})", "", {}, 0},
    };
    LiveServer server(nullptr, recording);
    for (const Case& c : cases) {
        calls.clear();
        EXPECT_EQ(server.answer(std::string(c.line) + "\n"), "{\"ok\": true}\n") << c.line;
        ASSERT_EQ(calls.size(), 1u) << c.line;
        EXPECT_EQ(calls[0].tool, c.tool) << c.line;
        EXPECT_EQ(calls[0].args, c.args) << c.line;
        EXPECT_EQ(calls[0].pid, c.pid) << c.line;
    }
}

// The folders the caller's server may use and what it holds as each reach
// the handler as the request names them; a request without them gives none.
TEST_F(LiveServerTest, TheRequestsRootsAndTheirHoldsReachTheHandler) {
    struct Case {
        const char* line;
        std::vector<std::string> roots;
        std::vector<std::string> ids;
    };
    const std::vector<Case> cases = {
        {R"({"tool": "t", "roots": ["/a", "/b"], "root_ids": ["2049:131", ""]})", {"/a", "/b"}, {"2049:131", ""}},
        {R"({"tool": "t", "roots": ["/a"]})", {"/a"}, {}},
        {R"({"tool": "t", "roots": ["/a"], "root_ids": null})", {"/a"}, {}},
        {R"({"tool": "t"})", {}, {}},
    };
    std::vector<std::string> roots, ids;
    LiveServer server(nullptr, [&](const std::string&, const core::Map&, std::int64_t, const std::vector<std::string>& r,
                                   const std::vector<std::string>& i) -> LiveServer::Reply {
        roots = r;
        ids = i;
        return ok_reply();
    });
    for (const Case& c : cases) {
        EXPECT_EQ(server.answer(std::string(c.line) + "\n"), "{\"ok\": true}\n") << c.line;
        EXPECT_EQ(roots, c.roots) << c.line;
        EXPECT_EQ(ids, c.ids) << c.line;
    }
    EXPECT_NE(server.answer("{\"tool\": \"t\", \"root_ids\": [1]}\n").find("TypeError: the request's root_ids must be "
                                                                          "a list of texts"),
              std::string::npos);
}

TEST_F(LiveServerTest, BadRequestsAndHandlerFailuresBecomeFailedRepliesNamingTheErrorKind) {
    struct Case {
        std::string line;
        std::string error_start;
    };
    const std::vector<Case> cases = {
        {"not json\n", "JSONDecodeError: "},
        {"{\"tool\": \"a\"}\n{\"tool\": \"b\"}\n", "JSONDecodeError: "},
        {"[1, 2]\n", "TypeError: "},
        {"{\"tool\": \"a\", \"args\": [1]}\n", "TypeError: "},
        {"{\"tool\": \"a\", \"pid\": \"abc\"}\n", "ValueError: "},
        {"{\"tool\": \"a\", \"pid\": \" 4x \"}\n", "ValueError: The request's pid is not a whole number: ' 4x '."},
        {"{\"tool\": \"a\", \"pid\": [4]}\n", "TypeError: The request's pid must be a whole number."},
        {"{\"tool\": \"a\", \"pid\": Infinity}\n", "OverflowError: The request's pid is not a finite number."},
        {"{\"tool\": \"\xff\"}\n", "UnicodeDecodeError: "},
        {"{\"tool\": \"throws\"}\n", "ValueError: the tool broke"},
        // A key given twice is refused, as the MCP server refuses it: the
        // later one would otherwise run another tool than the first names.
        {"{\"tool\": \"a\", \"tool\": \"throws\"}\n", "ValueError: Duplicate key 'tool'"},
        {"{\"tool\": \"a\", \"args\": {\"v\": 1, \"v\": 2}}\n", "ValueError: Duplicate key 'v'"},
    };
    LiveServer server(nullptr, [](const std::string& tool, const core::Map&, std::int64_t) -> core::Value {
        if (tool == "throws") throw core::ValueError("the tool broke");
        return ok_reply();
    });
    for (const Case& c : cases) {
        const core::Value reply = core::from_json(server.answer(c.line));
        EXPECT_EQ(*reply.get("ok"), core::Value(false)) << c.line;
        EXPECT_EQ(reply.get("error")->as_text().rfind(c.error_start, 0), 0u) << reply.get("error")->as_text();
        EXPECT_FALSE(server.busy());
    }
    EXPECT_EQ(server.answer("{\"tool\": \"fine\"}\n"), "{\"ok\": true}\n");
}

TEST_F(LiveServerTest, RepliesKeepLettersOutsideAsciiAsUtf8) {
    LiveServer server(nullptr, [](const std::string&, const core::Map&, std::int64_t) {
        return core::Value(core::Map{{"ok", true}, {"text", "Tiefe 3 m \u2014 \u00fcber"}});
    });
    EXPECT_EQ(server.answer("{}\n"), "{\"ok\": true, \"text\": \"Tiefe 3 m \u2014 \u00fcber\"}\n");
}

TEST_F(LiveServerTest, ARequestInPiecesRunsOnceWhenItsLineIsWhole) {
    LiveServer server(nullptr, recording);
    ASSERT_TRUE(server.listening());
    EXPECT_EQ(read_file(api::marker_path()), std::to_string(::getpid()));
    QLocalSocket client;
    ASSERT_TRUE(connect_to(client));
    for (const char* piece : {"{\"tool\": \"kelv", "ara_status\", \"args\": {}, ", "\"pid\": 42}\n"}) {
        EXPECT_TRUE(calls.empty());
        client.write(piece);
        client.flush();
        // Turns on purpose: the server reads the piece and runs no call.
        for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_EQ(reply_of(client), "{\"ok\": true}\n");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].tool, "kelvara_status");
    EXPECT_EQ(calls[0].pid, 42);
}

// A request line longer than the limit is answered with a refusal while the
// client still writes, its bytes are dropped and nothing runs; a line of
// exactly the limit runs, and the window serves the next client after a
// refusal.
TEST_F(LiveServerTest, ARequestPastTheLimitIsRefusedAndTheWindowServesOn) {
    const std::string opening = R"({"tool": "big", "args": {"pad": ")";
    const std::string closing = R"("}})";
    const auto line_of = [&](std::size_t bytes) {
        return opening + std::string(bytes - opening.size() - closing.size(), 'x') + closing;
    };
    struct Case {
        const char* what;
        std::string request;
        bool runs;
    };
    const std::vector<Case> cases = {
        {"a line of the limit", line_of(api::MAX_REQUEST_BYTES) + "\n", true},
        {"a line one byte longer", line_of(api::MAX_REQUEST_BYTES + 1) + "\n", false},
        {"40 MB without a line feed", std::string(std::size_t{40} << 20, 'x'), false},
    };
    LiveServer server(nullptr, recording);
    ASSERT_TRUE(server.listening());
    for (const Case& c : cases) {
        calls.clear();
        QLocalSocket client;
        ASSERT_TRUE(connect_to(client)) << c.what;
        for (std::size_t at = 0; at < c.request.size(); at += std::size_t{1} << 20)
            client.write(c.request.data() + at, static_cast<qint64>(std::min(std::size_t{1} << 20, c.request.size() - at)));
        const std::string reply = reply_of(client);
        if (c.runs) {
            EXPECT_EQ(reply, "{\"ok\": true}\n") << c.what;
            ASSERT_EQ(calls.size(), 1u) << c.what;
            EXPECT_EQ(calls[0].tool, "big");
        } else {
            EXPECT_EQ(reply,
                      "{\"ok\": false, \"error\": \"The request is larger than 32 MB, the most the window reads; it "
                      "was not run.\"}\n")
                << c.what;
            EXPECT_TRUE(calls.empty()) << c.what;
        }
        EXPECT_FALSE(server.busy());
    }
    QLocalSocket next;
    ASSERT_TRUE(connect_to(next));
    next.write("{\"tool\": \"kelvara_status\"}\n");
    EXPECT_EQ(reply_of(next), "{\"ok\": true}\n");
}

// While the handler waits in a nested event loop, another whole request is
// answered busy at once and the first reply still arrives.
TEST_F(LiveServerTest, ASecondRequestDuringACallIsAnsweredBusy) {
    std::string second_reply;
    LiveServer server(nullptr, [&](const std::string&, const core::Map&, std::int64_t) {
        QLocalSocket other;
        EXPECT_TRUE(connect_to(other));
        other.write("{\"tool\": \"kelvara_status\"}\n");
        other.flush();
        second_reply = reply_of(other);
        return ok_reply();
    });
    QLocalSocket first;
    ASSERT_TRUE(connect_to(first));
    first.write("{\"tool\": \"kelvara_run\"}\n");
    first.flush();
    EXPECT_EQ(reply_of(first), "{\"ok\": true}\n");
    EXPECT_EQ(second_reply,
              "{\"ok\": false, \"error\": \"The window is busy with another request; try again shortly.\"}\n");
    EXPECT_FALSE(server.busy());
}

// Runs an event loop, as the window's own loop runs, until done() holds
// (the hang bound at most).
void serve_until(const std::function<bool()>& done) {
    QEventLoop loop;
    QTimer tick;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() > kelvara::testing::HANG_BOUND.count()) loop.quit();
    });
    tick.start(10);
    loop.exec();
}

// Serves events in a loop of its own, as a question box or a run's progress
// does, until the server has seen every client go and has had turns to
// delete what it deletes.
void turn_until_clients_gone(const LiveServer& server) {
    QEventLoop loop;
    QTimer tick;
    int settled = 0;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        bool gone = true;
        for (const QLocalSocket* s : server.findChildren<QLocalSocket*>())
            gone = gone && s->state() == QLocalSocket::UnconnectedState;
        // What was deleted later inside this loop goes inside it, as in a
        // dialog's loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (gone && ++settled > 5) loop.quit();
    });
    tick.start(10);
    loop.exec();
}

// The client goes away while its call waits in a loop of its own: the
// window lives on, the socket goes once the call is over, and the next
// client is served.
TEST_F(LiveServerTest, AClientThatLeavesDuringACallThatTurnsTheEventLoopLeavesTheWindowServing) {
    QLocalSocket first;
    std::unique_ptr<LiveServer> server;
    qsizetype sockets_in_call = -1;
    server = std::make_unique<LiveServer>(nullptr, [&](const std::string& tool, const core::Map&, std::int64_t) {
        if (tool == "ask") {
            first.abort();
            turn_until_clients_gone(*server);
            sockets_in_call = server->findChildren<QLocalSocket*>().size();
        }
        return ok_reply();
    });
    ASSERT_TRUE(server->listening());
    ASSERT_TRUE(connect_to(first));
    first.write("{\"tool\": \"ask\"}\n");
    first.flush();
    serve_until([&] {
        return first.state() == QLocalSocket::UnconnectedState && server->findChildren<QLocalSocket*>().isEmpty();
    });
    EXPECT_EQ(sockets_in_call, 1) << "the socket lives until its call has answered";
    EXPECT_FALSE(server->busy());
    EXPECT_TRUE(server->findChildren<QLocalSocket*>().isEmpty()) << "the socket goes once its call has answered";

    QLocalSocket next;
    ASSERT_TRUE(connect_to(next));
    next.write("{\"tool\": \"kelvara_status\"}\n");
    next.flush();
    EXPECT_EQ(reply_of(next), "{\"ok\": true}\n");
}

// While a reply is made off the window's thread (held at a gate), the
// window's loop turns and a call that comes meanwhile waits; once the
// gate opens the reply goes to its client, or is dropped when the client
// left, and the call that waited runs after it.
TEST_F(LiveServerTest, ACallThatComesWhileAReplyIsMadeWaitsForIt) {
    for (const bool client_leaves : {false, true}) {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
        std::vector<std::string> ran;
        LiveServer server(nullptr, [&](const std::string& tool, const core::Map&, std::int64_t) -> LiveServer::Reply {
            ran.push_back(tool);
            if (tool != "list") return ok_reply();
            return api::mcp::LaterReply{core::Value(), [&] {
                                            std::unique_lock<std::mutex> lock(mutex);
                                            opened.wait(lock, [&] { return open; });
                                            return core::Value(core::Map{{"ok", true}, {"items", core::List{1, 2}}});
                                        }};
        });
        ASSERT_TRUE(server.listening());
        QLocalSocket first;
        ASSERT_TRUE(connect_to(first));
        first.write("{\"tool\": \"list\"}\n");
        first.flush();
        serve_until([&] { return server.making_reply(); });
        ASSERT_TRUE(server.making_reply());
        QLocalSocket second;
        ASSERT_TRUE(connect_to(second));
        second.write("{\"tool\": \"status\"}\n");
        second.flush();
        bool posted = false;
        QTimer::singleShot(0, &server, [&] { posted = true; });
        serve_until([&] { return posted && server.waiting_calls() == 1; });
        EXPECT_TRUE(posted);
        EXPECT_EQ(server.waiting_calls(), 1u);
        EXPECT_EQ(ran, std::vector<std::string>{"list"});
        if (client_leaves) first.abort();
        {
            const std::lock_guard<std::mutex> lock(mutex);
            open = true;
        }
        opened.notify_all();
        if (!client_leaves) {
            EXPECT_EQ(reply_of(first), "{\"ok\": true, \"items\": [1, 2]}\n");
        }
        EXPECT_EQ(reply_of(second), "{\"ok\": true}\n") << client_leaves;
        EXPECT_EQ(ran, (std::vector<std::string>{"list", "status"}));
        EXPECT_FALSE(server.making_reply());
        EXPECT_EQ(server.answer("{\"tool\": \"list\"}\n"), "{\"ok\": true, \"items\": [1, 2]}\n")
            << "answered directly, a reply made later is made at once";
    }
}

// A client that shuts its sending side once its request is sent (as a
// script's "printf ... | nc -U" does) still reads a reply made on a thread
// of its own after the window has seen its end of input.
TEST_F(LiveServerTest, AClientThatHalfClosesAfterItsRequestGetsItsReply) {
    {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
        LiveServer server(nullptr, [&](const std::string&, const core::Map&, std::int64_t) -> LiveServer::Reply {
            const core::Value reply(core::Map{{"ok", true}, {"n", 7}});
            return api::mcp::LaterReply{core::Value(), [&, reply] {
                                            std::unique_lock<std::mutex> lock(mutex);
                                            opened.wait(lock, [&] { return open; });
                                            return reply;
                                        }};
        });
        ASSERT_TRUE(server.listening());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = api::socket_path();
        ASSERT_LT(path.size(), sizeof address.sun_path);
        std::memcpy(address.sun_path, path.c_str(), path.size());
        ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        const std::string request = "{\"tool\": \"list\"}\n";
        ASSERT_EQ(::write(fd, request.data(), request.size()), static_cast<ssize_t>(request.size()));
        ASSERT_EQ(::shutdown(fd, SHUT_WR), 0);
        // The window has read the request and its end of input before the
        // reply is made.
        serve_until([&] {
            const auto sockets = server.findChildren<QLocalSocket*>();
            return !sockets.isEmpty() && sockets.front()->state() != QLocalSocket::ConnectedState;
        });
        const auto sockets = server.findChildren<QLocalSocket*>();
        ASSERT_FALSE(sockets.isEmpty());
        EXPECT_NE(sockets.front()->state(), QLocalSocket::ConnectedState);
        {
            const std::lock_guard<std::mutex> lock(mutex);
            open = true;
        }
        opened.notify_all();
        std::string got;
        bool ended = false;
        serve_until([&] {
            char buffer[256];
            pollfd ready{fd, POLLIN, 0};
            while (!ended && ::poll(&ready, 1, 0) > 0) {
                const ssize_t n = ::read(fd, buffer, sizeof buffer);
                if (n <= 0) ended = true;
                else got.append(buffer, static_cast<std::size_t>(n));
            }
            return ended || got.ends_with("\n");
        });
        ::close(fd);
        EXPECT_EQ(got, "{\"ok\": true, \"n\": 7}\n");
        serve_until([&] { return !server.making_reply(); });
    }
}

// The window's thread never waits for the exit of the thread that made the
// last reply: the next call that makes one is served, and the window's
// loop turns, while that exit is held; the replies still come in order.
TEST_F(LiveServerTest, TheNextReplyIsMadeWithoutTheWindowWaitingForTheLastMakersExit) {
    later::Gate gate;
    int made = 0;
    LiveServer server(nullptr, [&](const std::string&, const core::Map&, std::int64_t) -> LiveServer::Reply {
        return api::mcp::LaterReply{core::Value(), [&] {
                                        thread_local later::HeldExit held;
                                        held.gate = &gate;
                                        return core::Value(core::Map{{"ok", true}, {"n", ++made}});
                                    }};
    });
    ASSERT_TRUE(server.listening());
    later::GateBound bound(gate);
    QLocalSocket first, second;
    ASSERT_TRUE(connect_to(first));
    first.write("{\"tool\": \"list\"}\n");
    first.flush();
    EXPECT_EQ(reply_of(first), "{\"ok\": true, \"n\": 1}\n");
    ASSERT_TRUE(connect_to(second));
    second.write("{\"tool\": \"list\"}\n");
    second.flush();
    bool posted = false;
    QTimer::singleShot(0, &server, [&] { posted = true; });
    serve_until([&] { return posted && server.making_reply(); });
    const bool hung = bound.release();
    EXPECT_FALSE(hung) << "the window's thread waited for the last maker's exit";
    EXPECT_TRUE(posted);
    EXPECT_TRUE(server.making_reply());
    EXPECT_EQ(reply_of(second), "{\"ok\": true, \"n\": 2}\n");
}

TEST_F(LiveServerTest, OnlyTheFirstWindowListensAndItsMarkerGoesWhenItCloses) {
    auto first = std::make_unique<LiveServer>(nullptr, recording);
    ASSERT_TRUE(first->listening());
    {
        LiveServer second(nullptr, recording);
        EXPECT_FALSE(second.listening());
        second.close();
        EXPECT_TRUE(exists(api::marker_path())) << "a window that never listened leaves the marker alone";
    }
    EXPECT_TRUE(exists(api::marker_path()));
    QLocalSocket client;
    ASSERT_TRUE(connect_to(client)) << "the first window still serves the pipe";
    client.write("{\"tool\": \"x\"}\n");
    EXPECT_EQ(reply_of(client), "{\"ok\": true}\n");
    first->close();
    EXPECT_FALSE(exists(api::marker_path()));
    first.reset();

    // The pipe is free again for the next window.
    LiveServer next(nullptr, recording);
    EXPECT_TRUE(next.listening());
}

// Another folder may be put at the runtime folder's name while the window
// serves: closing, the window removes its own marker, in the folder it
// made it in, and never a file of that name in the folder there now.
TEST_F(LiveServerTest, AClosingWindowRemovesItsOwnMarkerNotOneAtItsNameSince) {
    const QString runtime = dir.filePath(QStringLiteral("run"));
    ASSERT_TRUE(QDir().mkdir(runtime));
    ASSERT_TRUE(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ScopedEnv named("XDG_RUNTIME_DIR", runtime.toUtf8().constData());
    LiveServer server(nullptr, recording);
    ASSERT_TRUE(server.listening()) << server.notice();
    const std::string marker = api::marker_path();
    ASSERT_TRUE(exists(marker));
    ASSERT_EQ(marker.rfind(runtime.toStdString() + "/", 0), 0u) << marker;
    const QString moved = dir.filePath(QStringLiteral("moved"));
    ASSERT_TRUE(QDir().rename(runtime, moved));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(QString::fromStdString(marker)).path()));
    std::ofstream(marker) << "4242";
    server.close();
    EXPECT_TRUE(exists(marker)) << "the file at the name now is not the window's";
    EXPECT_FALSE(exists(moved.toStdString() + marker.substr(runtime.size())))
        << "the window's own marker stays behind";
}

// The pipe's socket, its marker and its lock are each 0600, whatever the
// umask: read and write are all a socket's bits mean.
TEST_F(LiveServerTest, TheSocketMarkerAndLockAre0600) {
    const mode_t old = ::umask(0);
    LiveServer server(nullptr, recording);
    ::umask(old);
    ASSERT_TRUE(server.listening());
    for (const std::string& path : {api::socket_path(), api::marker_path(), api::lock_path()}) {
        struct stat st {};
        ASSERT_EQ(::lstat(path.c_str(), &st), 0) << path;
        EXPECT_EQ(st.st_mode & 07777, 0600u) << path;
    }
}

// The runtime folder the environment names is judged by the window as by
// its clients: a link to a folder of the user's alone is served and found;
// a relative path, which QLocalServer takes for no path at all, gives way
// to the user's folder in the temporary folder.
TEST_F(LiveServerTest, TheWindowServesWhereItsClientsLook) {
    const QString own = dir.filePath(QStringLiteral("own"));
    ASSERT_TRUE(QDir().mkdir(own));
    ASSERT_TRUE(QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString link = dir.filePath(QStringLiteral("runtime-link"));
    ASSERT_TRUE(QFile::link(own, link));
    const QString was = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    ScopedEnv temporary("TMPDIR", dir.path().toUtf8().constData());
    const std::string in_tmp = dir.filePath(QStringLiteral("kelvara-%1").arg(::geteuid())).toStdString();
    const struct {
        const char* what;
        QString runtime;
        std::string folder;
    } cases[] = {
        {"a link to a folder of the user's alone", link, link.toStdString()},
        {"a relative path", QStringLiteral("relative-run"), in_tmp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedEnv named("XDG_RUNTIME_DIR", c.runtime.toUtf8().constData());
        LiveServer server(nullptr, recording);
        ASSERT_TRUE(server.listening()) << server.notice();
        EXPECT_EQ(api::socket_path(), api::socket_path_in(c.folder));
        QLocalSocket client;
        ASSERT_TRUE(connect_to(client));
        client.write("{\"tool\": \"x\"}\n");
        EXPECT_EQ(reply_of(client), "{\"ok\": true}\n");
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("relative-run"))));
    QDir::setCurrent(was);
}

TEST_F(LiveServerTest, TheOffscreenAndMinimalPlatformsListenOnlyWithAPipeName) {
    struct Case {
        const char* platform;
        const char* pipe;
        bool listens;
    };
    const std::vector<Case> cases = {
        {" OffScreen ", nullptr, false}, {"minimal", nullptr, false}, {"offscreen", "kelvara-test-pipe", true},
        {"xcb", nullptr, true},
    };
    for (const Case& c : cases) {
        ScopedEnv platform("QT_QPA_PLATFORM", c.platform);
        ScopedEnv name("KELVARA_MCP_PIPE", c.pipe);
        EXPECT_EQ(LiveServer::listening_allowed(), c.listens) << c.platform;
    }
    ScopedEnv platform("QT_QPA_PLATFORM", "offscreen");
    ScopedEnv name("KELVARA_MCP_PIPE", nullptr);
    LiveServer server(nullptr, recording);
    EXPECT_FALSE(server.listening());
    EXPECT_FALSE(exists(api::marker_path()));
}

}  // namespace
}  // namespace kelvara::ui::live
