// The step pop-ups and the plot choices as a person waits for them, on the
// desktop of support/desktop_desk.h (5,000 layers of 2 cm, 100 load cases),
// run as
//     dbus-run-session -- tests/desktop/on_desktop.sh build/bench/bench_window_on_desktop_steps
// A step's pop-up is opened by Space on its sidebar button, a key of the X
// server's own, for the first time in the program's life (and Geometry's
// once more after that); the time runs from the key's sending to the end
// of the turn of the event loop that first painted the pop-up. "bus_ms" is
// when a reader on the accessibility bus found it on show, "settled_ms"
// when it last moved or changed its size before a second without either
// (or first painted, if later), "held_ms" the longest the window's thread went without a turn, and
// "repaint_ms" a repaint of the whole window at the same moment, the
// measure of "a few frames" on this machine. A plot choice is pressed by
// Space in the Results pop-up after a run: to its chart and the canvas
// painted. The Loading pop-up's opening slide of the canvas (the pan that
// brings the loads out from under it) is timed frame by frame: the
// longest from one painted frame of the slide to the next.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QEvent>
#include <QPushButton>

#include "support/bus_reader.h"
#include "support/desktop_desk.h"
#include "ui/canvas/plot_view.h"
#include "ui/main_window/frame_handlers.h"
#include "ui/main_window/step_popups.h"
#include "ui/panels/loading/canvas_shift.h"
#include "ui/panels/loading/loading_panel.h"
#include "ui/panels/results/results_panel.h"

namespace {

using namespace kelvara::bench::desk;
using kelvara::ui::common::Step;

// A top-level window titled `title`, the main window aside, as the event
// loop paints and places it: the end of the turn of its first paint, and
// of its last move or size change (a caret's blinking repaints it for as
// long as it is open, and is no change of the pop-up's).
class WindowWatch : public QObject {
public:
    WindowWatch(QString title, const QWidget* besides) : title_(std::move(title)), besides_(besides) {
        qApp->installEventFilter(this);
    }
    ~WindowWatch() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* obj, QEvent* ev) override {
        const QEvent::Type t = ev->type();
        if ((t != QEvent::Paint && t != QEvent::Move && t != QEvent::Resize) || !obj->isWidgetType()) return false;
        const QWidget* top = static_cast<QWidget*>(obj)->window();
        if (top == besides_ || top->windowTitle() != title_ || !top->isVisible()) return false;
        if (t == QEvent::Paint ? painted || first_pending_ : obj != top || change_pending_) return false;
        (t == QEvent::Paint ? first_pending_ : change_pending_) = true;
        QTimer::singleShot(0, this, [this, t] {
            if (t == QEvent::Paint) {
                painted = Clock::now();
            } else {
                change_pending_ = false;
                placed = Clock::now();
            }
        });
        return false;
    }
    std::optional<Clock::time_point> painted;
    std::optional<Clock::time_point> placed;
    // Painted, and neither moved nor resized since.
    std::optional<Clock::time_point> settled() const {
        if (!painted) return std::nullopt;
        return placed ? std::max(*painted, *placed) : *painted;
    }

private:
    QString title_;
    const QWidget* besides_;
    bool first_pending_ = false;
    bool change_pending_ = false;
};

// The reader, ended before the window and the application are.
std::unique_ptr<kelvara::bench::BusReader>& reader_slot() {
    static std::unique_ptr<kelvara::bench::BusReader> r;
    return r;
}

kelvara::bench::BusReader& reader() {
    std::unique_ptr<kelvara::bench::BusReader>& r = reader_slot();
    if (!r) r = std::make_unique<kelvara::bench::BusReader>();
    return *r;
}

