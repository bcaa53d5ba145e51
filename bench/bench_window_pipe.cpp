// Reading one large request on the window's pipe: a client thread writes
// the request in 64 KB blocks over the window's local socket while the
// window's thread turns its event loop, until the reply line is back.
// (a) A request line of 8, 16 and 32 MB (the most a request may hold) that
//     the window takes and answers; the handler does nothing, so the figure
//     is the gathering of the line and its JSON reading, and it grows in
//     proportion to the bytes.
// (b) 100 MB without a line feed: refused once it passes the limit, the
//     rest read and dropped; the figure is the time until the client has
//     written all of it and read the refusal.
#include <benchmark/benchmark.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include "api/pipe/window_pipe.h"
#include "api/text/request_limits.h"
#include "support/offscreen_app.h"
#include "support/own_runtime_folder.h"
#include "ui/live/live_server.h"

namespace {

using kelvara::ui::live::LiveServer;

// A pipe name of the benchmark's own.
void use_own_pipe() {
    kelvara::bench::use_own_runtime_folder("kelvara-bench-pipe");
    setenv("KELVARA_MCP_PIPE", "kelvara-bench-pipe", 1);
}

// Connects, writes the whole request in 64 KB blocks, then reads up to the
// reply's line feed; returns the reply.
std::string call(const std::string& request) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = kelvara::api::socket_path();
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    std::string reply;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        constexpr std::size_t block = 64 * 1024;
        for (std::size_t at = 0; at < request.size();) {
            const ssize_t n = ::send(fd, request.data() + at, std::min(block, request.size() - at), MSG_NOSIGNAL);
            if (n <= 0) break;
            at += static_cast<std::size_t>(n);
        }
        char chunk[4096];
        while (reply.empty() || reply.back() != '\n') {
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) break;
            reply.append(chunk, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return reply;
}

// The window's thread serves while the client thread makes its call.
std::string serve_one(const std::string& request) {
    std::atomic<bool> finished{false};
    std::string reply;
    std::thread client([&] {
        reply = call(request);
        finished = true;
    });
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (finished) loop.quit();
    });
    tick.start(1);
    loop.exec();
    client.join();
    return reply;
}

std::string request_of(std::size_t bytes) {
    const std::string opening = R"({"tool": "kelvara_status", "args": {"pad": ")";
    const std::string closing = R"("}})";
    return opening + std::string(bytes - opening.size() - closing.size(), 'x') + closing + "\n";
}

void run(benchmark::State& state, const std::string& request, const char* expected_start) {
    use_own_pipe();
    kelvara::bench::offscreen_application();
    LiveServer server(nullptr, [](const std::string&, const kelvara::core::Map&, std::int64_t) {
        return kelvara::core::Value(kelvara::core::Map{{"ok", true}});
    });
    if (!server.listening()) {
        state.SkipWithError("the pipe could not be served");
        return;
    }
    for (auto _ : state) {
        const std::string reply = serve_one(request);
        if (reply.rfind(expected_start, 0) != 0) {
            state.SkipWithError(("unexpected reply: " + reply.substr(0, 200)).c_str());
            return;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * request.size()));
}

void BM_pipe_request_taken(benchmark::State& state) {
    const auto megabytes = static_cast<std::size_t>(state.range(0));
    const std::size_t bytes = std::min(megabytes << 20, kelvara::api::MAX_REQUEST_BYTES);
    run(state, request_of(bytes), "{\"ok\": true}");
}
BENCHMARK(BM_pipe_request_taken)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_pipe_request_refused(benchmark::State& state) {
    run(state, std::string(std::size_t{100} << 20, 'x'), "{\"ok\": false, \"error\": \"The request is larger than");
}
BENCHMARK(BM_pipe_request_refused)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
