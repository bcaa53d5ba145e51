/*
 * Checks the box made by make_about_box: its title and text, the size of its logo at several pixel
 * ratios, and its least width. The fixture writes a logo of 800 by 200 pixels into a temporary
 * folder, and the tests pass either that path or one where no file exists. Boxes are made without
 * a parent, so a unique_ptr owns them.
 */
#include <memory>

#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "ui/main_window/about.h"

namespace kelvara::ui::main_window {
namespace {

class MainWindowAbout : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so no test works with a logo that was
    // not written.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        QImage logo(800, 200, QImage::Format_ARGB32);
        logo.fill(Qt::darkBlue);
        ASSERT_TRUE(logo.save(logo_path()));
    }
    QString logo_path() const { return dir_.filePath(QStringLiteral("logo.png")); }
    QString missing_path() const { return dir_.filePath(QStringLiteral("none.png")); }

    QTemporaryDir dir_;
};

TEST_F(MainWindowAbout, BoxNamesTheProgramItsVersionAndPurpose) {
    std::unique_ptr<QMessageBox> box(make_about_box(nullptr, 1.0, logo_path()));
    EXPECT_EQ(box->windowTitle(), QStringLiteral("About Kelvara"));
    EXPECT_EQ(box->textFormat(), Qt::RichText);
    EXPECT_TRUE(box->text().contains(QStringLiteral("Kelvara")));
    EXPECT_TRUE(box->text().contains(QStringLiteral("Version 1.0.4")));
    EXPECT_TRUE(box->text().contains(QStringLiteral("laterally loaded pile")));
}

TEST_F(MainWindowAbout, LogoIsTwoHundredLogicalPixelsAtAnyPixelRatio) {
    struct Case {
        double ratio;
        int device_width;
        double expected_ratio;
    };
    // The device width is 200 times the ratio, and the height a quarter of it, as in the 4:1
    // source: 1.5 gives 300 by 75. A ratio of 0 counts as 1.
    const Case cases[] = {{1.0, 200, 1.0}, {1.5, 300, 1.5}, {2.0, 400, 2.0}, {0.0, 200, 1.0}};
    for (const Case& c : cases) {
        std::unique_ptr<QMessageBox> box(make_about_box(nullptr, c.ratio, logo_path()));
        const QPixmap pixmap = box->iconPixmap();
        EXPECT_EQ(pixmap.width(), c.device_width) << c.ratio;
        EXPECT_EQ(pixmap.height(), c.device_width / 4) << c.ratio;
        EXPECT_DOUBLE_EQ(pixmap.devicePixelRatio(), c.expected_ratio) << c.ratio;
    }
}

TEST_F(MainWindowAbout, MissingLogoDropsOnlyThePicture) {
    std::unique_ptr<QMessageBox> box(make_about_box(nullptr, 1.0, missing_path()));
    EXPECT_TRUE(box->iconPixmap().isNull());
    EXPECT_TRUE(box->text().contains(QStringLiteral("1.0.4")));
}

TEST_F(MainWindowAbout, BoxIsNeverNarrowerThanItsMinimum) {
    std::unique_ptr<QMessageBox> box(make_about_box(nullptr, 1.0, missing_path()));
    // The minimum has to be held by the layout itself, so that adjustSize() below cannot shrink
    // the box past it.
    auto* grid = qobject_cast<QGridLayout*>(box->layout());
    ASSERT_NE(grid, nullptr);
    EXPECT_GE(grid->minimumSize().width(), ABOUT_MIN_WIDTH);
    box->adjustSize();
    EXPECT_GE(box->width(), ABOUT_MIN_WIDTH);
}

}  // namespace
}  // namespace kelvara::ui::main_window
