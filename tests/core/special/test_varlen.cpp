// The variable-length block: its control load and its list of pile lengths.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "core/base/errors.h"
#include "core/special/varlen.h"

namespace kelvara::core::special {
namespace {

using V = std::vector<double>;

// Flattens the load so that one comparison covers all its fields; -1 marks an absent load, a type
// none of these cases expects.
std::tuple<std::int64_t, double, double, double> contents(const std::optional<ControlLoad>& b) {
    if (!b) return {-1, 0.0, 0.0, 0.0};
    return {b->load_type, b->v1, b->v2, b->axial};
}

TEST(VarlenControlLoad, CodesValuesAndNoLoad) {
    SpecialAnalyses sp;
    sp.var_len_shear = 100.0;
    sp.var_len_axial = 50.0;
    EXPECT_EQ(contents(compute_varlen_control_load(sp)), std::make_tuple(1, 100.0, 0.0, 50.0));
    sp.var_len_shear = 0.0;
    EXPECT_FALSE(compute_varlen_control_load(sp));  // the axial load alone is no control load
    // Negative zero compares equal to zero, so the sign bit alone makes no load.
    sp.var_len_shear = -0.0;
    EXPECT_FALSE(compute_varlen_control_load(sp));

    // The fixity code picks which two fields become v1 and v2, and the load type is one higher: 3
    // gives type 4 with deflection and moment, ignoring the shear.
    sp.var_len_fixity = 3;
    sp.var_len_deflection = 0.01;
    sp.var_len_moment = 7.0;
    EXPECT_EQ(contents(compute_varlen_control_load(sp)), std::make_tuple(4, 0.01, 7.0, 50.0));
    sp.var_len_fixity = 2;
    sp.var_len_shear = 5.0;
    sp.var_len_rot_stiffness = 9.0;
    EXPECT_EQ(contents(compute_varlen_control_load(sp)), std::make_tuple(3, 5.0, 9.0, 50.0));
    sp.var_len_fixity = 4;
    sp.var_len_slope = 0.002;
    EXPECT_EQ(contents(compute_varlen_control_load(sp)), std::make_tuple(5, 0.01, 0.002, 50.0));
    // Fixity 1 reads the slope as its second value, so with zero shear the NaN alone decides.
    sp.var_len_fixity = 1;
    sp.var_len_shear = 0.0;
    sp.var_len_slope = std::nan("");
    EXPECT_TRUE(compute_varlen_control_load(sp));  // NaN counts as non-zero
}

TEST(VarlenControlLoad, UnknownCodeIsAnError) {
    // The two values just outside the accepted codes 0 to 4.
    for (std::int64_t code : {5, -1}) {
        SpecialAnalyses sp;
        sp.var_len_fixity = code;
        try {
            compute_varlen_control_load(sp);
            ADD_FAILURE() << code;
        } catch (const ValueError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Variable pile length: unknown pile-head condition code " + std::to_string(code) + ".");
        }
    }
}

TEST(VarLenLengths, RangeDistributions) {
    struct Scenario {
        Value top, bottom, inc, count, mode;
        V expected_value;
    };
    // Mode 0 steps down from top and then puts bottom in the last place: 25 by 5 with count 5
    // gives 25, 20, 15, 10 and then 10 again. Nothing is sorted or clipped, so 5, -3, 2 stands.
    // Mode 1 ignores bottom, mode 7 acts as 0, a count of 2.9 is cut to 2, and an unreadable count
    // gives no lengths.
    const Scenario cases[] = {
        {18.0, 2.0, 8.0, 3, 0, {18, 10, 2}},
        {25.0, 10.0, 5.0, 5, 0, {25, 20, 15, 10, 10}},
        {5.0, 2.0, 8.0, 3, 0, {5, -3, 2}},
        {10.0, 18.0, 8.0, 3, 0, {10, 2, 18}},
        {18.0, 2.0, 8.0, 1, 0, {2}},
        {18.0, 2.0, 0.0, 5, 0, {18, 18, 18, 18, 2}},
        {18.0, 2.0, 8.0, 3, 7, {18, 10, 2}},
        {18.0, Value(), 9.0, 2, 1, {18, 9}},
        {18.0, Value(), 4.0, 6, 1, {18, 14, 10, 6, 2, -2}},
        {18.0, Value(), 0.0, 3, 1, {18, 18, 18}},
        {18.0, 2.0, 8.0, 0, 0, {}},
        {18.0, 2.0, 8.0, -4, 1, {}},
        {18.0, 2.0, 8.0, "many", 1, {}},
        {1.0, Value(), 0.1, 9, 1, {1, 0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2}},
        {"18", 2.0, 8.0, 2.9, 0, {18, 2}},
    };
    for (const auto& k : cases) {
        // The comparison is exact, so steps of 0.1 must come out as the literals: plain 1.0 - 8 *
        // 0.1 gives 0.19999999999999996, not 0.2.
        EXPECT_EQ(compute_var_len_lengths(k.top, k.bottom, k.inc, 30.0, 0.2, 0.05, k.count, k.mode), k.expected_value)
            << k.expected_value.size();
    }
    // Both modes cap the count of 700 at 500.
    EXPECT_EQ(compute_var_len_lengths(18.0, 2.0, 0.01, 30.0, 0.2, 0.05, 700, 1).size(), 500u);
    EXPECT_EQ(compute_var_len_lengths(18.0, 2.0, 0.01, 30.0, 0.2, 0.05, 700, 0).size(), 500u);
}

TEST(VarLenLengths, FractionFallback) {
    // With no range the fractions rule: from 30 in steps of 0.05 * 30 = 1.5 down to 0.2 * 30 = 6,
    // which is 16 steps and 17 values.
    const V a = compute_var_len_lengths(Value(), Value(), Value(), 30.0, 0.2, 0.05);
    ASSERT_EQ(a.size(), 17u);
    EXPECT_EQ(a.front(), 30.0);
    EXPECT_EQ(a[1], 28.5);
    EXPECT_EQ(a[2], 27.0);
    EXPECT_EQ(a.back(), 30.0 - 16.0 * (0.05 * 30.0));
    // A zero top alone selects the fractions, although the other range values are given: (30 - 3)
    // / 1.5 = 18 steps.
    const V b = compute_var_len_lengths(0.0, 2.0, 8.0, 30.0, 0.1, 0.05, 3, 0);
    ASSERT_EQ(b.size(), 19u);
    EXPECT_EQ(b.back(), 30.0 - 18.0 * (0.05 * 30.0));
    // An unreadable range value sends all three to zero.
    EXPECT_EQ(compute_var_len_lengths(18.0, "x", 8.0, 30.0, 0.2, 0.05, 3, 0).size(), 17u);
    // A zero step would stay at 30 without end, so it is refused.
    EXPECT_THROW(compute_var_len_lengths(Value(), Value(), Value(), 30.0, 0.2, 0.0), ValueError);
}

TEST(VarLenLengths, UserList) {
    // Mode 2 ignores the range and count, reads numeric text and sorts from longest to shortest.
    EXPECT_EQ(compute_var_len_lengths(99.0, 1.0, 1.0, 30.0, 0.2, 0.05, 3, 2, List{10, 12.0, "8"}), (V{12, 10, 8}));
    // One unreadable entry empties the whole list instead of being dropped.
    EXPECT_EQ(compute_var_len_lengths(99.0, 1.0, 1.0, 30.0, 0.2, 0.05, 3, 2, List{10, "abc"}), V{});
    EXPECT_EQ(compute_var_len_lengths(99.0, 1.0, 1.0, 30.0, 0.2, 0.05, 3, 2), V{});
    // Duplicates, zero and negative lengths are kept.
    EXPECT_EQ(compute_var_len_lengths(Value(), Value(), Value(), 30.0, 0.2, 0.05, Value(), 2, List{-1, 0, 5, 5}),
              (V{5, 5, 0, -1}));
    EXPECT_THROW(compute_var_len_lengths(1.0, 1.0, 1.0, 30.0, 0.2, 0.05, 3, "two"), ValueError);
    // The text "nan" does parse, and the value has to sort last. It is checked apart because NaN
    // is unequal to itself and would fail a vector comparison.
    const V mit_nan = compute_var_len_lengths(Value(), Value(), Value(), 30.0, 0.2, 0.05, Value(), 2,
                                             List{3, "nan", 9, 5});
    ASSERT_EQ(mit_nan.size(), 4u);
    EXPECT_EQ(V(mit_nan.begin(), mit_nan.begin() + 3), (V{9, 5, 3}));
    EXPECT_TRUE(std::isnan(mit_nan[3]));
}

}  // namespace
}  // namespace kelvara::core::special
