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

#include "core/base/json.h"
#include "core/sections/registry.h"
#include "ui/common/stylesheet.h"
#include "drawing/common/palette.h"
#include "ui/dialogs/section_editor/section_editor_dialog.h"
#include "ui/form_kit/field_form.h"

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
    // A file that QImage cannot decode gives a null image of 0 x 0, so this check catches an
    // unreadable picture as well as one that is too small.
    if (image.width() < 300 || image.height() < 200)
        return ::testing::AssertionFailure() << path.toStdString() << " is " << image.width() << "x" << image.height();
    QSet<QRgb> colours;
    // Every third pixel in both directions is enough to tell a drawn dialog from a blank one: a
    // 300 x 200 picture gives 100 x 67 = 6700 samples.
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
    if (colours.size() < 8)
        return ::testing::AssertionFailure() << path.toStdString() << " has " << colours.size() << " colours";
    return ::testing::AssertionSuccess();
}

// Values that make each picture say something: bars, strands, a curve.
core::Map extras(const std::string& type, bool si) {
    // Lengths below are written in inches and multiplied by this for SI: a depth of 14.0 becomes
    // 355.6, and stays 14.0 in US.
    const double mm = si ? 25.4 : 1.0;
    if (type == "rect_concrete" || type == "round_concrete" || type == "round_casing" || type == "round_casing_core")
        return core::Map{{"num_bars", 6}, {"length", si ? 8.0 : 315.0}};
    if (type.find("_ps") != std::string::npos) return core::Map{{"ps_force", si ? 900.0 : 200000.0}, {"ps_auto", false}};
    if (type == "user_nonlinear")
        return core::Map{{"mphi_thrusts", core::from_json("[[0.0, [[0.0, 0.0], [0.0001, 250.0], [0.0004, 600.0]]], "
                                                          "[500.0, [[0.0, 0.0], [0.0001, 300.0]]]]")}};
    if (type.rfind("steel_", 0) == 0 && type != "steel_pipe")
        return core::Map{{"depth", 14.0 * mm}, {"flange_width", 10.0 * mm}, {"flange_thickness", 0.6 * mm},
                         {"web_thickness", 0.4 * mm}};
    if (type.rfind("elastic", 0) == 0)
        return core::Map{{"diameter", 24.0 * mm}, {"diameter_bottom", 18.0 * mm}, {"elastic_mod", si ? 2.5e7 : 3600.0}};
    return {};
}

// The tab with the most fields, where the type is most itself.
int busiest_tab(SectionEditorDialog& d) {
    int best = 0;
    std::size_t most = 0;
    for (form_kit::FieldForm* form : d.forms()) {
        // Only a strictly larger form takes over, so of two with equally many fields the first
        // wins, and forms without fields are passed over.
        if (form->keys().size() <= most) continue;
        most = form->keys().size();
        // A form may lie deeper than the page itself. indexOf gives -1 for a widget that is not a
        // page, so the climb goes on to the page or past the topmost parent.
        QWidget* page = form;
        while (page != nullptr && d.tabs()->indexOf(page) < 0) page = page->parentWidget();
        if (page != nullptr) best = d.tabs()->indexOf(page);
    }
    return best;
}

TEST(SectionEditorScreens, EveryTypeInBothUnitSystemsRendersToPng) {
    qApp->setStyleSheet(common::build_qss(drawing::common::light_palette()));
    // Saving an image makes no folders, so the target has to exist first.
    QDir().mkpath(QStringLiteral(KELVARA_BINARY_DIR "/screens"));
    for (const char* units : {"SI", "US"}) {
        for (const auto& [key, label] : core::sections::labels()) {
            core::Section s;
            s.name = "Pile head";
            s.type_key = key;
            s.params = core::sections::default_params(key, units);
            // Set after the defaults, so these values win where a key occurs in both.
            for (auto& [k, v] : extras(key, std::string(units) == "SI")) s.params.set(k, v);
            EditorContext c;
            c.units = units;
            c.total_length = 12.0;
            SectionEditorDialog d(c, s);
            d.tabs()->setCurrentIndex(key == "user_nonlinear" ? d.tabs()->count() - 2 : busiest_tab(d));
            d.show();
            // Layout and paint work is posted as events, and handling it can post more, so one
            // round may not settle the picture before the grab.
            for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
            const QString name = QStringLiteral("section_editor_%1_%2").arg(QString::fromStdString(key), units);
            // A failed save ends the whole test, while a poor picture only fails its own type and
            // lets the rest be written.
            ASSERT_TRUE(d.grab().toImage().save(screen_path(name))) << name.toStdString();
            EXPECT_TRUE(shows_something(name)) << name.toStdString();
        }
    }
}

}  // namespace
}  // namespace kelvara::ui::dialogs::section_editor
