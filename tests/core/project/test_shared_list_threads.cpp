// Copies of a shared list on other threads, let go of while the owner writes:
// the history's worker and the background runs read copies of the window's
// project and drop them whenever they are done. The owner may write in
// place once it holds a part alone, and its writes must come after the
// other thread's last reads of that part. Nothing but the list's own count
// orders the two here, so a ThreadSanitizer build of this test reports a
// write in place that the count's reading did not order.
#include "core/project/shared_list.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <thread>
#include <utility>
#include <vector>

namespace kelvara::core::project {
namespace {

using Numbers = SharedList<double, 4>;

Numbers numbers(std::size_t n) {
    Numbers list;
    for (std::size_t i = 0; i < n; ++i) list.push_back(static_cast<double>(i));
    return list;
}

TEST(SharedListThreads, AWriteAfterAReaderLetGoOfItsCopyKeepsWhatTheReaderSaw) {
    constexpr std::size_t SIZE = 64;
    for (int round = 0; round < 50; ++round) {
        Numbers list = numbers(SIZE);
        Numbers copy = list;
        // Relaxed on purpose: the flag says when, but orders nothing.
        std::atomic<bool> let_go{false};
        double seen = 0.0;
        std::thread reader([&seen, &let_go, copy = std::move(copy)]() mutable {
            for (std::size_t i = 0; i < copy.size(); ++i) seen += copy[i];
            copy.clear();
            let_go.store(true, std::memory_order_relaxed);
        });
        while (!let_go.load(std::memory_order_relaxed)) std::this_thread::yield();
        // Held alone now: written in place, header and chunks.
        for (std::size_t i = 0; i < SIZE; ++i) list.edit(i) = -1.0;
        list.push_back(-1.0);
        reader.join();
        EXPECT_EQ(seen, static_cast<double>(SIZE * (SIZE - 1) / 2));
        EXPECT_EQ(list.size(), SIZE + 1);
        for (std::size_t i = 0; i < list.size(); ++i) ASSERT_EQ(list[i], -1.0) << i;
    }
}

// A copy kept on the other thread is never written: the owner's writes go
// to parts of its own, whatever the order.
TEST(SharedListThreads, ACopyStillHeldElsewhereIsNeverWritten) {
    constexpr std::size_t SIZE = 64;
    Numbers list = numbers(SIZE);
    const Numbers kept = list;
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        while (!stop.load()) {
            double sum = 0.0;
            for (std::size_t i = 0; i < kept.size(); ++i) sum += kept[i];
            EXPECT_EQ(sum, static_cast<double>(SIZE * (SIZE - 1) / 2));
        }
    });
    for (int round = 0; round < 200; ++round) list.edit(static_cast<std::size_t>(round) % SIZE) += 1.0;
    stop.store(true);
    reader.join();
    for (std::size_t i = 0; i < SIZE; ++i) EXPECT_EQ(kept[i], static_cast<double>(i));
}

}  // namespace
}  // namespace kelvara::core::project
