// An assistant's list of the load-test levels through the window's pipe, on
// a window holding 1,000, 8,500 and 30,000 levels with their 40-row
// profiles: a client thread sends `kelvara_model {"action": "list",
// "target": "loadtest"}` and reads the reply line whole, while the window's
// thread turns its event loop with a 1 ms timer. Second argument 1: the
// window's own way, the list made off its thread; 0: the list made on the
// window's thread, as the pipe made it before.
// BM_window_reads_levels: the other reads that grow with the project, the
// window's own way: 0 that list, 1 `kelvara_model` get of "load_test.points",
// 2 `kelvara_command` "list loadtest", 3 "list loadtest" typed in the
// Command Line (the window's thread alone, no client), 4 `kelvara_check`
// of a project changed just before (its options' increments set, which is
// not measured), 5 `kelvara_check` of the project checked just before,
// 6 `kelvara_command` "get load_test.points", 7 "get load_test.points"
// typed in the Command Line.
// "held_ms" is the longest the window's thread stayed away from its event
// loop between the request and the reply's last byte (what a key pressed
// then waits for at most); the time is the call's whole, as the client sees
// it without reading the JSON; "reply_MB" the reply's size.
#include <benchmark/benchmark.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include <QEventLoop>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include "api/pipe/window_pipe.h"
#include "support/history_window.h"
#include "support/load_test_levels.h"
#include "support/own_runtime_folder.h"
#include "ui/command_line/command_window.h"
#include "ui/command_line/window_link.h"
#include "ui/live/live_server.h"
#include "ui/live/window_tools.h"

