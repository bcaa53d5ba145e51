// The heap allocations a test program makes while one is counted: the
// program's global operator new is replaced, so this header is included by
// one source of a program only.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace kelvara::testing {

inline std::atomic<bool> counting_allocations{false};
inline std::atomic<long> allocations_counted{0};

// Counts the allocations from its making to its end.
class AllocationCount {
public:
    AllocationCount() {
        allocations_counted = 0;
        counting_allocations = true;
    }
    ~AllocationCount() { counting_allocations = false; }
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;
    long n() const { return allocations_counted.load(); }
};

}  // namespace kelvara::testing

void* operator new(std::size_t n) {
    if (kelvara::testing::counting_allocations.load(std::memory_order_relaxed))
        kelvara::testing::allocations_counted.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// GCC cannot see that the pair above and below replaces the global one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
