// What the window says once as it starts, where the person looks: a log
// kept elsewhere than in the data folder or none at all, a pipe that
// assistants cannot reach, and a history another user may move aside.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include "core/base/log.h"
#include "core/log_setup/log_setup.h"
#include "support/temp_dir.h"
#include "ui/command_line/command_window.h"
#include "ui/live/live_server.h"
#include "ui/main_window/main_window.h"
#include "ui_test_support.h"

namespace kelvara::ui::main_window {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnv;

class StartNotices : public ::testing::Test {
protected:
    StartNotices() {
        fs::create_directories(dir / "run");
        ::chmod((dir / "run").c_str(), 0755);  // a session folder open to others
        fs::create_directories(dir / "tmp");
        // Another place taken by a link, and a data folder whose base is a file.
        fs::create_directory_symlink(dir / "run", dir / ("tmp/kelvara-" + std::to_string(::geteuid())));
        testing::write_file(dir / "home-is-a-file", "");
        fs::create_directory_symlink(dir / "run", dir / "tmp/Kelvara");
    }
    ~StartNotices() override {
        // The notice of this test's log set-up is not the next test's.
        core::log_setup::setup_logging(false, spdlog::level::off);
        core::log::configure_root({}, spdlog::level::info);
    }

    QString status() const { return win->frame().status_message->text(); }

    testing::TempDir dir;
    ScopedEnv runtime{"XDG_RUNTIME_DIR", (dir / "run").c_str()};
    ScopedEnv tmp{"TMPDIR", (dir / "tmp").c_str()};
    ScopedEnv appdata{"APPDATA", (dir / "home-is-a-file").c_str()};
    ScopedEnv pipe{"KELVARA_MCP_PIPE", "kelvara-start-notices"};
    ScopedEnv history{"KELVARA_SETTINGS_DIR", dir.str().c_str()};
    std::unique_ptr<MainWindow> win;
};

TEST_F(StartNotices, NoLogAndNoPipeAreSaidInTheStatusBarAtStart) {
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(core::log_setup::setup_logging(true), std::nullopt);
    win = std::make_unique<MainWindow>();
    ::testing::internal::GetCapturedStderr();
    const std::string tmp_place = (dir / ("tmp/kelvara-" + std::to_string(::geteuid()))).string();
    const QString said = status();
    EXPECT_TRUE(said.startsWith(QStringLiteral("No log file is kept ("))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("): messages go to standard error only.  Assistants cannot reach this "
                                             "window: no folder of yours alone could hold its pipe (")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QString::fromStdString(tmp_place + " is a link"))) << said.toStdString();
    EXPECT_FALSE(win->findChild<live::LiveServer*>()->listening());
}

TEST_F(StartNotices, AWindowWhoseLogAndPipeAreWhereTheyBelongSaysNothing) {
    fs::remove(dir / ("tmp/kelvara-" + std::to_string(::geteuid())));
    ::chmod((dir / "run").c_str(), 0700);
    win = std::make_unique<MainWindow>();
    EXPECT_TRUE(win->findChild<live::LiveServer*>()->listening());
    EXPECT_FALSE(status().contains(QStringLiteral("Assistants"))) << status().toStdString();
    EXPECT_FALSE(status().contains(QStringLiteral("log"))) << status().toStdString();
}

// The command history in a folder another user may rename (one open to all
// without the sticky bit): the window says so in its status bar, keeps it
// in its command window's log to be read again, and its log carries it.
TEST_F(StartNotices, AHistoryAnotherUserMayMoveAsideIsSaidInTheWindowAndItsLog) {
    fs::remove(dir / ("tmp/kelvara-" + std::to_string(::geteuid())));
    ::chmod((dir / "run").c_str(), 0700);
    const fs::path open = dir / "open";
    fs::create_directory(open);
    ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
    const ScopedEnv named("KELVARA_SETTINGS_DIR", (open / "settings").c_str());
    const std::string warning = open.string() + " may be written by other users, who may rename " +
                                (open / "settings").string() + " in it, so the command history and the custom rebar "
                                "catalogue there may be moved aside by that user; set KELVARA_SETTINGS_DIR to a "
                                "folder of yours alone.";
    auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64);
    sink->set_pattern("%l %n: %v");
    core::log::configure_root({sink}, spdlog::level::info);
    win = std::make_unique<MainWindow>();
    while (win->command_window()->log_pending()) QCoreApplication::processEvents();
    EXPECT_TRUE(status().contains(QString::fromStdString(warning))) << status().toStdString();
    const QString kept = win->command_window()->log()->toPlainText();
    EXPECT_TRUE(kept.contains(QString::fromStdString(warning))) << kept.toStdString();
    bool logged = false;
    for (const std::string& line : sink->last_formatted())
        logged = logged || line.find("warning kelvara.ui.main_window: " + warning) != std::string::npos;
    EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace kelvara::ui::main_window
