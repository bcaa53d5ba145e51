// The work of a background run that lasts until the run's tick has done
// what a test does while a run is on. Work timed to last long enough ends
// first on a loaded machine, where the tick comes late or not at all.
#pragma once

#include <atomic>

namespace kelvara::testing {

class RunHold {
public:
    // The run's work: returns once let go.
    void work() const { let_go_.wait(false); }
    void let_go() {
        let_go_.store(true);
        let_go_.notify_all();
    }
    // Lets the work go as the tick's part ends, however it ends (a failed
    // assertion or a throw in the tick must not leave the run held).
    class LetGo {
    public:
        explicit LetGo(RunHold& hold) : hold_(hold) {}
        LetGo(const LetGo&) = delete;
        LetGo& operator=(const LetGo&) = delete;
        ~LetGo() { hold_.let_go(); }

    private:
        RunHold& hold_;
    };

private:
    std::atomic<bool> let_go_{false};
};

}  // namespace kelvara::testing
