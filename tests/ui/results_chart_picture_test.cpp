// The Results step's chart, whose picture is painted off the window's
// thread: a plot choice keeps the chart before on screen while the new
// one's picture is made (the window's thread is not held for its paint),
// then shows the new chart exactly as a view painting the scene itself
// shows it; the results dropped, or a change of the scene the panel did not
// make, show at once as the scene is, never a picture made before them.
#include <atomic>
#include <condition_variable>
#include <cmath>
#include <filesystem>
#include <memory>
#include <mutex>

#include <QAction>
#include <QApplication>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "chart_on_screen.h"
#include "core/batch/batch.h"
#include "run_action_support.h"
#include "tools_test_support.h"
#include "ui/canvas/plot_view.h"
#include "ui/main_window/main_window.h"
#include "ui/panels/results/results_panel.h"
#include "ui/threads/thread_handoff.h"

namespace kelvara::ui::panels {
namespace {

// The window's jobs held until released: a picture asked for meanwhile
// waits, so what shows before it arrives can be looked at. The jobs share
// what they wait on, which outlives the holder as they wake.
class HeldJobs {
public:
    HeldJobs() : state_(std::make_shared<State>()) {
        const int n = threads::window_pool()->maxThreadCount();
        for (int i = 0; i < n; ++i) {
            threads::start_pooled([state = state_] {
                std::unique_lock<std::mutex> lock(state->mutex);
                ++state->holding;
                state->changed.notify_all();
                state->changed.wait(lock, [&] { return state->released; });
            });
        }
        std::unique_lock<std::mutex> lock(state_->mutex);
        state_->changed.wait(lock, [this, n] { return state_->holding == n; });
    }
    ~HeldJobs() {
        const std::lock_guard<std::mutex> lock(state_->mutex);
        state_->released = true;
        state_->changed.notify_all();
    }
    HeldJobs(const HeldJobs&) = delete;
    HeldJobs& operator=(const HeldJobs&) = delete;

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        int holding = 0;
        bool released = false;
    };
    std::shared_ptr<State> state_;
};


class ResultsChartPicture : public ::testing::Test {
protected:
    void SetUp() override {
        const std::filesystem::path dir =
            std::filesystem::path(KELVARA_TEST_DATA).parent_path().parent_path() / "examples";
        win = std::make_unique<main_window::MainWindow>();
        win->document().project_for_change() = core::batch::load_project((dir / "soft_clay_pile.kelv").string());
        win->refresh_all_from_project(true);
        win->resize(1280, 860);
        win->show();
        QAction* f9 = ui::test::f9_action(*win);
        ASSERT_NE(f9, nullptr);
        f9->trigger();
        win->step_popups().set_active(main_window::Step::results);
        ui::test::settle();
        ASSERT_TRUE(chart().isVisible());
        // On a screen too short for the plot choices and the chart together
        // the chart is scrolled wholly into view first, as a choice brings
        // it: what shows of it is then all of it.
        for (QWidget* w = chart().parentWidget(); w != nullptr; w = w->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(w)) {
                const int top = chart().mapTo(area->widget(), QPoint(0, 0)).y();
                area->verticalScrollBar()->setValue(top + chart().height() - area->viewport()->height());
            }
        ui::test::settle();
        reference = new canvas::PlotView(panel().plot_scene(), {}, &reference_window);
        reference->setGeometry(QRect(QPoint(11, 13), chart().viewport()->size()));
        reference_window.resize(win->size());
        reference_window.show();
        ui::test::settle();
        // The refits as the step opened may have a picture under way.
        picture_shown();
    }
    void picture_shown() {
        while (chart().picture_pending()) {
            ASSERT_TRUE(chart().wait_picture(60000));
            chart_painted();
        }
    }
    ResultsPanel& panel() const { return dynamic_cast<ResultsPanel&>(win->panel(main_window::Step::results)); }
    canvas::PlotView& chart() const { return *panel().plot_view(); }
    QImage on_screen() const { return ui::test::chart_on_screen(chart(), chart()); }
    // Turns of the event loop until the chart has painted since something
    // changed it (bounded: a chart that never paints fails the test).
    void chart_painted() {
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    }
    // What a view painting the chart's scene itself shows, at the chart's
    // size, place in its window and transform.
    QImage own_paint() {
        canvas::PlotView& c = chart();
        reference->resize(reference->size() + c.viewport()->size() - reference->viewport()->size());
        const QPoint at = c.viewport()->mapTo(c.window(), QPoint(0, 0));
        reference->move(reference->pos() + at - reference->viewport()->mapTo(&reference_window, QPoint(0, 0)));
        reference->setSceneRect(c.sceneRect());
        reference->setTransform(c.transform());
        reference->horizontalScrollBar()->setValue(c.horizontalScrollBar()->value());
        reference->verticalScrollBar()->setValue(c.verticalScrollBar()->value());
        reference->viewport()->repaint();
        return ui::test::chart_on_screen(c, *reference);
    }
    // Whether the chart's viewport lies on whole device pixels, where a
    // picture stands in for its paint.
    bool whole_pixels() const {
        const QPoint at = chart().viewport()->mapTo(chart().window(), QPoint(0, 0));
        const qreal dpr = chart().viewport()->devicePixelRatioF();
        return std::floor(at.x() * dpr) == at.x() * dpr && std::floor(at.y() * dpr) == at.y() * dpr;
    }

