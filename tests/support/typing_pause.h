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

}  // namespace kelvara::testing
