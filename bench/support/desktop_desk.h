// The desktop benchmarks' window, as a person waits for it: the program's
// main window maximised on a real X display under a window manager, run as
//     dbus-run-session -- tests/desktop/on_desktop.sh build/bench/<bench>
// (Xvfb at 1600x1000, Openbox), with the layered example of 5,000 layers
// of 2 cm and 100 load cases open, the accessibility bridge on where a
// session bus runs (a reader on the bus then times what reaches it), keys
// of the X server's own (XTest), and the longest the window's thread goes
// without a turn of its event loop. Each program's main is run_on_desk,
// which ends the window and the application before the process exits.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

#include <QApplication>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>

#include "desktop/desktop_events.h"
#include "desktop/paint_timing.h"
#include "desktop/x_typist.h"
#include "ui/canvas/canvas_view.h"
#include "ui/main_window/file_actions.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/startup.h"
#include "ui/main_window/view_state.h"
#include "ui/threads/thread_handoff.h"

namespace kelvara::bench::desk {

namespace desktop = kelvara::ui::main_window::desktop;
using desktop::Clock;
using desktop::ms;
using kelvara::ui::main_window::MainWindow;

inline constexpr int LAYERS = 5000;
inline constexpr int CASES = 100;

// The longest stretch without a turn of the window thread's event loop.
class Turns {
public:
    Turns() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const Clock::time_point now = Clock::now();
            held_ = std::max(held_, ms(now - last_));
            last_ = now;
        });
        last_ = Clock::now();
        timer_.start();
    }
    double held_ms() const { return held_; }

private:
    QTimer timer_;
    Clock::time_point last_;
    double held_ = 0.0;
};

// The window, maximised on the desktop, with the large project open.
struct Desk {
    std::unique_ptr<QApplication> app;
    QTemporaryDir scratch;
    std::unique_ptr<MainWindow> win;
    bool ready = false;
};

// The desk, once a benchmark asked for it.
inline std::unique_ptr<Desk>& desk_slot() {
    static std::unique_ptr<Desk> d;
    return d;
}

inline Desk& desk() {
    std::unique_ptr<Desk>& d = desk_slot();
    if (d) return *d;
    d = std::make_unique<Desk>();
    static int argc = 1;
    static char name[] = "kelvara-bench";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) {
        // The bridge as a screen reader's desktop has it on; with no
        // session bus it stays off, and only the screen is timed.
        ::setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 0);
        d->app = std::make_unique<QApplication>(argc, argv);
        kelvara::ui::main_window::prepare_application(*d->app);
    }
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) return *d;
    if (!desktop::open_maximised(d->win)) return *d;
    d->ready = d->win->file_actions().open(desktop::large_project(d->scratch, LAYERS, CASES));
    desktop::settle(500);
    return *d;
}

// Ends the window and then the application, as the program itself ends:
// a picture the window still renders on its pool's threads (the chart's
// after a plot choice) is waited for while Qt is whole. Left to the
// process's exit, the window lived on and its render drew on after Qt's
// own globals were gone: the desktop benchmarks crashed as they ended.
inline void end_desk() {
    std::unique_ptr<Desk>& d = desk_slot();
    if (!d) return;
    d->win.reset();
    kelvara::ui::threads::wait_for_pooled();
    d.reset();
}

// A desktop benchmark program's main: the benchmarks, then end_desk;
// before_end ends what the program keeps beside the desk first.
inline int run_on_desk(int argc, char** argv, const std::function<void()>& before_end = {}) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (before_end) before_end();
    end_desk();
    return 0;
}

// The window ready, or the benchmark told why not.
inline MainWindow* window_or_skip(benchmark::State& st) {
    Desk& d = desk();
    if (d.ready) return d.win.get();
    st.SkipWithError("no window on an X display (run under tests/desktop/on_desktop.sh)");
    return nullptr;
}

// The main window active, the keyboard at widget.
inline bool keys_to(MainWindow& win, QWidget& widget) {
    win.activateWindow();
    if (!desktop::wait_for([&] { return win.isActiveWindow(); }, 8000)) return false;
    widget.setFocus(Qt::OtherFocusReason);
    desktop::answered();
    return true;
}

inline bool keys_to_canvas(MainWindow& win) { return keys_to(win, *win.view().canvas()); }

// Types the keys and waits for what they change to be painted; the time
// from the last key sent to that paint.
inline std::optional<double> typed(const std::function<void(desktop::XTypist&)>& keys,
                                   const std::function<std::optional<Clock::time_point>()>& painted, double& held) {
    desktop::XTypist typist;
    if (!typist.usable()) return std::nullopt;
    keys(typist);
    const Turns turns;
    typist.start();
    const bool shown = desktop::wait_for([&] { return typist.done() && painted().has_value(); }, 240000);
    typist.finish();
    held = turns.held_ms();
    if (!shown) return std::nullopt;
    return ms(*painted() - *typist.last_sent());
}

}  // namespace kelvara::bench::desk