// The pop-up of `step` opened by Space on its sidebar button: the times
// from the key into st's counters.
void open_by_key(benchmark::State& st, MainWindow& win, Step step) {
    QAbstractButton* button = win.frame().step_buttons.at(kelvara::ui::common::step_slot(step));
    const QString title = kelvara::ui::common::step_label(step);
    const double repaint = desktop::window_repaint_ms(win);
    if (!keys_to(win, *button)) {
        st.SkipWithError("the window never took the keyboard");
        return;
    }
    WindowWatch popup(title, &win);
    const bool on_bus = reader().usable();
    desktop::XTypist typist;
    typist.key(' ');
    const Turns turns;
    if (on_bus) reader().watch_for(title);
    typist.start();
    const bool shown = desktop::wait_for(
        [&] { return typist.done() && popup.painted && (!on_bus || reader().seen_at()); }, 240000);
    typist.finish();
    if (!shown) {
        reader().stop();
        st.SkipWithError("the pop-up never showed");
        return;
    }
    // Settled: a second without a move or a size change.
    desktop::wait_for([&] { return ms(Clock::now() - *popup.settled()) > 1000.0; }, 20000);
    reader().stop();
    const Clock::time_point sent = *typist.last_sent();
    st.SetIterationTime(ms(*popup.painted - sent) / 1000.0);
    if (on_bus) st.counters["bus_ms"] = ms(*reader().seen_at() - sent);
    st.counters["settled_ms"] = ms(*popup.settled() - sent);
    st.counters["held_ms"] = turns.held_ms();
    st.counters["repaint_ms"] = repaint;
}

// A step's pop-up opened: the first time (0), or once more after that (1).
void BM_desktop_step_open(benchmark::State& st) {
    MainWindow* shown = window_or_skip(st);
    if (shown == nullptr) return;
    MainWindow& win = *shown;
    const auto step = static_cast<Step>(st.range(0));
    for (auto _ : st) {
        // Each pop-up closed by OK, as a person leaves one.
        win.step_popups().close_all(false);
        desktop::settle(300);
        if (st.range(1) == 1 && win.step_popups().popup(step) == nullptr) st.SkipWithError("no pop-up");
        open_by_key(st, win, step);
        win.step_popups().close_all(false);
        desktop::settle(300);
    }
}
BENCHMARK(BM_desktop_step_open)
    ->ArgNames({"step", "again"})
    ->Args({static_cast<int>(Step::geometry), 0})
    ->Args({static_cast<int>(Step::geometry), 1})
    ->Args({static_cast<int>(Step::project), 0})
    ->Args({static_cast<int>(Step::options), 0})
    ->Args({static_cast<int>(Step::sections), 0})
    ->Args({static_cast<int>(Step::soil_params), 0})
    ->Args({static_cast<int>(Step::assign), 0})
    ->Args({static_cast<int>(Step::output_depths), 0})
    ->Args({static_cast<int>(Step::loading), 0})
    ->Args({static_cast<int>(Step::analysis), 0})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The frames of the Loading pop-up's slide as the canvas paints them: the
// end of the turn of each paint from the slide's start to the first paint
// after it ended (its last frame).
class SlideFrames : public QObject {
public:
    SlideFrames(QWidget& viewport, const kelvara::ui::panels::loading::CanvasShift& shift)
        : viewport_(viewport), shift_(shift) {
        viewport.installEventFilter(this);
        poll_.setTimerType(Qt::PreciseTimer);
        poll_.setInterval(1);
        QObject::connect(&poll_, &QTimer::timeout, this, [this] {
            if (!began && shift_.gliding()) began = Clock::now();
        });
        poll_.start();
    }
    ~SlideFrames() override { viewport_.removeEventFilter(this); }
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (obj != &viewport_ || ev->type() != QEvent::Paint || ended_ || pending_) return false;
        const bool gliding = shift_.gliding();
        if (!began && gliding) began = Clock::now();
        if (!began) return false;
        pending_ = true;
        ended_ = !gliding;
        QTimer::singleShot(0, this, [this] {
            pending_ = false;
            frames.push_back(Clock::now());
        });
        return false;
    }
    bool done() const { return ended_ && !pending_; }
    // The longest from the slide's start or a frame to the next frame.
    double longest_ms() const {
        double longest = 0.0;
        Clock::time_point last = began.value_or(Clock::now());
        for (const Clock::time_point at : frames) {
            longest = std::max(longest, ms(at - last));
            last = at;
        }
        return longest;
    }
    std::optional<Clock::time_point> began;
    std::vector<Clock::time_point> frames;

private:
    QWidget& viewport_;
    const kelvara::ui::panels::loading::CanvasShift& shift_;
    QTimer poll_;
    bool pending_ = false;
    bool ended_ = false;
};

