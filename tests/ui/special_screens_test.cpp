// Renders every special-analysis settings dialog (as typed in the end-to-end
// run), every list editor, and every result dialog with its charts to PNG
// files in the build folder (screens/), so that a person can look at each;
// every picture is read back and must show its dialog with data drawn.
#include <QApplication>
#include <QDir>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QSet>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "core/special/lrfd_run.h"
#include "special_end_to_end.h"
#include "drawing/common/palette.h"
#include "ui/common/stylesheet.h"
#include "ui/dialogs/special_results/result_dialog.h"
#include "ui/dialogs/special_results/result_dispatch.h"
#include "ui/dialogs/special_results/result_views.h"
#include "ui/dialogs/special_results/scene_chart.h"
#include "ui/dialogs/special_results/section_curve_viewer.h"
#include "ui/dialogs/special_settings/list_editors.h"
#include "ui/form_kit/data_table.h"

namespace kelvara::ui::dialogs::test {
namespace {

using namespace special_results;

// Shows a dialog, saves its picture and judges the file by its size and its pixels. Each test
// fills its dialogs from the typed run, the lrfd_pipe example, the rc_pile_nonlinear example or
// fixed lists, and passes them to saved_and_shown with a colour that must appear. The fixture
// first sets the light style sheet and makes the screens folder, without which saving would fail.
// A picture passes only if enough pixels have exactly the wanted colour.
QString screen_path(const QString& name) {
    return QStringLiteral(KELVARA_BINARY_DIR "/screens/") + name + QStringLiteral(".png");
}

// Saves the widget's picture, reads it back and asks that it is of the
// widget's size, of many colours, and holds at least min_pixels pixels of
// colour.
::testing::AssertionResult saved_and_shown(QWidget& w, const QString& name, const QColor& colour, int min_pixels) {
    // The widget must be on show and settled before the grab, so that the picture and the size
    // compared with it come from the same finished layout.
    w.show();
    settle();
    if (!w.grab().toImage().save(screen_path(name))) return ::testing::AssertionFailure() << "not saved";
    const QImage image(screen_path(name));
    // A grabbed picture is measured in device pixels and the widget in logical ones, so this
    // comparison needs a screen scale of 1.
    if (image.isNull() || image.size() != w.size()) return ::testing::AssertionFailure() << "wrong picture";
    QSet<QRgb> colours;
    int hits = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = image.pixel(x, y);
            // Distinct colours are gathered from every third pixel in both directions, about one
            // in nine, while the wanted colour is counted on every pixel.
            if (x % 3 == 0 && y % 3 == 0) colours.insert(px);
            // The match is exact, so the blended pixels at the edges of smoothed lines and letters
            // do not count towards min_pixels.
            if (QColor(px) == colour) ++hits;
        }
    if (colours.size() < 20) return ::testing::AssertionFailure() << name.toStdString() << " is nearly blank";
    if (hits < min_pixels)
        return ::testing::AssertionFailure() << name.toStdString() << " shows too little (" << hits << ")";
    return ::testing::AssertionSuccess();
}

// Charts are recognised by the first series colour, and dialogs without charts by the text colour.
// Both must equal what is drawn to the last digit, so a palette change has to be repeated here.
const QColor FIRST_SERIES(QStringLiteral("#0A4D8C"));
const QColor TEXT(QStringLiteral("#25303A"));

class SpecialScreens : public ::testing::Test {
protected:
    void SetUp() override {
        // The style sheet belongs to the whole application and stays set after the test.
        qApp->setStyleSheet(common::build_qss(drawing::common::light_palette()));
        QDir().mkpath(QStringLiteral(KELVARA_BINARY_DIR "/screens"));
    }
    KeepingHost host;
    // Declared after host because it refers to it: members are destroyed in reverse order, so the
    // scope ends while the host still exists.
    common::ScopedDialogHost scope{host};
};

TEST_F(SpecialScreens, EverySettingsDialogAsTyped) {
    const TypedRun& run = typed_run();
    core::Project before = special_example();
    before.special.var_len_enabled = before.special.shear_demand_enabled = true;
    for (const TypedDialog& t : typed_dialogs()) {
        auto d = t.make(before, nullptr);
        t.type(*d);
        EXPECT_TRUE(saved_and_shown(*d, QStringLiteral("special_settings_") + t.name, TEXT, 300)) << t.name;
        // The first dialog opens on the example's settings with two analyses switched on. From the
        // second on, each opens on the final settings of the typed run.
        before.special = run.project.special;
    }
}

TEST_F(SpecialScreens, EveryListEditorWithRows) {
    using special_settings::ListKind;
    const core::List lengths{core::Value(20.0), core::Value(16.0), core::Value(12.0)};
    // Soil movements need two numbers per row, so each item is itself a list, here 0 with 15 and 4
    // with 6.
    const core::List pairs{core::Value(core::List{core::Value(0.0), core::Value(15.0)}),
                           core::Value(core::List{core::Value(4.0), core::Value(6.0)})};
    const std::pair<ListKind, core::List> editors[] = {{ListKind::varlen_lengths, lengths},
                                                       {ListKind::pushover_deflections, lengths},
                                                       {ListKind::pushover_factors, lengths},
                                                       {ListKind::sd_movements, pairs},
                                                       {ListKind::sd_lengths, lengths}};
    int n = 0;
    for (const auto& [kind, list] : editors) {
        special_settings::ListEditorDialog e(kind, core::Value(list), "SI");
        e.resize(e.minimumWidth(), 330);
        const QString name = QStringLiteral("special_list_editor_%1").arg(++n);
        EXPECT_TRUE(saved_and_shown(e, name, TEXT, 100)) << name.toStdString();
        // The pairs give two rows and the lengths three, so two is the bound that holds for every
        // kind.
        EXPECT_GE(e.table()->table()->rowCount(), 2);
    }
}

TEST_F(SpecialScreens, EveryResultDialogWithItsCharts) {
    const TypedRun& run = typed_run();
    SpecialOutcomes stored = run.chain.store;
    core::Project lrfd_project = example("lrfd_pipe");
    // The typed run holds no LRFD result for these views, so one from another example is added
    // under the key lrfd; the last two keys below read it.
    stored.emplace_back("lrfd", core::special::run_lrfd(lrfd_project, false));
    for (const char* key : {"topy_lc", "varlen", "stiffness", "pushover", "pushover_m", "buckling", "sheardemand",
                            "lrfd_moment", "lrfd_shear"}) {
        const ViewPlan plan = special_view_plan(key, stored, run.project);
        // The view is dereferenced on the next line, so a missing one must end the test here
        // instead of being merely noted.
        ASSERT_TRUE(plan.view) << key;
        SpecialResultDialog d(*plan.view);
        EXPECT_GT(d.table()->rowCount(), 0) << key;
        EXPECT_FALSE(d.charts().empty()) << key;
        EXPECT_TRUE(saved_and_shown(d, QStringLiteral("special_result_") + key, FIRST_SERIES, 150)) << key;
    }
    for (const StiffnessCurve& c : stiffness_curves()) {
        const ViewPlan plan = stiffness_curve_plan(c.key, stored, run.project);
        ASSERT_TRUE(plan.view) << c.key;
        SpecialResultDialog d(*plan.view);
        EXPECT_TRUE(saved_and_shown(d, QStringLiteral("special_curve_") + c.key, FIRST_SERIES, 100)) << c.key;
    }
}

TEST_F(SpecialScreens, TheSectionCurvesAndTheSceneChart) {
    const core::Project p = example("rc_pile_nonlinear");
    const SectionCurveInputs in = section_curve_inputs(p);
    // Computed once and shown twice: both kinds are views of the same curves.
    const std::vector<SectionCurves> job = compute_section_curves(in);
    for (const char* kind : {"mphi", "ei_m"}) {
        const ViewPlan plan = section_curves_view(kind, job, in, p);
        ASSERT_TRUE(plan.view) << kind;
        SpecialResultDialog d(*plan.view);
        EXPECT_TRUE(saved_and_shown(d, QStringLiteral("special_section_curves_") + kind, FIRST_SERIES, 150)) << kind;
    }

    const TypedRun& run = typed_run();
    const ViewPlan buckling = special_view_plan("buckling", run.chain.store, run.project);
    // Stands before the view that shows it, so the view is destroyed first.
    QGraphicsScene scene;
    draw_xy(scene, buckling.view->plots[0].series, buckling.view->plots[0].xlabel, buckling.view->plots[0].ylabel);
    QGraphicsView view(&scene);
    view.resize(660, 280);
    EXPECT_TRUE(saved_and_shown(view, QStringLiteral("special_scene_chart"), FIRST_SERIES, 100));
}

}  // namespace
}  // namespace kelvara::ui::dialogs::test
