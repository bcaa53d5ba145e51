// Renders the main window and every step's pop-up to PNG files in the build
// folder (screens/), so that a person can look at each screen after a build.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QStyleFactory>
#include <gtest/gtest.h>

#include "ui/common/palette.h"
#include "ui/common/stylesheet.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/step_dialog.h"

namespace kelvara::ui::main_window {
namespace {

// The application's look as the windowed start sets it, for one test (the
// test environment gives the next test the first sheet back).
class ApplicationLook {
public:
    ApplicationLook() { qApp->setStyleSheet(common::build_qss(common::light_palette())); }
};

void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

bool save(QWidget& w, const QString& name) {
    const QString dir = QStringLiteral(KELVARA_BINARY_DIR "/screens");
    QDir().mkpath(dir);
    const QImage image = w.grab().toImage();
    return !image.isNull() && image.save(dir + '/' + name + QStringLiteral(".png"));
}

TEST(Screens, MainWindowAndEveryStepPopupRenderToPng) {
    ApplicationLook look;
    MainWindow win;
    win.resize(1600, 1000);
    win.show();
    settle();
    EXPECT_EQ(win.size(), QSize(1600, 1000));
    EXPECT_TRUE(save(win, QStringLiteral("main_window")));

    for (int i = 0; i < STEP_COUNT; ++i) {
        StepPopup* popup = win.step_dialog(i);
        ASSERT_NE(popup, nullptr) << i;
        popup->open_popup();
        settle();
        EXPECT_TRUE(popup->isVisible()) << i;
        const std::string_view key = PANELS[static_cast<std::size_t>(i)].key;
        EXPECT_TRUE(save(*popup, QStringLiteral("step_%1_%2")
                                     .arg(i, 2, 10, QLatin1Char('0'))
                                     .arg(QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size())))))
            << i;
        popup->accept();
        EXPECT_FALSE(popup->isVisible()) << i;
    }
}

}  // namespace
}  // namespace kelvara::ui::main_window
