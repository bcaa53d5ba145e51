// A run from the window (F9: model check and load cases on the background
// worker, the finish with its boxes and status text) against the same run
// through the console's session on the same example. The window may cost no
// more than the session's run plus its progress machinery.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "api/session/session.h"
#include "core/batch/batch.h"
#include "support/offscreen_app.h"
#include "ui/common/dialogs.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/startup.h"
#include "ui/runs/analysis_run.h"

namespace {

using kelvara::ui::main_window::MainWindow;

const std::filesystem::path EXAMPLES = std::filesystem::path(KELVARA_TEST_DATA).parent_path().parent_path() / "examples";

QApplication& application() { return kelvara::bench::offscreen_application(); }

// Answers every box with OK so that nothing waits for a person.
class AnswerOk : public kelvara::ui::common::DialogHost {
public:
    int exec_dialog(QDialog& dialog) override {
        dialog.done(QDialog::Accepted);
        return QDialog::Accepted;
    }
    QMessageBox::StandardButton show_message(const kelvara::ui::common::MessageRequest&) override {
        return QMessageBox::Ok;
    }
};

void BM_session_run(benchmark::State& st, const char* file) {
    std::unique_ptr<kelvara::api::Session> session = kelvara::api::Session::open_file((EXAMPLES / file).string());
    for (auto _ : st) benchmark::DoNotOptimize(session->run());
}

void BM_window_run(benchmark::State& st, const char* file) {
    kelvara::ui::main_window::prepare_application(application());
    AnswerOk host;
    kelvara::ui::common::ScopedDialogHost scope(host);
    MainWindow win;
    win.document().project_for_change() = kelvara::core::batch::load_project((EXAMPLES / file).string());
    for (auto _ : st) {
        kelvara::ui::runs::run_analysis(win.services());
        if (!win.document().load_cases()) st.SkipWithError("the window run stored no results");
    }
}

BENCHMARK_CAPTURE(BM_session_run, soft_clay, "soft_clay_pile.kelv")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_window_run, soft_clay, "soft_clay_pile.kelv")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_session_run, rc_pile_nonlinear, "rc_pile_nonlinear.kelv")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_window_run, rc_pile_nonlinear, "rc_pile_nonlinear.kelv")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
