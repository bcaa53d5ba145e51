// The LRFD step's capacity check with the 32 ACI 318-08 presets on the LRFD
// example: the window's check (pre-run gate, every combination on the
// background worker over a copy, the stored results and the boxes, the
// results dialog built and closed) against the console's runs of the same
// combinations, one run of all 32 and 32 runs of one combination each; the
// results dialog built over the 32 records, and its filter over the rows.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>

#include <filesystem>
#include <memory>

#include "api/session/session.h"
#include "core/batch/batch.h"
#include "core/special/lrfd_run.h"
#include "support/offscreen_app.h"
#include "ui/common/dialogs.h"
#include "ui/dialogs/lrfd_results/lrfd_check.h"
#include "ui/dialogs/lrfd_results/lrfd_check_run.h"
#include "ui/dialogs/lrfd_results/lrfd_results_dialog.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/startup.h"
#include "ui/panels/lrfd/lrfd_tables.h"

namespace {

using kelvara::ui::main_window::MainWindow;
namespace lr = kelvara::ui::dialogs::lrfd_results;

const std::filesystem::path EXAMPLES = std::filesystem::path(KELVARA_TEST_DATA).parent_path().parent_path() / "examples";

QApplication& application() { return kelvara::bench::offscreen_application(); }

// Closes every dialog and answers every box with OK.
class AnswerOk : public kelvara::ui::common::DialogHost {
public:
    int exec_dialog(QDialog& dialog) override {
        dialog.done(QDialog::Rejected);
        return QDialog::Rejected;
    }
    QMessageBox::StandardButton show_message(const kelvara::ui::common::MessageRequest&) override {
        return QMessageBox::Ok;
    }
};

kelvara::core::Project preset_project() {
    kelvara::core::Project p = kelvara::core::batch::load_project((EXAMPLES / "lrfd_pipe.kelv").string());
    p.lrfd_cases = kelvara::ui::panels::lrfd::aci318_2008_cases();
    return p;
}

void BM_console_lrfd_all(benchmark::State& st) {
    kelvara::api::Session session(preset_project());
    for (auto _ : st) benchmark::DoNotOptimize(session.run());
}

void BM_console_lrfd_each(benchmark::State& st) {
    const kelvara::core::Project p = preset_project();
    std::vector<std::unique_ptr<kelvara::api::Session>> sessions;
    for (const kelvara::core::LRFDCase& c : p.lrfd_cases) {
        kelvara::core::Project one = p;
        one.lrfd_cases = {c};
        sessions.push_back(std::make_unique<kelvara::api::Session>(std::move(one)));
    }
    for (auto _ : st)
        for (auto& s : sessions) benchmark::DoNotOptimize(s->run());
}

void BM_window_lrfd_check(benchmark::State& st) {
    kelvara::ui::main_window::prepare_application(application());
    AnswerOk host;
    kelvara::ui::common::ScopedDialogHost scope(host);
    MainWindow win;
    win.document().replace(preset_project());
    for (auto _ : st) {
        win.services().run_lrfd_check();
        const auto* cases = win.document().load_cases();
        if (cases == nullptr || cases->size() != 32) st.SkipWithError("the check stored no 32 results");
    }
}

void BM_lrfd_results_dialog(benchmark::State& st) {
    application();
    kelvara::core::Project p = preset_project();
    const kelvara::core::List records = lr::record_maps(kelvara::core::special::run_lrfd(p, false));
    for (auto _ : st) {
        lr::LrfdResultsDialog dialog(records, "SI");
        benchmark::DoNotOptimize(dialog.count()->text());
    }
}

void BM_lrfd_table_filter(benchmark::State& st) {
    application();
    kelvara::core::Project p = preset_project();
    const kelvara::core::List records = lr::record_maps(kelvara::core::special::run_lrfd(p, false));
    lr::LrfdResultsDialog dialog(records, "SI");
    int i = 0;
    for (auto _ : st) {
        // Each key typed re-filters every row.
        dialog.search()->setText(i++ % 2 == 0 ? QStringLiteral("spirals") : QStringLiteral("9-3"));
        benchmark::DoNotOptimize(dialog.count()->text());
    }
}

BENCHMARK(BM_console_lrfd_all)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_console_lrfd_each)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_window_lrfd_check)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_lrfd_results_dialog)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_lrfd_table_filter)->Unit(benchmark::kMicrosecond);

}  // namespace
