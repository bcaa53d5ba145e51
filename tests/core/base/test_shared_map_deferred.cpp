// A deferred SharedMap builds its map on the first read of it, once for all
// copies; a change builds it and gives the changing handle a plain map.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/base/shared_map.h"

namespace kelvara::core {
namespace {

// A deferred handle whose builder counts its runs.
struct Counted {
    std::shared_ptr<std::atomic<int>> builds = std::make_shared<std::atomic<int>>(0);
    SharedMap handle;

    Counted() {
        handle = SharedMap::deferred(Map{{"pu", Value(12.0)}}, [n = builds] {
            ++*n;
            return Map{{"pu", Value(12.0)}, {"xr", Value(3.0)}, {"grid_cetak", List{Value(0.0), Value(1.0)}}};
        });
    }
    int runs() const { return builds->load(); }
};

std::vector<std::string> keys_of(const SharedMap& m) {
    std::vector<std::string> out;
    for (const auto& [k, v] : m) out.push_back(k);
    return out;
}

TEST(SharedMapDeferred, TheViewIsThereWithoutABuild) {
    Counted c;
    const SharedMap copy = c.handle;
    ASSERT_NE(c.handle.view(), nullptr);
    EXPECT_EQ(c.handle.view(), copy.view()) << "copies share the view";
    EXPECT_EQ(c.handle.view()->keys(), std::vector<std::string>{"pu"});
    EXPECT_TRUE(copy.shares_with(c.handle));
    EXPECT_EQ(c.runs(), 0);
    EXPECT_EQ(SharedMap(Map{{"a", Value(1)}}).view(), nullptr) << "a plain map has no view";
    EXPECT_EQ(SharedMap().view(), nullptr);
}

// Each kind of read builds the map, once, whichever copy reads first; the
// other copies then read the same map object.
TEST(SharedMapDeferred, EveryReadBuildsOnceForAllCopies) {
    struct Row {
        const char* label;
        std::function<void(const SharedMap&)> read;
    };
    const Row rows[] = {
        {"map", [](const SharedMap& m) { EXPECT_EQ(m.map().size(), 3u); }},
        {"conversion", [](const SharedMap& m) { EXPECT_TRUE(static_cast<const Map&>(m).contains("xr")); }},
        {"get", [](const SharedMap& m) { EXPECT_EQ(m.get("xr")->to_double(), 3.0); }},
        {"contains", [](const SharedMap& m) { EXPECT_TRUE(m.contains("grid_cetak")); }},
        {"at", [](const SharedMap& m) { EXPECT_EQ(m.at("pu"), Value(12.0)); }},
        {"find", [](const SharedMap& m) { EXPECT_NE(m.find("xr"), m.end()); }},
        {"size", [](const SharedMap& m) { EXPECT_EQ(m.size(), 3u); }},
        {"empty", [](const SharedMap& m) { EXPECT_FALSE(m.empty()); }},
        {"iteration", [](const SharedMap& m) { EXPECT_EQ(keys_of(m), (std::vector<std::string>{"pu", "xr", "grid_cetak"})); }},
        {"keys", [](const SharedMap& m) { EXPECT_EQ(m.keys().size(), 3u); }},
        {"comparison", [](const SharedMap& m) { EXPECT_EQ(m, m); }},
    };
    for (const Row& r : rows) {
        Counted c;
        const SharedMap copy = c.handle;
        r.read(copy);
        EXPECT_EQ(c.runs(), 1) << r.label;
        for (const Row& again : rows) again.read(c.handle);
        EXPECT_EQ(c.runs(), 1) << r.label;
        EXPECT_EQ(&copy.map(), &c.handle.map()) << r.label;
        EXPECT_TRUE(copy.shares_with(c.handle)) << r.label;
        EXPECT_NE(copy.view(), nullptr) << r.label << ": reading keeps the view";
    }
}

// A change through a copy, or through the only handle, builds the map and
// leaves the changed handle a plain map of its own; an unchanged copy keeps
// the shared state, view included.
TEST(SharedMapDeferred, AChangeDetachesWithoutAView) {
    struct Row {
        const char* label;
        std::function<void(SharedMap&)> change;
        std::vector<std::string> keys_after;
    };
    const std::vector<std::string> whole{"pu", "xr", "grid_cetak"};
    const Row rows[] = {
        {"set", [](SharedMap& m) { m.set("es_max", Value(9.0)); }, {"pu", "xr", "grid_cetak", "es_max"}},
        {"erase", [](SharedMap& m) { EXPECT_TRUE(m.erase("xr")); }, {"pu", "grid_cetak"}},
        {"operator[]", [](SharedMap& m) { m["pu"] = Value(1.0); }, whole},
        {"write through get", [](SharedMap& m) { *m.get("pu") = Value(1.0); }, whole},
        {"write through at", [](SharedMap& m) { m.at("xr") = Value(1.0); }, whole},
        {"edit", [](SharedMap& m) { m.edit().set("Sur", Value(true)); }, {"pu", "xr", "grid_cetak", "Sur"}},
    };
    for (const Row& r : rows) {
        for (const bool with_copy : {true, false}) {
            Counted c;
            SharedMap changed = c.handle;
            if (!with_copy) c.handle.clear();
            r.change(changed);
            EXPECT_EQ(c.runs(), 1) << r.label;
            EXPECT_EQ(changed.view(), nullptr) << r.label;
            EXPECT_EQ(keys_of(changed), r.keys_after) << r.label;
            if (!with_copy) continue;
            EXPECT_FALSE(changed.shares_with(c.handle)) << r.label;
            ASSERT_NE(c.handle.view(), nullptr) << r.label;
            EXPECT_EQ(keys_of(c.handle), whole) << r.label;
            EXPECT_EQ(c.handle.at("pu"), Value(12.0)) << r.label;
            EXPECT_EQ(c.runs(), 1) << r.label;
        }
    }
    Counted c;
    SharedMap replaced = c.handle;
    replaced = Map{{"only", Value(1)}};
    EXPECT_EQ(replaced.view(), nullptr);
    EXPECT_EQ(keys_of(replaced), std::vector<std::string>{"only"});
    EXPECT_EQ(c.runs(), 0) << "an assignment reads nothing of the old map";
}

// A builder that throws leaves the map unbuilt: the next read tries again.
TEST(SharedMapDeferred, AFailedBuildIsRunAgainByTheNextRead) {
    auto tries = std::make_shared<int>(0);
    const SharedMap m = SharedMap::deferred(Map{}, [tries] {
        if (++*tries == 1) throw std::runtime_error("first try");
        return Map{{"pu", Value(1.0)}};
    });
    EXPECT_THROW((void)m.size(), std::runtime_error);
    EXPECT_EQ(m.size(), 1u);
    EXPECT_EQ(*tries, 2);
}

// Reads from several threads at once build the map once, and every thread
// reads that one map.
TEST(SharedMapDeferred, ThreadsReadingAtOnceBuildOnce) {
    for (int round = 0; round < 20; ++round) {
        Counted c;
        std::atomic<bool> go{false};
        std::vector<const Map*> seen(8, nullptr);
        std::vector<std::thread> threads;
        for (std::size_t t = 0; t < seen.size(); ++t)
            threads.emplace_back([&, t, copy = c.handle] {
                while (!go.load()) std::this_thread::yield();
                seen[t] = copy.get("xr") ? &copy.map() : nullptr;
            });
        go = true;
        for (auto& th : threads) th.join();
        EXPECT_EQ(c.runs(), 1);
        for (const Map* s : seen) EXPECT_EQ(s, &c.handle.map());
    }
}

// Deferred maps made with one shared view read that very view, each builds
// its own whole map, and a change to one drops only its own view.
TEST(SharedMapDeferred, ASharedViewServesEveryMapMadeWithIt) {
    const auto view = std::make_shared<const Map>(Map{{"pu", Value(12.0)}});
    auto whole_with = [](double xr) {
        return [xr] { return Map{{"pu", Value(12.0)}, {"xr", Value(xr)}}; };
    };
    SharedMap a = SharedMap::deferred_with_shared_view(view, whole_with(3.0));
    const SharedMap b = SharedMap::deferred_with_shared_view(view, whole_with(4.0));
    EXPECT_EQ(a.view(), view.get());
    EXPECT_EQ(b.view(), view.get());
    EXPECT_FALSE(a.shares_with(b));
    EXPECT_EQ(a.at("xr"), Value(3.0));
    EXPECT_EQ(b.at("xr"), Value(4.0));
    a.set("es_max", Value(1.0));
    EXPECT_EQ(a.view(), nullptr);
    EXPECT_EQ(b.view(), view.get());
    EXPECT_EQ(view->keys(), std::vector<std::string>{"pu"}) << "a change leaves the shared view as it was";
    EXPECT_EQ(SharedMap::deferred_with_shared_view(nullptr, whole_with(5.0)).view()->size(), 0u)
        << "no view reads as an empty one";
}

}  // namespace
}  // namespace kelvara::core
