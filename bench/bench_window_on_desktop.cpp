// The window as a person waits for it: the program's main window on a real
// X display under a window manager, run as
//     dbus-run-session -- tests/desktop/on_desktop.sh build/bench/bench_window_on_desktop
// (Xvfb at 1600x1000, Openbox), the layered example with 5,000 layers of
// 2 cm and 100 load cases (support/desktop_desk.h). Each action is a key of the X server's own
// (XTest), and its time runs from the key's sending to the end of the turn
// of the event loop that painted what it changed (a paint is flushed to
// the screen in the turn that makes it): Undo and Redo of a layer's
// change, Save, and the end of a run started by F9 (from the run's end to
// its results on the canvas and in the Results pop-up). "repaint_ms" is a
// repaint of the whole window at the same moment, the measure of "a few
// frames" on this machine; "held_ms" the longest the window's thread went
// without a turn meanwhile.
#include <benchmark/benchmark.h>

#include <optional>

#include <QStatusBar>

#include "support/desktop_desk.h"
#include "ui/runs/background_worker.h"

namespace {

using namespace kelvara::bench::desk;

// Undo (0) or Redo (1) of a layer's change, to its paint on the canvas.
void BM_desktop_undo_redo(benchmark::State& st) {
    MainWindow* shown = window_or_skip(st);
    if (shown == nullptr) return;
    MainWindow& win = *shown;
    const bool redo = st.range(0) == 1;
    double repaint = 0.0, held = 0.0;
    // Each change its own thickness, so that each is an edit of its own.
    static double changed = 0.05;
    for (auto _ : st) {
        const double before = win.document().project().layers.at(7).thickness;
        changed += 0.01;
        win.document().edit([](kelvara::core::Project& p) { p.layers.at(7).thickness = changed; });
        if (redo) win.file_actions().undo();
        desktop::settle(300);
        if (!keys_to_canvas(win)) st.SkipWithError("the window never took the keyboard");
        repaint = desktop::window_repaint_ms(win);
        const std::uint64_t draws = win.view().draws();
        const double wanted = redo ? changed : before;
        const desktop::PaintedWhen canvas(*win.view().canvas()->viewport(), [&win, draws, wanted] {
            return win.view().draws() > draws && win.document().project().layers.at(7).thickness == wanted;
        });
        const std::optional<double> waited = typed(
            [redo](desktop::XTypist& t) { t.chord(desktop::KEY_CONTROL, redo ? 'y' : 'z'); },
            [&canvas] { return canvas.at; }, held);
        if (!waited) st.SkipWithError("the canvas never showed the change");
        st.SetIterationTime(waited.value_or(0.0) / 1000.0);
        desktop::settle(200);
    }
    st.counters["repaint_ms"] = repaint;
    st.counters["held_ms"] = held;
}
BENCHMARK(BM_desktop_undo_redo)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Save (Ctrl+S) of the changed project, to the paint of the status bar
// that tells it.
void BM_desktop_save(benchmark::State& st) {
    MainWindow* shown = window_or_skip(st);
    if (shown == nullptr) return;
    MainWindow& win = *shown;
    double repaint = 0.0, held = 0.0;
    for (auto _ : st) {
        win.document().edit([](kelvara::core::Project& p) { p.info.job_number += "1"; });
        desktop::settle(300);
        if (!keys_to_canvas(win)) st.SkipWithError("the window never took the keyboard");
        repaint = desktop::window_repaint_ms(win);
        const desktop::PaintedWhen saved(*win.statusBar(), [&win] { return !win.document().modified(); });
        const std::optional<double> waited =
            typed([](desktop::XTypist& t) { t.chord(desktop::KEY_CONTROL, 's'); }, [&saved] { return saved.at; }, held);
        if (!waited) st.SkipWithError("the save never showed");
        st.SetIterationTime(waited.value_or(0.0) / 1000.0);
    }
    st.counters["repaint_ms"] = repaint;
    st.counters["held_ms"] = held;
}
BENCHMARK(BM_desktop_save)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A run started by F9: from the run's end to its results painted on the
// canvas and in the Results pop-up.
void BM_desktop_run_end(benchmark::State& st) {
    MainWindow* shown = window_or_skip(st);
    if (shown == nullptr) return;
    MainWindow& win = *shown;
    double repaint = 0.0, held = 0.0;
    for (auto _ : st) {
        if (!keys_to_canvas(win)) st.SkipWithError("the window never took the keyboard");
        repaint = desktop::window_repaint_ms(win);
        bool begun = false;
        std::optional<Clock::time_point> ended_at;
        std::uint64_t draws_at_end = 0;
        desktop::WindowPainted results(QStringLiteral("Results"));
        const QMetaObject::Connection watch = QObject::connect(
            &kelvara::ui::runs::RunWatch::instance(), &kelvara::ui::runs::RunWatch::running_changed, &win,
            [&](bool running) {
                begun = begun || running;
                if (!begun || running || ended_at) return;
                ended_at = Clock::now();
                draws_at_end = win.view().draws();
                results.armed = true;
            });
        desktop::PaintedWhen canvas(*win.view().canvas()->viewport(), [&] {
            return ended_at && win.document().has_results() && win.view().draws() > draws_at_end;
        });
        desktop::XTypist typist;
        typist.key(desktop::KEY_F9);
        typist.start();
        std::optional<Turns> turns;
        const bool shown = desktop::wait_for(
            [&] {
                if (ended_at && !turns) turns.emplace();
                return typist.done() && results.at.has_value() && canvas.at.has_value();
            },
            240000);
        typist.finish();
        QObject::disconnect(watch);
        if (!shown) st.SkipWithError("the run's results never showed");
        held = turns ? turns->held_ms() : 0.0;
        st.SetIterationTime(shown ? ms(std::max(*results.at, *canvas.at) - *ended_at) / 1000.0 : 0.0);
        win.step_popups().close_all(true);
        desktop::settle(300);
    }
    st.counters["repaint_ms"] = repaint;
    st.counters["held_ms"] = held;
}
BENCHMARK(BM_desktop_run_end)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return kelvara::bench::desk::run_on_desk(argc, argv); }