// The Loading pop-up opened by Space on its sidebar button, and the slide
// of the canvas it starts: each frame's time, the longest as the figure.
void BM_desktop_loading_slide(benchmark::State& st) {
    MainWindow* shown = window_or_skip(st);
    if (shown == nullptr) return;
    MainWindow& win = *shown;
    auto* loading = dynamic_cast<kelvara::ui::panels::loading::LoadingPanel*>(&win.panel(Step::loading));
    QAbstractButton* button = win.frame().step_buttons.at(kelvara::ui::common::step_slot(Step::loading));
    for (auto _ : st) {
        win.step_popups().close_all(false);
        desktop::wait_for([&] { return loading->canvas_shift() == nullptr || !loading->canvas_shift()->gliding(); },
                          20000);
        desktop::settle(500);
        const double repaint = desktop::window_repaint_ms(win);
        if (loading->canvas_shift() == nullptr || !keys_to(win, *button)) {
            st.SkipWithError("the window never took the keyboard");
            break;
        }
        const SlideFrames slide(*win.view().canvas()->viewport(), *loading->canvas_shift());
        desktop::XTypist typist;
        typist.key(' ');
        const Turns turns;
        typist.start();
        const bool slid = desktop::wait_for([&] { return typist.done() && slide.done(); }, 240000);
        typist.finish();
        if (!slid) {
            st.SkipWithError("the canvas never slid");
            break;
        }
        st.SetIterationTime(slide.longest_ms() / 1000.0);
        st.counters["frames"] = static_cast<double>(slide.frames.size());
        st.counters["slide_ms"] = ms(slide.frames.back() - *slide.began);
        st.counters["to_end_ms"] = ms(slide.frames.back() - *typist.last_sent());
        st.counters["held_ms"] = turns.held_ms();
        st.counters["repaint_ms"] = repaint;
    }
    win.step_popups().close_all(false);
    desktop::settle(500);
}
BENCHMARK(BM_desktop_loading_slide)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

// The window after a run of the project, its Results pop-up open.
kelvara::ui::panels::ResultsPanel* results_open(MainWindow& win) {
    if (!win.document().has_results()) {
        kelvara::ui::main_window::run_analysis(win);
        if (!desktop::wait_for([&] { return win.document().has_results(); }, 240000)) return nullptr;
        desktop::settle(500);
    }
    win.step_popups().set_active(Step::results, true);
    desktop::settle(500);
    return dynamic_cast<kelvara::ui::panels::ResultsPanel*>(&win.panel(Step::results));
}

// A plot choice pressed by Space: to its chart and the canvas painted.
void BM_desktop_plot_choice(benchmark::State& st) {
    MainWindow* shown = window_or_skip(st);
    if (shown == nullptr) return;
    MainWindow& win = *shown;
    kelvara::ui::panels::ResultsPanel* results = results_open(win);
    const auto choice = static_cast<std::size_t>(st.range(0));
    if (results == nullptr || choice >= results->plot_buttons().size()) {
        st.SkipWithError("no results to chart");
        return;
    }
    for (auto _ : st) {
        QPushButton* button = results->plot_buttons()[choice];
        // From another choice, so that the press changes the chart.
        results->plot_buttons()[choice == 0 ? 1 : 0]->click();
        desktop::settle(300);
        const double repaint = desktop::window_repaint_ms(*button->window());
        if (!keys_to(win, *button)) st.SkipWithError("the window never took the keyboard");
        button->window()->activateWindow();
        button->setFocus(Qt::OtherFocusReason);
        desktop::answered();
        // The canvas draws the picture whole or the diagram alone.
        const auto drawn = [&win] { return win.view().draws() + win.view().diagram_draws(); };
        const std::uint64_t draws = drawn();
        const desktop::PaintedWhen chart(*results->plot_view()->viewport(), [button] { return button->isChecked(); });
        const desktop::PaintedWhen canvas(*win.view().canvas()->viewport(), [&drawn, draws] { return drawn() > draws; });
        double held = 0.0;
        const std::optional<double> waited = typed([](desktop::XTypist& t) { t.key(' '); },
                                                   [&]() -> std::optional<Clock::time_point> {
                                                       if (!chart.at || !canvas.at) return std::nullopt;
                                                       return std::max(*chart.at, *canvas.at);
                                                   },
                                                   held);
        if (!waited) st.SkipWithError("the chart never showed the choice");
        st.SetIterationTime(waited.value_or(0.0) / 1000.0);
        st.counters["held_ms"] = held;
        st.counters["repaint_ms"] = repaint;
    }
}
BENCHMARK(BM_desktop_plot_choice)
    ->DenseRange(0, 5)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return kelvara::bench::desk::run_on_desk(argc, argv, [] { reader_slot().reset(); });
}
