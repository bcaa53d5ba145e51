// The Results step on a window that ran an example with F9: the run's
// summary in the summary label, the plot choices and the caption, the
// browser opened through the dialog host and a chart picked there, the
// p-y curves refused without a model, the entries this build lacks saying
// so, the reset when the results are dropped, and the enlargement's
// geometry.
#include <atomic>
#include <cmath>
#include <filesystem>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QApplication>
#include <QBackingStore>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include "support/event_waits.h"

#include "chart_on_screen.h"
#include "run_action_support.h"
#include "support/time_bounds.h"
#include "core/batch/batch.h"
#include "tools_test_support.h"
#include "ui/canvas/canvas_view.h"
#include "ui/canvas/plot_view.h"
#include "ui/dialogs/results_browser/results_browser.h"
#include "ui/main_window/main_window.h"
#include "ui/panels/analysis/analysis_panel.h"
#include "ui/panels/base/result_widgets.h"
#include "ui/panels/results/results_panel.h"
#include "ui/runs/result_summary.h"

namespace kelvara::ui::panels {
namespace {

using main_window::MainWindow;

core::Project panels_results_example(const char* name) {
    const std::filesystem::path dir = std::filesystem::path(KELVARA_TEST_DATA).parent_path().parent_path() / "examples";
    return core::batch::load_project((dir / name).string());
}

class ResultsStep : public ::testing::Test {
protected:
    void SetUp() override {
        win = std::make_unique<MainWindow>();
        win->document().project_for_change() = panels_results_example("soft_clay_pile.kelv");
        win->refresh_all_from_project(true);
    }
    ResultsPanel& panel() const { return dynamic_cast<ResultsPanel&>(win->panel(main_window::Step::results)); }
    void run_f9() {
        QAction* f9 = kelvara::ui::test::f9_action(*win);
        if (f9 == nullptr) FAIL() << "no F9 action";
        f9->trigger();
    }
    QString status() const {
        return win->frame().status_message != nullptr ? win->frame().status_message->text() : QString();
    }
    static std::vector<bool> enabled(const std::vector<QPushButton*>& buttons) {
        std::vector<bool> out;
        for (QPushButton* b : buttons) out.push_back(b->isEnabled());
        return out;
    }

