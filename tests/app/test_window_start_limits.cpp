// The window started under the limits of a busy machine, from a cap on its
// address space too small for it to one that holds it, and at a limit of
// threads: it comes up and serves its pipe, or it stops with one sentence
// that says why, never with a crash, a trace of an exception or the
// toolkit's own complaint.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "api/pipe/window_pipe.h"
#include "core/base/json.h"
#include "support/process_limits.h"
#include "support/sanitizer.h"
#include "support/signal_child.h"
#include "support/temp_dir.h"

namespace kelvara::testing {
namespace {

namespace fs = std::filesystem;

const std::string STARTED_PROGRAM = std::string(KELVARA_BIN_DIR) + "/Kelvara";

const std::vector<std::string> SENTENCES = {
    "Kelvara ran out of memory and stopped; close other programs or open a smaller project.\n",
    "Kelvara could not start: the system would start no thread for it (Resource temporarily unavailable; the "
    "process is at its limit of threads).\n",
};

struct Started {
    bool served = false;  // it answered through its pipe
    LimitedRun ended;     // how it ended, when it ended by itself
};

// Starts the window offscreen on the soft clay example, serving a pipe of
// the test's own, and asks its status until it answers or it has ended.
Started start_window(const fs::path& dir, const ChildLimits& limits, const ThreadLimiter* threads = nullptr) {
    fs::copy_file(fs::path(KELVARA_EXAMPLES) / "soft_clay_pile.kelv", dir / "pile.kelv");
    const fs::path run_dir = dir / "run";
    fs::create_directory(run_dir);
    ::chmod(run_dir.c_str(), 0700);
    const std::string pipe = "kelvara-test-start";
    const ScopedEnv runtime("XDG_RUNTIME_DIR", run_dir.c_str());
    const ScopedEnv named("KELVARA_MCP_PIPE", pipe.c_str());
    const pid_t window = start_limited(STARTED_PROGRAM, {"--no-log-file", "pile.kelv"}, dir, limits, threads,
                                       {{"QT_QPA_PLATFORM", "offscreen"}, {"XDG_RUNTIME_DIR", run_dir.string()},
                                        {"KELVARA_MCP_PIPE", pipe}});
    api::ClientLimits quick;
    quick.marker_wait = std::chrono::milliseconds(200);
    quick.idle_timeout = HANG_BOUND;
    Started started;
    const auto bound = std::chrono::steady_clock::now() + HANG_BOUND;
    for (;;) {
        int status = 0;
        if (::waitpid(window, &status, WNOHANG) == window) {
            started.ended.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            started.ended.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            started.ended.err = read_file(dir / ".io" / "err");
            return started;
        }
        const std::optional<core::Value> reply = api::client_call("kelvara_status", {}, quick, {dir.string()});
        if (reply && core::to_json(*reply).find("\"ok\": true") != std::string::npos) {
            started.served = true;
            break;
        }
        if (std::chrono::steady_clock::now() > bound) {
            started.ended.hung = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kelvara::testing::signal_child(window, SIGKILL);
    finish_limited(window, dir);
    return started;
}

void expect_up_or_told(const Started& s, const std::string& because) {
    ASSERT_FALSE(s.ended.hung) << because << ": neither up nor ended";
    if (s.served) return;
    EXPECT_EQ(s.ended.signal, 0) << because << "\n" << s.ended.err;
    EXPECT_EQ(s.ended.code, 1) << because << "\n" << s.ended.err;
    bool told = false;
    for (const std::string& sentence : SENTENCES) told = told || s.ended.err.find(sentence) != std::string::npos;
    EXPECT_TRUE(told) << because << "\n" << s.ended.err;
    EXPECT_EQ(s.ended.err.find("Traceback"), std::string::npos) << because << "\n" << s.ended.err;
}

TEST(WindowStart, UnderEachCapOnItsAddressSpaceItComesUpOrStopsInASentence) {
    if (UNDER_SANITIZER) GTEST_SKIP() << "an address-space cap does not apply under a sanitizer";
    int up = 0, stopped = 0;
    for (int mb = 150; mb <= 900; mb += 50) {
        const TempDir dir;
        ChildLimits limits;
        limits.address_space = static_cast<rlim_t>(mb) * 1000000;
        const Started s = start_window(dir.path(), limits);
        expect_up_or_told(s, std::to_string(mb) + " MB");
        (s.served ? up : stopped) += 1;
    }
    // The caps reach from too little to enough.
    EXPECT_GT(up, 0);
    EXPECT_GT(stopped, 0);
}

TEST(WindowStart, AtEachLimitOfThreadsItComesUpOrStopsInASentence) {
    std::string why_not;
    const std::unique_ptr<ThreadLimiter> limiter = ThreadLimiter::make(why_not, STARTED_PROGRAM);
    if (!limiter) GTEST_SKIP() << why_not;
    for (const long threads : {1L, 2L, 3L, 5L, 8L, 12L, 20L}) {
        const TempDir dir;
        ChildLimits limits;
        limits.threads = threads;
        expect_up_or_told(start_window(dir.path(), limits, limiter.get()), std::to_string(threads) + " threads");
    }
}

}  // namespace
}  // namespace kelvara::testing
