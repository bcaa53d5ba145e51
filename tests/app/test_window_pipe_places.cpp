// The window's pipe when its usual place is full: the user's pipe folder
// lies in a temporary folder open to all (1777) on a disk with no room left
// for another file. The window goes on to the next place, where the
// assistant's server finds it; where no place has room, the assistant is
// told that the window's pipe cannot be reached and why, never that no
// window is open.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "api/pipe/window_pipe.h"
#include "core/base/json.h"
#include "support/process_limits.h"
#include "support/signal_child.h"
#include "support/temp_dir.h"
#include "support/time_bounds.h"

namespace kelvara::testing {
namespace {

namespace fs = std::filesystem;

const std::string PLACES_WINDOW_PROGRAM = std::string(KELVARA_BIN_DIR) + "/Kelvara";
constexpr const char* PLACES_PIPE = "kelvara-places-test";
constexpr int PLACES_CANNOT_MOUNT = 77;

// Takes every file entry the file system has left in `folder`.
void fill_entries(const fs::path& folder) {
    for (int i = 0;; ++i) {
        const int fd = ::open((folder / ("f" + std::to_string(i))).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) return;
        ::close(fd);
    }
}

// What the assistant's server is told by the window's pipe, in a child
// that sees a tmpfs with no room at dir/tmp, the user's pipe folder and its
// lock already in it as an earlier window left them, and the data folder's
// base at `data_base` (inside the full tmpfs or not). One line: "reply "
// and the JSON reply, "none" when the call found no window, or why the
// scenario could not be played.
std::string told_with_a_full_temporary_folder(const fs::path& dir, bool data_there_too) {
    const fs::path tmp = dir / "tmp";
    fs::create_directories(tmp);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("kelvara-full", tmp.c_str(), "tmpfs", 0, "size=200k,nr_inodes=64,mode=1777") != 0)
            ::_exit(PLACES_CANNOT_MOUNT);
        const fs::path place = tmp / ("kelvara-" + std::to_string(::geteuid()));
        fs::create_directory(place);
        fs::permissions(place, fs::perms::owner_all);
        write_file(place / (std::string(PLACES_PIPE) + ".lock"), "");
        fs::permissions(place / (std::string(PLACES_PIPE) + ".lock"), fs::perms::owner_read | fs::perms::owner_write);
        const fs::path data = data_there_too ? tmp / "data" : dir / "data";
        fs::create_directories(data);
        fill_entries(tmp);
        const std::vector<std::pair<std::string, std::string>> env{
            {"QT_QPA_PLATFORM", "offscreen"},     {"TMPDIR", tmp.string()},
            {"APPDATA", data.string()},           {"HOME", dir.string()},
            {"XDG_CONFIG_HOME", (dir / "config").string()},
            {"KELVARA_SETTINGS_DIR", (dir / "settings").string()},
            {"KELVARA_MCP_PIPE", PLACES_PIPE}};
        ::unsetenv("XDG_RUNTIME_DIR");
        const pid_t window = start_limited(PLACES_WINDOW_PROGRAM, {"--no-log-file"}, dir, ChildLimits{}, nullptr, env);
        // The window has said where assistants reach it, or that they
        // cannot, once its pipe is open or given up.
        const fs::path marker = data / "Dravent" / "Kelvara" / "run" / (std::string(PLACES_PIPE) + ".jendela");
        const auto bound = std::chrono::steady_clock::now() + HANG_BOUND;
        bool settled = false;
        while (!settled && std::chrono::steady_clock::now() < bound && ::waitpid(window, nullptr, WNOHANG) == 0) {
            settled = fs::exists(marker) || read_file(dir / ".io" / "err").find("Assistants cannot reach") != std::string::npos;
            if (!settled) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::string told = settled ? "" : "the window neither listened nor gave up: " + read_file(dir / ".io" / "err");
        if (settled) {
            for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
            api::ClientLimits limits;
            limits.marker_wait = std::chrono::seconds(2);
            const std::optional<core::Value> reply = api::client_call("kelvara_status", core::Map{}, limits);
            told = reply ? "reply " + core::to_json(*reply) : "none";
        }
        kelvara::testing::signal_child(window, SIGKILL);
        ::waitpid(window, nullptr, 0);
        write_file(dir / "told", told);
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == PLACES_CANNOT_MOUNT) return "cannot mount";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the scenario's child failed: " + std::to_string(status);
    return read_file(dir / "told");
}

TEST(WindowPipePlaces, AFullTemporaryFolderSendsTheWindowToTheNextPlace) {
    const TempDir dir;
    const std::string told = told_with_a_full_temporary_folder(dir.path(), false);
    if (told == "cannot mount") GTEST_SKIP() << "skipped: a full disk needs a tmpfs of its own, which only root may mount here";
    EXPECT_TRUE(told.starts_with("reply {")) << told;
    EXPECT_EQ(told.find("\"ok\": false"), std::string::npos) << told;
    EXPECT_NE(told.find("\"ok\": true"), std::string::npos) << told;
}

TEST(WindowPipePlaces, WithNoRoomAnywhereTheAssistantIsToldThePipeCannotBeReached) {
    const TempDir dir;
    const std::string told = told_with_a_full_temporary_folder(dir.path(), true);
    if (told == "cannot mount") GTEST_SKIP() << "skipped: a full disk needs a tmpfs of its own, which only root may mount here";
    const std::string place = (dir / "tmp").string() + "/kelvara-" + std::to_string(::geteuid());
    EXPECT_EQ(told, "reply " + core::to_json(core::Value(core::Map{
                                   {"ok", false},
                                   {"error", "The window's pipe cannot be reached: a Kelvara window is open (it holds " +
                                                 place + "/" + PLACES_PIPE + ".lock) but could not open its pipe " + place +
                                                 "/" + PLACES_PIPE + " (the device that holds " + place +
                                                 " has no room left for another file), nor one in another folder, so "
                                                 "nothing was sent to it. Free some space and open the window again."}})));
}

}  // namespace
}  // namespace kelvara::testing
