// Renders the soil material dialog for every p-y model, with values that
// give a curve, to PNG files in the build folder (screens/), so that a
// person can look at each one after a build; every picture is read back
// and must show the dialog with its curve drawn in the material's colour.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QSet>
#include <gtest/gtest.h>

#include "core/soil_models/registry.h"
#include "soil_material_test_support.h"
#include "drawing/common/palette.h"
#include "ui/common/stylesheet.h"
#include "ui/dialogs/soil_material/soil_material_dialog.h"

namespace kelvara::ui::dialogs::soil_material {
namespace {

using namespace test;

// Grabs the shown dialog to a PNG, loads that file again and counts its pixels, so a failed save
// or an empty chart fails the test. Both tests first set the light style sheet and make the
// screens folder, then show a dialog, let events run and require a series before they grab. The
// series' own colour and the chart's rectangle in dialog coordinates then go to the pixel check.
QString screen_path(const QString& name) {
    return QStringLiteral(KELVARA_BINARY_DIR "/screens/") + name + QStringLiteral(".png");
}

// The picture on disk: of the dialog's size, of many colours, and holding
// pixels of the curve's colour inside the chart.
::testing::AssertionResult shows_curve(const QString& name, const QSize& size, const QColor& colour,
                                       const QRect& chart) {
    const QString path = screen_path(name);
    if (!QFileInfo(path).isFile()) return ::testing::AssertionFailure() << path.toStdString() << " is missing";
    const QImage image(path);
    // A file that does not load as an image has no size and fails here too. The picture is in
    // device pixels and the dialog's size in logical ones, so the two agree at a device pixel
    // ratio of 1.
    if (image.size() != size) return ::testing::AssertionFailure() << path.toStdString() << " has the wrong size";
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
    if (colours.size() < 20) return ::testing::AssertionFailure() << path.toStdString() << " is nearly blank";
    // Only exact matches count, so pixels blended at the curve's smoothed edges do not.
    int curve = 0;
    for (int y = chart.top(); y <= chart.bottom(); ++y)
        for (int x = chart.left(); x <= chart.right(); ++x)
            if (QColor(image.pixel(x, y)) == colour) ++curve;
    if (curve < 40) return ::testing::AssertionFailure() << path.toStdString() << " shows no curve (" << curve << ")";
    return ::testing::AssertionSuccess();
}

TEST(SoilMaterialScreens, EveryModelShowsItsCurve) {
    qApp->setStyleSheet(common::build_qss(drawing::common::light_palette()));
    QDir().mkpath(QStringLiteral(KELVARA_BINARY_DIR "/screens"));
    const auto cases = curve_giving_params();
    // A model added to the registry without values here stops the test before any picture is made.
    ASSERT_EQ(cases.size(), core::soil_models::laws().size());
    const core::Project si = project_of("SI");
    int n = 0;
    for (const auto& [model, params] : cases) {
        SCOPED_TRACE(model);
        core::SoilMaterial m = material(model, params);
        // n is still the count of models done, so the first takes chip 0, and the remainder wraps
        // round when the chips run out.
        m.color = std::string(drawing::common::SOIL_CHIPS[static_cast<std::size_t>(n) % drawing::common::SOIL_CHIPS.size()]);
        SoilMaterialDialog dialog(si, m);
        dialog.show();
        settle();
        const auto& series = dialog.preview_plot()->series();
        ASSERT_TRUE(series.has_value()) << dialog.preview_note()->text().toStdString();
        EXPECT_EQ(series->xs.size(), 81u);
        // A curve flat at zero would still put enough coloured pixels in the chart, so the values
        // are checked as well.
        EXPECT_TRUE(std::any_of(series->ys.begin(), series->ys.end(), [](double p) { return p != 0.0; }));

        // n goes up here, after the chip was chosen: the first file is soil_material_01_soft_clay.
        const QString name = QStringLiteral("soil_material_%1_%2").arg(++n, 2, 10, QLatin1Char('0')).arg(QString::fromStdString(model));
        ASSERT_TRUE(dialog.grab().toImage().save(screen_path(name)));
        const QRect chart(dialog.preview_plot()->mapTo(&dialog, QPoint(0, 0)), dialog.preview_plot()->size());
        EXPECT_TRUE(shows_curve(name, dialog.size(), series->colour, chart));
    }
}

TEST(SoilMaterialScreens, UsUnitsAndTheNotesUnderTheChart) {
    qApp->setStyleSheet(common::build_qss(drawing::common::light_palette()));
    QDir().mkpath(QStringLiteral(KELVARA_BINARY_DIR "/screens"));
    // The helper's default weights of 18 and 19 go with SI values, so this US project passes its
    // own.
    core::SoilMaterial sand = material("sand_reese", {{"phi", Value(32.0)}, {"enhanced", Value(true)}},
                                       0.0694444, 0.0723);
    SoilMaterialDialog dialog(project_of("US"), sand);
    dialog.show();
    settle();
    ASSERT_TRUE(dialog.preview_plot()->series().has_value()) << dialog.preview_note()->text().toStdString();
    ASSERT_TRUE(dialog.grab().toImage().save(screen_path(QStringLiteral("soil_material_us_enhanced_sand"))));
    const QRect chart(dialog.preview_plot()->mapTo(&dialog, QPoint(0, 0)), dialog.preview_plot()->size());
    EXPECT_TRUE(shows_curve(QStringLiteral("soil_material_us_enhanced_sand"), dialog.size(),
                            dialog.preview_plot()->series()->colour, chart));
}

}  // namespace
}  // namespace kelvara::ui::dialogs::soil_material
