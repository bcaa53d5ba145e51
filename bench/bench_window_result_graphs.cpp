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
#include "ui/dialogs/input_data/plot_view.h"
#include "ui/document/project_document.h"
#include "ui/panels/base/panel_host.h"
#include "ui/panels/base/unit_labels.h"
#include "ui/panels/results/results_panel.h"

namespace {

namespace ui = kelvara::ui;

class GraphsHost final : public ui::panels::PanelHost {
public:
    ui::document::ProjectDocument& document() override { return doc; }
    const ui::document::ProjectDocument& document() const override { return doc; }
    void refill(bool) override {}
    void redraw() override {}
    kelvara::drawing::canvas::DrawOutput draw_model(QGraphicsScene&, const kelvara::drawing::canvas::DrawInput&) override {
        return {};
    }
    void set_status(const QString&) override {}
    void withdraw_status(const QString&) override {}
    ui::panels::UnitLabels& unit_labels() override { return labels; }
    QWidget* dialog_parent() override { return nullptr; }

    ui::document::ProjectDocument doc;
    ui::panels::UnitLabels labels;
};

// The large project cut to five load cases, run, with `levels` load-test
// levels shown in the graphs; the panel built, laid out and hidden (a
// hidden view keeps its size and is not repainted by the event loop).
struct Chart {
    explicit Chart(int levels) {
        kelvara::core::Project project = kelvara::bench::large_project();
        project.pile_head_loads.resize(5);
        kelvara::core::runs::RunAllResult ran = kelvara::core::runs::run_all(project);
        kelvara::testing::add_load_test_levels(project, levels);
        host.doc.replace(project);
        host.doc.update_results([&](ui::document::Results& r) {
            r.run.load_cases = std::move(ran.results);
            r.run.model = std::move(ran.model);
        });
        widget.reset(panel.build());
        widget->setAttribute(Qt::WA_DontShowOnScreen);
        widget->resize(960, 700);
        widget->show();
        panel.refresh_results();
        app.processEvents();
        widget->hide();
    }
    QApplication& app = kelvara::bench::offscreen_application();
    GraphsHost host;
    ui::panels::ResultsPanel panel{host};
    std::unique_ptr<QWidget> widget;
};

void count_items(benchmark::State& st, const Chart& chart) {
    st.counters["items"] = static_cast<double>(chart.panel.plot_scene()->items().size());
}

void BM_result_graphs_redraw(benchmark::State& st) {
    Chart chart(static_cast<int>(st.range(0)));
    for (auto _ : st) {
        chart.panel.redraw_plot();
        chart.app.processEvents();
    }
    count_items(st, chart);
}
BENCHMARK(BM_result_graphs_redraw)->Arg(1000)->Arg(8500)->Unit(benchmark::kMillisecond);

void BM_result_graphs_redraw_x2(benchmark::State& st) {
    Chart chart(static_cast<int>(st.range(0)));
    for (auto _ : st) {
        chart.panel.redraw_plot();
        chart.panel.redraw_plot();
        chart.app.processEvents();
    }
    count_items(st, chart);
}
BENCHMARK(BM_result_graphs_redraw_x2)->Arg(1000)->Arg(8500)->Unit(benchmark::kMillisecond);

void BM_result_graphs_paint(benchmark::State& st) {
    Chart chart(static_cast<int>(st.range(0)));
    ui::dialogs::input_data::PlotView* view = chart.panel.plot_view();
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
