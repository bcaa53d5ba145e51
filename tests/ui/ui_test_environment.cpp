// One application object for every window test, on Qt's off-screen
// platform, so that the tests need neither a display nor the variable set
// by whoever runs them.
#include <cstdlib>
#include <memory>
#include <string_view>

#include <QApplication>
#include <QPalette>
#include <gtest/gtest.h>

#include "ui/common/desktop_opener.h"
#include "ui/threads/thread_handoff.h"

namespace {

// No window test starts a program of the desktop: a test that clicks a
// View/Edit button installs its own opener to see what was handed over.
class NoDesktop : public kelvara::ui::common::DesktopOpener {
public:
    bool open_url(const QUrl&) override { return false; }
};

class UiEnvironment : public testing::Environment {
public:
    void SetUp() override {
        // Off-screen whatever was set, but with the screens a test's own
        // options give it (offscreen:configfile=...).
        const char* given = std::getenv("QT_QPA_PLATFORM");
        if (given == nullptr || std::string_view(given).substr(0, 9) != "offscreen")
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        app_ = std::make_unique<QApplication>(argc_, argv_);
        kelvara::ui::common::install_desktop_opener(&no_desktop_);
    }
    void TearDown() override {
        kelvara::ui::common::install_desktop_opener(nullptr);
        // The application waits for the jobs still beside the windows
        // anyway; waited for here, a ThreadSanitizer build sees them end
        // before the process takes apart what they read.
        kelvara::ui::threads::wait_for_pooled();
        app_.reset();
    }

private:
    int argc_ = 1;
    char name_[8] = "test_ui";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
    NoDesktop no_desktop_;
};

[[maybe_unused]] testing::Environment* const ui_environment =
    testing::AddGlobalTestEnvironment(new UiEnvironment);

// A main window applies the application's style sheet and palette, which
// are process-wide: each test starts from the sheet and palette the
// application had at first, so that no test depends on which tests ran
// before it in the same process. (The style stays: the mnemonic style is
// installed once for the process by design.)
class ApplicationLookReset : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override {
        if (!qApp) return;
        if (!saved_) {
            sheet_ = qApp->styleSheet();
            palette_ = QApplication::palette();
            saved_ = true;
        }
    }
    void OnTestEnd(const testing::TestInfo&) override {
        if (!qApp || !saved_) return;
        qApp->setStyleSheet(sheet_);
        QApplication::setPalette(palette_);
    }

private:
    bool saved_ = false;
    QString sheet_;
    QPalette palette_;
};

[[maybe_unused]] const bool look_reset_installed = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new ApplicationLookReset);
    return true;
}();

}  // namespace