namespace {

using Clock = std::chrono::steady_clock;

// A pipe name of the benchmark's own. The window's own server does not
// listen: the name is given only after the window is made.
void use_own_pipe(bool on) {
    kelvara::bench::use_own_runtime_folder("kelvara-bench-list");
    if (on)
        setenv("KELVARA_MCP_PIPE", "kelvara-bench-list", 1);
    else
        unsetenv("KELVARA_MCP_PIPE");
}

// Sends the request and reads up to the reply's line feed.
std::string call(const std::string& request) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = kelvara::api::socket_path();
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    std::string reply;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        std::string chunk(std::size_t{1} << 20, '\0');
        while (reply.empty() || reply.back() != '\n') {
            const ssize_t n = ::recv(fd, chunk.data(), chunk.size(), 0);
            if (n <= 0) break;
            reply.append(chunk.data(), static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return reply;
}

struct Served {
    std::string reply;
    double held_ms = 0.0;
};

// The window's thread turns its loop while the client thread calls; the
// longest gap between two turns of its timer is the time it was held.
Served serve_one(const std::string& request) {
    std::atomic<bool> finished{false};
    Served out;
    Clock::time_point last = Clock::now();
    double longest = 0.0;
    std::thread client([&] {
        out.reply = call(request);
        finished = true;
    });
    QEventLoop loop;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        const Clock::time_point now = Clock::now();
        longest = std::max(longest, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
        if (finished) loop.quit();
    });
    tick.start(1);
    loop.exec();
    client.join();
    out.held_ms = longest;
    return out;
}

void BM_pipe_list_levels(benchmark::State& st) {
    use_own_pipe(false);
    const int levels = static_cast<int>(st.range(0));
    kelvara::bench::HistoryWindow w([levels](kelvara::ui::document::ProjectDocument& doc) {
        kelvara::core::Project p = kelvara::bench::layered_sand_clay();
        kelvara::testing::add_load_test_levels(p, levels);
        doc.replace(std::move(p));
    });
    use_own_pipe(true);
    kelvara::ui::command_line::WindowLink& link = w.win.services();
    using Server = kelvara::ui::live::LiveServer;
    const Server::Handler off_thread = [&link](const std::string& tool, const kelvara::core::Map& args, std::int64_t pid) {
        return kelvara::ui::live::run_window_tool_later(link, tool, args, pid);
    };
    const Server::Handler on_thread = [&link](const std::string& tool, const kelvara::core::Map& args, std::int64_t pid) {
        return Server::Reply(kelvara::ui::live::run_window_tool(link, tool, args, pid));
    };
    Server server(nullptr, st.range(1) != 0 ? off_thread : on_thread);
    if (!server.listening()) {
        st.SkipWithError("the pipe could not be served");
        return;
    }
    const std::string request =
        kelvara::api::pipe_request("kelvara_model", {{"action", "list"}, {"target", "loadtest"}}, ::getpid());
    // The first call of a window does work of its own once.
    if (serve_one(request).reply.rfind("{\"ok\": true", 0) != 0) {
        st.SkipWithError("the window did not list the levels");
        return;
    }
    double held = 0.0;
    std::size_t bytes = 0;
    for (auto _ : st) {
        const Served served = serve_one(request);
        if (served.reply.rfind("{\"ok\": true, \"collection\": \"loadtest\", \"items\": [", 0) != 0) {
            st.SkipWithError(("unexpected reply: " + served.reply.substr(0, 200)).c_str());
            return;
        }
        held = std::max(held, served.held_ms);
        bytes = served.reply.size();
    }
    st.counters["held_ms"] = held;
    st.counters["reply_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// The longest the window's thread stayed away from its event loop until
// done() holds, its 1 ms timer turning meanwhile.
double held_until(const std::function<bool()>& done) {
    Clock::time_point last = Clock::now();
    double longest = 0.0;
    QEventLoop loop;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        const Clock::time_point now = Clock::now();
        longest = std::max(longest, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
        if (done()) loop.quit();
    });
    tick.start(1);
    loop.exec();
    return longest;
}

// "list loadtest" typed in the Command Line; done once the log ends with
// the last level's row.
double typed_list(kelvara::ui::command_line::CommandWindow& cw, int levels) {
    cw.input()->setText(QStringLiteral("clear"));
    cw.enter_line();
    const QString last_row = QString::number(levels) + QLatin1Char(' ');
    QTimer::singleShot(0, &cw, [&cw] {
        cw.input()->setText(QStringLiteral("list loadtest"));
        cw.enter_line();
    });
    return held_until([&] { return cw.log()->document()->lastBlock().text().startsWith(last_row); });
}

// "get load_test.points" typed in the Command Line; done once the log ends
// with the list's closing bracket, which only its last line holds alone.
double typed_get(kelvara::ui::command_line::CommandWindow& cw) {
    cw.input()->setText(QStringLiteral("clear"));
    cw.enter_line();
    QTimer::singleShot(0, &cw, [&cw] {
        cw.input()->setText(QStringLiteral("get load_test.points"));
        cw.enter_line();
    });
    return held_until([&] { return cw.log()->document()->lastBlock().text() == QLatin1String("]"); });
}

void BM_window_reads_levels(benchmark::State& st) {
    use_own_pipe(false);
    const int levels = static_cast<int>(st.range(0));
    kelvara::bench::HistoryWindow w([levels](kelvara::ui::document::ProjectDocument& doc) {
        kelvara::core::Project p = kelvara::bench::layered_sand_clay();
        kelvara::testing::add_load_test_levels(p, levels);
        doc.replace(std::move(p));
    });
    use_own_pipe(true);
    kelvara::ui::command_line::WindowLink& link = w.win.services();
    kelvara::ui::live::LiveServer server(nullptr, [&link](const std::string& tool, const kelvara::core::Map& args,
                                                          std::int64_t pid) {
        return kelvara::ui::live::run_window_tool_later(link, tool, args, pid);
    });
    if (!server.listening()) {
        st.SkipWithError("the pipe could not be served");
        return;
    }
    const int read = static_cast<int>(st.range(1));
    std::string request, start;
    if (read == 0) {
        request = kelvara::api::pipe_request("kelvara_model", {{"action", "list"}, {"target", "loadtest"}}, ::getpid());
        start = "{\"ok\": true, \"collection\": \"loadtest\", \"items\": [";
    } else if (read == 1) {
        request = kelvara::api::pipe_request("kelvara_model", {{"action", "get"}, {"target", "load_test.points"}},
                                             ::getpid());
        start = "{\"ok\": true, \"path\": \"load_test.points\", \"value\": [";
    } else if (read == 2) {
        request = kelvara::api::pipe_request("kelvara_command", {{"command", "list loadtest"}}, ::getpid());
        start = "{\"ok\": true, \"text\": \"loadtest";
    } else if (read == 4 || read == 5) {
        request = kelvara::api::pipe_request("kelvara_check", {}, ::getpid());
        start = "{\"ok\": true, \"errors\": ";
    } else if (read == 6) {
        request = kelvara::api::pipe_request("kelvara_command", {{"command", "get load_test.points"}}, ::getpid());
        start = "{\"ok\": true, \"text\": \"[";
    }
    // A change the check has not seen: the increments, each time another.
    int increments = 20;
    const auto change = [&] {
        increments = increments == 20 ? 21 : 20;
        const kelvara::core::Map values{{"options.n_increments", kelvara::core::Value(increments)}};
        kelvara::ui::live::run_window_tool(
            link, "kelvara_model", {{"action", kelvara::core::Value("set")}, {"values", kelvara::core::Value(values)}},
            ::getpid());
    };
    // The first read of a window does work of its own once.
    const auto once = [&]() -> Served {
        if (read == 3) return {std::string(start), typed_list(*w.cw, levels)};
        if (read == 7) return {std::string(start), typed_get(*w.cw)};
        if (read == 4) change();
        return serve_one(request);
    };
    if (once().reply.rfind(start, 0) != 0) {
        st.SkipWithError("the window did not answer the read");
        return;
    }
    double held = 0.0;
    std::size_t bytes = 0;
    for (auto _ : st) {
        const Served served = once();
        if (served.reply.rfind(start, 0) != 0) {
            st.SkipWithError(("unexpected reply: " + served.reply.substr(0, 200)).c_str());
            return;
        }
        held = std::max(held, served.held_ms);
        bytes = served.reply.size();
    }
    st.counters["held_ms"] = held;
    st.counters["reply_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_window_reads_levels)
    ->ArgsProduct({{1000, 8500, 30000}, {0, 1, 2, 3, 4, 5, 6, 7}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_pipe_list_levels)
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({8500, 0})
    ->Args({8500, 1})
    ->Args({30000, 0})
    ->Args({30000, 1})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
