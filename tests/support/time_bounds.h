// The two kinds of time a test of threads waits for. A bound against a hang
// ends a wait that would otherwise never end; it measures nothing, so it is
// long enough for a sanitized build on a loaded machine, where a test's
// work takes many times what it takes here. A limit a test asserts (the
// window's thread answers within a frame or so) measures the program, and
// instrumented code runs several times slower: a sanitized build scales it.
#pragma once

#include <chrono>

namespace kelvara::testing {

inline constexpr std::chrono::milliseconds HANG_BOUND{120000};

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
inline constexpr int SANITIZED = 1;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer)
inline constexpr int SANITIZED = 1;
#else
inline constexpr int SANITIZED = 0;
#endif
#else
inline constexpr int SANITIZED = 0;
#endif

// A limit of `ms` milliseconds as the instrumented program meets it.
constexpr long long asserted_limit_ms(long long ms) { return SANITIZED != 0 ? ms * 10 : ms; }

}  // namespace kelvara::testing
