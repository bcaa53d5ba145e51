/*
 * Exercises the log set-up from outside: APPDATA and TMPDIR are pointed into a throwaway folder,
 * setup_logging is called, and the outcome is read back from the log file, captured standard
 * error, permission bits and the notice text. The root logger is shared by the whole process, so
 * both fixtures reset it after each test. Tests that check console text start the capture before
 * the set-up, because the announcement is written during that call. The last two tests leave the
 * root logger alone and drive a RotatingFileSink through a logger of their own.
 */
#include "core/log_setup/log_setup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <iostream>

#include "core/base/log.h"
#include "support/file_modes.h"
#include "support/temp_dir.h"

namespace kelvara::core::log_setup {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::ScopedEnv;
using testing::TempDir;

// Trailing newlines are skipped first, so the newline that closes the last record does not count
// as an empty last line: "a\nb\n" gives end 2 and start 1, hence "b". Empty text gives an empty
// string, as the npos arithmetic wraps to a length of 0.
std::string last_line(const std::string& text) {
    auto end = text.find_last_not_of('\n');
    auto start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

class Logging : public ::testing::Test {
protected:
    // GoogleTest calls this before the fixture's members are destroyed, so the root logger is
    // reconfigured while the temporary folder still exists.
    void TearDown() override { core::log::configure_root({}, spdlog::level::info); }
    TempDir tmp;
    // Must stay declared after tmp: its initializer reads tmp.path(), and members are built in
    // declaration order.
    ScopedEnv appdata{"APPDATA", tmp.path().c_str()};
};

TEST_F(Logging, FileAttachedAndAnnounced) {
    auto path = setup_logging(true);
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, (tmp / "Dravent/Kelvara/logs/kelvara.log").string());
    std::string line = last_line(read_file(*path));
    // The level is padded to seven characters and followed by one space, so INFO is followed by
    // four. regex_match needs the whole line to fit, and the capture group picks out the announced
    // path.
    std::regex format(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d,\d{3}  INFO    kelvara\.config\.logging_setup: Logging aktif -> (.*))");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, format)) << line;
    EXPECT_EQ(m[1].str(), *path);
}

TEST_F(Logging, ConsoleOnlyCreatesNothing) {
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(setup_logging(false));
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Logging aktif (console saja)\n"), std::string::npos) << err;
    // APPDATA points at a usable folder here, so a console-only set-up that still prepared its log
    // folder would show up as this entry.
    EXPECT_FALSE(fs::exists(tmp / "Dravent"));
}

TEST_F(Logging, LevelPaddingAndThreshold) {
    // The announcement is itself an INFO record, so a threshold of warn drops it from the file
    // together with "hidden".
    auto path = setup_logging(true, spdlog::level::warn);
    ASSERT_TRUE(path);
    auto log = core::log::get("kelvara.test");
    log->info("hidden");
    log->warn("shown {}", 1);
    log->error("bad");
    // Read with no flush beforehand: the test relies on records being in the file as soon as they
    // are logged.
    std::string text = read_file(*path);
    EXPECT_EQ(text.find("hidden"), std::string::npos);
    EXPECT_EQ(text.find("Logging aktif"), std::string::npos);
    EXPECT_NE(text.find("  WARNING kelvara.test: shown 1\n"), std::string::npos);
    EXPECT_NE(text.find("  ERROR   kelvara.test: bad\n"), std::string::npos);
}

TEST_F(Logging, SecondSetupReplacesTheFirst) {
    auto path = setup_logging(true);
    ASSERT_TRUE(path);
    setup_logging(true);
    core::log::get("kelvara.test")->info("once");
    std::string text = read_file(*path);
    // Both set-ups use the same file, so a sink left over from the first would write the record a
    // second time and the first and last positions would differ.
    EXPECT_EQ(text.find("once"), text.rfind("once"));
}

TEST_F(Logging, UnopenableFileFallsBackToConsole) {
    fs::create_directories(tmp / "Dravent/Kelvara/logs/kelvara.log");  // a folder in the file's place
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(setup_logging(true));
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("(console saja)"), std::string::npos);
}

TEST_F(Logging, LogsFolderFallsBackToTemporaryFolder) {
    testing::write_file(tmp / "Dravent/Kelvara/logs", "a file in the way");
    fs::create_directories(tmp / "t");
    ScopedEnv tmpdir("TMPDIR", (tmp / "t").c_str());
    // The fallback path has no Dravent level, unlike the one under APPDATA. Asking for the folder
    // also creates it, as the next check shows.
    EXPECT_EQ(log_dir(), (tmp / "t/Kelvara/logs").string());
    EXPECT_TRUE(fs::is_directory(tmp / "t/Kelvara/logs"));
}