    ui::test::ScriptedHost host;
    common::ScopedDialogHost scope{host};
    std::unique_ptr<MainWindow> win;
};

TEST_F(ResultsStep, BeforeARunOnlyTheBrowserAndExpandWork) {
    ResultsPanel& p = panel();
    EXPECT_EQ(p.summary_label()->text(), QString::fromUtf8(RESULT_SUMMARY_HINT));
    EXPECT_EQ(p.plot_caption_label()->text(), QString::fromUtf8(RESULT_PLOT_HINT));
    EXPECT_EQ(enabled(p.plot_buttons()), std::vector<bool>(6, false));
    EXPECT_TRUE(p.plot_buttons()[0]->isChecked());
    EXPECT_FALSE(p.summary_button()->isEnabled());
    EXPECT_FALSE(p.report_button()->isEnabled());
    EXPECT_FALSE(p.py_curves_button()->isEnabled());
    EXPECT_TRUE(p.browser_button()->isEnabled());
    EXPECT_TRUE(p.enlarge_button()->isEnabled());
    // A plot asked for without results changes nothing.
    p.show_result_plot({"moment"});
    EXPECT_FALSE(win->document().results().kinds.has_value());
    // The p-y curves need a run's model.
    p.open_py_curves();
    ASSERT_EQ(host.asked.size(), 1U);
    EXPECT_EQ(host.asked[0].title, QStringLiteral("p-y Curves"));
    EXPECT_EQ(host.asked[0].text, QStringLiteral("Run the analysis first to generate p-y curves."));
}

TEST_F(ResultsStep, AfterF9TheSummaryLabelReadsTheRunAndTheButtonsWork) {
    run_f9();
    const document::LoadResults* results = win->document().load_cases();
    ASSERT_NE(results, nullptr);
    ASSERT_FALSE(results->empty());
    ResultsPanel& p = panel();
    EXPECT_EQ(p.summary_label()->text(), runs::result_summary_text(*results, "SI"));
    EXPECT_TRUE(p.summary_label()->text().startsWith(QStringLiteral("<b>5 load cases</b> \u00b7 5 converged")));
    EXPECT_EQ(enabled(p.plot_buttons()), std::vector<bool>(6, true));
    EXPECT_TRUE(p.summary_button()->isEnabled());
    EXPECT_TRUE(p.report_button()->isEnabled());
    EXPECT_TRUE(p.py_curves_button()->isEnabled());
    EXPECT_EQ(p.plot_caption_label()->text(),
              QString::fromUtf8("y  \u00b7  moment  \u00b7  shear  \u00b7  soil_p") + QString::fromUtf8(PLOT_CAPTION_HINT));
    EXPECT_FALSE(p.plot_scene()->items().isEmpty());

    // "Moment" charts the moment alone and checks only its button.
    p.plot_buttons()[2]->click();
    EXPECT_EQ(win->document().results().kinds, std::vector<std::string>{"moment"});
    EXPECT_EQ(p.plot_caption_label()->text(), QStringLiteral("moment") + QString::fromUtf8(PLOT_CAPTION_HINT));
    EXPECT_TRUE(p.plot_buttons()[2]->isChecked());
    EXPECT_FALSE(p.plot_buttons()[0]->isChecked());
    // The first button passes no kinds and still charts the default four.
    p.plot_buttons()[0]->click();
    EXPECT_EQ(win->document().results().kinds,
              (std::vector<std::string>{"y", "moment", "shear", "soil_p"}));
    EXPECT_TRUE(p.plot_buttons()[0]->isChecked());
}

TEST_F(ResultsStep, TheBrowserButtonOpensTheBrowserWhosePickChartsInTheStep) {
    run_f9();
    ResultsPanel& p = panel();
    QStringList opened;
    host.on_dialog = [&opened](QDialog& d) -> int {
        opened << d.metaObject()->className();
        if (auto* b = qobject_cast<dialogs::results_browser::ResultsBrowser*>(&d)) {
            EXPECT_GT(b->computed_list()->count(), 0);
            // A chart whose kinds match no plot button: every button unchecked.
            b->pick_computed(QStringLiteral("Curvature vs. Depth"));
            return d.result();
        }
        return QDialog::Rejected;
    };
    p.browser_button()->click();
    ASSERT_EQ(opened, QStringList{QStringLiteral("kelvara::ui::dialogs::results_browser::ResultsBrowser")});
    const std::vector<std::string>& kinds = *win->document().results().kinds;
    ASSERT_EQ(kinds.size(), 1U);
    EXPECT_EQ(kinds[0], "curvature");
    for (QPushButton* b : p.plot_buttons()) EXPECT_FALSE(b->isChecked()) << b->text().toStdString();
}

TEST_F(ResultsStep, AnEditDropsTheResultsAndTheStepGoesBackToItsHints) {
    run_f9();
    ResultsPanel& p = panel();
    p.plot_buttons()[3]->click();
    ASSERT_TRUE(win->document().edit([](core::Project& proj) { proj.info.title = "changed"; }));
    EXPECT_FALSE(win->document().has_results());
    EXPECT_EQ(p.summary_label()->text(), QString::fromUtf8(RESULT_SUMMARY_HINT));
    EXPECT_EQ(p.plot_caption_label()->text(), QString::fromUtf8(RESULT_PLOT_HINT));
    EXPECT_TRUE(p.plot_scene()->items().isEmpty());
    EXPECT_EQ(enabled(p.plot_buttons()), std::vector<bool>(6, false));
    EXPECT_FALSE(p.py_curves_button()->isEnabled());
    // The choice stays for the next run.
    EXPECT_TRUE(p.plot_buttons()[3]->isChecked());
    EXPECT_EQ(win->document().results().kinds, std::vector<std::string>{"shear"});
}

TEST_F(ResultsStep, TheAnalysisPanelSummarisesTheExampleAndItsButtonRuns) {
    auto& analysis = dynamic_cast<AnalysisPanel&>(win->panel(main_window::Step::analysis));
    analysis.show();
    EXPECT_TRUE(analysis.summary_label()->text().startsWith(
        QStringLiteral("<b>Mode:</b> Conventional Analysis &nbsp; <b>Units:</b> SI<br>")));
    EXPECT_TRUE(analysis.summary_label()->text().contains(QStringLiteral("<b>Pile-head load cases:</b> 5<br>")));
    analysis.run_button()->click();
    ASSERT_NE(win->document().load_cases(), nullptr);
    EXPECT_EQ(win->document().load_cases()->size(), 5U);
    EXPECT_EQ(panel().summary_label()->text(), runs::result_summary_text(*win->document().load_cases(), "SI"));
}

TEST(ResultsEnlargement, GeometryStaysOnTheScreenAndKeepsTheBottomEdge) {
    const QRect screen(0, 0, 1920, 1040);
    struct Case {
        const char* name;
        QRect before;
        QRect after;
    };
    const Case cases[] = {
        {"widened by a tenth, grown up to 16 px below the top", QRect(500, 300, 900, 600), QRect(455, 16, 990, 884)},
        {"width held to the screen less 32", QRect(10, 100, 1800, 700), QRect(16, 16, 1888, 784)},
        {"a dialog taller than the room keeps its height", QRect(100, 10, 800, 1030), QRect(60, 32, 880, 1030)},
        {"kept 16 px inside at the right", QRect(1500, 500, 400, 400), QRect(1464, 16, 440, 884)},
    };
    for (const Case& c : cases) EXPECT_EQ(enlarged_geometry(c.before, screen), c.after) << c.name;
}

// A screen reader reads the Expand button by the label it shows, in
// either state.
TEST_F(ResultsStep, TheExpandButtonIsReadAsItsLabelExpandedOrNot) {
    win->show();
    win->step_popups().set_active(main_window::Step::results);
    QPushButton* button = panel().enlarge_button();
    ASSERT_TRUE(button->window()->isVisible());
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    const auto read = [button] { return QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name); };
    EXPECT_EQ(read(), QStringLiteral("Expand"));
    button->click();
    EXPECT_EQ(button->text(), QStringLiteral("  Collapse"));
    EXPECT_EQ(read(), QStringLiteral("Collapse"));
    button->click();
    EXPECT_EQ(read(), QStringLiteral("Expand"));
}

// The window hands its canvas the drawing it shows, so the crisp picture
// after a wheel burst is rendered off the window's thread; once it is
// ready the burst is over. The step's chart is drawn anew at each wheel
// step, its panels in their frames: no picture of it scaled stands in.
TEST_F(ResultsStep, AfterAWheelBurstTheCanvasRendersItsPictureOffTheWindowsThreadAndTheChartIsDrawnAnew) {
    win->resize(1280, 860);
    win->show();
    run_f9();
    win->step_popups().set_active(main_window::Step::results);
    const auto turns = [] {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    };
    turns();
    const auto burst_and_rest = [&turns](QGraphicsView& v) {
        const QPointF at(v.viewport()->width() / 2.0, v.viewport()->height() / 2.0);
        for (int i = 0; i < 2; ++i) {
            QWheelEvent wheel(at, v.viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(v.viewport(), &wheel);
            turns();
        }
        QMouseEvent move(QEvent::MouseMove, at, v.viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(v.viewport(), &move);
    };
    canvas::CanvasView& model = *win->view().canvas();
    ASSERT_TRUE(model.isVisible());
    burst_and_rest(model);
    EXPECT_TRUE(model.zoom_previewing());
    EXPECT_TRUE(model.zoom_rendering());
    EXPECT_TRUE(model.wait_zoom_render(static_cast<int>(kelvara::testing::HANG_BOUND.count())));
    turns();
    EXPECT_FALSE(model.zoom_previewing());

    canvas::PlotView& chart = *panel().plot_view();
    ASSERT_TRUE(chart.isVisible());
    burst_and_rest(chart);
    EXPECT_FALSE(chart.zoom_previewing());
    EXPECT_FALSE(chart.zoom_rendering());
    EXPECT_TRUE(chart.ranges().has_value());
}

// By keys alone: Tab from the control before the chart reaches it, its
// border takes the focus colour, and + zooms, an arrow pans and Home fits
// it again, as the wheel and a drag do.
TEST_F(ResultsStep, TheChartIsReachedByTabShowsItsFocusAndZoomsPansAndFitsByKeys) {
    win->resize(1280, 860);
    win->show();
    run_f9();
    win->step_popups().set_active(main_window::Step::results);
    QWidget* popup = win->step_popups().popup(main_window::Step::results);
    popup->activateWindow();
    QApplication::setActiveWindow(popup);
    ui::test::settle();
    canvas::PlotView& chart = *panel().plot_view();
    ASSERT_TRUE(chart.isVisible());
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(&chart)->text(QAccessible::Name).isEmpty());

    // Tab from the control just before the chart in the chain lands on it.
    QWidget* before = chart.previousInFocusChain();
    while (before != &chart && !(before->isVisible() && before->isEnabled() && (before->focusPolicy() & Qt::TabFocus)))
        before = before->previousInFocusChain();
    ASSERT_NE(before, &chart);
    before->setFocus(Qt::TabFocusReason);
    ui::test::settle();
    const QImage unfocused = chart.grab().toImage();
    QTest::keyClick(before, Qt::Key_Tab);
    ui::test::settle();
    ASSERT_EQ(QApplication::focusWidget(), &chart);
    const QImage focused = chart.grab().toImage();
    // The whole border is marked: its corner pixel changes.
    EXPECT_NE(focused.pixelColor(0, 0), unfocused.pixelColor(0, 0));
    EXPECT_NE(focused.pixelColor(focused.width() - 1, focused.height() - 1),
              unfocused.pixelColor(unfocused.width() - 1, unfocused.height() - 1));

    // The zoom shows less of each panel's ranges in the frames as fitted.
    const QTransform fitted = chart.transform();
    for (int i = 0; i < 4; ++i) QTest::keyClick(&chart, Qt::Key_Plus);
    ui::test::settle();
    ASSERT_TRUE(chart.ranges().has_value());
    const drawing::canvas::ChartRanges zoomed = *chart.ranges();
    EXPECT_LT(zoomed.depth.second - zoomed.depth.first, 1 / 1.9);
    ASSERT_FALSE(zoomed.values.empty());
    EXPECT_LT(zoomed.values.front().second - zoomed.values.front().first, 1 / 1.9);
    QTest::keyClick(&chart, Qt::Key_Right);
    ASSERT_TRUE(chart.ranges().has_value());
    EXPECT_GT(chart.ranges()->values.front().first, zoomed.values.front().first);
    QTest::keyClick(&chart, Qt::Key_Home);
    ui::test::settle();
    EXPECT_FALSE(chart.ranges().has_value());
    EXPECT_EQ(chart.transform(), fitted);
    EXPECT_FALSE(chart.user_adjusted());
}

// A paint of the step's chart off the window's thread.
std::atomic<int> results_chart_probe_off_thread{0};

class ResultsChartProbe : public QGraphicsRectItem {
public:
    explicit ResultsChartProbe(const QRectF& at) : QGraphicsRectItem(at) { setPen(Qt::NoPen); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override {
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) ++results_chart_probe_off_thread;
        QGraphicsRectItem::paint(painter, option, widget);
    }
};

// Each plot choice shows its chart painted off the window's thread, from
// the panel's own drawing made again, pixel for pixel as a view painting
// the same scene shows it; the live scene itself, changed by another, is
// painted on the window's thread only.
TEST_F(ResultsStep, EachPlotChoiceShowsTheChartPaintedOffTheWindowsThreadAsTheViewPaintsIt) {
    win->resize(1280, 860);
    win->show();
    run_f9();
    win->step_popups().set_active(main_window::Step::results);
    ui::test::settle();
    canvas::PlotView& chart = *panel().plot_view();
    ASSERT_TRUE(chart.isVisible());
    QWidget reference_window;
    auto* reference = new canvas::PlotView(panel().plot_scene(), {}, &reference_window);
    reference->setGeometry(QRect(QPoint(11, 13), chart.viewport()->size()));
    reference_window.resize(win->size());
    reference_window.show();
    ui::test::settle();
    const auto pictures_arrived = [&chart] {
        while (chart.picture_pending()) {
            ASSERT_TRUE(chart.wait_picture(60000));
            ASSERT_TRUE(kelvara::testing::wait_until([&] { return !chart.picture_pending(); }));
            ui::test::settle();
        }
    };
    for (const PlotChoice& choice : plot_choices()) {
        const int done_before = chart.picture_tally().done;
        panel().show_result_plot(choice.kinds);
        ui::test::settle();
        pictures_arrived();
        // Of the chart's viewport's size, whatever frame the style gives it,
        // and where the chart's viewport stands in its window: at a scale
        // the two then fall on the same fractions of a device pixel.
        reference->resize(reference->size() + chart.viewport()->size() - reference->viewport()->size());
        const QPoint at = chart.viewport()->mapTo(chart.window(), QPoint(0, 0));
        reference->move(reference->pos() + at - reference->viewport()->mapTo(&reference_window, QPoint(0, 0)));
        ui::test::settle();
        ASSERT_EQ(reference->viewport()->size(), chart.viewport()->size()) << choice.label;
        ASSERT_EQ(reference->viewport()->mapTo(&reference_window, QPoint(0, 0)), at) << choice.label;
        // Only a picture in whole device pixels can stand in for the paint.
        const qreal dpr = chart.viewport()->devicePixelRatioF();
        const bool whole = std::floor(at.x() * dpr) == at.x() * dpr && std::floor(at.y() * dpr) == at.y() * dpr;
        if (whole) {
            EXPECT_GT(chart.picture_tally().done, done_before) << choice.label << ": no picture off the thread";
        }
        EXPECT_EQ(chart.picture_tally().failed, 0) << choice.label;
        // Another's item in the live scene: painted as the scene is, here.
        const QRectF in_view = chart.mapToScene(chart.viewport()->rect()).boundingRect();
        panel().plot_scene()->addItem(new ResultsChartProbe(QRectF(in_view.center(), QSizeF(1, 1))));
        results_chart_probe_off_thread = 0;
        chart.viewport()->update();
        ui::test::settle();
        pictures_arrived();
        EXPECT_EQ(results_chart_probe_off_thread.load(), 0) << choice.label << ": the live scene painted off the thread";
        reference->setSceneRect(chart.sceneRect());
        reference->setTransform(chart.transform());
        reference->horizontalScrollBar()->setValue(chart.horizontalScrollBar()->value());
        reference->verticalScrollBar()->setValue(chart.verticalScrollBar()->value());
        reference->viewport()->update();
        ui::test::settle();
        const QImage shown = ui::test::chart_on_screen(chart, chart);
        ASSERT_FALSE(shown.isNull()) << choice.label;
        EXPECT_EQ(shown, ui::test::chart_on_screen(chart, *reference)) << choice.label << ": not the view's own paint";
    }
}

}  // namespace
}  // namespace kelvara::ui::panels
