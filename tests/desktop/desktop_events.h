// Serving the event loop in the desktop tests, which wait for what a window
// manager does in its own time.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

namespace kelvara::ui::main_window::desktop {

// Serves the event loop for about ms milliseconds, or until done() holds.
// The bound is generous because a loaded machine can keep the window
// manager from decorating a window for seconds; a passing wait ends at once.
template <class Done>
bool wait_for(Done done, int ms = 20000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

inline void settle(int ms = 300) {
    wait_for([] { return false; }, ms);
}

}  // namespace kelvara::ui::main_window::desktop