// The folders and the file that the log falls back to when the data folder
// cannot hold it lie where other users may have been first: what is not
// this user's own is never written, and the user's project stays whole.
class LogFallback : public ::testing::Test {
protected:
    void TearDown() override { core::log::configure_root({}, spdlog::level::info); }
    TempDir tmp;
    // The data folder cannot be made: its base is a file.
    ScopedEnv appdata{"APPDATA", (tmp / "home-is-a-file").c_str()};
    ScopedEnv tmpdir{"TMPDIR", (tmp / "t").c_str()};
    const fs::path project = tmp / "project.kelv";
    const fs::path logs = tmp / "t/Kelvara/logs";

    // The body runs after all members are initialized, so both variables already name paths that
    // are only created here. Nothing reads them before the test body starts.
    LogFallback() {
        testing::write_file(tmp / "home-is-a-file", "");
        fs::create_directories(tmp / "t");
        ::chmod((tmp / "t").c_str(), 01777);  // as /tmp is
        testing::write_file(project, "{\"format\": 1}\n");
    }
};

// Each case puts one obstacle in the log's place, then expects the same outcome: console only, the
// project file unchanged, no active log file, and a notice that names the obstacle.
TEST_F(LogFallback, ALinkOrAFolderNotTheUsersOwnIsNeverWritten) {
    struct Case {
        const char* what;
        // Giving a file to another user takes root rights, so these cases are passed over in an
        // ordinary run.
        bool needs_root;
        std::function<void(const fs::path& logs, const fs::path& project)> arrange;
        std::string refusal;  // a part of the notice
    };
    const Case cases[] = {
        {"the log file is a link to the project", false,
         [](const fs::path& logs, const fs::path& project) {
             fs::create_directories(logs);
             fs::create_symlink(project, logs / "kelvara.log");
         },
         "/Kelvara/logs/kelvara.log is a link"},
        {"the logs folder is a link", false,
         [](const fs::path& logs, const fs::path& project) {
             // Only the parent is a real folder. The link leads to the folder that holds the
             // project, so following it would put kelvara.log beside the project.
             fs::create_directories(logs.parent_path());
             fs::create_directory_symlink(project.parent_path(), logs);
         },
         "/Kelvara/logs is a link"},
        {"another user made the folders, open to all, the file a link", true,
         [](const fs::path& logs, const fs::path& project) {
             fs::create_directories(logs);
             fs::create_symlink(project, logs / "kelvara.log");
             // Both folders and the link inside are unacceptable, yet the expected notice names
             // the outer folder: the text "/Kelvara belongs" cannot match a message about
             // "/Kelvara/logs".
             for (const fs::path& p : {logs.parent_path(), logs}) {
                 ::chmod(p.c_str(), 0777);
                 ::chown(p.c_str(), 4242, 4242);
             }
         },
         "/Kelvara belongs to another user"},
        {"another user's log file", true,
         [](const fs::path& logs, const fs::path&) {
             fs::create_directories(logs);
             testing::write_file(logs / "kelvara.log", "theirs\n");
             ::chown((logs / "kelvara.log").c_str(), 4242, 4242);
         },
         "/Kelvara/logs/kelvara.log belongs to another user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needs_root && ::geteuid() != 0) {
            std::cout << "[ SKIPPED  ] " << c.what << ": files of another user can only be made as root\n";
            // Leaves out this case alone; GTEST_SKIP would return from the test and lose the
            // remaining cases.
            continue;
        }
        // Clears what the previous case arranged. remove_all deletes a link itself and not its
        // target, so the project file survives.
        fs::remove_all(tmp / "t/Kelvara");
        c.arrange(logs, project);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(setup_logging(true), std::nullopt);
        // Logged after the set-up so that a file sink attached through a link would alter the
        // project, which is compared below.
        core::log::get("kelvara.test")->error("a record that must go nowhere but the console");
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("Logging aktif (console saja)"), std::string::npos) << err;
        EXPECT_EQ(read_file(project), "{\"format\": 1}\n");
        EXPECT_EQ(active_log_file(), std::nullopt);
        const std::string notice = log_notice();
        EXPECT_TRUE(notice.starts_with("No log file is kept (")) << notice;
        EXPECT_TRUE(notice.ends_with("): messages go to standard error only.")) << notice;
        EXPECT_NE(notice.find(c.refusal), std::string::npos) << notice;
    }
}

