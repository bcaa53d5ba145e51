/*
 * Holds one step callback per thread. A scope swaps its own in and its destructor puts the
 * previous one back, so nested scopes must end in reverse order, on the thread that made them.
 */
#include "core/base/work_steps.h"

#include <utility>

namespace kelvara::core {

namespace {

WorkSteps& heard() {
    thread_local WorkSteps steps;
    return steps;
}

}  // namespace

ScopedWorkSteps::ScopedWorkSteps(WorkSteps steps) : previous_(std::exchange(heard(), std::move(steps))) {}

ScopedWorkSteps::~ScopedWorkSteps() { heard() = std::move(previous_); }

bool work_steps_heard() { return static_cast<bool>(heard()); }

void tell_work_step(const std::string& step) {
    if (const WorkSteps& steps = heard()) steps(step);
}

void tell_count_step(const char* what, std::size_t i, std::size_t n, std::size_t every) {
    if (!work_steps_heard()) return;
    if (every == 0) every = n / 200 + 1;
    // With n = 1000 and every = 0 the stride is 6: steps 1, 6, 12 up to 996 are told.
    if (i != 1 && i % every != 0) return;
    tell_work_step(std::string(what) + " " + std::to_string(i) + " of " + std::to_string(n));
}

}  // namespace kelvara::core
