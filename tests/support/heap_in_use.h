// The bytes this process holds on the heap right now, for tests that bound
// what a structure holds: the sanitizer's own count where its allocator
// replaces the C library's, else the C library's arena and mapped blocks.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/allocator_interface.h>
#else
#include <malloc.h>
#endif

namespace kelvara::testing {

inline std::size_t heap_in_use() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

}  // namespace kelvara::testing