TEST_F(LogFallback, FoldersAre0700AndTheFile0600WhateverTheMask) {
    std::optional<std::string> path;
    {
        // With a mask of 0 the system strips no permission bits, so the exact modes checked below
        // must come from the set-up itself.
        const testing::ScopedUmask mask(0);
        path = setup_logging(true);
    }
    ASSERT_EQ(path, (logs / "kelvara.log").string());
    EXPECT_EQ(testing::permission_bits(tmp / "t/Kelvara"), 0700u);
    EXPECT_EQ(testing::permission_bits(logs), 0700u);
    EXPECT_EQ(testing::permission_bits(logs / "kelvara.log"), 0600u);
    // Where the log went is told, and why it is not in the data folder.
    const std::string notice = log_notice();
    EXPECT_TRUE(notice.starts_with("The log is written to " + *path + " (")) << notice;
    EXPECT_NE(notice.find((tmp / "home-is-a-file").string()), std::string::npos) << notice;
}

TEST_F(LogFallback, TheUsersOwnFoldersAndFileMadeWiderAreNarrowed) {
    fs::create_directories(logs);
    testing::write_file(logs / "kelvara.log", "an earlier run\n");
    for (const fs::path& p : {logs.parent_path(), logs}) ::chmod(p.c_str(), 0777);
    ::chmod((logs / "kelvara.log").c_str(), 0666);
    ASSERT_EQ(setup_logging(true), (logs / "kelvara.log").string());
    EXPECT_EQ(testing::permission_bits(tmp / "t/Kelvara"), 0700u);
    EXPECT_EQ(testing::permission_bits(logs), 0700u);
    EXPECT_EQ(testing::permission_bits(logs / "kelvara.log"), 0600u);
    // The earlier text is still at the start, so an existing log is appended to and not truncated
    // when its mode is narrowed.
    EXPECT_TRUE(read_file(logs / "kelvara.log").starts_with("an earlier run\n"));
}

TEST_F(LogFallback, TheTemporaryFolderItselfOnlyWhenItIsTheUsersAlone) {
    // A plain file blocks the Kelvara subfolder, which leaves the temporary folder itself as the
    // last choice. It is refused while its mode is 01777 and accepted once it is 0700.
    testing::write_file(tmp / "t/Kelvara", "a file where the folder would be");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(setup_logging(true), std::nullopt) << "a folder open to all is no place for the log";
    ::testing::internal::GetCapturedStderr();
    ::chmod((tmp / "t").c_str(), 0700);
    EXPECT_EQ(setup_logging(true), (tmp / "t/kelvara.log").string());
    EXPECT_EQ(testing::permission_bits(tmp / "t/kelvara.log"), 0600u);
}

TEST(RotatingFileSink, RollsOverBeforeTheLimitAndKeepsFiveBackups) {
    TempDir tmp;
    std::string path = (tmp / "kelvara.log").string();
    // The limit is 200 bytes with five backups. A second record of about 150 bytes would pass the
    // limit, so the file rolls over before it is written: after records 0 to 19 the active file
    // holds 19, ".1" holds 18 and ".5" holds 14.
    auto sink = std::make_shared<RotatingFileSink>(path, 200, 5);
    sink->set_formatter(std::make_unique<RecordFormatter>());
    spdlog::logger logger("kelvara.roll", sink);
    const std::string payload(100, 'x');
    for (int i = 0; i < 20; ++i) logger.info("{} {}", i, payload);
    logger.flush();
    for (int i = 1; i <= 5; ++i) EXPECT_TRUE(fs::exists(path + "." + std::to_string(i))) << i;
    EXPECT_FALSE(fs::exists(path + ".6"));
    // Each record is ~150 bytes, so each file holds exactly one whole record.
    std::string active = read_file(path);
    EXPECT_NE(active.find("kelvara.roll: 19 "), std::string::npos);
    EXPECT_EQ(std::count(active.begin(), active.end(), '\n'), 1);
    EXPECT_NE(read_file(path + ".1").find(": 18 "), std::string::npos);
    EXPECT_NE(read_file(path + ".5").find(": 14 "), std::string::npos);
}

TEST(RotatingFileSink, OversizedRecordIsWrittenWhole) {
    TempDir tmp;
    std::string path = (tmp / "kelvara.log").string();
    auto sink = std::make_shared<RotatingFileSink>(path, 50, 5);
    sink->set_formatter(std::make_unique<RecordFormatter>());
    spdlog::logger logger("big", sink);
    logger.info("{}", std::string(300, 'y'));
    logger.flush();
    EXPECT_NE(read_file(path).find(std::string(300, 'y')), std::string::npos);
    // A record of over 300 bytes can never fit in 50, so rolling over would gain nothing; the
    // empty file takes it whole and no backup appears.
    EXPECT_FALSE(fs::exists(path + ".1"));
}

}  // namespace
}  // namespace kelvara::core::log_setup
