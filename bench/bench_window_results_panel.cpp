// The Results step's refill after a run of 100 load cases: the summary
// line, the result buttons and the embedded chart of the default four
// kinds redrawn with a fresh fit (goal: 100 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGraphicsScene>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "core/batch/batch.h"
#include "core/runs/runs.h"
#include "support/offscreen_app.h"
#include "ui/document/project_document.h"
#include "ui/panels/base/panel_host.h"
#include "ui/panels/base/unit_labels.h"
#include "ui/panels/results/results_panel.h"

namespace {

namespace ui = kelvara::ui;

class BenchHost final : public ui::panels::PanelHost {
public:
    ui::document::ProjectDocument& document() override { return doc; }
    const ui::document::ProjectDocument& document() const override { return doc; }
    void refill(bool) override {}
    void redraw() override {}
    kelvara::ui::canvas::DrawOutput draw_model(QGraphicsScene&, const kelvara::ui::canvas::DrawInput&) override {
        return {};
    }
    void set_status(const QString&) override {}
    ui::panels::UnitLabels& unit_labels() override { return labels; }
    QWidget* dialog_parent() override { return nullptr; }

    ui::document::ProjectDocument doc;
    ui::panels::UnitLabels labels;
};

void BM_results_panel_refill_100_load_cases(benchmark::State& st) {
    QApplication& app = kelvara::bench::offscreen_application();
    BenchHost host;
    kelvara::core::Project project =
        kelvara::core::batch::load_project(std::string(KELVARA_TEST_DATA "/../../examples/soft_clay_pile.kelv"));
    kelvara::core::Project work = project;
    kelvara::core::runs::RunAllResult ran = kelvara::core::runs::run_all(work);
    // 100 load cases: the example's own, repeated under indices of their own.
    std::vector<kelvara::core::runs::LoadCaseResult> hundred;
    for (int i = 0; i < 100; ++i) {
        hundred.push_back(ran.results[static_cast<std::size_t>(i) % ran.results.size()]);
        hundred.back().index = i + 1;
    }
    host.doc.replace(project);
    host.doc.update_results([&](ui::document::Results& r) {
        r.run.load_cases = std::move(hundred);
        r.run.model = std::move(ran.model);
    });
    ui::panels::ResultsPanel panel(host);
    std::unique_ptr<QWidget> widget(panel.build());
    widget->setAttribute(Qt::WA_DontShowOnScreen);
    widget->resize(960, 700);
    widget->show();
    app.processEvents();
    for (auto _ : st) {
        panel.refresh_results();
    }
    st.counters["items"] = static_cast<double>(panel.plot_scene()->items().size());
}
BENCHMARK(BM_results_panel_refill_100_load_cases)->Unit(benchmark::kMillisecond);

}  // namespace
