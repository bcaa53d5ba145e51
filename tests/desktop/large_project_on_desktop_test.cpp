// A large project on a desktop with a window manager (on_desktop.sh), as a
// person meets it: the layered example with 2,000 layers of 2 cm and 100
// load cases. Keys are the X server's own events (XTest). Undo is timed
// from the key sent to the end of the turn of the event loop that painted
// it, and the end of a run started by F9 by the longest the window's
// thread goes without a turn until its results show, each against a
// repaint of the same windows on the same machine at the same moment (a
// loaded machine slows both alike): within a few such repaints. The
// figures are printed for the bench's readers.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "desktop_events.h"
#include "desktop_framing.h"
#include "paint_timing.h"
#include "x_typist.h"

#include "ui/canvas/canvas_view.h"
#include "ui/command_line/command_window.h"
#include "ui/main_window/file_actions.h"
#include "ui/main_window/frame_handlers.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/view_state.h"
#include "ui/runs/arriving_windows.h"
#include "ui/runs/background_worker.h"

namespace kelvara::ui::main_window {
namespace {

using desktop::Clock;
using desktop::large_project;
using desktop::ms;
using desktop::PaintedWhen;
using desktop::WindowPainted;
using desktop::window_repaint_ms;
using desktop::wait_for;
using desktop::XTypist;

// How many repaints of the whole window an answer may take.
constexpr double FEW = 4.0;

class LargeProject : public desktop::MainWindowTest<0> {
protected:
    void SetUp() override {
        desktop::MainWindowTest<0>::SetUp();
        ASSERT_TRUE(scratch_.isValid());
        ASSERT_TRUE(win->file_actions().open(large_project(scratch_, 2000, 100)));
        ASSERT_EQ(win->document().project().layers.size(), 2000u);
        desktop::settle(500);
        repaint_ms_ = window_repaint_ms(*win);
    }
    // The main window active, the keyboard at its canvas.
    void keys_to_the_canvas() {
        win->activateWindow();
        ASSERT_TRUE(wait_for([&] { return win->isActiveWindow(); }, 8000));
        win->view().canvas()->setFocus(Qt::OtherFocusReason);
        desktop::answered();
    }
    void close_boxes() {
        while (QWidget* modal = runs::ArrivingWindows::modal_box()) {
            auto* dialog = qobject_cast<QDialog*>(modal);
            if (dialog == nullptr) break;
            dialog->done(QDialog::Rejected);
            desktop::answered();
        }
    }
    QTemporaryDir scratch_;
    double repaint_ms_ = 0.0;
};

// A run started by F9 ends by showing its results (the Results pop-up and
// the canvas): until they show, the window's thread is never held for more
// than a few repaints of those windows.
TEST_F(LargeProject, TheRunsEndShowsItsResultsWithinAFewRepaints) {
    XTypist typist;
    ASSERT_TRUE(typist.usable()) << "no XTest on the display";
    ASSERT_NO_FATAL_FAILURE(keys_to_the_canvas());

    bool begun = false;
    std::optional<Clock::time_point> ended_at;
    std::uint64_t draws_at_end = 0;
    WindowPainted results(QStringLiteral("Results"));
    QObject::connect(&runs::RunWatch::instance(), &runs::RunWatch::running_changed, win.get(), [&](bool running) {
        begun = begun || running;
        if (!begun || running || ended_at) return;
        ended_at = Clock::now();
        draws_at_end = win->view().draws();
        results.armed = true;
    });
    PaintedWhen canvas(*win->view().canvas()->viewport(), [&] {
        return ended_at && win->document().has_results() && win->view().draws() > draws_at_end;
    });
    // The longest the window's thread went without a turn of its event
    // loop from the run's end until the results showed.
    double held = 0.0;
    Clock::time_point last_turn = Clock::now();
    QTimer turns;
    turns.setTimerType(Qt::PreciseTimer);
    turns.setInterval(1);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        const Clock::time_point now = Clock::now();
        if (ended_at && !(results.at && canvas.at)) held = std::max(held, ms(now - std::max(last_turn, *ended_at)));
        last_turn = now;
    });
    turns.start();
    typist.key(desktop::KEY_F9);
    typist.start();
    ASSERT_TRUE(wait_for([&] { return typist.done() && results.at.has_value() && canvas.at.has_value(); }, 240000))
        << "the run's results never showed";
    typist.finish();
    turns.stop();
    ASSERT_TRUE(win->document().has_results()) << "the run left no results";
    EXPECT_EQ(win->document().load_cases()->size(), 100u);
    const double shown_after = ms(std::max(*results.at, *canvas.at) - *ended_at);
    // What the run's end shows is the window and the Results pop-up: their
    // repaint, now that they show the results, is the measure.
    desktop::settle(300);
    double windows_ms = window_repaint_ms(*win);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != win.get() && w->isVisible() && w->windowTitle().contains(QStringLiteral("Results")))
            windows_ms += window_repaint_ms(*w);
    std::printf("a run of 100 cases over 2,000 layers ends: its results on the screen %.1f ms after the run's end, "
                "the window's thread held %.1f ms at the most (a repaint of the window and the Results pop-up: "
                "%.1f ms)\n",
                shown_after, held, windows_ms);
    EXPECT_LE(held, FEW * windows_ms) << "the run's end held the window's thread " << held << " ms; a repaint takes "
                                      << windows_ms;
    close_boxes();
}

// Undo of a layer's change shows on the canvas within a few repaints.
TEST_F(LargeProject, UndoShowsOnTheCanvasWithinAFewRepaints) {
    win->document().edit([](core::Project& p) { p.layers.at(7).thickness = 0.05; });
    desktop::settle(300);
    XTypist typist;
    ASSERT_TRUE(typist.usable()) << "no XTest on the display";
    ASSERT_NO_FATAL_FAILURE(keys_to_the_canvas());
    const std::uint64_t draws = win->view().draws();
    PaintedWhen shown(*win->view().canvas()->viewport(), [&] {
        return win->view().draws() > draws && win->document().project().layers.at(7).thickness == 0.02;
    });
    typist.chord(desktop::KEY_CONTROL, 'z');
    typist.start();
    ASSERT_TRUE(wait_for([&] { return typist.done() && shown.at.has_value(); }, 120000)) << "Undo never showed";
    typist.finish();
    const double waited = ms(*shown.at - *typist.last_sent());
    std::printf("Undo over 2,000 layers: %.1f ms from the X event to the screen (a repaint of the window: %.1f ms)\n",
                waited, repaint_ms_);
    EXPECT_LE(waited, FEW * repaint_ms_) << "Undo waited " << waited << " ms; a repaint takes " << repaint_ms_;
}

}  // namespace
}  // namespace kelvara::ui::main_window

int main(int argc, char** argv) { return kelvara::ui::main_window::desktop::run_desktop_tests(argc, argv); }
