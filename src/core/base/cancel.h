// The process-wide cancel request of a running analysis.
//
// One object for the whole process: the background runner clears it before
// a run and the progress dialog's Cancel sets it; the solver, the
// moment-curvature engine, the batch run, the model check and the report
// export test it at their own points and stop with Cancelled
// (core/base/errors.h).
#pragma once

#include <atomic>

namespace kelvara::core {

class CancelEvent {
public:
    void set() { flag_.store(true, std::memory_order_release); }
    // Clears the request and the commitment below, for the next run.
    void clear() {
        flag_.store(false, std::memory_order_release);
        committed_.store(false, std::memory_order_release);
    }
    bool is_set() const { return flag_.load(std::memory_order_acquire); }
    // Said by work that has made its change for good (a file put in place):
    // a request before it stopped the work, one after it comes too late,
    // and the run ends as the work did, not as cancelled.
    void commit() { committed_.store(true, std::memory_order_release); }
    bool committed() const { return committed_.load(std::memory_order_acquire); }

private:
    std::atomic<bool> flag_{false};
    std::atomic<bool> committed_{false};
};

// Starts clear; never replaced.
extern CancelEvent CANCEL_EVENT;

// While one of these lives (on any thread; they nest), the work under way
// stops cleanly at its next test of CANCEL_EVENT, so a front end that
// catches Ctrl+C itself may set the event instead of ending the process.
// Outside them an interrupt keeps its ordinary meaning. active() is
// async-signal-safe.
class InterruptCancels {
public:
    InterruptCancels() noexcept;
    ~InterruptCancels();
    InterruptCancels(const InterruptCancels&) = delete;
    InterruptCancels& operator=(const InterruptCancels&) = delete;
    static bool active() noexcept;
};

// The message of an analysis stopped by the cancel request.
inline constexpr const char* CANCEL_MESSAGE = "Analysis cancelled by the user.";

}  // namespace kelvara::core
