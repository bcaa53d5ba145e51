// The Results step's chart of a project whose load test of many levels
// (40-row moment and deflection profiles each) is shown in the graphs, after
// a run of five load cases, with 1,000 and 8,500 levels:
//   redraw     the chart drawn again over the drawing it shows, then the
//              event loop's turn that polishes the new items;
//   redraw_x2  two redraws in one turn, as the pop-up that opens after a
//              run does (the refill, then the fit at the pop-up's size):
//              the second clears items the scene has not polished yet;
//   paint      one frame of the view: the scene painted into an image of
//              the view's size with the view's render hints; with no
//              levels too, the cost of the rest of the chart.
// Goal: each within a frame (16 ms) whatever the number of levels.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <memory>
#include <vector>

#include "core/runs/runs.h"
#include "support/large_project.h"
#include "support/load_test_levels.h"
#include "support/offscreen_app.h"
#include "support/results_panel_host.h"
#include "ui/canvas/plot_view.h"
#include "ui/panels/results/results_panel.h"

namespace {

namespace ui = kelvara::ui;

// The large project cut to five load cases, run, with `levels` load-test
// levels shown in the graphs; the panel built, laid out and hidden (a
// hidden view keeps its size and is not repainted by the event loop).
struct Chart {
    explicit Chart(int levels) {
        kelvara::core::Project project = kelvara::bench::large_project();
        project.pile_head_loads.resize(5);
        kelvara::core::runs::RunAllResult ran = kelvara::core::runs::run_all(project);
        kelvara::testing::add_load_test_levels(project, levels);
        host.hold_run(project, std::move(ran));
        widget = kelvara::bench::shown_off_screen(panel);
        panel.refresh_results();
        app.processEvents();
        widget->hide();
    }
    QApplication& app = kelvara::bench::offscreen_application();
    kelvara::bench::ResultsPanelHost host;
    ui::panels::ResultsPanel panel{host};
    std::unique_ptr<QWidget> widget;
};

void count_items(benchmark::State& st, const Chart& chart) {
    st.counters["items"] = static_cast<double>(chart.panel.plot_scene()->items().size());
}

// `redraws` redraws of the chart in one turn of the event loop.
void redraw_in_one_turn(benchmark::State& st, int redraws) {
    Chart chart(static_cast<int>(st.range(0)));
    for (auto _ : st) {
        for (int k = 0; k < redraws; ++k) chart.panel.redraw_plot();
        chart.app.processEvents();
    }
    count_items(st, chart);
}

void BM_result_graphs_redraw(benchmark::State& st) { redraw_in_one_turn(st, 1); }
BENCHMARK(BM_result_graphs_redraw)->Arg(1000)->Arg(8500)->Unit(benchmark::kMillisecond);

void BM_result_graphs_redraw_x2(benchmark::State& st) { redraw_in_one_turn(st, 2); }
BENCHMARK(BM_result_graphs_redraw_x2)->Arg(1000)->Arg(8500)->Unit(benchmark::kMillisecond);

void BM_result_graphs_paint(benchmark::State& st) {
    Chart chart(static_cast<int>(st.range(0)));
    ui::canvas::PlotView* view = chart.panel.plot_view();
    const QSize size = view->viewport()->size();
    QImage frame(size, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : st) {
        frame.fill(Qt::white);
        QPainter painter(&frame);
        painter.setRenderHints(view->renderHints());
        chart.panel.plot_scene()->render(&painter, QRectF(QPointF(0, 0), size),
                                         view->mapToScene(view->viewport()->rect()).boundingRect());
    }
    benchmark::DoNotOptimize(frame.constBits());
    count_items(st, chart);
}
BENCHMARK(BM_result_graphs_paint)->Arg(0)->Arg(1000)->Arg(8500)->Unit(benchmark::kMillisecond);

}  // namespace
