// Opening a large project copies what the records keep, and nothing more:
// the file map is read in place. Measured as the peak of live heap bytes
// while opening, against the size of one copy of the bulky part.
#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "core/input_validation/validated_read.h"

namespace {

std::atomic<long long> g_live{0};
std::atomic<long long> g_peak{0};

void* take(std::size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    const long long now = g_live += static_cast<long long>(malloc_usable_size(p));
    long long peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
    return p;
}

void give(void* p) {
    if (!p) return;
    g_live -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}

}  // namespace

void* operator new(std::size_t n) { return take(n); }
void* operator new[](std::size_t n) { return take(n); }
void operator delete(void* p) noexcept { give(p); }
void operator delete[](void* p) noexcept { give(p); }
void operator delete(void* p, std::size_t) noexcept { give(p); }
void operator delete[](void* p, std::size_t) noexcept { give(p); }

namespace kelvara::core::input_validation {
namespace {

// A map of many small entries: what a large imported table looks like.
Value bulk() {
    Map m;
    for (int i = 0; i < 20000; ++i) m.set("row" + std::to_string(i), List{Value(i), Value(0.5 * i), Value("some text")});
    return Value(std::move(m));
}

// The heap bytes that one copy of `v` takes.
long long size_of_copy(const Value& v) {
    const long long before = g_live;
    Value copy = v;
    return g_live - before;
}

// The most heap bytes that opening `file` held at once beyond what was live before.
template <class Open>
long long peak_while(Open open) {
    const long long before = g_live;
    g_peak = before;
    open();
    return g_peak - before;
}

TEST(OpenMemory, TheFileMapIsReadInPlace) {
    const Value rows = bulk();
    const long long one_copy = size_of_copy(rows);
    ASSERT_GT(one_copy, 1000000);
    for (const bool validate : {false, true}) {
        // Kept by the project: one copy, in the project itself.
        Map kept;
        kept.set("pile_total_length", "12");
        kept.set("extra", rows);
        const Value kept_file(std::move(kept));
        EXPECT_LT(peak_while([&] { from_dict(kept_file, validate); }), one_copy * 3 / 2) << validate;
        // Not kept (a key the program does not know): no copy at all.
        Map dropped;
        dropped.set("pile_total_length", 12);
        dropped.set("old_notes", rows);
        const Value dropped_file(std::move(dropped));
        EXPECT_LT(peak_while([&] { from_dict(dropped_file, validate); }), one_copy / 2) << validate;
    }
}

}  // namespace
}  // namespace kelvara::core::input_validation
