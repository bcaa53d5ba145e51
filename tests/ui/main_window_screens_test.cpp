// Renders the main window, every step's pop-up, an example project in 2D and
// in 3D, the About box and the command window to PNG files in the build
// folder (screens/), so that a person can look at each screen after a build.
#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QSet>
#include <QStyleFactory>
#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "ui/command_line/command_window.h"
#include "ui/common/icons.h"
#include "drawing/common/palette.h"
#include "ui/common/stylesheet.h"
#include "ui/main_window/about.h"
#include "ui/main_window/frame_handlers.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/step_popup.h"
#include "ui_test_support.h"

namespace kelvara::ui::main_window {
namespace {

// The application's look as the windowed start sets it, for one test (the
// test environment gives the next test the first sheet back).
class ApplicationLook {
public:
    ApplicationLook() { qApp->setStyleSheet(common::build_qss(drawing::common::light_palette())); }
};

void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

QString screen_path(const QString& name) {
    return QStringLiteral(KELVARA_BINARY_DIR "/screens/") + name + QStringLiteral(".png");
}

bool save(QWidget& w, const QString& name) {
    QDir().mkpath(QStringLiteral(KELVARA_BINARY_DIR "/screens"));
    const QImage image = w.grab().toImage();
    return !image.isNull() && image.save(screen_path(name));
}

// The PNG as written: on disk, readable, of some size and not one flat
// colour (a window that painted nothing, or only its background).
::testing::AssertionResult shows_something(const QString& name) {
    const QString path = screen_path(name);
    if (!QFileInfo(path).isFile()) return ::testing::AssertionFailure() << path.toStdString() << " is missing";
    const QImage image(path);
    if (image.width() < 100 || image.height() < 50)
        return ::testing::AssertionFailure() << path.toStdString() << " is " << image.width() << "x" << image.height();
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
    if (colours.size() < 3)
        return ::testing::AssertionFailure() << path.toStdString() << " has " << colours.size() << " colours";
    return ::testing::AssertionSuccess();
}

TEST(Screens, MainWindowAndEveryStepPopupRenderToPng) {
    ApplicationLook look;
    MainWindow win;
    win.resize(1600, 1000);
    win.show();
    settle();
    EXPECT_EQ(win.size(), QSize(1600, 1000));
    EXPECT_TRUE(save(win, QStringLiteral("main_window")));
    EXPECT_TRUE(shows_something(QStringLiteral("main_window")));

    for (int i = 0; i < STEP_COUNT; ++i) {
        StepPopup* popup = win.step_popups().popup(common::step_at(i));
        ASSERT_NE(popup, nullptr) << i;
        popup->open_popup();
        settle();
        EXPECT_TRUE(popup->isVisible()) << i;
        const std::string_view key = STEPS[static_cast<std::size_t>(i)].key;
        const QString name = QStringLiteral("step_%1_%2")
                                 .arg(i, 2, 10, QLatin1Char('0'))
                                 .arg(QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size())));
        EXPECT_TRUE(save(*popup, name)) << i;
        EXPECT_TRUE(shows_something(name)) << i;
        popup->accept();
        EXPECT_FALSE(popup->isVisible()) << i;
    }
}

// An example project as a user first sees it, in both views, with the
// About box and the command window beside it.
TEST(Screens, AnExampleProjectTheAboutBoxAndTheCommandWindowRenderToPng) {
    kelvara::testing::TempDir settings_dir;
    test::ScopedEnv settings{"KELVARA_SETTINGS_DIR", settings_dir.str().c_str()};
    test::RecordingHost host;
    common::ScopedDialogHost scoped{host};
    ApplicationLook look;
    MainWindow win;
    win.resize(1600, 1000);
    win.show();
    settle();
    const QImage blank = win.grab().toImage();
    ASSERT_TRUE(win.file_actions().open(QDir::cleanPath(QStringLiteral(KELVARA_RESOURCES "/../examples/soft_clay_pile.kelv"))));
    settle();
    EXPECT_TRUE(host.requests.empty());

    EXPECT_TRUE(save(win, QStringLiteral("example_2d")));
    // The same in a small window: the canvas fits again, the status bar
    // keeps its read-outs whole.
    win.resize(900, 600);
    settle();
    EXPECT_TRUE(save(win, QStringLiteral("example_900x600")));
    win.resize(1600, 1000);
    settle();
    ASSERT_EQ(win.frame().view_switch_buttons.size(), 2U);
    win.frame().view_switch_buttons[1]->click();  // as the user switches: the box shows 3D chosen
    settle();
    ASSERT_TRUE(win.view().showing_3d());
    EXPECT_TRUE(save(win, QStringLiteral("example_3d")));
    win.frame().view_switch_buttons[0]->click();

    std::unique_ptr<QMessageBox> about(
        make_about_box(&win, win.devicePixelRatioF(), common::image_path(QStringLiteral("logo.png"))));
    about->show();
    settle();
    EXPECT_TRUE(save(*about, QStringLiteral("about")));
    about->hide();

    toggle_command(win, true);
    settle();
    ASSERT_NE(win.command_window(), nullptr);
    ASSERT_TRUE(win.command_window()->isVisible());
    EXPECT_TRUE(save(*win.command_window(), QStringLiteral("command_window")));
    toggle_command(win, false);

    for (const char* name : {"example_2d", "example_900x600", "example_3d", "about", "command_window"})
        EXPECT_TRUE(shows_something(QString::fromLatin1(name))) << name;
    // The project is drawn, and each view draws it its own way.
    const QImage drawn_2d(screen_path(QStringLiteral("example_2d")));
    const QImage drawn_3d(screen_path(QStringLiteral("example_3d")));
    EXPECT_NE(drawn_2d, drawn_3d);
    EXPECT_NE(drawn_2d, blank.convertToFormat(drawn_2d.format()));
}

}  // namespace
}  // namespace kelvara::ui::main_window
