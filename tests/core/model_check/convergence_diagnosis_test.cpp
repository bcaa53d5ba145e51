// The convergence diagnosis of a load case stopped at its iteration limit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <tuple>

#include "core/model_check/convergence_diagnosis.h"
#include "core/model_check/tables.h"

namespace kelvara::core::model_check {
namespace {

using TableRow = std::vector<std::string>;

// One row of the estimate table: the inputs to the two functions and what each must return. The
// labels A, B, C, D1 and D2 stand for the advice sentences that the later tests spell out; an
// empty `iterate` means that no sentence about the iteration limit is given.
struct BranchCase {
    const char* label;
    std::int64_t n;
    // `dy` is the deflection change of the last iteration, `delta` the change of that value from
    // the iteration before, and `tol` the convergence tolerance. All three are in the unit named
    // by `unit_info`.
    double dy, delta, tol;
    std::string unit_info;
    std::int64_t est;
    std::optional<std::string> iterate;
    std::string tolerance;
};

// The expected estimates follow n + (dy - tol) / delta, cut to a whole number: 100 + (0.0123 -
// 0.00001) / 0.0001 = 222.9 gives 222. A tolerance above the change makes the quotient negative:
// 100 + (0.00001 - 0.001) / 1e-8 = -98900. With a delta of zero of either sign, or a quotient too
// large for 64 bits, the result is MIN_INT64.
TEST(ConvergenceDiagnosis, EstimateAndRecommendation) {
    const std::vector<BranchCase> cases = {
        {"raise the limit", 100, 0.0123, 0.0001, 0.00001, "in", 222, "B", "D1"},
        {"only the tolerance", 50, 3e-6, 1e-9, 1e-6, "in", 2050, "A", "C"},
        {"nothing helps", 100, 2e-4, 2e-7, 1e-5, "in", 1050, "A", "D2"},
        {"zero change", 100, 0.0123, 0.0, 0.00001, "in", MIN_INT64, "B", "D1"},
        {"negative zero change", 100, 0.0123, -0.0, 0.00001, "in", MIN_INT64, "B", "D1"},
        {"limit of 1000", 1000, 0.0123, 1.0, 0.00001, "in", 1000, std::nullopt, "D2"},
        {"dy at the limit", 100, 0.0001, 1.0, 0.00001, "in", 100, "B", "D1"},
        {"tolerance at the limit", 100, 0.01, 1.0, 0.0001, "in", 100, std::nullopt, "D1"},
        {"metres", 100, 1e-6, 1e-6, 1e-7, "m", 100, "B", "C"},
        {"any other unit is metric", 100, 5e-5, 1.0, 1e-5, "ft", 100, std::nullopt, "D1"},
        {"quotient beyond the 64-bit range", 100, 1.0, 1e-300, 0.0, "in", MIN_INT64, "B", "D1"},
        {"negative estimate", 100, 1e-5, 1e-8, 1e-3, "in", -98900, std::nullopt, "C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::int64_t est = estimate_r10_iterations(c.n, c.dy, c.delta, c.tol);
        EXPECT_EQ(est, c.est);
        // The branch gets the estimate just computed, not `c.est`, so a wrong estimate can also
        // fail the two checks below. The rows at a limit fix its side: a tolerance of exactly
        // 0.0001 in counts as no longer below the maximum, and a change of exactly 0.0001 in gives
        // D1 rather than C.
        const auto [iterate, tolerance] = runtime10_branch(c.n, c.dy, c.tol, est, c.unit_info);
        EXPECT_EQ(iterate, c.iterate);
        EXPECT_EQ(tolerance, c.tolerance);
    }
    // A NaN change must give the same marker as a zero delta, since converting NaN to an integer
    // is undefined in C++.
    EXPECT_EQ(estimate_r10_iterations(100, std::numeric_limits<double>::quiet_NaN(), 1.0, 0.0), MIN_INT64);
}

TEST(ConvergenceDiagnosis, BlockLayout) {
    // The arguments are the iterations, the last change, its difference from the previous one, the
    // smallest change, the tolerance and the unit. The inputs are those of the "raise the limit"
    // row, so the advice is the estimate of 222 followed by sentences B and D1.
    const TableRow block = runtime10_block(100, 0.0123, 0.0001, 0.01, 0.00001, "in");
    const TableRow expected_value = {
        "The solution did not converge within 100 iterations.",
        "",
        "Largest deflection change, last iteration           =   1.2300E-02 in",
        "Change of that value from the previous iteration    =   1.0000E-04 in",
        "Smallest such change over all iterations            =   1.0000E-02 in",
        "Convergence tolerance on deflection                 =   1.0000E-05 in",
        "",
        "Convergence diagnosis:",
        "About 222 iterations would be needed to converge with the current tolerance.",
        "Raising the iteration limit above this estimate may give a solution.",
        "Changing the solution settings is unlikely to help, but raising the iteration limit to 1000 may still give "
        "a solution.",
    };
    // The whole block is compared, so the blank lines, the padding before each equals sign and the
    // four-decimal exponent format are all part of the contract.
    EXPECT_EQ(block, expected_value);
}

TEST(ConvergenceDiagnosis, RecommendationTexts) {
    // The inputs of the "only the tolerance" row: 50 + (3e-6 - 1e-6) / 1e-9 = 2050 passes 1000,
    // which picks sentence A, and a change below 0.0001 in picks C, which takes two lines.
    const auto [header, advice] = runtime10_text(50, 3e-6, 1e-9, 3e-6, 1e-6, "in");
    // The head is the sentence on the limit, a blank line and the four figures; the blank line and
    // title before the advice belong to the block alone.
    EXPECT_EQ(header.size(), 6u);
    EXPECT_EQ(advice, (TableRow{
                         "About 2050 iterations would be needed to converge with the current tolerance.",
                         "That is more than 1000 iterations; only a larger convergence tolerance can give a solution.",
                         "The tolerance is below the recommended maximum of 0.0001 in; raising it above 3.0000E-06 in "
                         "should allow a solution.",
                         "Do not raise the tolerance above 0.0001 in.",
                     }));
    // Here 100 + (2e-4 - 1e-5) / 2e-7 = 1050 is also past 1000, but the change of 2e-4 in exceeds
    // the recommended maximum tolerance, so no tolerance is offered and the advice ends with D2.
    const auto [k2, s2] = runtime10_text(100, 2e-4, 2e-7, 2e-4, 1e-5, "in");
    EXPECT_EQ(s2.back(), "Changing the solution settings will not give a solution; the pile is probably loaded beyond "
                         "its structural or geotechnical capacity.");
    const auto [k3, s3] = runtime10_text(100, 1e-6, 1e-6, 1e-6, 1e-7, "m");
    EXPECT_EQ(k3[2], "Largest deflection change, last iteration           =   1.0000E-06 m");
    // In metres the maximum is 0.0001 in x 0.0254 = 2.54E-6 m. It is printed in this short form,
    // unlike the figures, which have four decimals and a two-digit exponent.
    EXPECT_EQ(s3.back(), "Do not raise the tolerance above 2.54E-6 m.");
    // Sentence C is the last but one line, because the warning not to pass the maximum follows it.
    EXPECT_NE(s3[s3.size() - 2].find("maximum of 2.54E-6 m; raising it above 1.0000E-06 m should"), std::string::npos);
    // A given estimate is used as it is.
    const auto [k4, s4] = runtime10_text(100, 0.0123, 0.0001, 0.01, 0.00001, "in", 5000);
    // The inputs alone would give 222. The 5000 passed in replaces it both in the printed line and
    // in the choice of advice, which turns from B to A.
    EXPECT_EQ(s4[0], "About 5000 iterations would be needed to converge with the current tolerance.");
    EXPECT_EQ(s4[1], "That is more than 1000 iterations; only a larger convergence tolerance can give a solution.");
}

TEST(ConvergenceDiagnosis, NoEstimateIsSaidInWordsNotAsTheMarker) {
    // A delta of 0.0 leaves nothing to divide by, so the estimate is the MIN_INT64 marker.
    const auto [header, advice] = runtime10_text(100, 0.0123, 0.0, 0.01, 0.00001, "in");
    EXPECT_EQ(advice[0], "No estimate can be given of the iterations needed to converge with the current tolerance.");
    // These digits are MIN_INT64 printed out; they would show up if the marker were formatted like
    // an ordinary estimate.
    for (const auto& s : advice) EXPECT_EQ(s.find("-9223372036854775808"), std::string::npos) << s;
    // The marker is far below 1000, so the choice of advice still falls to sentence B.
    EXPECT_EQ(advice[1], "Raising the iteration limit above this estimate may give a solution.");
}

TEST(ConvergenceDiagnosis, FiguresFromTheSolveResult) {
    solver::SolveResult s;
    s.max_dy = 0.02;
    s.iterations = 37;
    // With no diagnostics set, the passes made stand in for the limit, and the last change of 0.02
    // stands in for both its difference from the previous pass and the smallest change.
    EXPECT_EQ(data_runtime10(s), (DataRuntime10{37, 0.02, 0.02, 0.02, 0.0}));

    // Each figure the solve did not reach falls back on its own.
    struct TableRow {
        const char* what;
        solver::SolveDiagnostics g;
        DataRuntime10 expected;
    };
    // The smallest change over the improving passes comes before the one over all passes. Both
    // have the same type, so swapping them would compile and change which fallback a row tests.
    auto diagnostics = [](std::int64_t max_iter, double tol, std::optional<double> previous,
                          std::optional<double> min_improving, std::optional<double> min_all) {
        solver::SolveDiagnostics g;
        g.max_iter = max_iter;
        g.convergence_tol = tol;
        g.max_dy_previous = previous;
        g.max_dy_min = min_improving;
        g.max_dy_min_all = min_all;
        return g;
    };
    // Inside this test `TableRow` is the local struct, which hides the file's alias for a list of
    // strings. The rows write out std::fabs(0.02 - 0.025) instead of 0.005 because the subtraction
    // need not round to the same double.
    const std::vector<TableRow> rows = {
        {"all held", diagnostics(100, 1e-5, 0.025, 0.015, 0.01), {100, 0.02, std::fabs(0.02 - 0.025), 0.01, 1e-5}},
        {"minimum of the improving passes", diagnostics(100, 1e-5, 0.025, 0.015, std::nullopt),
         {100, 0.02, std::fabs(0.02 - 0.025), 0.015, 1e-5}},
        {"no minimum, no previous pass", diagnostics(100, 1e-5, std::nullopt, std::nullopt, std::nullopt),
         {100, 0.02, 0.02, 0.02, 1e-5}},
        {"no iteration limit, no tolerance", diagnostics(0, 0.0, 0.025, 0.015, 0.01),
         {37, 0.02, std::fabs(0.02 - 0.025), 0.01, 0.0}},
    };
    for (const auto& b : rows) {
        // Only the diagnostics change between rows; `max_dy` stays 0.02 and `iterations` 37, which
        // is why a row without an iteration limit expects 37.
        s.diagnostics = b.g;
        EXPECT_EQ(data_runtime10(s), b.expected) << b.what;
    }
    s.diagnostics = diagnostics(100, 1e-5, 0.025, 0.015, 0.01);
    // The info disagrees with the diagnostics, so a limit of 7 or a tolerance of 0.5 in the result
    // would show that it had been read.
    s.info = Map{{"max_dy_previous", 0.5}, {"max_dy_min_semua", 0.5}, {"max_iter", 7}, {"convergence_tol", 0.5}};
    EXPECT_EQ(data_runtime10(s), (DataRuntime10{100, 0.02, std::fabs(0.02 - 0.025), 0.01, 1e-5}))
        << "the printed info is not read back";
}

}  // namespace
}  // namespace kelvara::core::model_check

namespace kelvara::core::model_check {
namespace {

// A solve whose last change is already below its tolerance did not stop for
// its deflections: its soil springs or its sections' stiffness had not
// settled. No estimate counts backwards from such a change, and no
// tolerance below the one set is offered; more passes may help where the
// solve ran to its limit. Counting backwards from such a change reads, at a
// tolerance of 1E-9 m, "About -18070 iterations would be needed" and
// "raising it above 2.7392E-12 m should allow a solution".
TEST(ConvergenceDiagnosis, AChangeBelowTheToleranceGetsNoEstimateAndNoSmallerTolerance) {
    struct Case {
        const char* label;
        // Further passes are advised only where the solve used up its limit and that limit is
        // below 1000: 500 of 500 qualifies, while 1000 of 1000 and 321 of 500 do not.
        std::int64_t iterations, limit;
        double dy, previous, tol;
        bool more_passes;  // the advice to raise the iteration limit
    } cases[] = {
        {"at its limit of 500", 500, 500, 2.7392e-12, 2.6855e-12, 1e-9, true},
        {"at its limit of 1000", 1000, 1000, 2.7392e-12, 2.6855e-12, 1e-9, false},
        {"stopped making progress", 321, 500, 4e-11, 5e-11, 1e-10, false},
        {"in inches", 500, 500, 3e-7, 2.9e-7, 1e-6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        solver::SolveResult s;
        s.iterations = c.iterations;
        s.max_dy = c.dy;
        s.diagnostics.max_iter = c.limit;
        s.diagnostics.convergence_tol = c.tol;
        s.diagnostics.max_dy_previous = c.previous;
        s.diagnostics.max_dy_min = c.dy;
        s.diagnostics.max_dy_min_all = c.dy;
        // The label itself selects the unit, so renaming the "in inches" row would silently run it
        // in metres.
        const auto [header, advice] = convergence_text(s, std::string(c.label) == "in inches" ? "in" : "m");
        // The searches for forbidden phrases below would pass on empty advice, so it is ruled out
        // first.
        ASSERT_FALSE(advice.empty());
        std::string all;
        for (const std::string& line : advice) all += line + "\n";
        EXPECT_EQ(all.find("About "), std::string::npos) << all;
        EXPECT_EQ(all.find("iterations would be needed"), std::string::npos) << all;
        EXPECT_EQ(all.find("raising it above"), std::string::npos) << all;
        EXPECT_NE(all.find("already below the tolerance"), std::string::npos) << all;
        EXPECT_EQ(all.find("Raising the iteration limit") != std::string::npos, c.more_passes) << all;
        // The head still gives the figures.
        EXPECT_EQ(header.size(), 6u);
    }
    // Above the tolerance and not falling, the diagnosis is the one it was.
    solver::SolveResult s;
    s.iterations = 100;
    s.max_dy = 0.0123;
    s.diagnostics.max_iter = 100;
    s.diagnostics.convergence_tol = 0.00001;
    s.diagnostics.max_dy_previous = 0.0122;
    s.diagnostics.max_dy_min = 0.01;
    s.diagnostics.max_dy_min_all = 0.01;
    // The change grew from 0.0122 to 0.0123, yet its size of 0.0001 still gives the estimate of
    // 222. Because it is not falling, the full advice with sentence D1 must remain.
    EXPECT_EQ(convergence_text(s, "in"), runtime10_text(100, 0.0123, std::fabs(0.0123 - 0.0122), 0.01, 0.00001, "in"));
}

// A solve at its limit whose change still falls to reach the tolerance
// within the 1,000 iterations the program allows is told to raise the
// limit, whatever its tolerance, and neither that the settings are
// unlikely to help nor that it cannot be solved.
TEST(ConvergenceDiagnosis, ASolveStillConvergingAtItsLimitIsToldToRaiseIt) {
    // The first row falls by 0.0001 a pass and needs about 222 passes, so D1 must be absent. The
    // second falls by only 0.000001: 100 + 0.01229 / 0.000001 = 12390, past 1000, so A and D2
    // stay.
    struct Case {
        const char* label;
        double previous;  // the change of the pass before the last (0.0123)
        std::vector<std::string> advice;
    } cases[] = {
        {"falling, about 222 needed", 0.0124,
         {"About 222 iterations would be needed to converge with the current tolerance.",
          "Raising the iteration limit above this estimate may give a solution."}},
        {"falling too slowly for 1,000", 0.012301,
         {"About 12390 iterations would be needed to converge with the current tolerance.",
          "That is more than 1000 iterations; only a larger convergence tolerance can give a solution.",
          "Changing the solution settings will not give a solution; the pile is probably loaded beyond its structural "
          "or geotechnical capacity."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        solver::SolveResult s;
        s.iterations = 100;
        s.max_dy = 0.0123;
        s.diagnostics.max_iter = 100;
        s.diagnostics.convergence_tol = 0.00001;
        s.diagnostics.max_dy_previous = c.previous;
        s.diagnostics.max_dy_min = 0.0123;
        s.diagnostics.max_dy_min_all = 0.0123;
        // Comparing the whole list also proves that no further sentence follows the expected ones.
        EXPECT_EQ(convergence_text(s, "in").second, c.advice);
    }
}

}  // namespace
}  // namespace kelvara::core::model_check
