// Folders of the user's that another user holds or may rename: the command
// history and the custom rebar catalogue in a folder he may rename
// (XDG_DATA_HOME or KELVARA_SETTINGS_DIR in his folder open to all), which
// every start names, and Qt's runtime folder in the temporary folder, which
// he made first.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <string>
#include <utility>
#include <vector>

#include "app/program_runner.h"
#include "support/temp_dir.h"
#include "support/time_bounds.h"

namespace fs = std::filesystem;
using kelvara::testing::ScopedEnv;
using kelvara::testing::TempDir;

namespace {

// Standard error of `kelvara-cli exec <commands>` started in dir with the
// environment as it is (run_cli sets APPDATA, which comes before
// XDG_DATA_HOME), and its exit status.
std::pair<int, std::string> started_with_this_environment(const fs::path& dir,
                                                          std::vector<std::string> commands = {"help"}) {
    const fs::path err = dir / "err";
    const std::string exe = std::string(KELVARA_BIN_DIR) + "/kelvara-cli";
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int f = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const int none = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        if (f < 0 || none < 0 || ::dup2(f, STDERR_FILENO) < 0 || ::dup2(none, STDOUT_FILENO) < 0 ||
            ::dup2(none, STDIN_FILENO) < 0 || ::chdir(dir.c_str()) != 0)
            ::_exit(127);
        std::vector<char*> argv{const_cast<char*>(exe.c_str()), const_cast<char*>("exec")};
        for (std::string& c : commands) argv.push_back(c.data());
        argv.push_back(nullptr);
        ::execv(exe.c_str(), argv.data());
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
        if (c.warning.empty()) {
            EXPECT_EQ(err.find("kelvara: warning: "), std::string::npos) << err;
        }
    }
}

