// How long an MCP call takes to decide that the window a marker names is not
// there: the marker read, the check of its process and of the window's lock,
// and the one attempt to connect. (a) The marker of an ended process, which
// the call deletes, so each iteration writes it again. (b) The marker of a
// process that is alive but holds no lock: an id given to another program.
// (c) The decision alone for a live window, which holds the lock (the call
// would then wait for it). Before, (a) and (b) waited 10.0 s.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "api/pipe/window_pipe.h"
#include "support/processes.h"

namespace {

using namespace kelvara;
namespace fs = std::filesystem;

// A private runtime folder and pipe name of the benchmark's own.
void use_own_pipe() {
    static const bool done = [] {
        const fs::path folder = fs::temp_directory_path() / ("kelvara-bench-marker-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        ::chmod(folder.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        setenv("KELVARA_MCP_PIPE", "kelvara-bench-marker", 1);
        std::ofstream(api::lock_path()).flush();
        return true;
    }();
    (void)done;
}

void write_marker(long pid) { std::ofstream(api::marker_path()) << pid; }

void call_with_marker_of(benchmark::State& state, long pid) {
    use_own_pipe();
    for (auto _ : state) {
        state.PauseTiming();
        write_marker(pid);
        state.ResumeTiming();
        benchmark::DoNotOptimize(api::client_call("kelvara_status", core::Map{}));
    }
}

void BM_CallWithMarkerOfEndedProcess(benchmark::State& state) { call_with_marker_of(state, testing::ended_process()); }
BENCHMARK(BM_CallWithMarkerOfEndedProcess)->Unit(benchmark::kMicrosecond);

void BM_CallWithMarkerOfReusedId(benchmark::State& state) { call_with_marker_of(state, ::getpid()); }
BENCHMARK(BM_CallWithMarkerOfReusedId)->Unit(benchmark::kMicrosecond);

void BM_DecideLiveWindow(benchmark::State& state) {
    use_own_pipe();
    const int fd = ::open(api::lock_path().c_str(), O_RDWR | O_CLOEXEC);
    ::flock(fd, LOCK_EX);
    write_marker(::getpid());
    for (auto _ : state) benchmark::DoNotOptimize(api::detail::marker_window_gone(api::marker_path()));
    ::close(fd);
}
BENCHMARK(BM_DecideLiveWindow)->Unit(benchmark::kMicrosecond);

}  // namespace
