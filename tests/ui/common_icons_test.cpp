/*
 * Checks icon loading, tinting and caching against small SVG files written to a temporary folder,
 * then the resources the build puts in place. A fixture gives each test its own folder and loader,
 * so cached icons and the draw counter start afresh. Most tests write a file, load it by name
 * without the suffix, and examine either the counter or single pixels of the rendered image. The
 * last test reads the real resource folder and therefore needs a finished build.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "ui/common/icons.h"
#include "drawing/common/palette.h"
#include "ui/common/resource_paths.h"

namespace kelvara::ui::common {
namespace {

// A red square of its own colour on the left, a "currentColor" square on the right.
constexpr const char* TWO_SQUARES =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)"
    R"(<rect x="0" y="0" width="12" height="24" fill="#FF0000"/>)"
    R"(<rect x="12" y="0" width="12" height="24" fill="currentColor"/></svg>)";

class CommonIconFolder : public ::testing::Test {
protected:
    void write(const QString& file, const QByteArray& bytes) {
        QFile f(folder.filePath(file));
        // A fatal assertion leaves only this helper; the calling test carries on. The file is
        // closed and flushed when f goes out of scope.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QImage image(const QIcon& icon, int size) {
        // The 2.0 is the device pixel ratio, so size 18 gives an image of 36 by 36 pixels.
        return icon.pixmap(QSize(size, size), 2.0).toImage();
    }

    // Must stay above the loader, whose initialiser reads this path; members are built in order of
    // declaration.
    QTemporaryDir folder;
    IconLoader loader{folder.path()};
};

TEST_F(CommonIconFolder, SameArgumentsGiveTheSameIconDrawnOnce) {
    write(QStringLiteral("squares.svg"), TWO_SQUARES);
    const QIcon first = loader.load(QStringLiteral("squares"), QStringLiteral("#2C2C2C"), 18);
    const QIcon second = loader.load(QStringLiteral("squares"), QStringLiteral("#2C2C2C"), 18);
    EXPECT_FALSE(first.isNull());
    // Equal cache keys mean that both icons share the same data, which a second drawing of the
    // same picture would not give.
    EXPECT_EQ(first.cacheKey(), second.cacheKey());
    EXPECT_EQ(loader.draws(), 1);
    // Colour texts are keys as written.
    loader.load(QStringLiteral("squares"), QStringLiteral("#2c2c2c"), 18);
    EXPECT_EQ(loader.draws(), 2);
}

TEST_F(CommonIconFolder, AMissingFileStaysMissingForTheProcess) {
    EXPECT_TRUE(loader.load(QStringLiteral("later")).isNull());
    // The file appears only after the failed load. The miss itself is remembered, so the second
    // load neither finds the file nor raises the counter above 1.
    write(QStringLiteral("later.svg"), TWO_SQUARES);
    EXPECT_TRUE(loader.load(QStringLiteral("later")).isNull());
    EXPECT_EQ(loader.draws(), 1);
}

TEST_F(CommonIconFolder, BrokenFilesGiveEmptyIcons) {
    write(QStringLiteral("malformed.svg"), "<svg this is not");
    // The byte 0xE9 opens a three-byte sequence in UTF-8, but the letter r follows it, so the text
    // is not valid UTF-8.
    write(QStringLiteral("latin1.svg"), QByteArray(TWO_SQUARES).replace("<rect", "<\xE9rect"));
    EXPECT_TRUE(loader.load(QStringLiteral("malformed")).isNull());
    EXPECT_TRUE(loader.load(QStringLiteral("latin1")).isNull());
}

TEST_F(CommonIconFolder, TintReplacesCurrentColourOnly) {
    write(QStringLiteral("squares.svg"), TWO_SQUARES);
    const QImage img = image(loader.load(QStringLiteral("squares"), QStringLiteral("#2C2C2C"), 18), 18);
    ASSERT_EQ(img.size(), QSize(36, 36));
    // The 24-unit view box is drawn 36 pixels wide, so the squares meet at x = 18. Columns 6 and
    // 30 lie in the middle of each, clear of blended edge pixels.
    EXPECT_EQ(img.pixelColor(6, 18), QColor(QStringLiteral("#FF0000")));
    EXPECT_EQ(img.pixelColor(30, 18), QColor(QStringLiteral("#2C2C2C")));
}

TEST_F(CommonIconFolder, WhiteMakesASilhouette) {
    write(QStringLiteral("squares.svg"), TWO_SQUARES);
    // Both spellings of white have to trigger the silhouette, in which even the square with its
    // own red fill turns white.
    for (const char* white : {"#FFFFFF", "white"}) {
        const QImage img = image(loader.load(QStringLiteral("squares"), QString::fromLatin1(white), 18), 18);
        EXPECT_EQ(img.pixelColor(6, 18), QColor(Qt::white)) << white;
        EXPECT_EQ(img.pixelColor(30, 18), QColor(Qt::white)) << white;
    }
}

TEST_F(CommonIconFolder, DrawnAtTwiceTheLogicalSize) {
    write(QStringLiteral("squares.svg"), TWO_SQUARES);
    const QIcon icon = loader.load(QStringLiteral("squares"), QStringLiteral("#2C2C2C"), 18);
    const QPixmap pm = icon.pixmap(QSize(18, 18), 2.0);
    EXPECT_EQ(pm.size(), QSize(36, 36));
    EXPECT_EQ(pm.deviceIndependentSize(), QSizeF(18, 18));
}

TEST_F(CommonIconFolder, AppIconFallsBackFromIcoToPngToNothing) {
    // With the folder still empty, neither file is found and the icon is null. Only the PNG is
    // added afterwards, so the second call has to get past the absent ICO.
    EXPECT_TRUE(app_icon_from(folder.path()).isNull());
    QImage png(16, 16, QImage::Format_ARGB32);
    png.fill(Qt::blue);
    ASSERT_TRUE(png.save(folder.filePath(QStringLiteral("app_icon_256.png"))));
    const QIcon icon = app_icon_from(folder.path());
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::blue));
}

TEST(CommonIcons, ImagePathIsInTheImageFolder) {
    const QString path = image_path(QStringLiteral("logo.png"));
    EXPECT_TRUE(QDir::isAbsolutePath(path));
    // The path may use the platform's separators while the URL form has forward slashes, so they
    // are unified before comparing.
    EXPECT_EQ(QDir::fromNativeSeparators(path), image_dir_url() + QStringLiteral("/logo.png"));
}

}  // namespace
}  // namespace kelvara::ui::common

namespace kelvara::ui::common {
using drawing::common::STEP_ICONS;
namespace {

// What the build puts beside the programs: every icon the step list and the
// style sheet name, drawable, and the images the window shows.
TEST(CommonIcons, TheBuildShipsTheWindowsResources) {
    // The macro has to expand to a string literal, because it is joined to the text after it at
    // compile time.
    const QDir resources(QStringLiteral(KELVARA_BINARY_DIR "/resources"));
    IconLoader loader(resources.filePath(QStringLiteral("icons/ui")));
    QStringList names = {QStringLiteral("chevron-down"), QStringLiteral("chevron-down-faint"),
                         QStringLiteral("check-dark")};
    // A string_view need not end in a null character, so the length is passed along.
    for (const std::string_view icon : STEP_ICONS) names << QString::fromLatin1(icon.data(), icon.size());
    for (const QString& name : names) {
        const QImage img = loader.load(name, QStringLiteral("#1366B0"), 18).pixmap(QSize(18, 18), 2.0).toImage();
        ASSERT_FALSE(img.isNull()) << name.toStdString();
        // An SVG can load and still draw nothing. The scan looks for one pixel that is not fully
        // transparent, and both loops stop as soon as it is found.
        bool painted = false;
        for (int y = 0; y < img.height() && !painted; ++y)
            for (int x = 0; x < img.width() && !painted; ++x) painted = img.pixelColor(x, y).alpha() > 0;
        EXPECT_TRUE(painted) << name.toStdString();
    }
    for (const char* image : {"app_icon.ico", "app_icon_256.png", "splash.png", "logo.png"})
        EXPECT_FALSE(QImage(resources.filePath(QStringLiteral("images/") + image)).isNull()) << image;
    EXPECT_EQ(QImage(resources.filePath(QStringLiteral("images/menu_gutter.png"))).size(), QSize(28, 1));
    EXPECT_FALSE(app_icon_from(resources.filePath(QStringLiteral("images"))).isNull());
}

}  // namespace
}  // namespace kelvara::ui::common
