// Maps large enough to carry a look-up index behave exactly like small
// ones: insertion order, overwrite in place, erase, copies and equality.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/errors.h"
#include "core/base/json.h"
#include "core/base/value.h"

namespace kelvara::core {
namespace {

std::string key(int i) { return "k" + std::to_string(i); }

// Keys k0..k(n-1) in a scrambled but known order, value = key number.
std::vector<int> scrambled(int n) {
    std::vector<int> order;
    for (int i = 0; i < n; ++i) order.push_back(static_cast<int>((i * 7919L) % n));
    return order;
}

Map filled(int n) {
    Map m;
    for (int i : scrambled(n)) m.set(key(i), i);
    return m;
}

// Every key finds its own value through each way of looking up.
void expect_all_found(Map& m, const std::vector<int>& present, const std::string& where) {
    const Map& cm = m;
    for (int i : present) {
        ASSERT_NE(m.find(key(i)), m.end()) << where << " " << key(i);
        EXPECT_EQ(m.find(key(i))->first, key(i)) << where;
        EXPECT_EQ(cm.at(key(i)), Value(i)) << where;
        ASSERT_NE(cm.get(key(i)), nullptr) << where;
        EXPECT_TRUE(m.contains(key(i))) << where;
    }
}

// Sizes on both sides of where a map starts to keep an index.
class MapSizes : public ::testing::TestWithParam<int> {};

TEST_P(MapSizes, KeepsInsertionOrderAndFindsEveryKey) {
    const int n = GetParam();
    Map m = filled(n);
    std::vector<std::string> want;
    for (int i : scrambled(n)) want.push_back(key(i));
    EXPECT_EQ(m.keys(), want);
    EXPECT_EQ(m.size(), static_cast<std::size_t>(n));
    expect_all_found(m, scrambled(n), "filled");
    EXPECT_EQ(m.find("absent"), m.end());
    EXPECT_EQ(m.get("k-1"), nullptr);
    EXPECT_THROW(m.at(key(n)), KeyError);
}

TEST_P(MapSizes, OverwriteAndSubscriptKeepThePlace) {
    const int n = GetParam();
    Map m = filled(n);
    const std::vector<std::string> before = m.keys();
    for (int i = 0; i < n; i += 3) m.set(key(i), -i);
    for (int i = 1; i < n; i += 3) m[key(i)] = Value("x");
    EXPECT_EQ(m.keys(), before);
    for (int i = 0; i < n; i += 3) EXPECT_EQ(m.at(key(i)), Value(-i));
    for (int i = 1; i < n; i += 3) EXPECT_EQ(m.at(key(i)), Value("x"));
    // A new key through the subscript goes last, as None.
    EXPECT_TRUE(m["new"].is_none());
    EXPECT_EQ(m.keys().back(), "new");
    EXPECT_EQ(m.size(), static_cast<std::size_t>(n) + 1);
}

TEST_P(MapSizes, EraseKeepsTheOthersInOrderAndFindable) {
    const int n = GetParam();
    Map m = filled(n);
    std::vector<int> kept;
    for (int i : scrambled(n)) {
        if (i % 2 == 0) kept.push_back(i);
    }
    for (int i = 1; i < n; i += 2) EXPECT_TRUE(m.erase(key(i))) << key(i);
    EXPECT_FALSE(m.erase(key(1)));
    std::vector<std::string> want;
    for (int i : kept) want.push_back(key(i));
    EXPECT_EQ(m.keys(), want);
    expect_all_found(m, kept, "after erase");
    for (int i = 1; i < n; i += 2) EXPECT_EQ(m.get(key(i)), nullptr);
    // Keys erased and set again go to the end.
    m.set(key(1), 1);
    EXPECT_EQ(m.keys().back(), key(1));
    expect_all_found(m, {1}, "re-set");
    // Iteration walks the same entries as entries().
    std::size_t count = 0;
    for (auto& [k, v] : m) {
        EXPECT_EQ(&v, &m.entries()[count].second);
        ++count;
    }
    EXPECT_EQ(count, m.size());
}

TEST_P(MapSizes, CopiesAreIndependentAndEqualityIgnoresOrder) {
    const int n = GetParam();
    Map a = filled(n);
    Map b;
    for (int i = n - 1; i >= 0; --i) b.set(key(i), i);
    EXPECT_EQ(a, b);
    if (n == 0) return;
    Map c = a;
    c.set(key(0), "changed");
    c.set("extra", 1);
    EXPECT_EQ(a.at(key(0)), Value(0));
    EXPECT_EQ(a.get("extra"), nullptr);
    expect_all_found(a, scrambled(n), "original");
    EXPECT_NE(a, c);
    b.set(key(n - 1), n + 5);
    EXPECT_NE(a, b);
    Map moved = std::move(c);
    EXPECT_EQ(moved.at("extra"), Value(1));
    moved.clear();
    EXPECT_TRUE(moved.empty());
    EXPECT_EQ(moved.get(key(0)), nullptr);
    moved.set("again", 2);
    EXPECT_EQ(moved.keys(), std::vector<std::string>{"again"});
}

INSTANTIATE_TEST_SUITE_P(Map, MapSizes, ::testing::Values(0, 1, 5, 31, 32, 33, 64, 100, 5000));

TEST(Map, EraseDownToSmallAndGrowAgain) {
    Map m = filled(200);
    for (int i = 0; i < 195; ++i) ASSERT_TRUE(m.erase(key(i)));
    expect_all_found(m, {195, 196, 197, 198, 199}, "small again");
    for (int i = 0; i < 100; ++i) m.set(key(i), i);
    std::vector<int> present{195, 196, 197, 198, 199};
    for (int i = 0; i < 100; ++i) present.push_back(i);
    expect_all_found(m, present, "grown again");
    std::vector<std::string> want;
    for (int i : scrambled(200)) {
        if (i >= 195) want.push_back(key(i));
    }
    for (int i = 0; i < 100; ++i) want.push_back(key(i));
    EXPECT_EQ(m.keys(), want);
}

// Reading an object of many keys: order kept, a duplicate key keeps its
// first place and its last value.
TEST(Map, LargeObjectReadKeepsOrderAndLastDuplicate) {
    const int n = 200000;
    std::string text = "{";
    for (int i = 0; i < n; ++i) text += "\"" + key(i) + "\": " + std::to_string(i) + ", ";
    text += "\"k7\": \"last\", \"k0\": -1}";
    const Value v = from_json(text);
    const Map& m = v.as_map();
    ASSERT_EQ(m.size(), static_cast<std::size_t>(n));
    EXPECT_EQ(m.entries().front().first, "k0");
    EXPECT_EQ(m.entries().back().first, key(n - 1));
    EXPECT_EQ(m.entries()[7].first, "k7");
    EXPECT_EQ(m.at("k7"), Value("last"));
    EXPECT_EQ(m.at("k0"), Value(-1));
    EXPECT_EQ(m.at(key(n / 2)), Value(n / 2));
    EXPECT_EQ(from_json(to_json(v)), v);
}

}  // namespace
}  // namespace kelvara::core
