/*
 * Replays short lists of stores and lookups on small caches and checks which keys survive, then
 * covers replacing a value, computing on a miss, changing an entry in place and sharing one cache
 * between eight threads. The last two tests cover the registry: clear_caches reaches live caches
 * without the test registering them, and runs a callback added by register_cache until its id is
 * unregistered.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/base/cache_registry.h"
#include "core/base/lru_cache.h"

namespace kelvara::core {
namespace {

// A step either stores a key (its value is the key times ten) or looks one up.
struct Step {
    bool store;
    int key;
};

struct OrderCase {
    std::string name;
    std::size_t capacity;
    std::vector<Step> steps;
    // Has to list every key present, since its length is also the expected size.
    std::vector<int> kept;     // keys present afterwards
    // May name keys that were never stored, such as 9 in the row about a miss.
    std::vector<int> dropped;  // keys absent afterwards
};

TEST(LruCache, KeepsTheMostRecentlyUsedEntries) {
    const auto put = [](int k) { return Step{true, k}; };
    const auto get = [](int k) { return Step{false, k}; };
    // In the row that stores a present key again, 1 becomes the newest of 1, 2, 3; storing 4 then
    // drops 2 and storing 5 drops 3, which leaves 1, 4 and 5.
    const std::vector<OrderCase> cases = {
        {"the oldest entry leaves first", 3, {put(1), put(2), put(3), put(4)}, {2, 3, 4}, {1}},
        {"a hit makes an entry the newest", 3, {put(1), put(2), put(3), get(1), put(4)}, {1, 3, 4}, {2}},
        {"a miss changes no order", 3, {put(1), put(2), put(3), get(9), put(4)}, {2, 3, 4}, {1, 9}},
        {"storing a present key refreshes it", 3, {put(1), put(2), put(3), put(1), put(4), put(5)}, {1, 4, 5}, {2, 3}},
        {"capacity one keeps the last store", 1, {put(1), put(2)}, {2}, {1}},
        {"capacity one: a hit keeps the entry", 1, {put(1), get(1), get(2)}, {1}, {2}},
        {"capacity zero keeps nothing", 0, {put(1), get(1)}, {}, {1}},
        {"several evictions in order", 2, {put(1), put(2), get(1), put(3), put(4)}, {3, 4}, {1, 2}},
    };
    for (const OrderCase& c : cases) {
        LruCache<int, int> cache(c.capacity);
        for (const Step& s : c.steps) {
            if (s.store) {
                cache.put(s.key, s.key * 10);
            } else if (auto hit = cache.get(s.key)) {
                // A miss is no failure at this point, because some rows look up absent keys on
                // purpose.
                EXPECT_EQ(*hit, s.key * 10) << c.name;
            }
        }
        EXPECT_EQ(cache.size(), c.kept.size()) << c.name;
        // These lookups change the order of use, which does no harm as nothing is stored after
        // them.
        for (int k : c.kept) EXPECT_EQ(cache.get(k), k * 10) << c.name << ": key " << k;
        for (int k : c.dropped) EXPECT_FALSE(cache.contains(k)) << c.name << ": key " << k;
    }
}

TEST(LruCache, StoringAPresentKeyReplacesItsValue) {
    LruCache<std::string, int> cache(2);
    cache.put("a", 1);
    cache.put("a", 2);
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.get("a"), 2);
}

TEST(LruCache, ComputesOnAMissOnlyAndKeepsNothingOfAThrow) {
    LruCache<int, int> cache(4);
    int computed = 0;
    const auto square = [&](int k) { return cache.get_or_compute(k, [&] { ++computed; return k * k; }); };
    EXPECT_EQ(square(3), 9);
    EXPECT_EQ(square(3), 9);
    EXPECT_EQ(computed, 1);
    // The exception reaches the caller unchanged, and the key stays absent, so a later call would
    // compute again.
    EXPECT_THROW(cache.get_or_compute(5, []() -> int { throw std::runtime_error("no"); }), std::runtime_error);
    EXPECT_FALSE(cache.contains(5));
}

// The computation stores into the same cache, so get_or_compute must let its callback call back
// in. Holding a non-recursive lock across the callback would break this.
TEST(LruCache, AnEntryStoredDuringTheComputationStays) {
    LruCache<int, int> cache(4);
    // The computing caller gets its own value; the store keeps the other.
    EXPECT_EQ(cache.get_or_compute(1, [&] { cache.put(1, 7); return 8; }), 8);
    EXPECT_EQ(cache.get(1), 7);
}

TEST(LruCache, VisitedEntriesChangeInPlace) {
    LruCache<int, std::vector<int>> cache(2);
    int made = 0;
    const auto append = [&](int k, int v) {
        // The first callback builds a value only when the key is absent; the second works on the
        // held value itself, and its result is what the call returns.
        return cache.visit_or_insert(
            k, [&] { ++made; return std::vector<int>{}; },
            [&](std::vector<int>& held) { held.push_back(v); return held.size(); });
    };
    EXPECT_EQ(append(1, 10), 1u);
    EXPECT_EQ(append(1, 11), 2u);
    EXPECT_EQ(append(2, 20), 1u);
    EXPECT_EQ(append(1, 12), 3u);  // 1 is now the newest
    EXPECT_EQ(append(3, 30), 1u);  // so 2 leaves
    // One for each of the keys 1, 2 and 3, although key 1 was visited three times.
    EXPECT_EQ(made, 3);
    EXPECT_FALSE(cache.contains(2));
    EXPECT_EQ(cache.get(1), (std::vector<int>{10, 11, 12}));
}

TEST(LruCache, ThreadsShareOneCache) {
    constexpr int KEYS = 64;
    // There is room for every key, so nothing is evicted and the final size must be exactly 64.
    LruCache<int, int> cache(KEYS);
    std::atomic<int> computed{0};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int round = 0; round < 200; ++round)
                for (int k = 0; k < KEYS; ++k) {
                    const int v = cache.get_or_compute(k, [&] { computed.fetch_add(1); return k * 3; });
                    if (v != k * 3) wrong.fetch_add(1);
                }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(cache.size(), static_cast<std::size_t>(KEYS));
    // Each key is computed at most once per thread that missed it together.
    EXPECT_LE(computed.load(), KEYS * 8);
}

TEST(ClearCaches, EmptiesEveryLiveCacheAndForgetsDestroyedOnes) {
    LruCache<int, int> first(4);
    LruCache<std::string, double> second(4);
    first.put(1, 1);
    second.put("x", 2.0);
    {
        // Destroyed at the end of this block, before clear_caches runs, so its registration must
        // have ended with it.
        LruCache<int, int> gone(4);
        gone.put(1, 1);
    }
    clear_caches();
    EXPECT_EQ(first.size(), 0u);
    EXPECT_EQ(second.size(), 0u);
    // A cleared cache goes on working.
    first.put(2, 2);
    EXPECT_EQ(first.get(2), 2);
}

TEST(ClearCaches, RunsEveryRegisteredClear) {
    int cleared = 0;
    const auto id = register_cache([&] { ++cleared; });
    clear_caches();
    clear_caches();
    // The callback refers to a local variable, so it has to be unregistered before the test
    // returns. The third clear then leaves the count at 2.
    unregister_cache(id);
    clear_caches();
    EXPECT_EQ(cleared, 2);
}

}  // namespace
}  // namespace kelvara::core
