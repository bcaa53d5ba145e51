// The pause the window takes as the end of a person's typing, widened for
// the length of a test in a build that runs many times slower than the one
// people use (under a sanitizer): there the keys a test sends back to back
// arrive seconds apart, as no person's do.
#pragma once

#include "support/sanitizer.h"
#include "ui/runs/arriving_windows.h"

namespace kelvara::testing {

class TypingPaceOfThisBuild {
public:
    TypingPaceOfThisBuild() {
        auto& arriving = ui::runs::ArrivingWindows::instance();
        before_ = arriving.pause_ms();
        if (UNDER_SANITIZER) arriving.set_pause_ms(SLOWED_BY * ui::runs::ArrivingWindows::GUARD_MS);
    }
    ~TypingPaceOfThisBuild() { ui::runs::ArrivingWindows::instance().set_pause_ms(before_); }
    TypingPaceOfThisBuild(const TypingPaceOfThisBuild&) = delete;
    TypingPaceOfThisBuild& operator=(const TypingPaceOfThisBuild&) = delete;

private:
    static constexpr int SLOWED_BY = 10;
    int before_ = 0;
};

// While it lives, the windows that come up under the typing wait for the
// person however slowly the machine runs: no stall between two keys of a
// test is as long as the pause that would give them the keyboard. end() is
// the person's pause, over as of then: the windows waiting take the
// keyboard, in the order they came.
class PauseOnCue {
public:
    PauseOnCue() : before_(ui::runs::ArrivingWindows::instance().pause_ms()) {
        ui::runs::ArrivingWindows::instance().set_pause_ms(NEVER_MS);
    }
    ~PauseOnCue() { ui::runs::ArrivingWindows::instance().set_pause_ms(before_); }
    PauseOnCue(const PauseOnCue&) = delete;
    PauseOnCue& operator=(const PauseOnCue&) = delete;
    void end() const { ui::runs::ArrivingWindows::instance().set_pause_ms(0); }

private:
    static constexpr int NEVER_MS = 3'600'000;
    int before_ = 0;
};

}  // namespace kelvara::testing
