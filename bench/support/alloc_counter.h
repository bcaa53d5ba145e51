// A counting global operator new for a benchmark program that reports heap
// allocations. The replacement operators are ordinary (not inline)
// definitions, as the language requires: include this header from exactly
// one source file of a program, and only in a benchmark.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace kelvara_bench {

// Every allocation made through operator new since the program started.
inline std::atomic<std::size_t> g_allocs{0};

namespace detail {
// Out of line, so that the compiler does not pair the malloc and free here
// with the operators below and warn of a mismatch.
[[gnu::noinline]] inline void* take(std::size_t n) {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] inline void give(void* p) noexcept { std::free(p); }
}  // namespace detail

}  // namespace kelvara_bench

void* operator new(std::size_t n) { return kelvara_bench::detail::take(n); }
void operator delete(void* p) noexcept { kelvara_bench::detail::give(p); }
void operator delete(void* p, std::size_t) noexcept { kelvara_bench::detail::give(p); }
