// The generated p-y curves viewer on the soft clay example after its run,
// with 20 depths listed (every metre from 0.5 m down): the curves alone,
// the viewer opening with them, and one Add that redraws all 21. From
// BACKGROUND_FROM_DEPTHS listed depths on, the viewer computes the curves on
// the background worker, so the last two include its hand-off; the first
// gives the curves' own cost by depth count.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <QCoreApplication>

#include "core/batch/batch.h"
#include "core/runs/py_report.h"
#include "core/runs/runs.h"
#include "support/offscreen_app.h"
#include "ui/dialogs/input_data/py_curves_dialog.h"
#include "ui/dialogs/input_data/py_curves_rules.h"

namespace {

using kelvara::ui::dialogs::input_data::PyCurvesDialog;

struct RunExample {
    kelvara::core::Project project;
    kelvara::core::runs::RunAllResult run;
};

const RunExample& soft_clay() {
    static const RunExample example = [] {
        RunExample e{kelvara::core::batch::load_project(KELVARA_TEST_DATA "/../../examples/soft_clay_pile.kelv"), {}};
        e.run = kelvara::core::runs::run_all(e.project);
        return e;
    }();
    return example;
}

kelvara::core::Project with_depths(int n) {
    kelvara::core::Project p = soft_clay().project;
    p.output_depths.clear();
    for (int i = 0; i < n; ++i) p.output_depths.push_back({0.5 + i, 0.0});
    return p;
}

void BM_curves_only(benchmark::State& st) {
    const kelvara::core::Project p = with_depths(static_cast<int>(st.range(0)));
    for (auto _ : st) {
        kelvara::core::model::PileModel model = soft_clay().run.model;
        benchmark::DoNotOptimize(kelvara::core::runs::py_curves_for_report(p, model, &soft_clay().run.results));
    }
}
BENCHMARK(BM_curves_only)->Arg(1)->Arg(4)->Arg(8)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_viewer_opens_with_20_depths(benchmark::State& st) {
    kelvara::bench::offscreen_application();
    const kelvara::core::Project p = with_depths(20);
    auto results = std::make_shared<const PyCurvesDialog::Results>(soft_clay().run.results);
    for (auto _ : st) {
        PyCurvesDialog dialog(p, soft_clay().run.model, results);
        benchmark::DoNotOptimize(dialog.drawn().size());
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_viewer_opens_with_20_depths)->Unit(benchmark::kMillisecond);

void BM_viewer_add_to_20_depths(benchmark::State& st) {
    kelvara::bench::offscreen_application();
    const kelvara::core::Project p = with_depths(20);
    auto results = std::make_shared<const PyCurvesDialog::Results>(soft_clay().run.results);
    PyCurvesDialog dialog(p, soft_clay().run.model, results);
    for (auto _ : st) {
        dialog.depth_field()->setText(QStringLiteral("19.75"));
        dialog.add_depth();
        benchmark::DoNotOptimize(dialog.drawn().size());
        st.PauseTiming();
        dialog.set_depths(dialog.listed());
        std::vector<double> back = dialog.listed();
        back.pop_back();
        dialog.set_depths(back);
        QCoreApplication::processEvents();
        st.ResumeTiming();
    }
}
BENCHMARK(BM_viewer_add_to_20_depths)->Unit(benchmark::kMillisecond);

}  // namespace
