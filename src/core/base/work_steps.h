// The steps of long engine work, told to the front end that waits for it.
//
// A front end that shows a run's progress (the console's step line, the
// window's progress dialog) installs where to tell them on the thread that
// does the work, for as long as it waits (ScopedWorkSteps; they nest, the
// innermost one hears). The engine tells its steps at its own points; with
// nothing installed a step costs one test, and nothing the engine computes
// depends on whether anyone hears.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace kelvara::core {

using WorkSteps = std::function<void(const std::string& step)>;

class ScopedWorkSteps {
public:
    explicit ScopedWorkSteps(WorkSteps steps);
    ~ScopedWorkSteps();
    ScopedWorkSteps(const ScopedWorkSteps&) = delete;
    ScopedWorkSteps& operator=(const ScopedWorkSteps&) = delete;

private:
    WorkSteps previous_;
};

// Whether this thread's steps are heard.
bool work_steps_heard();
// Tells the step to whoever hears this thread's steps.
void tell_work_step(const std::string& step);

// "what i of n" for the steps of a long count, told at the first of them
// and then every `every`, so that a count of any length tells a few hundred
// steps at most.
void tell_count_step(const char* what, std::size_t i, std::size_t n, std::size_t every = 0);

}  // namespace kelvara::core
