// The command history and the custom rebar catalogue in a folder another
// user may rename (XDG_DATA_HOME or KELVARA_SETTINGS_DIR in his folder open
// to all): he could move them aside unseen, so every start says so.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "app/program_runner.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using kelvara::testing::ScopedEnv;
using kelvara::testing::TempDir;

namespace {

// Standard error of `kelvara-cli exec help` started in dir with the
// environment as it is (run_cli sets APPDATA, which comes before
// XDG_DATA_HOME), and its exit status.
std::pair<int, std::string> started_with_this_environment(const fs::path& dir) {
    const fs::path err = dir / "err";
    const std::string exe = std::string(KELVARA_BIN_DIR) + "/kelvara-cli";
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int f = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const int none = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        if (f < 0 || none < 0 || ::dup2(f, STDERR_FILENO) < 0 || ::dup2(none, STDOUT_FILENO) < 0 ||
            ::dup2(none, STDIN_FILENO) < 0 || ::chdir(dir.c_str()) != 0)
            ::_exit(127);
        ::execl(exe.c_str(), exe.c_str(), "exec", "help", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, kelvara::testing::read_file(err)};
}

TEST(SharedSettingsFolder, AStartSaysWhenAnotherUserMayMoveTheHistoryAside) {
    if (::geteuid() != 0) GTEST_SKIP() << "skipped: a folder of another user can only be made as root";
    const TempDir dir;
    const fs::path his = dir / "his";
    fs::create_directory(his);
    ASSERT_EQ(::chown(his.c_str(), 4242, 4242), 0);
    ASSERT_EQ(::chmod(his.c_str(), 01777), 0);
    const fs::path own = dir / "own";
    fs::create_directory(own);
    struct Case {
        const char* what;
        std::string data_home;  // XDG_DATA_HOME
        std::string settings;   // KELVARA_SETTINGS_DIR, empty for none
        std::string warning;    // empty for none
    };
    const std::string tail = ", so the command history and the custom rebar catalogue there may be moved aside by "
                             "that user; set KELVARA_SETTINGS_DIR to a folder of yours alone.\n";
    const Case cases[] = {
        {"the data folder's base in his folder", his.string(), "",
         "kelvara: warning: " + his.string() + " belongs to another user, who may rename " + his.string() +
             "/Dravent in it" + tail},
        {"the settings folder in his folder", own.string(), (his / "mine").string(),
         "kelvara: warning: " + his.string() + " belongs to another user, who may rename " + his.string() +
             "/mine in it" + tail},
        {"folders of the user's own", own.string(), (own / "settings").string(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScopedEnv appdata("APPDATA", nullptr);
        const ScopedEnv data("XDG_DATA_HOME", c.data_home.c_str());
        const ScopedEnv settings("KELVARA_SETTINGS_DIR", c.settings.empty() ? nullptr : c.settings.c_str());
        const auto [code, err] = started_with_this_environment(dir.path());
        EXPECT_EQ(code, 0) << err;
        EXPECT_TRUE(err.starts_with(c.warning)) << err;
        if (c.warning.empty()) EXPECT_EQ(err.find("kelvara: warning: "), std::string::npos) << err;
    }
}

}  // namespace