    ui::test::ScriptedHost host;
    common::ScopedDialogHost scope{host};
    std::unique_ptr<main_window::MainWindow> win;
    QWidget reference_window;
    canvas::PlotView* reference = nullptr;
};

TEST_F(ResultsChartPicture, AChoiceKeepsTheChartBeforeUntilItsOwnPictureArrives) {
    const QImage before = on_screen();
    ASSERT_FALSE(before.isNull());
    ASSERT_EQ(before, own_paint());
    for (const std::vector<std::string>& kinds : {std::vector<std::string>{"moment"}, std::vector<std::string>{}}) {
        const std::string label = kinds.empty() ? "default" : kinds.front();
        const QImage shown_before = on_screen();
        {
            HeldJobs held;
            panel().show_result_plot(kinds);
            chart_painted();
            if (whole_pixels()) {
                EXPECT_TRUE(chart().picture_pending()) << label;
                // Where the choice moved the legend beside the chart, the
                // viewport is resized: the chart before stays at its size.
                const QImage shown = on_screen();
                const QRect both = QRect(QPoint(0, 0), shown.size().boundedTo(shown_before.size())).adjusted(1, 1, -1, -1);
                EXPECT_EQ(shown.copy(both), shown_before.copy(both)) << label << ": the chart before did not stay";
            } else {
                EXPECT_FALSE(chart().picture_pending()) << label;
            }
        }
        picture_shown();
        const QImage now = on_screen();
        EXPECT_NE(now, shown_before) << label;
        EXPECT_EQ(now, own_paint()) << label << ": not the view's own paint";
    }
}

// What else changes the chart's scene, made while a picture is pending.
struct SceneChange {
    const char* label;
    void (*change)(ResultsPanel& panel, main_window::MainWindow& win);
};

class ResultsChartPictureChanges : public ResultsChartPicture, public ::testing::WithParamInterface<SceneChange> {};

TEST_P(ResultsChartPictureChanges, ShowAtOnceAsTheSceneIs) {
    {
        HeldJobs held;
        panel().show_result_plot({"moment"});
        chart_painted();
        GetParam().change(panel(), *win);
        chart_painted();
        // The view painted the scene itself.
        EXPECT_FALSE(chart().picture_pending());
        EXPECT_EQ(on_screen(), own_paint()) << "a picture made before the change shows";
    }
    // The picture asked for before the change never shows.
    ASSERT_TRUE(chart().wait_picture(60000));
    chart_painted();
    EXPECT_FALSE(chart().picture_pending());
    EXPECT_EQ(on_screen(), own_paint()) << "a picture made before the change came later";
}

INSTANTIATE_TEST_SUITE_P(
    Each, ResultsChartPictureChanges,
    ::testing::Values(SceneChange{"ResultsDropped",
                                  [](ResultsPanel&, main_window::MainWindow& win) { win.document().clear_results(); }},
                      SceneChange{"AnItemAddedByAnother",
                                  [](ResultsPanel& panel, main_window::MainWindow&) {
                                      auto* mark = new QGraphicsRectItem(panel.plot_scene()->sceneRect().adjusted(
                                          40, 40, -40, -40));
                                      mark->setBrush(QColor(200, 30, 30));
                                      panel.plot_scene()->addItem(mark);
                                  }}),
    [](const ::testing::TestParamInfo<SceneChange>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace kelvara::ui::panels
