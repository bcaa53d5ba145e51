// Renders the result dialogs after runs of the examples to PNG files in the
// build folder (screens/), so that a person can look at each one; every
// picture is read back and must show its dialog with data drawn.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QListWidget>
#include <QSet>
#include <gtest/gtest.h>

#include "results_dialogs_support.h"
#include "drawing/common/palette.h"
#include "ui/common/stylesheet.h"
#include "ui/dialogs/interaction_demand/demand_dialog.h"
#include "ui/dialogs/lrfd_results/lrfd_results_dialog.h"
#include "ui/dialogs/results_browser/results_browser.h"
#include "ui/dialogs/soil_charts/soil_charts_dialog.h"
#include "ui/dialogs/summary_charts/summary_charts_dialog.h"

namespace kelvara::ui::dialogs {
namespace {

// The same path serves for saving and for reading back: "results_lrfd" becomes
// screens/results_lrfd.png under the build folder. Saving does not create the folder, so SetUp has
// to have made it, and two pictures of one name would overwrite each other.
QString screen_path(const QString& name) {
    return QStringLiteral(KELVARA_BINARY_DIR "/screens/") + name + QStringLiteral(".png");
}

// Saves the dialog's picture, reads it back and asks that it is of the
// dialog's size, of many colours, and holds at least `min_pixels` pixels
// of `colour` (a series colour, or the text colour of a table).
::testing::AssertionResult saved_and_shown(QDialog& dialog, const QString& name, const QColor& colour,
                                           int min_pixels) {
    dialog.show();
    test::settle();
    if (!dialog.grab().toImage().save(screen_path(name))) return ::testing::AssertionFailure() << "not saved";
    const QImage image(screen_path(name));
    // A file that cannot be read gives a null image. QImage counts device pixels and dialog.size()
    // logical ones, so the two agree only at a device pixel ratio of 1.
    if (image.isNull() || image.size() != dialog.size()) return ::testing::AssertionFailure() << "wrong picture";
    QSet<QRgb> colours;
    int hits = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = image.pixel(x, y);
            // One pixel in nine is enough to count distinct colours. The search for the data
            // colour takes every pixel, because a thin curve could slip between the samples.
            if (x % 3 == 0 && y % 3 == 0) colours.insert(px);
            // The match is exact: pixels blended by antialiasing at the edge of a line or letter
            // do not count, so min_pixels is a number of solid pixels.
            if (QColor(px) == colour) ++hits;
        }
    if (colours.size() < 20) return ::testing::AssertionFailure() << name.toStdString() << " is nearly blank";
    if (hits < min_pixels)
        return ::testing::AssertionFailure() << name.toStdString() << " shows too little data (" << hits << ")";
    return ::testing::AssertionSuccess();
}

// Has to equal the colour the charts draw their first curve in; if that colour changes, the hits
// drop and the tests fail although the picture may look right.
const QColor FIRST_SERIES(QStringLiteral("#0A4D8C"));

class ResultScreens : public ::testing::Test {
protected:
    void SetUp() override {
        // Set on the application before a test makes its dialog, so the dialog is styled from its
        // first show.
        qApp->setStyleSheet(common::build_qss(drawing::common::light_palette()));
        QDir().mkpath(QStringLiteral(KELVARA_BINARY_DIR "/screens"));
    }
};

TEST_F(ResultScreens, TheBrowserAfterARun) {
    const auto& run = test::example_run("rc_pile_nonlinear");
    results_browser::ResultsBrowser browser({&run.project, run.results, run.model, {}, {}}, {});
    // Rows count from 0, so this selects the eighth input. The picture is then judged by its text
    // colour, not by a series colour.
    browser.input_list()->setCurrentRow(7);
    EXPECT_TRUE(saved_and_shown(browser, QStringLiteral("results_browser"), QColor(QStringLiteral("#25303A")), 200));
}

TEST_F(ResultScreens, TheSoilPropertyCharts) {
    const auto& run = test::example_run("layered_sand_clay");
    soil_charts::SoilChartsDialog dialog(run.project);
    EXPECT_TRUE(saved_and_shown(dialog, QStringLiteral("results_soil_charts"), FIRST_SERIES, 100));
}

TEST_F(ResultScreens, TheDemandInteractionDiagrams) {
    const auto& run = test::example_run("rc_pile_nonlinear");
    interaction_demand::DemandInteractionDialog lc(run.project,
                                                   {interaction_demand::DemandMode::load_cases, run.results, {}});
    EXPECT_TRUE(saved_and_shown(lc, QStringLiteral("results_demand_load_cases"), FIRST_SERIES, 200));
    // The LRFD mode takes its data from the records and gets a null results pointer; the load case
    // mode above gets results and no records.
    interaction_demand::DemandInteractionDialog lrfd(test::example("lrfd_pipe"),
                                                     {interaction_demand::DemandMode::lrfd, nullptr,
                                                      test::lrfd_example_records()});
    EXPECT_TRUE(saved_and_shown(lrfd, QStringLiteral("results_demand_lrfd"), QColor(QStringLiteral("#C0392B")), 50));
}

TEST_F(ResultScreens, TheSummaryCharts) {
    const auto& run = test::example_run("rc_pile_nonlinear");
    summary_charts::SummaryChartsDialog four(run.project, run.results);
    EXPECT_TRUE(saved_and_shown(four, QStringLiteral("results_summary_charts"), FIRST_SERIES, 100));
    // The key asks for a single chart; without one, as above, the dialog gets no choice of chart.
    summary_charts::SummaryChartsDialog single(run.project, run.results, std::string("topy_mmax"));
    EXPECT_TRUE(saved_and_shown(single, QStringLiteral("results_summary_topy_mmax"), FIRST_SERIES, 100));
}

TEST_F(ResultScreens, TheLrfdResults) {
    lrfd_results::LrfdResultsDialog dialog(test::lrfd_example_records(), "SI");
    EXPECT_TRUE(saved_and_shown(dialog, QStringLiteral("results_lrfd"), QColor(QStringLiteral("#25303A")), 300));
}

}  // namespace
}  // namespace kelvara::ui::dialogs
