// Copies of a p-y curve share their info map until one of them changes it.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/base/errors.h"
#include "core/base/shared_map.h"
#include "core/pycurves/py_records.h"

namespace kelvara::core::pycurves {
namespace {

// The const reference limits the loop to const access, so listing the keys does not go through the
// accessors that may split a shared map. The result keeps the map's own order, which the tests
// rely on.
std::vector<std::string> curve_info_sharing_keys_of(const SharedMap& m) {
    std::vector<std::string> out;
    for (const auto& [k, v] : m) out.push_back(k);
    return out;
}

// Builds a new map on each call, so two calls give equal but separate maps; sharing arises only by
// copying a curve. The nested list is there to show that a write inside a value is kept apart as
// well.
PyCurve sample() {
    PyCurve c;
    c.pu = 12.0;
    c.info = Map{{"pu", Value(12.0)}, {"y50", Value(0.01)}, {"grid_cetak", List{Value(0.0), Value(0.5)}}};
    return c;
}

// Each change, made through one copy, leaves the other copy as it was; the
// changed copy ends with the keys given, in that order.
TEST(CurveInfoSharing, AChangeToOneCopyLeavesTheOtherAsItWas) {
    struct Row {
        const char* label;
        // The parameter is a mutable handle, so get, at and operator[] hand out something that can
        // be written through. They must split the map before returning, since the write itself
        // happens outside the handle's sight.
        std::function<void(SharedMap&)> change;
        std::vector<std::string> keys_after;
    };
    const std::vector<std::string> original{"pu", "y50", "grid_cetak"};
    const Row rows[] = {
        {"set of a present key keeps its place", [](SharedMap& m) { m.set("pu", Value(1.0)); }, original},
        {"set of a new key appends", [](SharedMap& m) { m.set("es_max", Value(9.0)); },
         {"pu", "y50", "grid_cetak", "es_max"}},
        {"erase", [](SharedMap& m) { EXPECT_TRUE(m.erase("y50")); }, {"pu", "grid_cetak"}},
        {"operator[]", [](SharedMap& m) { m["y50"] = Value(2.0); }, original},
        {"write through get", [](SharedMap& m) { *m.get("pu") = Value(3.0); }, original},
        {"write through at", [](SharedMap& m) { m.at("grid_cetak").as_list().push_back(Value(1.0)); }, original},
        {"write through edit", [](SharedMap& m) { m.edit().set("Sur", Value(true)); },
         {"pu", "y50", "grid_cetak", "Sur"}},
        {"assignment of a map", [](SharedMap& m) { m = Map{{"only", Value(1)}}; }, {"only"}},
        {"clear", [](SharedMap& m) { m.clear(); }, {}},
    };
    for (const Row& r : rows)
        for (bool change_the_copy : {true, false}) {
            // A third, constant handle on the same map. It stays untouched, so the kept copy can
            // be compared both with its content and with the identity of the map it started from.
            const PyCurve a = sample();
            PyCurve original_curve = a;
            PyCurve copy = a;
            // Without this precondition the later check that the two copies have separated would
            // pass even if they had never shared anything.
            ASSERT_TRUE(copy.info.shares_with(original_curve.info)) << r.label;
            // Both directions are run because the split must not depend on which handle was made
            // first: the source of a copy is as free to change as the copy.
            PyCurve& changed = change_the_copy ? copy : original_curve;
            const PyCurve& kept = change_the_copy ? original_curve : copy;
            r.change(changed.info);
            EXPECT_FALSE(changed.info.shares_with(kept.info)) << r.label;
            // The changed handle has to be the one that moves to a new map; if the kept one were
            // moved instead, its content would still match but this check would fail.
            EXPECT_TRUE(kept.info.shares_with(a.info)) << r.label;
            EXPECT_EQ(kept.info, a.info) << r.label;
            EXPECT_EQ(curve_info_sharing_keys_of(kept.info), original) << r.label;
            EXPECT_EQ(kept.info.at("pu"), Value(12.0)) << r.label;
            // A size of 2 shows that the element appended through at() went into a separate list;
            // if the list were shared it would have 3 entries here.
            EXPECT_EQ(kept.info.at("grid_cetak").as_list().size(), 2u) << r.label;
            // Several rows leave the key list as it was and alter only a value, so the key
            // comparison alone could not show that the change took effect.
            EXPECT_FALSE(changed.info == a.info) << r.label;
            EXPECT_EQ(curve_info_sharing_keys_of(changed.info), r.keys_after) << r.label;
        }
}

// Reading, and the calls that find nothing to change, keep the map shared.
TEST(CurveInfoSharing, ReadsAndEmptyChangesKeepTheMapShared) {
    struct Row {
        const char* label;
        std::function<void(SharedMap&)> use;
    };
    const Row rows[] = {
        {"const reads", [](SharedMap& m) {
             // The const reference selects the const overloads. The same get or at called on m for
             // a present key would return writable access and split the map, as the rows of the
             // previous test show.
             const SharedMap& r = m;
             EXPECT_EQ(r.get("pu")->to_double(), 12.0);
             EXPECT_EQ(r.at("y50").to_double(), 0.01);
             EXPECT_TRUE(r.contains("grid_cetak"));
             EXPECT_EQ(r.size(), 3u);
             EXPECT_NE(r.find("y50"), r.end());
         }},
        {"conversion to a const map", [](SharedMap& m) {
             // Binding to a const Map uses the handle's conversion, which gives a view of the
             // whole map without taking a private one.
             const Map& whole = m;
             EXPECT_EQ(whole.size(), 3u);
         }},
        {"get of an absent key", [](SharedMap& m) { EXPECT_EQ(m.get("es_max"), nullptr); }},
        {"erase of an absent key", [](SharedMap& m) { EXPECT_FALSE(m.erase("es_max")); }},
        {"at of an absent key", [](SharedMap& m) { EXPECT_THROW(m.at("es_max"), KeyError); }},
    };
    for (const Row& r : rows) {
        // Each row starts from a new pair of curves, so a split caused by one row cannot hide or
        // cause a failure in the next.
        const PyCurve a = sample();
        PyCurve copy = a;
        r.use(copy.info);
        EXPECT_TRUE(copy.info.shares_with(a.info)) << r.label;
    }
}

// Equality compares contents, in any order, as Map's does; the same map
// object is no shortcut, so a NaN entry makes a map unequal to its copy.
TEST(CurveInfoSharing, EqualityComparesContents) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Both sides are SharedMap fields, so plain Map values in the rows are converted on the way
    // in.
    struct Row {
        const char* label;
        SharedMap a;
        SharedMap b;
        bool equal;
    };
    // Needed because NaN compares unequal to itself: if equality returned early for two handles on
    // one map, the last row would come out equal.
    const SharedMap with_nan = Map{{"pu", Value(nan)}};
    const SharedMap sample_info = sample().info;
    // The row with another value pairs an integer 1 with a real 1.0, which must be unequal: the
    // kind of a value counts, not only its number. Order does not count, although iteration keeps
    // it.
    const Row rows[] = {
        {"copies", sample_info, sample_info, true},
        {"separately built", sample().info, sample().info, true},
        {"another order", Map{{"a", Value(1)}, {"b", Value(2)}}, Map{{"b", Value(2)}, {"a", Value(1)}}, true},
        {"another value", Map{{"a", Value(1)}}, Map{{"a", Value(1.0)}}, false},
        {"another key", Map{{"a", Value(1)}}, Map{{"b", Value(1)}}, false},
        {"both empty", SharedMap(), Map{}, true},
        {"empty against one entry", SharedMap(), Map{{"a", Value(1)}}, false},
        {"NaN against its own copy", with_nan, with_nan, false},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.a == r.b, r.equal) << r.label;
        // The comparison is repeated with the sides swapped, and then against a plain Map, so that
        // the overloads agree with each other.
        EXPECT_EQ(r.b == r.a, r.equal) << r.label;
        EXPECT_EQ(r.a == r.b.map(), r.equal) << r.label;
    }
    // Two empty handles are equal by content but have no map in common, so shares_with must not be
    // read as a test of equality.
    EXPECT_FALSE(SharedMap().shares_with(SharedMap())) << "two empty handles share no map";
}

}  // namespace
}  // namespace kelvara::core::pycurves
