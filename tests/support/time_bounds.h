// The one kind of time a test of threads waits for: a bound against a hang
// ends a wait that would otherwise never end. It measures nothing, so it is
// long enough for a sanitized build on a loaded machine, where a test's
// work takes many times what it takes here. What a test asserts of a wait
// is the order of events (the window's thread answered before the call was
// let go); how soon is a figure for a benchmark.
#pragma once

#include <chrono>

namespace kelvara::testing {

inline constexpr std::chrono::milliseconds HANG_BOUND{120000};

}  // namespace kelvara::testing
