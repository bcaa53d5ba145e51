// Pictures of the input-data pop-ups on the example projects, written to the
// build's screens folder for a person to look at: the project information,
// a curve table with its chart, the generated p-y curves after a run, each
// input profile chart, and the result chart in the pan-and-zoom view. Each
// picture is read back and must show more than a few colours.
#include <memory>

#include <QApplication>
#include <QDir>
#include <QGraphicsScene>
#include <QImage>
#include <QSet>
#include <gtest/gtest.h>

#include "core/batch/batch.h"
#include "core/runs/runs.h"
#include "drawing/canvas/result_panels.h"
#include "drawing/common/palette.h"
#include "ui/canvas/plot_view.h"
#include "ui/common/stylesheet.h"
#include "ui/dialogs/input_data/curve_table_dialog.h"
#include "ui/dialogs/input_data/input_profile_dialog.h"
#include "ui/dialogs/input_data/project_info_dialog.h"
#include "ui/dialogs/input_data/py_curves_dialog.h"

namespace kelvara::ui::dialogs::input_data {
namespace {

using canvas::PlotView;

// Loads a fresh project by file name from the examples folder beside the resources folder. The
// tests change the returned value in memory and never write it back, so they don't affect each
// other through the example files.
core::Project example(const char* name) {
    return core::batch::load_project(QDir::cleanPath(QStringLiteral(KELVARA_RESOURCES "/../examples/") +
                                                     QString::fromLatin1(name))
                                         .toStdString());
}

// Runs the event loop several times because handling one event, such as a show or a layout
// request, can post others that a later round has to deliver before the window is grabbed.
void input_data_screens_settle() {
    for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
}

// Shows the window as the program would, saves it and reads it back.
::testing::AssertionResult screen(QWidget& w, const QString& name) {
    // Must be set before show(): the widget then gets its layout and show events without appearing
    // on the display.
    w.setAttribute(Qt::WA_DontShowOnScreen);
    w.show();
    input_data_screens_settle();
    QDir().mkpath(QStringLiteral(KELVARA_BINARY_DIR "/screens"));
    const QString path = QStringLiteral(KELVARA_BINARY_DIR "/screens/") + name + QStringLiteral(".png");
    if (!w.grab().toImage().save(path)) return ::testing::AssertionFailure() << "cannot write " << path.toStdString();
    // Read from disk rather than reusing the grabbed image, so the checks cover the file a person
    // will open. A file that can't be read gives a null image of 0x0, which the size check below
    // rejects.
    const QImage back(path);
    if (back.width() < 200 || back.height() < 150)
        return ::testing::AssertionFailure() << path.toStdString() << " is " << back.width() << "x" << back.height();
    QSet<QRgb> colours;
    // Every second pixel both ways is enough for a colour count: a 200x150 picture gives 100 x 75
    // = 7500 samples. A blank window yields one colour and fails the limit of 12.
    for (int y = 0; y < back.height(); y += 2)
        for (int x = 0; x < back.width(); x += 2) colours.insert(back.pixel(x, y));
    if (colours.size() < 12)
        return ::testing::AssertionFailure() << path.toStdString() << " has " << colours.size() << " colours";
    return ::testing::AssertionSuccess();
}

class InputDataScreens : public ::testing::Test {
protected:
    // The sheet is set on the application, so it reaches every window a test creates afterwards.
    void SetUp() override { qApp->setStyleSheet(common::build_qss(drawing::common::light_palette())); }
};

TEST_F(InputDataScreens, ProjectInformation) {
    core::Project p = example("soft_clay_pile.kelv");
    p.info.job_number = "J-2024-17";
    p.info.client = "Harbour Board";
    ProjectInfoDialog d(p.info, QStringLiteral("/home/engineer/jobs/soft_clay_pile.kelv"));
    EXPECT_TRUE(screen(d, QStringLiteral("popup_project_information")));
}

TEST_F(InputDataScreens, SideResistanceTable) {
    core::Project p = example("layered_sand_clay.kelv");
    p.side_resistance = {{0.0, 0.0}, {3.0, 12.0}, {12.0, 45.0}, {8.0, 30.0}, {30.0, 90.0}};
    std::vector<form_kit::Column> cols(2);
    cols[0].header = "Depth";
    cols[0].attr = "x";
    cols[0].unit = "depth";
    cols[1].header = "Unit Side Friction";
    cols[1].attr = "y";
    cols[1].unit = "stress";
    CurveTableDialog d(QStringLiteral("Side Resistance Along Pile"), cols,
                       table_rows<core::CurvePoint>(p.side_resistance, [] { return core::CurvePoint{}; }),
                       p.options.units);
    EXPECT_TRUE(screen(d, QStringLiteral("popup_curve_table")));
}

TEST_F(InputDataScreens, GeneratedPyCurvesAfterARun) {
    core::Project p = example("layered_sand_clay.kelv");
    core::runs::RunAllResult run = core::runs::run_all(p);
    // Set after the run and read by the dialog from p: six depths here, hence six drawn curves
    // expected below.
    p.output_depths = {{1.0, 0.0}, {2.5, 0.0}, {5.0, 0.0}, {8.0, 0.0}, {11.0, 0.0}, {13.0, 0.0}};
    PyCurvesDialog d(p, run.model, std::make_shared<const PyCurvesDialog::Results>(run.results));
    EXPECT_EQ(d.drawn().size(), 6u);
    EXPECT_TRUE(screen(d, QStringLiteral("popup_py_curves")));
}

TEST_F(InputDataScreens, EveryInputProfileChart) {
    core::Project p = example("layered_sand_clay.kelv");
    // The two segments meet at depth 4.0 with the same load, 6.0, so the profile falls from 12.0
    // to 0.0 at 9.0 without a jump.
    p.distributed_loads = {{.x_top = 0.0, .w_top = 12.0, .x_bottom = 4.0, .w_bottom = 6.0},
                           {.x_top = 4.0, .w_top = 6.0, .x_bottom = 9.0, .w_bottom = 0.0}};
    // at(1) needs an example with at least two pile-head loads; with fewer it throws and the test
    // fails.
    p.pile_head_loads.at(1).dist_segments = {{.x_top = 1.0, .w_top = 4.0, .x_bottom = 6.0, .w_bottom = 4.0}};
    p.py_modifiers = {{0.0, 0.6, 1.0}, {3.0, 0.8, 1.2}, {12.0, 1.0, 1.0}};
    p.soil_movements = {{0.0, 40.0}, {3.0, 25.0}, {12.0, 0.0}};
    core::SoilMaterial user;
    user.name = "Typed clay";
    user.model_key = "user_py";
    core::List points;
    // Each pair becomes a two-item list inside points, so {0.005, 20.0} is stored as List{0.005,
    // 20.0}.
    for (const auto& [y, q] : std::vector<std::pair<double, double>>{{0.0, 0.0}, {0.005, 20.0}, {0.01, 32.0},
                                                                       {0.02, 45.0}, {0.05, 60.0}, {0.1, 64.0}})
        points.push_back(core::Value(core::List{core::Value(y), core::Value(q)}));
    points.push_back(core::Value("0.2; 66"));  // as a hand-edited file may hold it
    user.params.set("points", core::Value(points));
    p.soils.push_back(user);
    // The run gets its own copy, so the dialogs below show p exactly as set up here. One set of
    // results is shared by all five.
    core::Project run_copy = p;
    auto results = std::make_shared<const InputProfileDialog::Results>(core::runs::run_all(run_copy).results);
    for (const char* kind : {"dist", "mod", "move", "movecmp", "userpy"}) {
        InputProfileDialog d(p, results, QString::fromLatin1(kind));
        EXPECT_TRUE(screen(d, QStringLiteral("popup_input_profile_") + QString::fromLatin1(kind))) << kind;
    }
}

TEST_F(InputDataScreens, ResultChartInThePanAndZoomView) {
    core::Project p = example("soft_clay_pile.kelv");
    const std::vector<core::runs::LoadCaseResult> results = core::runs::run_all(p).results;
    QGraphicsScene scene;
    PlotView* view = nullptr;
    // Captures view by reference because the lambda must exist before the PlotView that takes it.
    // It dereferences view, so it may run only once view is set below.
    auto redraw = [&] {
        const drawing::canvas::DrawInput in{.project = &p,
                                   .results = &results,
                                   .view_size = QSizeF(view->viewport()->size()),
                                   .view_scale = view->transform().m11()};
        const drawing::canvas::DrawOutput out = drawing::canvas::draw_result_panels(scene, in);
        // Fits only while the view asks for it and there is a non-empty rectangle to fit. Clearing
        // the flag afterwards lets later redraws keep the user's pan and zoom.
        if (view->fit_once() && out.fit && !out.fit->rect.isEmpty()) {
            view->setSceneRect(out.fit->rect);
            view->fitInView(out.fit->rect, Qt::KeepAspectRatio);
            view->set_fit_once(false);
        }
    };
    // Declared after scene, p and results, so it is destroyed before the data its redraw uses.
    PlotView v(&scene, redraw);
    view = &v;
    v.setMinimumSize(560, 220);
    v.set_preferred_size(QSize(880, 410));
    v.resize(880, 410);
    EXPECT_TRUE(screen(v, QStringLiteral("popup_plot_view")));
}

}  // namespace
}  // namespace kelvara::ui::dialogs::input_data
