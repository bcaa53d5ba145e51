// The window's start: (a) the first main window of a process, with the
// application's look set up first (theme, style sheet, fonts and icons are
// loaded then), built and shown maximised off screen until it is exposed;
// (b) every later window of the same process. The goal is a window on the
// screen within a second of start-up; the kernel warm-up starts only after
// the window is shown and is not part of either figure.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>

#include <cstdlib>

#include "support/offscreen_app.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/startup.h"

namespace {

using kelvara::ui::main_window::MainWindow;

QApplication& application() { return kelvara::bench::offscreen_application(); }

void show_window() {
    MainWindow window;
    window.showMaximized();
    benchmark::DoNotOptimize(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
}

void BM_first_window(benchmark::State& st) {
    for (auto _ : st) {
        kelvara::ui::main_window::prepare_application(application());
        show_window();
    }
}
// Once: only the first window of a process pays for the look and the fonts.
BENCHMARK(BM_first_window)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_main_window(benchmark::State& st) {
    kelvara::ui::main_window::prepare_application(application());
    for (auto _ : st) show_window();
}
BENCHMARK(BM_main_window)->Unit(benchmark::kMillisecond);

}  // namespace
