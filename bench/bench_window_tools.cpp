// The Tools dialogs' hot paths: a batch of the five example projects run
// from the Multi-File Analysis dialog (Run All on the background worker,
// rows shown as files finish) against the console's batch command of the
// same list as a whole process; and one recomputation of the rebar
// calculator's candidate grid, alone and with its widgets rebuilt, which
// should stay within one frame (16 ms).
//
// The console program is found beside this one (../bin/kelvara-cli in the
// build tree) unless KELVARA_CLI names it.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "api/session/session.h"
#include "core/base/cache_registry.h"
#include "core/sections/registry.h"
#include "support/offscreen_app.h"
#include "ui/common/dialogs.h"
#include "ui/dialogs/batch_run/batch_run_dialog.h"
#include "ui/dialogs/rebar_calculator/calculator_grid.h"
#include "ui/dialogs/rebar_calculator/rebar_calculator_dialog.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace kelvara::ui::dialogs;

const fs::path EXAMPLES = fs::path(KELVARA_TEST_DATA).parent_path().parent_path() / "examples";

std::vector<std::string> example_files() {
    std::vector<std::string> out;
    for (const char* name : {"layered_sand_clay.kelv", "lrfd_pipe.kelv", "rc_pile_nonlinear.kelv", "soft_clay_pile.kelv",
                             "special_analyses.kelv"})
        out.push_back(fs::weakly_canonical(EXAMPLES / name).string());
    return out;
}

std::string cli_path() {
    if (const char* given = std::getenv("KELVARA_CLI")) return given;
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return (self.parent_path().parent_path() / "bin" / "kelvara-cli").string();
}

int spawn_and_wait(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Nothing waits for a person: every box answers OK.
class AnswerOk : public kelvara::ui::common::DialogHost {
public:
    int exec_dialog(QDialog&) override { return QDialog::Rejected; }
    QMessageBox::StandardButton show_message(const kelvara::ui::common::MessageRequest&) override {
        return QMessageBox::Ok;
    }
};

void BM_dialog_batch_examples(benchmark::State& st) {
    kelvara::bench::offscreen_application();
    AnswerOk host;
    kelvara::ui::common::ScopedDialogHost scope(host);
    batch_run::BatchRunDialog dialog;
    QStringList paths;
    for (const std::string& f : example_files()) paths << QString::fromStdString(f);
    dialog.add(paths);
    for (auto _ : st) {
        // Every run starts from empty caches, as a new console process does.
        st.PauseTiming();
        kelvara::core::clear_caches();
        st.ResumeTiming();
        dialog.run_button()->click();
        if (dialog.rows().size() != 5) st.SkipWithError("the batch did not show five rows");
        for (const auto& r : dialog.rows())
            if (r.status != "OK") st.SkipWithError(r.status.c_str());
    }
}
BENCHMARK(BM_dialog_batch_examples)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_cli_batch_examples(benchmark::State& st) {
    std::string command = "batch";
    for (const std::string& f : example_files()) command += " \"" + f + "\"";
    const std::vector<std::string> argv{cli_path(), "exec", command};
    for (auto _ : st)
        if (spawn_and_wait(argv) != 0) st.SkipWithError("kelvara-cli exec batch failed");
}
BENCHMARK(BM_cli_batch_examples)->Unit(benchmark::kMillisecond)->UseRealTime();

// The console's batch command inside this process, from empty caches: the
// part of the process that is not start-up and exit.
void BM_session_batch_examples(benchmark::State& st) {
    std::string command = "batch";
    for (const std::string& f : example_files()) command += " \"" + f + "\"";
    kelvara::api::Session session;
    for (auto _ : st) {
        st.PauseTiming();
        kelvara::core::clear_caches();
        st.ResumeTiming();
        if (!session.dispatch(command).ok) st.SkipWithError("the batch command failed");
    }
}
BENCHMARK(BM_session_batch_examples)->Unit(benchmark::kMillisecond)->UseRealTime();

kelvara::core::Map calculator_section() {
    kelvara::core::Map p = kelvara::core::sections::default_params("round_concrete", "SI");
    p.set("diameter", kelvara::core::Value(1500.0));
    p.set("cover", kelvara::core::Value(75.0));
    p.set("agg_max", kelvara::core::Value(19.0));
    return p;
}

// The candidates and their layout for the widest family (91 metric sizes).
void BM_calculator_candidate_grid(benchmark::State& st) {
    const rebar_calculator::SectionLengths mm = rebar_calculator::section_lengths_mm(calculator_section(), "SI");
    rebar_calculator::Criteria c;
    c.family = "METRIK";
    c.rho_min = 0.1;
    c.rho_max = 8.0;
    for (auto _ : st) benchmark::DoNotOptimize(rebar_calculator::candidate_grid(mm, c));
}
BENCHMARK(BM_calculator_candidate_grid)->Unit(benchmark::kMillisecond);

// A change of criterion in the dialog: computation, grid rebuilt, preview redrawn.
void BM_calculator_recompute_in_dialog(benchmark::State& st) {
    kelvara::bench::offscreen_application();
    rebar_calculator::RebarCalculatorDialog dialog(calculator_section(), "round_concrete", "SI");
    QComboBox* family = dialog.family_box();
    const int metric = family->findData(QStringLiteral("METRIK"));
    const int canadian = family->findData(QStringLiteral("CAN"));
    bool flip = false;
    for (auto _ : st) {
        family->setCurrentIndex(flip ? canadian : metric);
        flip = !flip;
        benchmark::DoNotOptimize(dialog.grid()->rowCount());
    }
}
BENCHMARK(BM_calculator_recompute_in_dialog)->Unit(benchmark::kMillisecond);

}  // namespace
