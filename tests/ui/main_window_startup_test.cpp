#include <pthread.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <QStyle>
#include <QSvgRenderer>
#include <QTimer>
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include "core/base/errors.h"
#include "core/base/log.h"
#include "support/time_bounds.h"
#include "ui/common/dialogs.h"
#include "ui/common/icons.h"
#include "ui/main_window/startup.h"

namespace kelvara::ui::main_window {
namespace {

TEST(SplashPixmap, IsDrawnSixHundredTwentyLogicalPixelsWideAtEveryScreenRatio) {
    struct Case {
        int picture_width;
        double screen_ratio;
        int width_after;
        double pixel_ratio;
    };
    const Case cases[] = {
        {1200, 1.0, 620, 1.0},
        {1200, 1.25, 775, 1.25},
        {1200, 1.5, 930, 1.5},
        {1200, 2.0, 1200, 1200.0 / 620.0},  // 1200 is not wider than 1240: kept
        {500, 1.0, 500, 1.0},               // narrower than 620: its own width
        {775, 1.25, 775, 1.25},             // exactly 620 x ratio: kept
        {1200, 1.3, 806, 806.0 / 620.0},    // 806.0 exactly
        {1200, 1.0025, 622, 622.0 / 620.0},  // 621.55 rounds to 622
    };
    for (const Case& c : cases) {
        QPixmap pm(c.picture_width, c.picture_width / 2);
        pm.fill(Qt::white);
        const QPixmap out = detail::splash_pixmap_at(pm, c.screen_ratio, SPLASH_WIDTH);
        EXPECT_EQ(out.width(), c.width_after) << c.picture_width << " at " << c.screen_ratio;
        EXPECT_DOUBLE_EQ(out.devicePixelRatio(), c.pixel_ratio) << c.picture_width << " at " << c.screen_ratio;
    }
    // Halves go to the even neighbour: 100 x 2.5 = 250, 101 x 2.5 = 252.5 -> 252.
    QPixmap wide(400, 10);
    EXPECT_EQ(detail::splash_pixmap_at(wide, 2.5, 101).width(), 252);
    EXPECT_TRUE(detail::splash_pixmap_at(QPixmap(), 1.0, SPLASH_WIDTH).isNull());
    EXPECT_TRUE(splash_pixmap(QPixmap()).isNull());
}

// The picture the build ships is wide enough to stay sharp at the screen
// ratios people use, and the start shows it at the splash's logical width
// on each of them.
TEST(SplashPixmap, TheShippedPictureShowsSixHundredTwentyLogicalPixelsWideUpToRatioOnePointNineThree) {
    const QPixmap shipped(common::image_path(QString::fromLatin1(SPLASH_IMAGE)));
    ASSERT_FALSE(shipped.isNull());
    EXPECT_GE(shipped.width(), 1200);
    const QSizeF drawing = QSvgRenderer(QStringLiteral(KELVARA_RESOURCES "/images/splash.svg")).viewBoxF().size();
    ASSERT_FALSE(drawing.isEmpty());
    // Not stretched: the drawing's own proportion, up to a pixel of rounding.
    EXPECT_NEAR(shipped.height(), shipped.width() * drawing.height() / drawing.width(), 1.0);
    for (const double ratio : {1.0, 1.25, 1.5, 1.75, 1.93}) {
        const QPixmap out = detail::splash_pixmap_at(shipped, ratio, SPLASH_WIDTH);
        EXPECT_NEAR(out.width() / out.devicePixelRatio(), SPLASH_WIDTH, 0.5) << ratio;
        // Drawn with the screen's own pixels, not enlarged from fewer.
        EXPECT_GE(out.devicePixelRatio(), ratio - 0.001) << ratio;
    }
    const QPixmap on_this_screen = splash_pixmap(shipped);
    EXPECT_NEAR(on_this_screen.width() / on_this_screen.devicePixelRatio(), SPLASH_WIDTH, 0.5);
}

// Records message boxes instead of showing them.
struct MainWindowStartupRecordingHost : common::DialogHost {
    int exec_dialog(QDialog&) override { return 0; }
    QMessageBox::StandardButton show_message(const common::MessageRequest& request) override {
        requests.push_back(request);
        return QMessageBox::Ok;
    }
    std::vector<common::MessageRequest> requests;
};

// run() acts on the application the tests share; what it changes there is
// put back afterwards.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        sheet_ = qApp->styleSheet();
        style_name_ = QApplication::style()->name();
        palette_ = QApplication::palette();
        sink_ = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(20);
        sink_->set_pattern("%l|%n|%v");
        core::log::configure_root({sink_}, spdlog::level::debug);
    }
    void TearDown() override {
        core::log::configure_root({}, spdlog::level::info);
        qApp->setStyleSheet(sheet_);
        QApplication::setStyle(style_name_);
        QApplication::setPalette(palette_);
    }

