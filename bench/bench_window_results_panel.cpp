// The Results step's refill after a run of 100 load cases: the summary
// line, the result buttons and the embedded chart of the default four
// kinds redrawn with a fresh fit, then the event loop's turn that follows
// every refill in the window (the scene polishes its new items), without
// the repaint of the view, which is the paint's cost. A refill without
// that turn would find the scene's list of items to polish grown by every
// earlier refill, which the window never sees. Once for the example's pile
// of 100 increments, once for the large project's of 500 (goal: one frame,
// 16 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGraphicsScene>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "core/batch/batch.h"
#include "core/runs/runs.h"
#include "support/large_project.h"
#include "support/offscreen_app.h"
#include "support/results_panel_host.h"
#include "ui/canvas/plot_view.h"
#include "ui/panels/results/results_panel.h"

namespace {

namespace ui = kelvara::ui;

// 100 load cases of a run of project: its own, repeated under indices of
// their own.
void refill_100_load_cases(benchmark::State& st, const kelvara::core::Project& project) {
    QApplication& app = kelvara::bench::offscreen_application();
    kelvara::bench::ResultsPanelHost host;
    kelvara::core::Project work = project;
    kelvara::core::runs::RunAllResult ran = kelvara::core::runs::run_all(work);
    std::vector<kelvara::core::runs::LoadCaseResult> hundred;
    for (int i = 0; i < 100; ++i) {
        hundred.push_back(ran.results[static_cast<std::size_t>(i) % ran.results.size()]);
        hundred.back().index = i + 1;
    }
    ran.results = std::move(hundred);
    host.hold_run(project, std::move(ran));
    ui::panels::ResultsPanel panel(host);
    const std::unique_ptr<QWidget> widget = kelvara::bench::shown_off_screen(panel);
    app.processEvents();
    // Hidden after its first layout, the view keeps its size but is not
    // repainted: the repaint is the paint's cost, not the refill's.
    widget->hide();
    for (auto _ : st) {
        panel.refresh_results();
        app.processEvents();
    }
    st.counters["items"] = static_cast<double>(panel.plot_scene()->items().size());
}

void BM_results_panel_refill_100_load_cases(benchmark::State& st) {
    refill_100_load_cases(
        st, kelvara::core::batch::load_project(std::string(KELVARA_TEST_DATA "/../../examples/soft_clay_pile.kelv")));
}
BENCHMARK(BM_results_panel_refill_100_load_cases)->Unit(benchmark::kMillisecond);

void BM_results_panel_refill_100_load_cases_500_increments(benchmark::State& st) {
    kelvara::core::Project project = kelvara::bench::large_project();
    project.options.n_increments = 500;
    refill_100_load_cases(st, project);
}
BENCHMARK(BM_results_panel_refill_100_load_cases_500_increments)->Unit(benchmark::kMillisecond);

// A plot choice of the Results step with 100 load cases of the soft clay
// example's run: the chart of one kind and of the default four in turn,
// each drawn anew with a fresh fit, then the event loop's turn that
// follows it in the window (goal: 50 ms, the window's thread held no
// longer than that; the chart before shows while the new one is painted
// off the thread). With `until_shown`, each choice also waits until its
// chart's picture is on screen: the time the user waits for it. Again for
// the run of the large project's 100 load cases over 5,000 layers, which the
// picture's build copies as it starts.
void plot_choice_100_load_cases(benchmark::State& st, bool until_shown, bool layered) {
    QApplication& app = kelvara::bench::offscreen_application();
    kelvara::bench::ResultsPanelHost host;
    const kelvara::core::Project project =
        layered ? kelvara::bench::layered_project(5000)
                : kelvara::core::batch::load_project(
                      std::string(KELVARA_TEST_DATA "/../../examples/soft_clay_pile.kelv"));
    kelvara::core::Project work = project;
    kelvara::core::runs::RunAllResult ran = kelvara::core::runs::run_all(work);
    std::vector<kelvara::core::runs::LoadCaseResult> hundred;
    for (int i = 0; i < 100; ++i) {
        hundred.push_back(ran.results[static_cast<std::size_t>(i) % ran.results.size()]);
        hundred.back().index = i + 1;
    }
    ran.results = std::move(hundred);
    host.hold_run(project, std::move(ran));
    ui::panels::ResultsPanel panel(host);
    const std::unique_ptr<QWidget> widget = kelvara::bench::shown_off_screen(panel);
    app.processEvents();
    const std::vector<std::vector<std::string>> choices = {{"moment"}, {}};
    std::size_t next = 0;
    for (auto _ : st) {
        panel.show_result_plot(choices[next]);
        next = (next + 1) % choices.size();
        app.processEvents();
        while (until_shown && panel.plot_view()->picture_pending()) {
            panel.plot_view()->wait_picture(10000);
            app.processEvents();
        }
    }
    st.counters["items"] = static_cast<double>(panel.plot_scene()->items().size());
}

void BM_results_panel_plot_choice_100_load_cases(benchmark::State& st) {
    plot_choice_100_load_cases(st, false, st.range(0) != 0);
}
BENCHMARK(BM_results_panel_plot_choice_100_load_cases)->Arg(0)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_results_panel_plot_choice_shown_100_load_cases(benchmark::State& st) {
    plot_choice_100_load_cases(st, true, st.range(0) != 0);
}
BENCHMARK(BM_results_panel_plot_choice_shown_100_load_cases)->Arg(0)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
