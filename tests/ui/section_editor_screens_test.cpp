// Renders the section editor of every section type, in an SI and a US
// project, to PNG files in the build folder (screens/), so that a person can
// look at each one after a build.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "core/sections/registry.h"
#include "ui/common/stylesheet.h"
#include "ui/common/palette.h"
#include "ui/dialogs/section_editor/section_editor_dialog.h"

namespace kelvara::ui::dialogs::section_editor {
namespace {

QString screen_path(const QString& name) {
    return QStringLiteral(KELVARA_BINARY_DIR "/screens/") + name + QStringLiteral(".png");
}

// The PNG as written: on disk, readable, of some size and not nearly one
// flat colour.
::testing::AssertionResult shows_something(const QString& name) {
    const QString path = screen_path(name);
    if (!QFileInfo(path).isFile()) return ::testing::AssertionFailure() << path.toStdString() << " is missing";
    const QImage image(path);
    if (image.width() < 300 || image.height() < 200)
        return ::testing::AssertionFailure() << path.toStdString() << " is " << image.width() << "x" << image.height();
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
    if (colours.size() < 8)
        return ::testing::AssertionFailure() << path.toStdString() << " has " << colours.size() << " colours";
    return ::testing::AssertionSuccess();
}

TEST(SectionEditorScreens, EveryTypeInBothUnitSystemsRendersToPng) {
    qApp->setStyleSheet(common::build_qss(common::light_palette()));
    QDir().mkpath(QStringLiteral(KELVARA_BINARY_DIR "/screens"));
    for (const char* units : {"SI", "US"}) {
        for (const auto& [key, label] : core::sections::labels()) {
            core::Section s;
            s.name = "Pile head";
            s.type_key = key;
            s.params = core::sections::default_params(key, units);
            EditorContext c;
            c.units = units;
            c.total_length = 12.0;
            SectionEditorDialog d(c, s);
            d.show();
            for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
            const QString name = QStringLiteral("section_editor_%1_%2").arg(QString::fromStdString(key), units);
            ASSERT_TRUE(d.grab().toImage().save(screen_path(name))) << name.toStdString();
            EXPECT_TRUE(shows_something(name)) << name.toStdString();
        }
    }
}

}  // namespace
}  // namespace kelvara::ui::dialogs::section_editor
