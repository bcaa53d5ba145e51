/*
 * Checks that the guards of the pushover and variable-length settings return the first reason to
 * refuse them, or nothing when they are accepted. Two tables fill a fresh settings object for each
 * row, pass it on with its context (load case present, earlier minimum, total length, units) and
 * compare the whole message. The order of the guards matters as well, because some inputs break
 * more than one rule and expect one particular text. Separate tests cover the choice of the
 * maximum length, display units and length counts too large for a 64-bit integer.
 */
#include "core/model_check/dialog_guards.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/base/errors.h"

namespace kelvara::core::model_check {
namespace {

using CaseResult = std::optional<std::string>;

// Method 1 needs a load case and checks its maximum factor; methods 0 and 3 are sweeps that check
// deflections instead. Distribution 2 takes its own list, so the step count and the ranges are
// skipped: a sweep passes with 1 step and both deflections at 0, and method 1 passes with the
// single factor 0.5 and its limits at 0.
TEST(PushoverError, FirstReasonTheSettingsCannotBeAccepted) {
    const CaseResult ok;
    const struct {
        const char* label;
        // Both ends of the step range are accepted: 2 and 101 pass, 1 and 102 do not.
        std::int64_t method, distribution, increments;
        List factors;
        // The two maxima are compared with zero, not tested for a positive sign, so -1.0 and -0.1
        // pass.
        double max_factor, max_defl, min_defl;
        bool has_load;
        // The minimum deflection before the edit. A minimum of 0 passes if it was 0 already, but
        // is refused when changed to 0 from 0.01.
        double old_min;
        CaseResult expected_value;
    } cases[] = {
        {"lc1 without load case", 1, 0, 20, {}, 1.0, 0.1, 0.01, false, 0.01,
         "Pushover based on Load Case 1 needs a pile-head load case."},
        {"lc1 own list, empty", 1, 2, 20, {}, 1.0, 0.1, 0.01, true, 0.01, "Enter at least one load factor."},
        {"lc1 own list", 1, 2, 20, List{Value(0.5)}, 0.0, 0.0, 0.0, true, 0.01, ok},
        {"lc1 zero maximum factor", 1, 0, 20, {}, 0.0, 0.1, 0.01, true, 0.01,
         "The maximum load factor cannot be zero."},
        {"lc1 negative maximum factor", 1, 0, 20, {}, -1.0, 0.1, 0.01, true, 0.01, ok},
        {"sweep own list", 0, 2, 1, {}, 1.0, 0.0, 0.0, true, 0.01, ok},
        {"1 step", 0, 0, 1, {}, 1.0, 0.1, 0.01, true, 0.01, "The number of loading steps must be between 2 and 101."},
        {"102 steps", 0, 1, 102, {}, 1.0, 0.1, 0.01, true, 0.01,
         "The number of loading steps must be between 2 and 101."},
        {"2 steps", 0, 0, 2, {}, 1.0, 0.1, 0.01, true, 0.01, ok},
        {"101 steps", 0, 0, 101, {}, 1.0, 0.1, 0.01, true, 0.01, ok},
        {"zero maximum deflection", 0, 0, 20, {}, 1.0, 0.0, 0.01, true, 0.01, "The maximum deflection cannot be zero."},
        {"negative maximum deflection", 0, 0, 20, {}, 1.0, -0.1, 0.01, true, 0.01, ok},
        {"minimum left at 0", 0, 0, 20, {}, 1.0, 0.1, 0.0, true, 0.0, ok},
        {"minimum edited to 0", 0, 0, 20, {}, 1.0, 0.1, 0.0, true, 0.01, "The minimum deflection must be at least 1E-6."},
        {"minimum edited to 1e-6", 0, 0, 20, {}, 1.0, 0.1, 0.000001, true, 0.01, ok},
        {"method 3 is a sweep", 3, 0, 1, {}, 1.0, 0.1, 0.01, false, 0.01,
         "The number of loading steps must be between 2 and 101."},
    };
    for (const auto& c : cases) {
        SpecialAnalyses sp;
        sp.pushover_method = c.method;
        sp.pushover_distribution = c.distribution;
        sp.pushover_increments = c.increments;
        sp.pushover_factors = c.factors;
        sp.pushover_max_factor = c.max_factor;
        sp.pushover_max_defl = c.max_defl;
        sp.pushover_min_defl = c.min_defl;
        EXPECT_EQ(pushover_error(sp, c.has_load, c.old_min), c.expected_value) << c.label;
    }
}

// The value of D decides which fields are read: 2 takes the list and ignores range and count, 1
// derives the count from the increment, 0 takes the count as entered. A reversed range gets the
// longer "reversed" message under D 1, and the plain "must be greater" message under D 0.
TEST(VarlenError, FirstReasonTheSettingsCannotBeAccepted) {
    const CaseResult ok;
    const struct {
        const char* label;
        Value use_total;
        std::int64_t D;
        // The count is the whole steps in the range plus one: 20 to 2 by 0.5 gives 36 + 1 = 37, by
        // 19 gives 0 + 1 = 1. In doubles (0.3 - 0.1) / 0.2 falls just below 1, so a bare
        // round-down would give one length and refuse that row.
        double top, bottom, inc;
        std::int64_t count;
        List lengths;
        // A total of 0 means there is no upper bound, so a top of 310 passes.
        double total;
        CaseResult expected_value;
    } cases[] = {
        {"own list not positive", Value(), 2, 20, 2, 2, 5, List{Value(0), Value(-1)}, 30,
         "Enter at least one pile length (Enter pile lengths\u2026)."},
        {"own list", Value(), 2, 0, 0, 0, 0, List{Value(0), Value(5)}, 0, ok},
        {"increment 0", Value(), 1, 20, 2, 0, 5, {}, 30, "The length increment must be greater than zero."},
        {"increment 2: 10 lengths", Value(), 1, 20, 2, 2, 0, {}, 30, ok},
        {"increment 0.5: 37 lengths", Value(), 1, 20, 2, 0.5, 0, {}, 30,
         "The increment gives 37 pile lengths; the number of lengths must be between 2 and 20. Adjust the increment."},
        {"increment 18: 2 lengths", Value(), 1, 20, 2, 18, 0, {}, 30, ok},
        {"increment 19: 1 length", Value(), 1, 20, 2, 19, 0, {}, 30,
         "The increment gives 1 pile length; the number of lengths must be between 2 and 20. Adjust the increment."},
        {"0.3 to 0.1 by 0.2", Value(), 1, 0.3, 0.1, 0.2, 0, {}, 30, ok},
        {"maximum below minimum", Value(), 1, 2, 20, 2, 0, {}, 30,
         "The range is reversed: the maximum length (2 m) is below the minimum length (20 m). Enter the longer "
         "length as the maximum."},
        {"count 1", Value(), 0, 20, 2, 0, 1, {}, 30, "The number of pile lengths must be between 2 and 20."},
        {"count 21", Value(), 0, 20, 2, 0, 21, {}, 30, "The number of pile lengths must be between 2 and 20."},
        {"count 2", Value(), 0, 20, 2, 0, 2, {}, 30, ok},
        {"count 20", Value(), 0, 20, 2, 0, 20, {}, 30, ok},
        {"minimum 0", Value(), 0, 20, 0, 0, 5, {}, 30, "The minimum length must be greater than zero."},
        {"maximum equal to minimum", Value(), 0, 20, 20, 0, 5, {}, 30,
         "The maximum length must be greater than the minimum length."},
        {"maximum a hair above the total", Value(), 0, 30 + 1e-10, 2, 0, 5, {}, 30, ok},
        {"maximum above the total", Value(), 0, 31, 2, 0, 5, {}, 30,
         "The maximum length cannot be greater than the total pile length."},
        {"no total", Value(), 0, 310, 2, 0, 5, {}, 0, ok},
        {"use total, D0", Value(true), 0, 5000, 2, 0, 5, {}, 30, ok},
        {"use total, D3 reads the top", Value(true), 3, 5000, 2, 0, 5, {}, 30,
         "The maximum length cannot be greater than the total pile length."},
        {"total not used", Value(false), 0, 1, 2, 0, 5, {}, 30,
         "The maximum length must be greater than the minimum length."},
    };
    for (const auto& c : cases) {
        SpecialAnalyses sp;
        sp.var_len_use_total = c.use_total;
        sp.var_len_distribution = c.D;
        sp.var_len_top = c.top;
        sp.var_len_bottom = c.bottom;
        sp.var_len_increment = c.inc;
        sp.var_len_count = c.count;
        sp.var_len_lengths = c.lengths;
        EXPECT_EQ(varlen_error(sp, c.total, "SI"), c.expected_value) << c.label;
    }
}

TEST(VarlenError, TheTotalLengthIsTheMaximumWhenTheTopEqualsIt) {
    // Not set: the top equal to the total picks the total, whose own value
    // then bounds the increment count.
    SpecialAnalyses sp;
    sp.var_len_distribution = 1;
    sp.var_len_top = 30.0;
    sp.var_len_bottom = 10.0;
    sp.var_len_increment = 10.0;
    EXPECT_EQ(varlen_error(sp, 30.0, "SI"), std::nullopt);
    // The margin above the total lies between 1e-10, which the table accepts, and 2e-9, which is
    // refused here.
    sp.var_len_top = 30.0 + 2e-9;  // not equal: the top is the maximum and lies above the total
    EXPECT_EQ(varlen_error(sp, 30.0, "SI"), "The maximum length cannot be greater than the total pile length.");
}

// A reversed range is named in the lengths the dialog shows: feet for
// lengths stored in inches.
TEST(VarlenError, AReversedRangeIsNamedInDisplayUnits) {
    SpecialAnalyses sp;
    sp.var_len_distribution = 1;
    sp.var_len_top = 300.0;
    sp.var_len_bottom = 540.0;
    sp.var_len_increment = 40.0;
    // 300 in / 12 = 25 ft and 540 in / 12 = 45 ft.
    EXPECT_EQ(varlen_error(sp, 600.0, "US"),
              "The range is reversed: the maximum length (25 ft) is below the minimum length (45 ft). Enter the longer "
              "length as the maximum.");
}

TEST(VarlenError, CountsBeyondSixtyFourBitsAndInfiniteQuotients) {
    SpecialAnalyses sp;
    sp.var_len_distribution = 1;
    sp.var_len_top = 1e20;
    sp.var_len_bottom = 0.0;
    sp.var_len_increment = 1.0;
    // A double cannot hold 1e20 + 1, so the final 1 shows that the count is an exact integer, not
    // a rounded floating-point sum. The count is also judged before the minimum length, which is 0
    // here and would be refused too.
    EXPECT_EQ(varlen_error(sp, 0.0, "SI"),
              "The increment gives 100000000000000000001 pile lengths; the number of lengths must be between 2 and "
              "20. Adjust the increment.");
    // A negative count comes only of a reversed range, which is named instead.
    sp.var_len_top = -1e19;
    sp.var_len_bottom = 0.0;
    EXPECT_EQ(varlen_error(sp, 0.0, "SI"),
              "The range is reversed: the maximum length (-1e+19 m) is below the minimum length (0 m). Enter the "
              "longer length as the maximum.");
    sp.var_len_top = 1e300;
    sp.var_len_increment = 1e-300;
    // 1e300 / 1e-300 overflows to infinity, which has no integer count to put in a message, so the
    // guard throws instead of returning a text.
    EXPECT_THROW(varlen_error(sp, 0.0, "SI"), OverflowError);
}

}  // namespace
}  // namespace kelvara::core::model_check
