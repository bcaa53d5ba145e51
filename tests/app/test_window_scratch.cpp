// The window's private copies of settings in the temporary folder, in
// folders "kelvara-settings-" and six letters or digits: a window ended by SIGTERM,
// as it starts or once it serves its pipe, leaves none behind; those of
// windows ended outright are removed by the next start, and nothing else
// there is touched: a folder a live window holds, a link, a file, a name
// of another form (among them "Kelvara-" and six, the form of any
// QTemporaryDir of the program's), another user's folder.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/process_limits.h"
#include "support/signal_child.h"
#include "support/temp_dir.h"
#include "support/time_bounds.h"

namespace kelvara::testing {
namespace {

namespace fs = std::filesystem;

const std::string WINDOW_PROGRAM = std::string(KELVARA_BIN_DIR) + "/Kelvara";
constexpr const char* PIPE = "kelvara-scratch-test";

// The entries of the temporary folder named "kelvara-settings-...".
std::set<std::string> scratch_entries(const fs::path& tmp) {
    std::set<std::string> out;
    for (const auto& entry : fs::directory_iterator(tmp))
        if (const std::string name = entry.path().filename().string(); name.starts_with("kelvara-settings-"))
            out.insert(name);
    return out;
}

// Whether some process holds the folder locked, as a live window holds its
// own.
bool held_by_a_window(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);  // a lock taken here goes with it
    return held;
}

// A window started in dir whose store of Qt's own settings cannot be made
// private (its place is a file), so that it keeps them in a scratch folder
// of its own for its whole life.
class ScratchWindow {
public:
    explicit ScratchWindow(const fs::path& dir) : dir_(dir) {
        fs::create_directories(dir / "tmp");
        fs::create_directories(dir / "run");
        fs::permissions(dir / "run", fs::perms::owner_all);
        fs::create_directories(dir / "settings");
        write_file(dir / "settings/qt", "not a folder\n");
    }
    // One a failed expectation left running goes with the test.
    ~ScratchWindow() { reap(SIGKILL); }
    ScratchWindow(const ScratchWindow&) = delete;
    ScratchWindow& operator=(const ScratchWindow&) = delete;
    // Starts it; the scratch folders there before are not its own.
    void start() {
        before_ = scratch_entries(dir_ / "tmp");
        pid_ = start_limited(WINDOW_PROGRAM, {"--no-log-file"}, dir_, ChildLimits{}, nullptr,
                             {{"QT_QPA_PLATFORM", "offscreen"},
                              {"TMPDIR", (dir_ / "tmp").string()},
                              {"XDG_RUNTIME_DIR", (dir_ / "run").string()},
                              {"XDG_CONFIG_HOME", (dir_ / "config").string()},
                              {"XDG_DATA_HOME", (dir_ / "data").string()},
                              {"HOME", dir_.string()},
                              {"KELVARA_SETTINGS_DIR", (dir_ / "settings").string()},
                              {"KELVARA_MCP_PIPE", PIPE}});
    }
    // Waits until the window holds a scratch folder of its own (it makes it
    // as it starts); false if it ended first.
    bool wait_for_its_scratch() {
        return wait_for([&] {
            for (const std::string& name : scratch_entries(dir_ / "tmp"))
                if (!before_.contains(name) && held_by_a_window(dir_ / "tmp" / name)) return true;
            return false;
        });
    }
    // Waits until the window serves its pipe (its marker is written once it
    // listens, after it was built).
    bool wait_until_serving() {
        return wait_for([&] { return fs::exists(dir_ / "run" / (std::string(PIPE) + ".jendela")); });
    }
    LimitedRun end_by(int sig) {
        // A window that ended by itself is reaped and its pid forgotten: a
        // kill of -1 would signal every process the test may signal.
        if (pid_ <= 0) return LimitedRun{.err = "the window had ended before it was signalled"};
        kelvara::testing::signal_child(pid_, sig);
        const LimitedRun ended = finish_limited(pid_, dir_);
        pid_ = -1;
        return ended;
    }

private:
    template <class Done>
    bool wait_for(Done done) {
        const auto bound = std::chrono::steady_clock::now() + HANG_BOUND;
        while (!done()) {
            if (std::chrono::steady_clock::now() > bound) return false;
            if (::waitpid(pid_, nullptr, WNOHANG) != 0) {
                pid_ = -1;  // ended before: nothing more comes
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    void reap(int sig) {
        if (pid_ <= 0) return;
        kelvara::testing::signal_child(pid_, sig);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    fs::path dir_;
    pid_t pid_ = -1;
    std::set<std::string> before_;
};

// Starts the window, waits until it serves its pipe and ends it outright
// (SIGKILL): its scratch folder stays, the one name returned (empty, with
// a failure, when it did not).
std::string scratch_of_a_window_ended_outright(ScratchWindow& window, const fs::path& dir) {
    window.start();
    EXPECT_TRUE(window.wait_for_its_scratch()) << read_file(dir / ".io/err");
    EXPECT_TRUE(window.wait_until_serving()) << read_file(dir / ".io/err");
    EXPECT_EQ(window.end_by(SIGKILL).signal, SIGKILL);
    const std::set<std::string> left = scratch_entries(dir / "tmp");
    EXPECT_EQ(left.size(), 1u);
    return left.size() == 1 ? *left.begin() : std::string();
}

TEST(WindowScratch, ASigtermAtStartOrOnceServingLeavesNoScratchFolder) {
    for (const bool serving : {false, true}) {
        SCOPED_TRACE(serving ? "once serving its pipe" : "as it starts");
        const TempDir dir;
        ScratchWindow window(dir.path());
        window.start();
        ASSERT_TRUE(window.wait_for_its_scratch()) << read_file(dir.path() / ".io/err");
        if (serving) {
            ASSERT_TRUE(window.wait_until_serving()) << read_file(dir.path() / ".io/err");
        }
        const LimitedRun ended = window.end_by(SIGTERM);
        ASSERT_FALSE(ended.hung);
        EXPECT_EQ(ended.signal, SIGTERM) << ended.err;
        EXPECT_EQ(scratch_entries(dir.path() / "tmp"), std::set<std::string>{}) << ended.err;
    }
}

TEST(WindowScratch, TheNextStartRemovesOnlyTheUsersOwnThatNoWindowHolds) {
    const TempDir dir;
    const fs::path tmp = dir / "tmp";
    ScratchWindow window(dir.path());
    // One ended outright keeps its folder, with its copies.
    ASSERT_FALSE(scratch_of_a_window_ended_outright(window, dir.path()).empty());
    // Laid beside it: a live window's, held locked; a link to a folder of
    // the user's; a file; names of other forms; another user's (as root).
    fs::create_directory(tmp / "kelvara-settings-held01");
    write_file(tmp / "kelvara-settings-held01/store.ini", "live\n");
    const int held = ::open((tmp / "kelvara-settings-held01").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    fs::create_directory(dir / "mine");
    write_file(dir / "mine/keep", "mine\n");
    fs::create_directory_symlink(dir / "mine", tmp / "kelvara-settings-link01");
    write_file(tmp / "kelvara-settings-file01", "a file\n");
    fs::create_directory(tmp / "kelvara-settings-longer1");
    write_file(tmp / "kelvara-settings-longer1/keep", "other\n");
    fs::create_directory(tmp / "kelvara-settings-ab");
    // A folder of the form a QTemporaryDir of the program takes, in use.
    fs::create_directory(tmp / "Kelvara-q7Tz2x");
    write_file(tmp / "Kelvara-q7Tz2x/part.pdf", "in use\n");
    std::set<std::string> stay{"kelvara-settings-held01", "kelvara-settings-link01", "kelvara-settings-file01",
                               "kelvara-settings-longer1", "kelvara-settings-ab"};
    if (::geteuid() == 0) {
        fs::create_directory(tmp / "kelvara-settings-his001");
        write_file(tmp / "kelvara-settings-his001/store.ini", "his\n");
        ASSERT_EQ(::chown((tmp / "kelvara-settings-his001/store.ini").c_str(), 4242, 4242), 0);
        ASSERT_EQ(::chown((tmp / "kelvara-settings-his001").c_str(), 4242, 4242), 0);
        stay.insert("kelvara-settings-his001");
    }

    window.start();
    ASSERT_TRUE(window.wait_for_its_scratch()) << read_file(dir / ".io/err");
    const LimitedRun ended = window.end_by(SIGTERM);
    ::close(held);
    EXPECT_EQ(ended.signal, SIGTERM) << ended.err;
    EXPECT_EQ(scratch_entries(tmp), stay) << ended.err;
    EXPECT_EQ(read_file(tmp / "kelvara-settings-held01/store.ini"), "live\n");
    EXPECT_EQ(read_file(tmp / "Kelvara-q7Tz2x/part.pdf"), "in use\n");
    EXPECT_EQ(read_file(dir / "mine/keep"), "mine\n");
    EXPECT_EQ(read_file(tmp / "kelvara-settings-longer1/keep"), "other\n");
    if (::geteuid() == 0) {
        EXPECT_EQ(read_file(tmp / "kelvara-settings-his001/store.ini"), "his\n");
    }
}


// A folder of the user's that merely bears a scratch folder's name (her
// notes, renamed there by another user who may rename entries in the
// temporary folder) is never removed; nor is anything in a temporary
// folder where someone else may rename her entries, the scratch folder of
// a window ended outright among them, as he may have renamed any folder
// of hers to such a name.
TEST(WindowScratch, TheStartRemovesNoFolderItCannotProveAWindowMade) {
    struct Case {
        const char* what;
        mode_t tmp_mode;
        uid_t tmp_owner;  // 0: the user's own
        bool killed_goes;  // whether the folder of a window ended outright is removed
    };
    const Case cases[] = {
        {"a temporary folder of hers alone", 0700, 0, true},
        {"a temporary folder open to all without the sticky bit", 0777, 0, false},
        {"his temporary folder open to all with the sticky bit (as root only)", 01777, 4242, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.tmp_owner != 0 && ::geteuid() != 0) continue;  // another user's folder can only be made as root
        const TempDir dir;
        const fs::path tmp = dir / "tmp";
        ScratchWindow window(dir.path());
        const std::string killed = scratch_of_a_window_ended_outright(window, dir.path());
        ASSERT_FALSE(killed.empty());
        // Her notes, 0755 with two files, at a name of the form.
        fs::create_directory(tmp / "kelvara-settings-X00001");
        ::chmod((tmp / "kelvara-settings-X00001").c_str(), 0755);
        write_file(tmp / "kelvara-settings-X00001/notes.txt", "mine\n");
        write_file(tmp / "kelvara-settings-X00001/plan.txt", "mine too\n");
        // A folder closed to others holding a file of another name.
        fs::create_directory(tmp / "kelvara-settings-X00002");
        ::chmod((tmp / "kelvara-settings-X00002").c_str(), 0700);
        write_file(tmp / "kelvara-settings-X00002/store.ini", "[a]\n");
        write_file(tmp / "kelvara-settings-X00002/letter.txt", "mine\n");
        if (c.tmp_owner != 0) {
            ASSERT_EQ(::chown(tmp.c_str(), c.tmp_owner, c.tmp_owner), 0);
        }
        ASSERT_EQ(::chmod(tmp.c_str(), c.tmp_mode), 0);

        window.start();
        ASSERT_TRUE(window.wait_for_its_scratch()) << read_file(dir / ".io/err");
        const LimitedRun ended = window.end_by(SIGTERM);
        EXPECT_EQ(ended.signal, SIGTERM) << ended.err;
        std::set<std::string> stay{"kelvara-settings-X00001", "kelvara-settings-X00002"};
        if (!c.killed_goes) stay.insert(killed);
        EXPECT_EQ(scratch_entries(tmp), stay) << ended.err;
        EXPECT_EQ(read_file(tmp / "kelvara-settings-X00001/notes.txt"), "mine\n");
        EXPECT_EQ(read_file(tmp / "kelvara-settings-X00001/plan.txt"), "mine too\n");
        EXPECT_EQ(read_file(tmp / "kelvara-settings-X00002/letter.txt"), "mine\n");
        ::chmod(tmp.c_str(), 0700);
        ::chown(tmp.c_str(), ::geteuid(), ::getegid());
    }
}


// The window tests signal the windows they start; a pid that names no
// child (a failed fork, a window reaped and forgotten) must signal nothing,
// as kill() would read 0 as the test's group and -1 as every process it may
// signal. Signal 0 only asks, so even a guard that let it through would
// harm nothing.
bool signal_sent = false;

TEST(WindowScratch, ASignalForAPidThatNamesNoChildSignalsNothing) {
    EXPECT_NONFATAL_FAILURE(signal_sent = signal_child(0, 0), "no process of the test's to signal");
    EXPECT_FALSE(signal_sent);
    EXPECT_NONFATAL_FAILURE(signal_sent = signal_child(-1, 0), "no process of the test's to signal");
    EXPECT_FALSE(signal_sent);
    EXPECT_TRUE(signal_child(::getpid(), 0)) << "the test's own process is one it may ask about";
}

}  // namespace
}  // namespace kelvara::testing