    // A start with a plain window whose opening of a project does what open does.
    int start(const QString& path, std::function<void(const QString&)> open, int exit_code = 0) {
        StartupHooks hooks;
        hooks.make_window = [&, open] {
            auto window = std::make_unique<QMainWindow>();
            window_ = window.get();
            return StartedWindow{std::move(window), open};
        };
        hooks.warm_up = [] {};
        // Fires until the event loop runs, which it then ends: run() lets the
        // splash paint and waits for the window before the loop starts, and
        // an exit asked for then would be lost.
        QTimer quit;
        quit.setInterval(0);
        QObject::connect(&quit, &QTimer::timeout, qApp, [this, exit_code] {
            maximised_ = window_ != nullptr && window_->isVisible() && window_->isMaximized();
            QCoreApplication::exit(exit_code);
        });
        quit.start();
        const int code = run(path, hooks);
        quit.stop();
        return code;
    }

    std::vector<std::string> log_lines() const { return sink_->last_formatted(); }

    MainWindowStartupRecordingHost host_;
    QMainWindow* window_ = nullptr;
    bool maximised_ = false;

private:
    QString sheet_;
    QString style_name_;
    QPalette palette_;
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
};

TEST_F(StartupTest, WithoutAProjectTheWindowOpensMaximisedAndTheLoopsCodeIsReturned) {
    common::ScopedDialogHost scope(host_);
    std::vector<QString> opened;
    EXPECT_EQ(start(QString(), [&](const QString& p) { opened.push_back(p); }, 3), 3);
    EXPECT_TRUE(maximised_);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(host_.requests.empty());
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Kelvara"));
    EXPECT_EQ(QCoreApplication::organizationName(), QStringLiteral("Dravent"));
    EXPECT_FALSE(qApp->styleSheet().isEmpty());
}

TEST_F(StartupTest, TheNamedProjectIsOpenedInTheWindow) {
    common::ScopedDialogHost scope(host_);
    std::vector<QString> opened;
    EXPECT_EQ(start(QStringLiteral("/p/a b.kelv"), [&](const QString& p) { opened.push_back(p); }), 0);
    EXPECT_EQ(opened, std::vector<QString>{QStringLiteral("/p/a b.kelv")});
    EXPECT_TRUE(host_.requests.empty());
}

TEST_F(StartupTest, AProjectThatCannotBeOpenedIsLoggedAndBoxedAndTheWindowStaysOpen) {
    common::ScopedDialogHost scope(host_);
    const QString path = QStringLiteral("/no/such/π.kelv");
    EXPECT_EQ(start(path, [](const QString&) { throw core::FileNotFoundError("gone"); }), 0);
    EXPECT_TRUE(maximised_);  // the event loop ran with the window up
    ASSERT_EQ(host_.requests.size(), 1u);
    const common::MessageRequest& box = host_.requests[0];
    EXPECT_EQ(box.kind, common::MessageKind::Warning);
    EXPECT_EQ(box.title, QStringLiteral("Open failed"));
    EXPECT_EQ(box.text, QStringLiteral("Could not open the file passed on the command line:\n") + path);
    EXPECT_EQ(box.parent, window_);
    std::vector<std::string> errors;
    for (const std::string& line : log_lines())
        if (line.rfind("error|", 0) == 0) errors.push_back(line);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "error|kelvara.ui.main|Open dari argumen CLI gagal: " + path.toStdString() +
                             "\nFileNotFoundError: gone\n");
}

void wait_for_warmups() {
    const auto give_up = std::chrono::steady_clock::now() + kelvara::testing::HANG_BOUND;
    while (background_warmup_running() && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_FALSE(background_warmup_running());
}

TEST_F(StartupTest, TheWarmUpRunsOnItsNamedThreadAndAFailureIsOnlyADebugRecord) {
    std::atomic<bool> named{false};
    start_background_warmup([&] {
        char name[32] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        named = std::string(name) == WARMUP_THREAD_NAME;
    });
    wait_for_warmups();
    EXPECT_TRUE(named);

    start_background_warmup([] { throw std::runtime_error("no kernels"); });
    wait_for_warmups();
    ASSERT_EQ(log_lines().size(), 1u);
    EXPECT_EQ(log_lines()[0], "debug|kelvara.ui.main|Pemanasan kernel M-phi gagal\nruntime_error: no kernels\n");
}

}  // namespace
}  // namespace kelvara::ui::main_window
