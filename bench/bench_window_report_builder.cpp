// The Report Builder on a project with a load test of 1,000, 8,500 and
// 30,000 levels with 40-row profiles: opening it, its first preview built,
// and shown. "min_width" is the narrowest the dialog can be laid out, which
// must stay within a screen of 1280 pixels for the export buttons to keep
// their width; "screen" is the off-screen platform's available width.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include <QCoreApplication>
#include <QScreen>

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
BENCHMARK(BM_OpenTheReportBuilder)->Arg(1000)->Arg(8500)->Arg(30000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
