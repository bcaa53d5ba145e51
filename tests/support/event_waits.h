// A window's test waits for what it needs (a timer of the window has
// fired, a worker has finished, a line has been taken), not for a time:
// on a loaded machine any time chosen is too short. The event loop is
// served meanwhile, so the window's own timers and queued calls run; the
// bound only ends a wait for something that never comes.
#pragma once

#include <QTest>

#include "support/time_bounds.h"

namespace kelvara::testing {

// Serves the event loop until done() holds; false only if HANG_BOUND
// passed first.
template <class Done>
bool wait_until(Done done) {
    return QTest::qWaitFor(done, static_cast<int>(HANG_BOUND.count()));
}

}  // namespace kelvara::testing
