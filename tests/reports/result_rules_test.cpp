// The values derived from whole result arrays and setting lists: the
// deflection at a depth, sign changes, failed cases, and the sorted lists
// of the special-analysis configurations, with their bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/base/errors.h"
#include "core/base/value.h"
#include "reports/content/result_rules.h"

namespace kelvara::reports {
namespace {

using core::List;
using core::Value;
using core::solver::SolveResult;

// Checks the rules that reduce whole result arrays and setting lists to report values by calling
// them directly, without building a project or a report. Solutions come from a small builder that
// fills only depths and deflections. The value tests run tables of inputs against expected
// results. The error tests pass unusable input to the same functions and require a
// core::ValueError whose whole text matches, so rewording a message in the content code means
// changing it here too.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The two lengths are deliberately not compared here, because the refusal test needs solutions
// whose arrays differ in length. Fields other than depth and y keep their defaults.
SolveResult result_rules_solution(std::vector<double> depth, std::vector<double> y) {
    SolveResult sv;
    sv.depth = std::move(depth);
    sv.y = std::move(y);
    return sv;
}

TEST(DeflectionAtDepth, InterpolatesAndHoldsTheEndValues) {
    const SolveResult sv = result_rules_solution({0, 1, 2}, {10, 6, 2});
    // Between nodes the value is linear: at 0.5 it is 10 + 0.5*(6 - 10) = 8, at 1.25 it is 6 +
    // 0.25*(2 - 6) = 5. Above the first node and below the last one the end values hold, 10 and 2.
    const std::pair<double, double> cases[] = {{0.5, 8.0}, {-1.0, 10.0}, {5.0, 2.0}, {1.0, 6.0},
                                               {2.0, 2.0}, {0.0, 10.0},  {1.25, 5.0}};
    // Exact comparison is possible because these depths and deflections, and the steps between
    // them, are exact in binary; a value such as 0.1 would need a tolerance.
    for (const auto& [z, expected] : cases) EXPECT_EQ(deflection_at_depth(sv, z), expected) << "z = " << z;
    // NaN compares unequal to itself, so this case cannot stand in the table above.
    EXPECT_TRUE(std::isnan(deflection_at_depth(result_rules_solution({0, 1}, {NaN, NaN}), 0.5)));
    // A single node leaves no interval to interpolate in; its deflection holds at other depths
    // too.
    EXPECT_EQ(deflection_at_depth(result_rules_solution({3}, {7}), 1.0), 7.0);
}

TEST(DeflectionAtDepth, RefusesSolutionsItCannotRead) {
    struct Case {
        const char* name;
        SolveResult sv;
        const char* message;
    };
    // A mismatch is refused in both directions, also when there are more deflections than depths.
    // The message carries both counts, and the check for no nodes has its own text.
    const Case cases[] = {
        {"no nodes", result_rules_solution({}, {}), "deflection at depth: the solution has no nodes"},
        {"fewer deflections", result_rules_solution({0, 1, 2}, {10, 6}),
         "deflection at depth: the solution has 3 node depths but 2 deflections"},
        {"no deflections", result_rules_solution({0, 1}, {}), "deflection at depth: the solution has 2 node depths but 0 deflections"},
        {"more deflections", result_rules_solution({0, 1}, {1, 2, 3}),
         "deflection at depth: the solution has 2 node depths but 3 deflections"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Depths past the tip read the last deflection: exactly where a
        // shorter array would be read past its end.
        for (double z : {0.5, 1.5, 10.0}) {
            try {
                deflection_at_depth(c.sv, z);
                // ADD_FAILURE records the failure and goes on, so the remaining depths and cases
                // still run.
                ADD_FAILURE() << "no error at z = " << z;
            } catch (const core::ValueError& e) {
                EXPECT_STREQ(e.what(), c.message);
            }
        }
    }
}

TEST(ZeroDeflectionPoints, CountsStrictSignChanges) {
    // Only neighbours of opposite sign count: 3, 1, -1, -2, 4 changes at 1 to -1 and at -2 to 4,
    // which gives 2. A zero or a NaN between two signs hides the change, so 1, 0, -1 gives 0.
    const std::pair<std::vector<double>, std::int64_t> cases[] = {
        {{3, 1, -1, -2, 4}, 2}, {{1, 0, -1}, 0}, {{5}, 0}, {{}, 0}, {{1, NaN, -1}, 0}, {{-1, 1, -1, 1}, 3},
    };
    for (const auto& [y, expected] : cases) EXPECT_EQ(zero_deflection_points(y), expected);
}

TEST(AnyLoadCaseFailed, CountsAnalysedCasesWithoutSolutionOnly) {
    auto lc = [](std::string reason, bool converged) {
        core::runs::LoadCaseResult r;
        r.solve.abort_reason = std::move(reason);
        r.solve.converged = converged;
        return r;
    };
    struct Case {
        const char* name;
        std::vector<core::runs::LoadCaseResult> results;
        bool failed;
    };
    // The reason "not_run" takes a case out of the count even though it did not converge. A case
    // that ran fails either by its flag or with a reason such as "singular".
    const Case cases[] = {
        {"none", {}, false},
        {"only cases not run", {lc("not_run", false), lc("not_run", false)}, false},
        {"all converged", {lc("", true), lc("", true)}, false},
        {"one did not converge", {lc("", true), lc("", false)}, true},
        {"one singular", {lc("not_run", false), lc("singular", false)}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(any_load_case_failed(c.results), c.failed) << c.name;
}

TEST(SettingLists, PrintSortedAndConverted) {
    const ReportUnits si("SI", ".");
    const ReportUnits us("US", ",");
    // The second argument is the decimal separator. Under US a length of 390 prints as 390 / 12 =
    // 32.5, written "32,5", while the list separator stays a comma and a space.
    EXPECT_EQ(user_pile_lengths_text(List{Value(20), Value(40), Value(30)}, si), "40, 30, 20");
    EXPECT_EQ(user_pile_lengths_text(List{Value(120), Value(390)}, us), "32,5, 10");
    EXPECT_EQ(user_pile_lengths_text(List{Value("12.5")}, si), "12.5");
    EXPECT_EQ(user_pile_lengths_text(List{}, si), "");
    // Manual lengths sort upwards and drop zero and negative entries, whereas the variable pile
    // lengths above sort downwards.
    EXPECT_EQ(manual_pile_lengths_text(List{Value(30), Value(-5), Value(0), Value(10)}, si), "10, 30");
    EXPECT_EQ(manual_pile_lengths_text(List{Value(0)}, si), "");
    // Pushover values are neither converted nor required to be numbers: text passes through, and
    // an empty Value prints as nothing but keeps its separator.
    EXPECT_EQ(pushover_list_text(List{Value(1), Value(2.5), Value("abc"), Value()}, si), "1, 2.5, abc, ");
    EXPECT_EQ(pushover_list_text(List{Value(120)}, us), "120");
}

TEST(SoilMovementPoints, FillSortAndCount) {
    const List points{Value(List{Value(5), Value(0.2)}), Value(List{Value(0)}), Value(List{}),
                      Value(List{Value(5), Value(0.1), Value(99)})};
    // Missing entries count as 0, so {0} and {} both become (0, 0), and a third entry such as 99
    // is ignored. Equal depths are ordered by movement, which puts 0.1 before 0.2 at depth 5.
    const std::vector<std::pair<double, double>> expected = {{0.0, 0.0}, {0.0, 0.0}, {5.0, 0.1}, {5.0, 0.2}};
    EXPECT_EQ(soil_movement_points(points), expected);
    EXPECT_TRUE(soil_movement_points(List{}).empty());
}

TEST(SettingLists, UnreadableValuesNameTheValueAndTheSetting) {
    const ReportUnits si("SI", ".");
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* message;
    };
    // The messages quote text but print an empty Value as None and an empty list as []. The part
    // before the colon names the setting, which differs between functions that share the same
    // conversion.
    const Case cases[] = {
        {"variable length", [&] { user_pile_lengths_text(List{Value(20), Value("abc")}, si); },
         "Variable pile length, pile lengths: 'abc' is not a number"},
        {"variable length, none", [&] { user_pile_lengths_text(List{Value()}, si); },
         "Variable pile length, pile lengths: None is not a number"},
        {"shear demand lengths", [&] { manual_pile_lengths_text(List{Value(List{})}, si); },
         "Shear demand, pile lengths: [] is not a number"},
        {"movement point not a list", [&] { soil_movement_points(List{Value(3)}); },
         "Shear demand, soil movement points: 3 is not a list of values"},
        {"movement entry", [&] { soil_movement_points(List{Value(List{Value(1), Value("x")})}); },
         "Shear demand, soil movement points: 'x' is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.call();
            ADD_FAILURE() << "no error";
        } catch (const core::ValueError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

}  // namespace
}  // namespace kelvara::reports
