// What the window says once as it starts, where the person looks: a log
// kept elsewhere than in the data folder or none at all, and a pipe that
// assistants cannot reach.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <QLabel>
#include <gtest/gtest.h>

#include "core/base/log.h"
#include "core/log_setup/log_setup.h"
#include "support/temp_dir.h"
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

}  // namespace
}  // namespace kelvara::ui::main_window
