// Copies of a SharedMap on other threads, let go of while the owner writes:
// a p-y curve's info goes with the window's project to the history's worker
// and the background runs, whose copies are dropped whenever they are done.
// The owner may write in place once it holds the map alone, and its writes
// must come after the other thread's last reads. Nothing but the handle's
// own count orders the two here, so a ThreadSanitizer build of this test
// reports a write in place that the count's reading did not order.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>

#include "core/base/shared_map.h"

namespace kelvara::core {
namespace {

// The ways of writing a whole map in place: replacing it, and changing it.
struct InPlaceWrite {
    const char* label;
    void (*write)(SharedMap&);
};
const InPlaceWrite IN_PLACE_WRITES[] = {
    {"assignment", [](SharedMap& m) { m = Map{{"pu", Value(-1.0)}, {"xr", Value(-1.0)}}; }},
    {"set", [](SharedMap& m) {
         m.set("pu", Value(-1.0));
         m.set("xr", Value(-1.0));
     }},
};

TEST(SharedMapThreads, AWriteAfterAReaderLetGoOfItsCopyKeepsWhatTheReaderSaw) {
    for (const InPlaceWrite& w : IN_PLACE_WRITES) {
        for (int round = 0; round < 50; ++round) {
            SharedMap map = Map{{"pu", Value(12.0)}, {"xr", Value(3.0)}};
            SharedMap copy = map;
            // Relaxed on purpose: the flag says when, but orders nothing.
            std::atomic<bool> let_go{false};
            double seen = 0.0;
            std::thread reader([&seen, &let_go, copy = std::move(copy)]() mutable {
                for (const auto& [key, value] : copy) seen += value.to_double();
                copy.clear();
                let_go.store(true, std::memory_order_relaxed);
            });
            while (!let_go.load(std::memory_order_relaxed)) std::this_thread::yield();
            w.write(map);
            reader.join();
            EXPECT_EQ(seen, 15.0) << w.label;
            EXPECT_EQ(map.at("pu"), Value(-1.0)) << w.label;
            EXPECT_EQ(map.at("xr"), Value(-1.0)) << w.label;
        }
    }
}

}  // namespace
}  // namespace kelvara::core
