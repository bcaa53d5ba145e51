// The result dialogs' two interactive costs: one filter pass of the LRFD
// results table of 32 combinations after a keystroke or a new filter choice
// (goal: 1 ms), and opening the Results / Graphics browser after a run, from
// construction to its first paint (goal: 100 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "core/batch/batch.h"
#include "core/runs/runs.h"
#include "core/special/lrfd_run.h"
#include "support/offscreen_app.h"
#include "ui/dialogs/lrfd_results/lrfd_check_run.h"
#include "ui/dialogs/lrfd_results/lrfd_results_dialog.h"
#include "ui/dialogs/results_browser/results_browser.h"

namespace {

using kelvara::core::List;
using kelvara::core::Map;
using kelvara::core::Value;
namespace dialogs = kelvara::ui::dialogs;

kelvara::core::Project example(const char* name) {
    return kelvara::core::batch::load_project(std::string(KELVARA_TEST_DATA "/../../examples/") + name + ".kelv");
}

// 32 records: the LRFD example's ten, repeated under names of their own.
List thirty_two_combinations() {
    kelvara::core::Project p = example("lrfd_pipe");
    const List ten = dialogs::lrfd_results::record_maps(kelvara::core::special::run_lrfd(p, false));
    List out;
    for (int i = 0; i < 32; ++i) {
        Map r = ten[static_cast<std::size_t>(i) % ten.size()].as_map();
        r.set("name", (i % 3 == 0 ? "Strength I-" : "Service II-") + std::to_string(i + 1));
        out.emplace_back(std::move(r));
    }
    return out;
}

void BM_lrfd_filter_32_rows(benchmark::State& st) {
    kelvara::bench::offscreen_application();
    dialogs::lrfd_results::LrfdResultsDialog dialog(thirty_two_combinations(), "SI");
    dialog.show();
    benchmark::DoNotOptimize(QTest::qWaitForWindowExposed(&dialog));
    const QString texts[] = {QStringLiteral("strength"), QStringLiteral("strength i-1"), QString(),
                             QStringLiteral("1.25*dl")};
    std::size_t k = 0;
    for (auto _ : st) {
        // Each change filters once, through the field's and the box's own signals.
        dialog.search()->setText(texts[k % 4]);
        dialog.filter()->setCurrentIndex(static_cast<int>(k % 4));
        ++k;
    }
    st.counters["filter_passes"] = benchmark::Counter(2.0 * static_cast<double>(k));
}
BENCHMARK(BM_lrfd_filter_32_rows)->Unit(benchmark::kMicrosecond);

void BM_open_browser_after_run(benchmark::State& st) {
    QApplication& app = kelvara::bench::offscreen_application();
    kelvara::core::Project project = example("rc_pile_nonlinear");
    kelvara::core::Project work = project;
    kelvara::core::runs::RunAllResult ran = kelvara::core::runs::run_all(work);
    auto results = std::make_shared<const std::vector<kelvara::core::runs::LoadCaseResult>>(std::move(ran.results));
    auto model = std::make_shared<const kelvara::core::model::PileModel>(std::move(ran.model));
    const Map special{{"stiffness", Map{}}, {"pushover", List{}}};
    for (auto _ : st) {
        dialogs::results_browser::ResultsBrowser browser({&project, results, model, special, {}}, {});
        browser.show();
        browser.repaint();
        st.PauseTiming();
        browser.hide();
        app.processEvents();
        st.ResumeTiming();
    }
}
BENCHMARK(BM_open_browser_after_run)->Unit(benchmark::kMillisecond);

}  // namespace
