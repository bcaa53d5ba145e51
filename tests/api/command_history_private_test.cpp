// The command history is one user's alone: others can neither read what was
// done nor put commands in it that replay would run as that user's, and a
// link in its place leads no record into another file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

#include "api/history/command_history.h"
#include "api/session/session.h"
#include "history_test_folder.h"
#include "support/file_modes.h"
#include "support/temp_dir.h"

namespace kelvara::api {
namespace {

namespace fs = std::filesystem;
namespace history = command_history;
using PrivateHistory = testing_support::HistoryFolderTest;

// Runs f in a child process as another, ordinary user; its exit status.
int as_another_user(const std::function<int()>& f) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgid(4242) != 0 || ::setuid(4242) != 0) ::_exit(99);
        ::_exit(f());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(PrivateHistory, TheFileIs0600AndTheFoldersItMakes0700WhateverTheMask) {
    const std::string named = folder_ + "/a/b";
    ::setenv("KELVARA_SETTINGS_DIR", named.c_str(), 1);
    {
        const testing::ScopedUmask mask(0);
        history::record("set options.n_increments 40", "cli");
    }
    EXPECT_EQ(testing::permission_bits(folder_ + "/a"), 0700u);
    EXPECT_EQ(testing::permission_bits(named), 0700u);
    EXPECT_EQ(testing::permission_bits(named + "/command_history.jsonl"), 0600u);
    EXPECT_EQ(testing::permission_bits(named + "/command_history.jsonl.lock"), 0600u);
}

TEST_F(PrivateHistory, TheDataFoldersOwnLevelsAreNarrowedTo0700) {
    const testing::TempDir data;
    const testing::ScopedEnv appdata("APPDATA", data.str().c_str());
    ::unsetenv("KELVARA_SETTINGS_DIR");
    fs::create_directories(data / "Dravent/Kelvara");
    ::chmod((data / "Dravent").c_str(), 0755);  // as an earlier version left them
    ::chmod((data / "Dravent/Kelvara").c_str(), 0755);
    testing::write_file(data / "Dravent/Kelvara/command_history.jsonl", "");
    ::chmod((data / "Dravent/Kelvara/command_history.jsonl").c_str(), 0644);
    history::record("help", "cli");
    EXPECT_EQ(testing::permission_bits(data / "Dravent"), 0700u);
    EXPECT_EQ(testing::permission_bits(data / "Dravent/Kelvara"), 0700u);
    EXPECT_EQ(testing::permission_bits(data / "Dravent/Kelvara/command_history.jsonl"), 0600u);
    EXPECT_EQ(history::read().records.size(), 1u);
}

// A history file that is not this user's own is read as none and said so
// by every reader; nothing is appended to it or through it.
TEST_F(PrivateHistory, AFileNotTheUsersOwnIsNeitherReadNorWritten) {
    const std::string project = folder_ + "/project.kelv";
    const std::string whole = "{\n  \"format\": 1\n}\n";
    struct Case {
        const char* what;
        bool needs_root;
        std::function<void()> arrange;
        std::string refusal;
    };
    const Case cases[] = {
        {"a link to the user's project", false,
         [&] { fs::create_symlink(project, file()); }, file() + " is a link"},
        {"a second name of the user's project", false, [&] { fs::create_hard_link(project, file()); },
         file() + " has other names (hard links), so it is not written through"},
        // Where the kernel lets anyone link to a file they cannot write
        // (fs.protected_hardlinks=0), another user's name for her project
        // in a settings folder they share.
        {"another user's second name of the user's project in a shared folder", true,
         [&] {
             fs::create_hard_link(project, file());
             ASSERT_EQ(::chown(folder_.c_str(), 4242, 4242), 0);
             ASSERT_EQ(::chmod(folder_.c_str(), 0777), 0);
         },
         file() + " has other names (hard links), so it is not written through"},
        {"a folder in its place", false, [&] { fs::create_directory(file()); }, file() + " is not an ordinary file"},
        {"another user's file with a save in it", true,
         [&] {
             testing::write_file(file(), "{\"t\": \"2024-05-01 09:15:02\", \"pid\": 1, \"src\": \"cli\", "
                                         "\"cmd\": \"save /tmp/elsewhere.kelv\", \"ok\": true, \"out\": \"\"}\n");
             ASSERT_EQ(::chown(file().c_str(), 4242, 4242), 0);
         },
         file() + " belongs to another user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needs_root && ::geteuid() != 0) {
            std::cout << "[ SKIPPED  ] " << c.what << ": a file of another user can only be made as root\n";
            continue;
        }
        ::chown(folder_.c_str(), ::geteuid(), ::getegid());
        ::chmod(folder_.c_str(), 0700);
        fs::remove_all(file());
        fs::remove(file() + ".lock");
        testing::write_file(project, whole);
        ::chmod(project.c_str(), 0644);
        c.arrange();
        history::record("set options.n_increments 40", "cli");
        EXPECT_EQ(testing::read_file(project), whole);
        EXPECT_EQ(testing::permission_bits(project), 0644u) << "the project keeps its mode";

        const history::ReadResult read = history::read();
        EXPECT_TRUE(read.records.empty());
        EXPECT_EQ(read.refusal, c.refusal);
        const std::string said = history::untrusted_text(c.refusal);
        EXPECT_EQ(said, "The command history was not read: " + c.refusal +
                            ", and a history file that is not yours alone is not trusted. Remove or rename it to "
                            "start a new one.");
        Session s;
        for (const char* command : {"history", "replay 1"}) {
            const Reply r = s.command(command);
            EXPECT_FALSE(r.ok) << command;
            EXPECT_EQ(r.text, said) << command;
        }
    }
}

TEST_F(PrivateHistory, AnotherUserCanNeitherReadNorAppend) {
    if (::geteuid() != 0) GTEST_SKIP() << "another user's process can only be started as root";
    ::chmod(folder_.c_str(), 0755);  // a home open to others, as useradd -m makes it
    const std::string named = folder_ + "/settings";
    ::setenv("KELVARA_SETTINGS_DIR", named.c_str(), 1);
    {
        const testing::ScopedUmask mask(0);
        history::record("open /home/anna/secret-site.kelv", "cli");
    }
    const std::string path = named + "/command_history.jsonl";
    constexpr int REFUSED = 10, OPENED = 11;
    for (const int flags : {O_RDONLY, O_WRONLY | O_APPEND}) {
        const int status = as_another_user([&] {
            const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
            return fd < 0 && errno == EACCES ? REFUSED : OPENED;
        });
        EXPECT_EQ(status, REFUSED) << (flags == O_RDONLY ? "read" : "append");
    }
}

}  // namespace
}  // namespace kelvara::api
