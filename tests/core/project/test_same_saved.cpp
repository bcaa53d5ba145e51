/*
 * Checks the comparison that decides whether two values, reals, records or projects would be saved
 * alike. The ground is a table of value pairs, run once against its own flags and once against the
 * JSON text. Reals and projects are then compared twice, directly and through their values or
 * maps, and the two answers must agree. Agreement alone does not say which answer is right, so the
 * last two tests state the outcome for a signed zero and for a NaN outright.
 */
#include "core/project/same_saved.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/base/json.h"
#include "core/base/numtext.h"
#include "core/project/project_file.h"

namespace kelvara::core::project {
namespace {

const double nan = std::numeric_limits<double>::quiet_NaN();

// By value is the looser of the two: no pair in the table is saved alike and yet unlike by value,
// so the flags read true/true, false/true or false/false.
struct ValueCase {
    const char* what;
    Value a, b;
    bool saved_alike;  // Alike::as_saved
    bool alike;        // Alike::by_value
};

// Thirty digits, where the largest std::int64_t has nineteen, so the number needs a BigInt.
const Value big(BigInt{"123456789012345678901234567890"});

// Built at the first call, which comes from a running test, so the constants big and nan above are
// already initialised when the table copies them.
const std::vector<ValueCase>& value_cases() {
    // The modes part where numbers are equal but their text is not: 1 and 1.0, true and 1, 0.0 and
    // -0.0. Key order in a map counts only as saved, while order in a list counts in both. Text
    // never equals a number, and NaN is alike to NaN in both, unlike under ==.
    static const std::vector<ValueCase> cases = {
        {"the same real", Value(1.5), Value(1.5), true, true},
        {"two reals", Value(1.5), Value(2.5), false, false},
        {"NaN and NaN, both written NaN", Value(nan), Value(nan), true, true},
        {"NaN and a number", Value(nan), Value(1.0), false, false},
        {"0.0 and -0.0, written apart", Value(0.0), Value(-0.0), false, true},
        {"1 and 1.0, written apart", Value(std::int64_t{1}), Value(1.0), false, true},
        {"1 and 1.5", Value(std::int64_t{1}), Value(1.5), false, false},
        {"true and 1", Value(true), Value(std::int64_t{1}), false, true},
        {"true and false", Value(true), Value(false), false, false},
        {"a big whole number and itself", big, big, true, true},
        {"a big whole number and a 64-bit one", big, Value(std::int64_t{1}), false, false},
        {"a big whole number and its real", big, Value(1.2345678901234568e29), false, true},
        {"the same text", Value("x"), Value("x"), true, true},
        {"two texts", Value("x"), Value("X"), false, false},
        {"a text and a number", Value("1"), Value(std::int64_t{1}), false, false},
        {"none and 0", Value(), Value(std::int64_t{0}), false, false},
        {"none and none", Value(), Value(), true, true},
        {"a map holding NaN", Value(Map{{"a", Value(nan)}}), Value(Map{{"a", Value(nan)}}), true, true},
        {"a map's keys in another order", Value(Map{{"a", Value(1.0)}, {"b", Value(2.0)}}),
         Value(Map{{"b", Value(2.0)}, {"a", Value(1.0)}}), false, true},
        {"a map with a key more", Value(Map{{"a", Value(1.0)}}), Value(Map{{"a", Value(1.0)}, {"b", {}}}), false,
         false},
        {"a map holding -0.0 deep in a list",
         Value(Map{{"a", Value(List{Value(Map{{"b", Value(0.0)}})})}}),
         Value(Map{{"a", Value(List{Value(Map{{"b", Value(-0.0)}})})}}), false, true},
        {"maps in lists in the same order", Value(List{Value(Map{{"a", Value(1)}, {"b", Value("x")}})}),
         Value(List{Value(Map{{"a", Value(1)}, {"b", Value("x")}})}), true, true},
        {"a list holding NaN", Value(List{Value(nan), Value("x")}), Value(List{Value(nan), Value("x")}), true, true},
        {"lists of other texts", Value(List{Value("x")}), Value(List{Value("y")}), false, false},
        {"a list in another order", Value(List{Value(1), Value(2)}), Value(List{Value(2), Value(1)}), false, false},
        {"a list one longer", Value(List{Value(1)}), Value(List{Value(1), Value(1)}), false, false},
        {"a list and a map", Value(List{}), Value(Map{}), false, false},
    };
    return cases;
}

TEST(SameSaved, ValuesCompareAsTheFileWritesThemOrAsTheyStand) {
    for (const ValueCase& c : value_cases()) {
        EXPECT_EQ(same_saved(c.a, c.b), c.saved_alike) << c.what;
        // Each pair is also asked the other way round, since the answer must not depend on which
        // side holds the real, the longer list or the extra key.
        EXPECT_EQ(same_saved(c.b, c.a), c.saved_alike) << c.what;
        EXPECT_EQ(same_saved(c.a, c.b, Alike::by_value), c.alike) << c.what;
        EXPECT_EQ(same_saved(c.b, c.a, Alike::by_value), c.alike) << c.what;
    }
}

// Alike as saved means written alike: the file's text of the two values
// is the same exactly when the comparison says so.
TEST(SameSaved, ValuesSavedAlikeAreWrittenAlike) {
    JsonWriteOptions file;
    file.indent = 2;
    // Here the expected answer comes from the writer instead of the table's flag. Together with
    // the test above this ties the flags to the text: a flag that disagreed with the writer would
    // fail one of the two.
    for (const ValueCase& c : value_cases())
        EXPECT_EQ(same_saved(c.a, c.b), to_json(c.a, file) == to_json(c.b, file)) << c.what;
}

// A number field keeps the kind it was read as and its sign: the typed
// comparison of reals the Load Test step refills by says what the file
// would say.
TEST(SameSaved, RealFieldsCompareAsTheirStoredValues) {
    // The pair 9007199254740993 and 9007199254740992 is 2^53 + 1 and 2^53. A double cannot hold
    // the first and rounds it to the second, so a comparison made through doubles alone would
    // wrongly call them alike.
    const std::vector<std::pair<Real, Real>> pairs = {
        {Real(1.0), Real(1.0)},
        {Real(0.0), Real(-0.0)},
        {Real(nan), Real(nan)},
        {Real(nan), Real(0.0)},
        {Real::from_int(1), Real(1.0)},
        {Real::from_int(1), Real::from_int(1)},
        {Real::from_int(9007199254740993), Real::from_int(9007199254740992)},
        {Real::from_bigint(BigInt{"123456789012345678901234567890"}, 1.2345678901234568e29),
         Real(1.2345678901234568e29)},
    };
    for (const auto& [a, b] : pairs) {
        // No answers are listed for the pairs: the value comparison, held to the written text
        // above, supplies them.
        const bool saved_alike = same_saved(a.to_value(), b.to_value());
        EXPECT_EQ(same_saved(a, b), saved_alike) << repr(a.to_value()) << " vs " << repr(b.to_value());
        EXPECT_EQ(same_saved(b, a), saved_alike) << repr(a.to_value()) << " vs " << repr(b.to_value());
    }
}

// The common starting point: three levels with loads 1, 2 and 3, each with a profile of four
// points. The cases below rely on its details: the first point of a profile is made of two zeros,
// the first load is exactly 1.0, and "od" is entered before "t".
Project with_profiles() {
    Project p;
    p.sections.push_back(Section{});
    p.sections.back().params.set("od", Value(0.6));
    p.sections.back().params.set("t", Value(0.012));
    p.extra.set("note", Value("kept"));
    for (int i = 0; i < 3; ++i) {
        LoadTestLevel level;
        level.x = 1.0 + i;
        for (int k = 0; k < 4; ++k) level.moment.push_back({0.5 * k, 2.0 * k});
        p.load_test.points.push_back(level);
    }
    return p;
}

struct ProjectCase {
    const char* what;
    std::function<void(Project&)> change;
};

// Whatever the change, the projects compare as their maps do: the maps
// are what the file and the history hold.
TEST(SameSaved, ProjectsCompareAsTheirMapsDo) {
    // Each change is small and sits in a different kind of place: a scalar, an optional, a nested
    // record, a shared list, a map. A comparison that skips one of them disagrees with the maps in
    // that case.
    const std::vector<ProjectCase> cases = {
        {"nothing", [](Project&) {}},
        {"the blank mark, which is no part of the file", [](Project& p) { p.is_blank_project = true; }},
        {"a scalar", [](Project& p) { p.pile_head_above_ground = 0.25; }},
        {"a whole number read as one, then a real of the same value",
         [](Project& p) { p.pile_total_length = Real::from_int(10); }},
        {"an optional set", [](Project& p) { p.water_table_depth = 2.0; }},
        {"a text of a nested record", [](Project& p) { p.info.title = "Other"; }},
        {"the last point of the last profile",
         [](Project& p) {
             // The last point was made from 1.5 and 6.0, so 7.0 is a new number. Sitting at the
             // very end, it shows up a comparison that stops early.
             LoadTestLevel& last = p.load_test.points.edit(p.load_test.points.size() - 1);
             last.moment.edit(last.moment.size() - 1).y = 7.0;
         }},
        {"a zero of a profile given its sign",
         [](Project& p) { p.load_test.points.edit(0).moment.edit(0).x = -0.0; }},
        {"a level's load given as a whole number",
         [](Project& p) { p.load_test.points.edit(0).x = Real::from_int(1); }},
        {"a zero given its sign", [](Project& p) { p.pile_head_above_ground = -0.0; }},
        {"a profile one point shorter", [](Project& p) { p.load_test.points.edit(1).moment.pop_back(); }},
        {"a level more", [](Project& p) { p.load_test.points.push_back({}); }},
        {"a section parameter", [](Project& p) { p.sections[0].params.set("t", Value(0.013)); }},
        {"section parameters in another order",
         [](Project& p) {
             // The same two keys with the same numbers as the base, entered the other way round,
             // so only their order differs.
             Map turned;
             turned.set("t", Value(0.012));
             turned.set("od", Value(0.6));
             p.sections[0].params = turned;
         }},
        {"an extra key", [](Project& p) { p.extra.set("more", Value(1)); }},
        {"a list value of the special analyses", [](Project& p) { p.special.pushover_disps.push_back(Value(0.1)); }},
    };
    const Project base = with_profiles();
    for (const ProjectCase& c : cases) {
        // The copy may share its levels with base; the changes reach them through edit() or a
        // list's own writes, which leave base as it was for the next case.
        Project changed = base;
        c.change(changed);
        // Both sides go through to_dict, so what the map leaves out cannot count as a difference.
        const bool maps_alike = same_saved(Value(to_dict(base)), Value(to_dict(changed)));
        EXPECT_EQ(same_saved(base, changed), maps_alike) << c.what;
        EXPECT_EQ(same_saved(changed, base), maps_alike) << c.what;
        const auto& before = base.load_test.points;
        const auto& now = changed.load_test.points;
        // Levels are compared pairwise by their typed form and through record references. The
        // shorter size bounds the loop, because one case has four levels against three.
        for (std::size_t i = 0; i < std::min(before.size(), now.size()); ++i)
            EXPECT_EQ(same_saved(before[i], now[i]), same_saved(ConstRecordRef(before[i]), ConstRecordRef(now[i])))
                << c.what << ", level " << i;
    }
}

// A zero given its sign is saved as -0.0: the window's history and its
// runs, which ask whether the project changed, see the change.
TEST(SameSaved, AZeroGivenItsSignIsAChangeOfTheFile) {
    const Project base = with_profiles();
    Project signed_zero = base;
    signed_zero.load_test.points.edit(0).moment.edit(0).y = -0.0;
    // The premise comes first: if the two texts were equal, the expectations below would mean
    // nothing, so the test stops here.
    ASSERT_NE(to_json(Value(to_dict(base))), to_json(Value(to_dict(signed_zero))));
    EXPECT_FALSE(same_saved(base, signed_zero));
    // SavedAlike is the same question as a function object, asked with the sides exchanged.
    EXPECT_FALSE(SavedAlike{}(signed_zero, base));
}

// A NaN is written as NaN each time: a project holding one is saved alike
// to its copy, though the NaN equals no number, itself included.
TEST(SameSaved, AProjectHoldingANaNIsAlikeToItsCopy) {
    Project p = with_profiles();
    // One NaN goes into a profile's number and the next into a free value of the extra map, so
    // both ways of holding a number are covered.
    p.load_test.points.edit(2).moment.edit(1).y = nan;
    p.extra.set("ratio", Value(nan));
    const Project copy = p;
    EXPECT_TRUE(same_saved(p, copy));
    Project other = copy;
    // Only the profile's NaN is replaced, in a copy written apart from p; the NaN in the extra map
    // stays on both sides, so the difference must come from the point.
    other.load_test.points.edit(2).moment.edit(1).y = 0.0;
    EXPECT_FALSE(same_saved(p, other));
}

}  // namespace
}  // namespace kelvara::core::project
