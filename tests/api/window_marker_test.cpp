// A marker left by a window that has gone is known as such at once, from
// the process it names, so no call waits on a window that is not there.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "api/pipe/window_pipe.h"
#include "support/processes.h"
#include "support/temp_dir.h"

namespace kelvara::api {
namespace {

using testing::ended_process;
using testing::ScopedEnv;
using testing::TempDir;
using namespace std::chrono_literals;

class WindowMarker : public ::testing::Test {
protected:
    TempDir dir;
    ScopedEnv xdg{"XDG_RUNTIME_DIR", dir.str().c_str()};
    ScopedEnv pipe{"KELVARA_MCP_PIPE", "kelvara-marker-test"};
    int lock_fd = -1;

    ~WindowMarker() override {
        if (lock_fd >= 0) ::close(lock_fd);
    }
    void hold_lock() {
        lock_fd = ::open(lock_path().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_EQ(::flock(lock_fd, LOCK_EX | LOCK_NB), 0);
    }
    void make_lock_file() { testing::write_file(lock_path(), ""); }
};

struct MarkerCase {
    const char* label;
    std::function<std::string()> content;  // of the marker
    bool lock_held;                         // by this process, as a window holds it
    bool gone;
};

TEST_F(WindowMarker, GoneWindowsAreToldFromTheProcessTheMarkerNames) {
    const std::string self = std::to_string(::getpid());
    const std::vector<MarkerCase> cases = {
        {"a process that has ended", [] { return std::to_string(ended_process()); }, false, true},
        {"a process that has ended, the lock held by another", [] { return std::to_string(ended_process()); }, true,
         true},
        {"a live process holding the window's lock", [&] { return self; }, true, false},
        {"a live process without the lock: its id was reused", [&] { return self; }, false, true},
        {"process 1, never a window of this test", [] { return std::string("1"); }, false, true},
        {"no digits yet, the lock held: a marker being written", [] { return std::string(); }, true, false},
        {"not a process id, the lock held", [] { return std::string("window"); }, true, false},
        {"no digits and no lock: left by a window that has gone", [] { return std::string(); }, false, true},
        {"not a process id and no lock", [] { return std::string("abc"); }, false, true},
        {"a line end after the id and no lock", [&] { return self + "\n"; }, false, true},
        {"a line end after an ended process' id", [] { return std::to_string(ended_process()) + "\n"; }, false,
         true},
    };
    for (const MarkerCase& c : cases) {
        SCOPED_TRACE(c.label);
        if (lock_fd >= 0) ::close(lock_fd);
        lock_fd = -1;
        if (c.lock_held)
            hold_lock();
        else
            make_lock_file();
        testing::write_file(marker_path(), c.content());
        EXPECT_EQ(detail::marker_window_gone(marker_path()), c.gone);
    }
}

TEST_F(WindowMarker, NoLockFileMeansNoWindow) {
    testing::write_file(marker_path(), std::to_string(::getpid()));
    EXPECT_TRUE(detail::marker_window_gone(marker_path()));
}

// With a wait far longer than any test may take, the call gives up at once
// and the marker is gone, so the next call does not wait either; so too for
// a marker that holds no process id while no window holds the lock.
TEST_F(WindowMarker, AMarkerOfAnEndedWindowCostsNoWait) {
    make_lock_file();
    for (const std::string& content : {std::to_string(ended_process()), std::string("abc"), std::string("42\n")}) {
        SCOPED_TRACE(content);
        testing::write_file(marker_path(), content);
        const ClientLimits limits{.marker_wait = 24h, .retry_pause = 0.05s, .idle_timeout = 10s};
        EXPECT_EQ(client_call("kelvara_status", core::Map{}, limits), std::nullopt);
        EXPECT_FALSE(std::filesystem::exists(marker_path()));
    }
}

}  // namespace
}  // namespace kelvara::api
