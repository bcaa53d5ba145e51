// How soon the window answers a second client while it saves: Ctrl+S on a
// project of 12,000 load-test levels and 20 sections, an assistant's
// export of a .docx with every figure 0.3 s later, and a second client's
// kelvara_status 0.1 s after the export's request is out. Each client is a thread of its own on a
// plain socket, so that the figures are the clients' own waits: the
// second client's, from its connect to its whole reply, and the export's.
// The window's thread runs the save (and the event loop) meanwhile.
#include <benchmark/benchmark.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include "api/pipe/window_pipe.h"
#include "api/session/session.h"
#include "core/base/value.h"
#include "support/load_test_levels.h"
#include "support/offscreen_app.h"
#include "support/own_runtime_folder.h"
#include "support/twenty_sections.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/startup.h"

namespace {

using Clock = std::chrono::steady_clock;

// One call on a connection of its own; the milliseconds until its reply
// was whole (negative when the pipe could not be reached). sent is called
// once the request is written.
double timed_call(const std::string& line, const std::function<void()>& sent = {}) {
    const Clock::time_point start = Clock::now();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string where = kelvara::api::socket_path();
    std::strncpy(addr.sun_path, where.c_str(), sizeof addr.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1.0;
    }
    for (std::size_t written = 0; written < line.size();) {
        const ssize_t n = ::write(fd, line.data() + written, line.size() - written);
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    if (sent) sent();
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0 || buf[n - 1] == '\n') break;
    }
    ::close(fd);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

kelvara::core::Project large_project(int levels) {
    kelvara::core::Project p = kelvara::api::Session::blank("SI");
    p.is_blank_project = false;
    kelvara::bench::make_twenty_sections(p);
    if (levels > 0) kelvara::testing::add_load_test_levels(p, levels);
    return p;
}

// The window of each benchmark listens on a pipe of the benchmark's own.
void serve_the_benchs_pipe() {
    kelvara::bench::use_own_runtime_folder("kelvara-bench-busy");
    setenv("KELVARA_MCP_PIPE", "kelvara-bench-busy", 1);
    QApplication& app = kelvara::bench::offscreen_application();
    kelvara::ui::main_window::prepare_application(app);
}

void BM_second_client_during_a_save(benchmark::State& st) {
    serve_the_benchs_pipe();
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    for (auto _ : st) {
        kelvara::ui::main_window::MainWindow win;
        win.document().replace(large_project(12000));
        win.document().set_modified(true);
        std::atomic<double> second{0.0};
        std::atomic<double> exporting{0.0};
        std::thread assistant;
        std::thread other;
        const std::string export_line = kelvara::api::pipe_request(
            "kelvara_export",
            {{"path", kelvara::core::Value(folder + "/e.docx")},
             {"figures", kelvara::core::Value(kelvara::core::List{kelvara::core::Value("all")})}},
            0, {folder});
        const std::string status_line = kelvara::api::pipe_request("kelvara_status", {}, 0, {folder});
        // The second client asks 0.1 s after the export's request is out.
        QTimer::singleShot(300, [&] {
            assistant = std::thread([&] {
                exporting = timed_call(export_line, [&] {
                    other = std::thread([&] {
                        std::this_thread::sleep_for(std::chrono::milliseconds(100));
                        second = timed_call(status_line);
                    });
                });
            });
        });
        const Clock::time_point start = Clock::now();
        (void)win.file_actions().save(QString::fromStdString(folder + "/big.kelv"));
        const double saving = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        // The clients end once the window has answered them.
        while (second.load() == 0.0 || exporting.load() == 0.0) {
            QEventLoop turn;
            QTimer::singleShot(5, &turn, &QEventLoop::quit);
            turn.exec();
        }
        assistant.join();
        other.join();
        st.counters["save_ms"] = saving;
        st.counters["export_ms"] = exporting.load();
        st.counters["second_client_ms"] = second.load();
    }
}
BENCHMARK(BM_second_client_during_a_save)->Iterations(1)->Unit(benchmark::kMillisecond);

// The worker free: an assistant's export of the 20-section project (no
// levels) with every figure, and a second client's status `delay` ms in,
// while the window's thread only turns its event loop.
void BM_second_client_during_an_export(benchmark::State& st) {
    serve_the_benchs_pipe();
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    for (auto _ : st) {
        kelvara::ui::main_window::MainWindow win;
        win.document().replace(large_project(0));
        std::atomic<double> second{0.0};
        std::atomic<double> exporting{0.0};
        const std::string export_line = kelvara::api::pipe_request(
            "kelvara_export",
            {{"path", kelvara::core::Value(folder + "/e.docx")},
             {"figures", kelvara::core::Value(kelvara::core::List{kelvara::core::Value("all")})}},
            0, {folder});
        const std::string status_line = kelvara::api::pipe_request("kelvara_status", {}, 0, {folder});
        std::thread assistant([&] { exporting = timed_call(export_line); });
        std::thread other([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(st.range(0)));
            second = timed_call(status_line);
        });
        while (second.load() == 0.0 || exporting.load() == 0.0) {
            QEventLoop turn;
            QTimer::singleShot(5, &turn, &QEventLoop::quit);
            turn.exec();
        }
        assistant.join();
        other.join();
        st.counters["export_ms"] = exporting.load();
        st.counters["second_client_ms"] = second.load();
    }
}
BENCHMARK(BM_second_client_during_an_export)->Arg(150)->Arg(400)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
