// The Report Builder on a project with a load test of 1,000, 8,500 and
// 30,000 levels with 40-row profiles: opening it, its first preview built,
// and shown. "min_width" is the narrowest the dialog can be laid out, which
// must stay within a screen of 1280 pixels for the export buttons to keep
// their width; "screen" is the off-screen platform's available width.
// BM_OpenTheReportBuilderInTheWindow: the same in the main window, after a
// run and what it left to the window's event loop, its results and
// background worker at hand; "hold_ms" is the longest
// the window's thread went without turning its event loop while the dialog
// was made, shown and its first preview built (the worst of the
// iterations).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>
#include <string>

#include <QCoreApplication>
#include <QEventLoop>
#include <QScreen>
#include <QTimer>

#include "support/history_window.h"
#include "support/load_test_levels.h"
#include "support/window_hold.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/report_entries.h"
#include "ui/runs/analysis_run.h"

#include "core/batch/batch.h"
#include "support/load_test_levels.h"
#include "support/offscreen_app.h"
#include "ui/dialogs/report_builder/report_builder_dialog.h"
#include "ui/report_builder_test_host.h"

namespace {

using namespace kelvara;
namespace rb = kelvara::ui::dialogs::report_builder;

void BM_OpenTheReportBuilder(benchmark::State& state) {
    kelvara::bench::offscreen_application();
    core::Project p = core::batch::load_project(std::string(KELVARA_TEST_DATA "/runs/soft_clay.json"));
    kelvara::testing::add_load_test_levels(p, static_cast<int>(state.range(0)));
    rb::test::TestHost host(std::move(p));
    host.check = [](const core::Project&) { return std::optional<rb::Findings>(rb::Findings{}); };
    int min_width = 0, screen = 0;
    for (auto _ : state) {
        rb::ReportBuilderDialog dialog(host);
        dialog.show();
        QCoreApplication::processEvents();
        min_width = dialog.minimumSizeHint().width();
        screen = dialog.screen()->availableGeometry().width();
    }
    state.counters["min_width"] = min_width;
    state.counters["screen"] = screen;
}
void BM_OpenTheReportBuilderInTheWindow(benchmark::State& state) {
    const int levels = static_cast<int>(state.range(0));
    kelvara::bench::HistoryWindow w([levels](kelvara::ui::document::ProjectDocument& doc) {
        core::Project p = kelvara::bench::layered_sand_clay();
        kelvara::testing::add_load_test_levels(p, levels);
        doc.replace(std::move(p));
    });
    kelvara::ui::runs::run_analysis(w.win.services());
    // What the run left to the event loop (the window's own redrawing of
    // its results) is the run's, not the builder's: it is done first.
    QEventLoop settle;
    QTimer::singleShot(1000, &settle, &QEventLoop::quit);
    settle.exec();
    const auto host = kelvara::ui::main_window::report_builder_host(w.win);
    kelvara::bench::WindowHold hold;
    double held = 0.0;
    for (auto _ : state) {
        std::optional<rb::ReportBuilderDialog> dialog;
        hold.measure(
            [&] {
                dialog.emplace(*host, &w.win);
                dialog->show();
            },
            1000);
        held = std::max(held, hold.longest_ms());
    }
    state.counters["hold_ms"] = held;
}
BENCHMARK(BM_OpenTheReportBuilderInTheWindow)
    ->Arg(1000)
    ->Arg(8500)
    ->Arg(30000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_OpenTheReportBuilder)->Arg(1000)->Arg(8500)->Arg(30000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
