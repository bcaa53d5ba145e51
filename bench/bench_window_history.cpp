// The window's history tick on an example project (argument 0) and on the
// same project grown to 20 sections and 100 pile-head loads (argument 1).
// The tick runs on the window's thread every 1.5 s, so each one must fit in
// a frame (~16 ms): (a) a tick with nothing changed (one project snapshot,
// one comparison, one incremental read of the history); (b) the tick that
// records one settled changed value (the equivalent commands, proved by
// replaying them on a scratch session, and their history records).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <QApplication>
#include <QTimer>

#include "core/base/json.h"
#include "core/project/project_file.h"
#include "ui/command_line/command_window.h"
#include "ui/main_window/main_window.h"

namespace {

using kelvara::ui::command_line::CommandWindow;
using kelvara::ui::main_window::MainWindow;
namespace fs = std::filesystem;

QApplication& application() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return *app;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "bench_window_history";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// The history goes to a folder of its own, never the user's.
const fs::path& history_folder() {
    static const fs::path folder = [] {
        fs::path p = fs::temp_directory_path() / ("kelvara-bench-history-" + std::to_string(::getpid()));
        fs::create_directories(p);
        setenv("KELVARA_SETTINGS_DIR", p.c_str(), 1);
        return p;
    }();
    return folder;
}

kelvara::core::Project example_project(bool grown) {
    std::ifstream in(fs::path(KELVARA_TEST_DATA) / ".." / ".." / "examples" / "layered_sand_clay.kelv");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    kelvara::core::Project p = kelvara::core::project::from_dict(kelvara::core::from_json(text));
    if (grown) {
        while (p.sections.size() < 20) p.sections.push_back(p.sections.back());
        while (p.pile_head_loads.size() < 100) p.pile_head_loads.push_back(p.pile_head_loads.back());
    }
    return p;
}

struct Window {
    explicit Window(bool grown) {
        win.proj = example_project(grown);
        cw = CommandWindow::of(win);
        cw->history_timer()->stop();
        win.history_renew_base();
    }
    // The application and the history folder come before the window.
    QApplication& app = application();
    const fs::path& folder = history_folder();
    MainWindow win;
    CommandWindow* cw = nullptr;
};

void BM_history_tick_unchanged(benchmark::State& st) {
    Window w(st.range(0) != 0);
    for (auto _ : st) w.cw->history_tick();
}
BENCHMARK(BM_history_tick_unchanged)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_history_tick_records_one_value(benchmark::State& st) {
    Window w(st.range(0) != 0);
    double value = w.win.proj.pile_head_above_ground;
    for (auto _ : st) {
        st.PauseTiming();
        value += 0.25;
        w.win.proj.pile_head_above_ground = value;
        w.cw->history_tick();  // the change is seen: it waits for one tick
        st.ResumeTiming();
        w.cw->history_tick();  // it stayed the same: recorded now
    }
    std::error_code ec;
    fs::remove_all(history_folder(), ec);
}
BENCHMARK(BM_history_tick_records_one_value)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