// Places another user may change without owning any of them, shown as any
// user can: a folder open to all without the sticky bit (he may rename what
// it holds, links included) and one open to all with it (he may make the
// program's level there first). A relative KELVARA_SETTINGS_DIR is judged
// from where the console starts, a link on the way in the folder that holds it.
TEST(SharedSettingsFolder, AStartSaysWhenAnotherUserMayChangeThePlaceWithoutOwningIt) {
    const TempDir dir;
    const fs::path open = dir / "open";
    fs::create_directory(open);
    ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
    const fs::path sticky = dir / "sticky";
    fs::create_directory(sticky);
    ASSERT_EQ(::chmod(sticky.c_str(), 01777), 0);
    const fs::path own = dir / "own";
    fs::create_directories(own / "settings");
    fs::create_directory_symlink(own / "settings", open / "link");
    fs::create_directory_symlink(own, open / "data");
    struct Case {
        const char* what;
        fs::path started_in;
        std::string data_home;  // XDG_DATA_HOME
        std::string settings;   // KELVARA_SETTINGS_DIR, empty for none
        std::string warning;    // empty for none
    };
    const std::string tail = ", so the command history and the custom rebar catalogue there may be moved aside by "
                             "that user; set KELVARA_SETTINGS_DIR to a folder of yours alone.\n";
    const std::string renames = " may be written by other users, who may rename ";
    const Case cases[] = {
        {"a relative settings folder started in his folder", open, own.string(), "rel",
         "kelvara: warning: " + open.string() + renames + (open / "rel").string() + " in it" + tail},
        {"the settings folder through a link in his folder", dir.path(), own.string(), (open / "link").string(),
         "kelvara: warning: " + open.string() + renames + (open / "link").string() + " in it" + tail},
        {"the data folder's base through a link in his folder", dir.path(), (open / "data").string(), "",
         "kelvara: warning: " + open.string() + renames + (open / "data").string() + " in it" + tail},
        {"the data folder's base open to all with the sticky bit", dir.path(), sticky.string(), "",
         "kelvara: warning: " + sticky.string() + " may be written by other users, who may make " +
             (sticky / "Dravent").string() +
             " first, so the command history and the custom rebar catalogue may not be kept there; set "
             "KELVARA_SETTINGS_DIR to a folder of yours alone.\n"},
        {"a relative settings folder started in a folder of hers", own, own.string(), "settings", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScopedEnv appdata("APPDATA", nullptr);
        const ScopedEnv data("XDG_DATA_HOME", c.data_home.c_str());
        const ScopedEnv settings("KELVARA_SETTINGS_DIR", c.settings.empty() ? nullptr : c.settings.c_str());
        const auto [code, err] = started_with_this_environment(c.started_in);
        EXPECT_EQ(code, 0) << err;
        EXPECT_TRUE(err.starts_with(c.warning)) << err;
        if (c.warning.empty()) {
            EXPECT_EQ(err.find("kelvara: warning: "), std::string::npos) << err;
        }
        fs::remove(c.started_in / "err");
    }
}

// With XDG_RUNTIME_DIR unset Qt takes runtime-<login> in the temporary
// folder, which another user made first: the console's PDF export gives
// Qt the window pipe's folder instead, and Qt says nothing.
TEST(QtRuntimeFolder, AConsolePdfExportTakesNoRuntimeFolderAnotherUserMadeFirst) {
    if (::geteuid() != 0) GTEST_SKIP() << "skipped: a folder of another user can only be made as root";
    const TempDir dir;
    const fs::path temporary = dir / "tmp";
    fs::create_directory(temporary);
    ASSERT_EQ(::chmod(temporary.c_str(), 01777), 0);
    const passwd* me = ::getpwuid(::geteuid());
    ASSERT_NE(me, nullptr);
    const fs::path his = temporary / (std::string("runtime-") + me->pw_name);
    ASSERT_EQ(::mkdir(his.c_str(), 0700), 0);
    ASSERT_EQ(::chown(his.c_str(), 4242, 4242), 0);
    const ScopedEnv tmpdir("TMPDIR", temporary.c_str());
    const ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
    const std::string project = std::string(KELVARA_EXAMPLES) + "/soft_clay_pile.kelv";
    const std::string pdf = (dir / "w.pdf").string();
    const auto [code, err] = started_with_this_environment(dir.path(), {"open " + project, "run", "export " + pdf});
    EXPECT_EQ(code, 0) << err;
    EXPECT_EQ(err.find("QStandardPaths"), std::string::npos) << err;
    EXPECT_TRUE(fs::exists(pdf));
}


// An MCP server's folder inside a folder another user may rename in: the
// start says so, and once he moves her folder aside and puts a folder open
// to all at its name, the assistant's export and save are refused naming
// the folder, and nothing lands in his. As root the other folder is a
// second user's (0755); as any user it is one open to all.
TEST(SharedMcpRoot, AFolderPutInPlaceOfTheServersIsNeverWrittenIn) {
    const TempDir dir;
    const fs::path his = dir / "his";
    fs::create_directory(his);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(his.c_str(), 4242, 4242), 0);
    }
    ASSERT_EQ(::chmod(his.c_str(), root ? 0755 : 0777), 0);
    const fs::path mine = his / "mine";
    fs::create_directory(mine);
    fs::copy_file(std::string(KELVARA_EXAMPLES) + "/soft_clay_pile.kelv", mine / "p.kelv");
    const fs::path in = dir / "in";
    ASSERT_EQ(::mkfifo(in.c_str(), 0600), 0);
    const std::string exe = std::string(KELVARA_BIN_DIR) + "/kelvara-cli";
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int input = ::open(in.c_str(), O_RDONLY | O_CLOEXEC);
        const int out = ::open((dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const int err = ::open((dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (input < 0 || out < 0 || err < 0 || ::dup2(input, STDIN_FILENO) < 0 || ::dup2(out, STDOUT_FILENO) < 0 ||
            ::dup2(err, STDERR_FILENO) < 0 || ::chdir(dir.path().c_str()) != 0)
            ::_exit(127);
        ::setenv("APPDATA", (dir / "appdata").c_str(), 1);
        ::setenv("KELVARA_MCP_ROOT", mine.c_str(), 1);
        ::setenv("KELVARA_MCP_HEADLESS", "1", 1);
        ::execl(exe.c_str(), exe.c_str(), "mcp", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const int feed = ::open(in.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(feed, 0);
    // The warning is said once the server holds its folder.
    const std::string warning = "kelvara: warning: " + his.string() +
                                (root ? " belongs to another user, who may rename " : " may be written by other users, who may rename ") +
                                mine.string() + " in it, so another user may put a folder of his own in place of " +
                                mine.string() + ". This MCP server keeps to the folder it found there at its start and "
                                "refuses paths in any other; set KELVARA_MCP_ROOT to a folder of yours alone.\n";
    const auto bound = std::chrono::steady_clock::now() + kelvara::testing::HANG_BOUND;
    while (kelvara::testing::read_file(dir / "err").find('\n') == std::string::npos &&
           std::chrono::steady_clock::now() < bound)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(kelvara::testing::read_file(dir / "err"), warning);

    // He moves hers aside and makes his own at its name.
    fs::rename(mine, his / "mine.aside");
    ASSERT_EQ(::mkdir(mine.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(mine.c_str(), 0777), 0);
    if (root) {
        ASSERT_EQ(::chown(mine.c_str(), 4242, 4242), 0);
    }
    const auto call = [](int id, const std::string& tool, const std::string& arguments) {
        return R"({"jsonrpc":"2.0","id":)" + std::to_string(id) + R"(,"method":"tools/call","params":{"name":")" +
               tool + R"(","arguments":)" + arguments + "}}\n";
    };
    const std::string session =
        std::string(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2024-11-05",)"
                    R"("capabilities":{},"clientInfo":{"name":"test","version":"1"}}})") +
        "\n" + R"({"jsonrpc":"2.0","method":"notifications/initialized"})" + "\n" +
        call(2, "kelvara_export", R"({"path":")" + (mine / "r2.json").string() + R"("})") +
        call(3, "kelvara_project", R"({"action":"save","path":")" + (mine / "r3.kelv").string() + R"("})") +
        call(4, "kelvara_project", R"({"action":"open","path":")" + (mine / "p.kelv").string() + R"("})");
    ASSERT_EQ(::write(feed, session.data(), session.size()), static_cast<ssize_t>(session.size()));
    ::close(feed);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    const std::string out = kelvara::testing::read_file(dir / "out");
    const std::string refused = " is not used: " + mine.string() +
                                " is no longer the folder this MCP server was given, as it was moved or replaced since; "
                                "start the server again with a folder of yours alone.";
    for (const char* name : {"r2.json", "r3.kelv", "p.kelv"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(out.find("The path " + (mine / name).string() + refused), std::string::npos) << out;
    }
    std::vector<std::string> in_his;
    for (const auto& entry : fs::directory_iterator(mine)) in_his.push_back(entry.path().filename().string());
    EXPECT_EQ(in_his, std::vector<std::string>{});
}

}  // namespace
