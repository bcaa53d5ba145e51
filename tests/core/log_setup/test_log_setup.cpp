#include "core/log_setup/log_setup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "core/base/log.h"
#include "support/temp_dir.h"

namespace kelvara::core::log_setup {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::ScopedEnv;
using testing::TempDir;

std::string last_line(const std::string& text) {
    auto end = text.find_last_not_of('\n');
    auto start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

class Logging : public ::testing::Test {
protected:
    void TearDown() override { core::log::configure_root({}, spdlog::level::info); }
    TempDir tmp;
    ScopedEnv appdata{"APPDATA", tmp.path().c_str()};
};

TEST_F(Logging, FileAttachedAndAnnounced) {
    auto path = setup_logging(true);
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, (tmp / "Dravent/Kelvara/logs/kelvara.log").string());
    std::string line = last_line(read_file(*path));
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
    EXPECT_FALSE(fs::exists(tmp / "Dravent"));
}

TEST_F(Logging, LevelPaddingAndThreshold) {
    auto path = setup_logging(true, spdlog::level::warn);
    ASSERT_TRUE(path);
    auto log = core::log::get("kelvara.test");
    log->info("hidden");
    log->warn("shown {}", 1);
    log->error("bad");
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
    EXPECT_EQ(log_dir(), (tmp / "t/Kelvara/logs").string());
    EXPECT_TRUE(fs::is_directory(tmp / "t/Kelvara/logs"));
}

TEST(RotatingFileSink, RollsOverBeforeTheLimitAndKeepsFiveBackups) {
    TempDir tmp;
    std::string path = (tmp / "kelvara.log").string();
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
    EXPECT_FALSE(fs::exists(path + ".1"));
}

}  // namespace
}  // namespace kelvara::core::log_setup
