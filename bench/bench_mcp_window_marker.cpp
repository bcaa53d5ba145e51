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
#include <unistd.h>

#include <fstream>
#include <string>

#include "api/pipe/window_pipe.h"
#include "support/processes.h"
#include "support/own_runtime_folder.h"

namespace {

using namespace kelvara;

// A pipe name of the benchmark's own, and its lock file.
void use_own_pipe() {
    static const bool done = [] {
        bench::use_own_runtime_folder("kelvara-bench-marker");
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
