// The bytes this process holds on the heap right now, for tests that bound
// what a structure holds: the sanitizer's own count where its allocator
// replaces the C library's, else the C library's arena and mapped blocks.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define KELVARA_HEAP_OF_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELVARA_HEAP_OF_SANITIZER 1
#endif
#endif

#if defined(KELVARA_HEAP_OF_SANITIZER)
#include <sanitizer/allocator_interface.h>
#else
#include <malloc.h>
#endif

namespace kelvara::testing {

inline double heap_in_use() {
#if defined(KELVARA_HEAP_OF_SANITIZER)
    return static_cast<double>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = ::mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
#endif
}

}  // namespace kelvara::testing
