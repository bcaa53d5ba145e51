// Whether this test program is built under a sanitizer, for the few tests
// whose bound is the program's own and that a sanitizer's instrumentation
// moves (its shadow memory takes no address-space cap; its frames are
// larger). GCC names the sanitizers by macros, clang by features.
#pragma once

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KELVARA_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KELVARA_UNDER_SANITIZER 1
#endif
#endif

namespace kelvara::testing {

#if defined(KELVARA_UNDER_SANITIZER)
inline constexpr bool UNDER_SANITIZER = true;
#else
inline constexpr bool UNDER_SANITIZER = false;
#endif

}  // namespace kelvara::testing
