/*
 * Feeds hand-built result dictionaries to check_special_stops and check_special_results and
 * compares the findings that come back, often down to the full message and advice text. Small
 * builders make a result with one marker key or a set of rows, and the tests place these under an
 * analysis kind such as "pushover" or "buckling". The stop tests cover how a marker's keys choose
 * the code, severity and wording. Later tests cover shear demand rows and curvature warnings, and
 * the last one mixes all three sources to fix the order in which they are reported.
 */
#include <gtest/gtest.h>

#include "core/model_check/special_findings.h"

namespace kelvara::core::model_check {
namespace {

using special::SpecialResultRow;
using special::SpecialResult;

// Builds a result with a single entry. Tests that need a second marker call set on the returned
// object, as the iteration limit test does.
SpecialResult having(std::string key, Value v) {
    SpecialResult h;
    h.set(std::move(key), std::move(v));
    return h;
}

// Reduces findings to their codes in the order received, so one comparison checks count and order
// together and leaves the wording to other assertions.
std::vector<std::string> special_result_findings_codes(const std::vector<CheckFinding>& ts) {
    std::vector<std::string> out;
    for (const CheckFinding& t : ts) out.push_back(t.code());
    return out;
}

TEST(SpecialStops, EmptyOrIgnoredEntriesGiveNothing) {
    EXPECT_TRUE(check_special_results({}).empty());
    ResultsByKind h;
    // The "lrfd" entry holds a list instead of a special result. The stop map inside it is
    // therefore passed over, although it has the same form as the maps that do give a finding
    // elsewhere.
    h.emplace_back("lrfd", Value(List{Value(Map{{"_stop_no_solution", Map{{"reason", "singular"}}}})}));
    // An empty stop map means no stop: the key alone is not enough to raise a finding.
    h.emplace_back("pushover", having("_stop_no_solution", Map{}));
    EXPECT_TRUE(check_special_results(h).empty());
}

// Each scenario is filed under "pushover", yet the findings name three different analyses. The
// wording follows the keys inside the stop map: "factor" gives the Load Case 1 pushover, "series"
// the stiffness run, "displacement" the deflection pushover and "thrust" the buckling sweep. The
// first map has both "factor" and "series", and "factor" wins.
TEST(SpecialStops, NoSolutionFormsAndReasons) {
    struct Scenario {
        Map stop;
        CheckFinding expected_value;
    };
    // Severity is part of each comparison: the factor stop with 3 completed steps is a warning,
    // the other three are errors. Numbers are printed in short form, so 2.0 becomes "2", 0.0
    // becomes "0" and 0.00001234 becomes "1.234e-05". A thrust of 0.0 and a count of 0 completed
    // steps are real values and still appear in the text.
    const std::vector<Scenario> cases = {
        {Map{{"reason", "unstable"}, {"factor", 2.0}, {"series", "K22"}, {"attempted_step", 4},
             {"completed_steps", 3}},
         CheckFinding::warning("PUSHOVER-LC1-NOSOL",
                         "Pushover analysis based on Load Case 1 stopped at load factor 2 (step 4): no solution "
                         "because the pile buckled. Only the 3 earlier step(s) are reported.",
                         "The pile cannot carry that multiple of Load Case 1. Lower the largest load factor, or "
                         "check the loads and soil properties.")},
        {Map{{"reason", "singular"}, {"series", "K23"}, {"loading_step", 7}},
         CheckFinding::error("KMAT-NOSOL",
                       "Pile-head stiffness computation stopped at loading step 7 of the K23 series: no solution "
                       "because the system of equations has a near-zero pivot.",
                       "Lower the loading of load case 1 (or the specified displacements), or check the deflection "
                       "limit and the soil properties.")},
        {Map{{"reason", "not_run"}, {"displacement", 0.00001234}, {"branch", "fixed"}, {"attempted_step", 1},
             {"completed_steps", 0}},
         CheckFinding::error("PUSHOVER-NOSOL",
                       "Pushover analysis stopped at pile-head deflection 1.234e-05 (fixed head, step 1): no "
                       "solution because the solution failed. Only the 0 earlier step(s) are reported.",
                       "Lower the largest pushover deflection, or check the deflection limit and the soil "
                       "properties.")},
        {Map{{"thrust", 0.0}, {"step", 1}, {"reason", "excessive_deflection"}},
         CheckFinding::error("BUCKLING-NOSOL",
                       "Buckling analysis stopped at axial thrust 0 (step 1): no solution because the pile-head "
                       "deflection exceeded the deflection limit. No thrust of the sweep has a solution, so no "
                       "buckling load is reported.",
                       "Lower the lateral load of the buckling analysis (or of load case 1), or check the "
                       "deflection limit and the soil properties.")},
    };
    for (const Scenario& k : cases) {
        const auto out = check_special_stops({{"pushover", having("_stop_no_solution", k.stop)}});
        // The size is asserted first because out[0] on an empty vector is undefined. ASSERT_EQ
        // leaves the whole test, so the remaining scenarios do not run after a wrong count.
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0], k.expected_value);
    }
}

// Pairs reason codes with the cause that ends the stiffness message. The last pair stands for a
// stop without a reason, which falls back to "the solution failed", the same text that "not_run"
// gives.
TEST(SpecialStops, ReasonTexts) {
    const std::vector<std::pair<Value, std::string>> cases = {
        {"excessive_deflection", "the pile-head deflection exceeded the deflection limit"},
        {"ei_nol", "a section has no bending curve for the axial load"},
        {"iteration_limit", "the iteration limit was reached"},
        {"axial_capacity", "the thrust exceeds the axial capacity of a section"},
        {Value(), "the solution failed"},
    };
    for (const auto& [reason, cause_text] : cases) {
        Map stop{{"series", "K22"}, {"loading_step", 1}};
        // For the empty Value the key is left out altogether, so this case tests a missing
        // "reason" and not one stored as none.
        if (!reason.is_none()) stop.set("reason", reason);
        const auto out = check_special_stops({{"stiffness", having("_stop_no_solution", stop)}});
        ASSERT_EQ(out.size(), 1u);
        // The search includes "because " and the closing period, so a cause with extra words at
        // either end does not match. The full message is printed on failure to show which reason
        // went wrong.
        EXPECT_NE(out[0].message().find("because " + cause_text + "."), std::string::npos) << out[0].message();
    }
}

// The buckling outcome itself carries its stop to every reader of the
// findings: the run's, the reply's and the documents'.
TEST(SpecialStops, ABucklingSweepWithoutAPointIsNamedFromItsOutcome) {
    // A default outcome has no stop, so buckling_stop must return an empty optional for it. Only
    // the second outcome is given a stop map.
    special::BucklingResult none;
    special::BucklingResult stopped;
    stopped.stop_no_solution = Map{{"thrust", 2.5e6}, {"step", 2}, {"reason", "axial_capacity"}};
    EXPECT_FALSE(buckling_stop(none));
    const std::optional<CheckFinding> stop = buckling_stop(stopped);
    // Must stay an ASSERT: the lines below dereference the optional, which is undefined when it is
    // empty.
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->code(), "BUCKLING-NOSOL");
    EXPECT_EQ(stop->message(),
              "Buckling analysis stopped at axial thrust 2.5e+06 (step 2): no solution because the thrust exceeds "
              "the axial capacity of a section. No thrust of the sweep has a solution, so no buckling load is "
              "reported.");
    special::SpecialOutcomes outcomes;
    outcomes.emplace_back("buckling", none);
    EXPECT_TRUE(check_special_results(results_by_kind(outcomes)).empty());
    // Replaces the outcome in place under the same "buckling" kind. The finding that arrives
    // through results_by_kind must equal the direct one in full, so the two routes cannot drift
    // apart in code, severity, message or advice.
    outcomes.front().second = stopped;
    EXPECT_EQ(check_special_results(results_by_kind(outcomes)), std::vector<CheckFinding>{*stop});
}

// One result may carry both stop markers. The no-solution finding comes first and the iteration
// limit second, and neither hides the other.
TEST(SpecialStops, IterationLimitAfterNoSolutionAndUnknownCodesIgnored) {
    SpecialResult h = having("_stop_no_solution", Map{{"series", "K22"}, {"loading_step", 2}});
    h.set("_stop_iteration_limit",
          Value(Map{{"code", 45}, {"loading_step", 3}, {"series", "K22"}, {"iterations", 100}}));
    const auto out = check_special_stops({{"stiffness", h}});
    ASSERT_EQ(special_result_findings_codes(out), (std::vector<std::string>{"KMAT-NOSOL", "RUN00045"}));
    EXPECT_EQ(out[1], CheckFinding::error("RUN00045",
                                    "Pile-head stiffness computation stopped at the iteration limit (loading step 3, "
                                    "K22 series, 100 iterations).",
                                    "Increase the maximum number of iterations and run again."));

    // Code 248 is reported as RUN00048, with its own advice, and the branch and attempted step
    // supply the text in parentheses. Code 45 above maps to RUN00045.
    const auto p = check_special_stops(
        {{"pushover", having("_stop_iteration_limit", Map{{"code", 248}, {"branch", "pinned"}, {"attempted_step", 5}})}});
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0], CheckFinding::error("RUN00048",
                                  "Pushover analysis stopped at the iteration limit before all loading steps were "
                                  "completed (pinned head, step 5).",
                                  "Raising the iteration limit to 1000 may complete more loading steps."));
    // Code 46 has no finding of its own, so the marker is dropped without a finding or an
    // exception.
    EXPECT_TRUE(check_special_stops({{"pushover", having("_stop_iteration_limit", Map{{"code", 46}})}}).empty());
}

// A factor that is a list cannot be printed as a number. The check does not swallow the failure
// but lets the exception reach its caller; the exception type is left open here.
TEST(SpecialStops, NonNumericFactorReachesCaller) {
    EXPECT_ANY_THROW(check_special_stops({{"pushover", having("_stop_no_solution", Map{{"factor", List{}}})}}));
}

// Gives three kinds of row: converged true, converged false, and no "converged" entry at all when
// the argument is nullopt. The failure count depends on telling the last two apart.
SpecialResultRow result_row(std::optional<bool> converged) {
    special::Extras e;
    if (converged) e.emplace_back("converged", Value(*converged));
    return SpecialResultRow(List{1.0}, e);
}

// Stores the rows under "rows", the entry from which the shear demand check counts its section
// lengths.
SpecialResult result_with_rows(std::vector<SpecialResultRow> rows) {
    SpecialResult h;
    h.set("rows", std::move(rows));
    return h;
}

// Only an explicit converged = false counts as a failure; a row without the entry is treated as
// valid.
TEST(SpecialResultsShearDemand, FailedRowsNamedSingularOrPlural) {
    std::vector<SpecialResultRow> one_failed(20, result_row(std::nullopt));
    // Index 6 is reported as row 7, because row numbers in the message start at 1. The total of 20
    // includes the rows without a "converged" entry.
    one_failed[6] = result_row(false);
    auto out = check_special_results({{"sheardemand", result_with_rows(one_failed)}});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], CheckFinding::warning("SHEARDEMAND-NOSOL",
                                      "Shear demand: 1 of 20 section length(s) have no converged solution (row 7); "
                                      "those rows are not valid results.",
                                      "Check the soil movement and the pile-head loading for those section lengths."));

    // Indexes 1 and 4 fail, giving "2 of 5" and the plural "rows 2, 5".
    std::vector<SpecialResultRow> two_failed = {result_row(true), result_row(false), result_row(std::nullopt), result_row(true), result_row(false)};
    out = check_special_results({{"sheardemand", result_with_rows(two_failed)}});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message(),
              "Shear demand: 2 of 5 section length(s) have no converged solution (rows 2, 5); those rows are not "
              "valid results.");

    EXPECT_TRUE(check_special_results({{"sheardemand", result_with_rows({result_row(true), result_row(std::nullopt)})}}).empty());
    // A result with no "rows" entry gives no finding and does not throw.
    EXPECT_TRUE(check_special_results({{"sheardemand", SpecialResult{}}}).empty());
}

// The advice starts with the analysis kind, then lists in parentheses the places that are known;
// without any, the parentheses disappear. An empty branch is left out but step 0 is kept, so zero
// does not count as missing. The ratio is cut to three significant digits (1.23456 gives 1.23,
// 1234.5 gives 1.23e+03), while the depth keeps four.
TEST(SpecialResultsCurvature, HintPlacesAndFormats) {
    const std::vector<std::pair<Map, std::string>> cases = {
        {Map{{"ratio", 1.23456}}, "Buckling: maximum ratio 1.23 times the available curve limit."},
        {Map{{"ratio", 12.0}, {"branch", ""}, {"step", 0}},
         "Buckling (step 0): maximum ratio 12 times the available curve limit."},
        {Map{{"ratio", 1234.5}, {"branch", "fixed"}, {"step", 3}, {"thrust", 250.0}, {"depth", 0.00001234}},
         "Buckling (fixed, step 3, thrust 250, pile depth 1.234e-05): maximum ratio 1.23e+03 times the available "
         "curve limit."},
    };
    for (const auto& [detail, advice] : cases) {
        const auto out = check_special_results({{"buckling", having("_curvature_warning", detail)}});
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0], CheckFinding::warning("CURVATURE-LIMIT",
                                          "The computed curvature exceeded the largest curvature of the "
                                          "moment-curvature curve.",
                                          advice));
    }
    // The ratio is required: a warning map without it throws instead of giving advice with a gap.
    EXPECT_ANY_THROW(check_special_results({{"buckling", having("_curvature_warning", Map{{"step", 1}})}}));
    // Given the unit system, the thrust and the depth carry their units.
    const Map placed{{"ratio", 2.0}, {"branch", "pinned"}, {"step", 26}, {"thrust", 250.0}, {"depth", 4.5}};
    EXPECT_EQ(check_special_results({{"pushover", having("_curvature_warning", placed)}}, "SI").at(0).advice(),
              "Pushover (pinned, step 26, thrust 250 kN, pile depth 4.5 m): maximum ratio 2 times the available "
              "curve limit.");
}

// Findings are grouped by type, not by result. The buckling curvature warning is inserted first
// but comes third, after the pushover stop and the shear demand finding. The pushover result
// carries both a stop and a curvature warning, so its two findings end up apart.
TEST(SpecialResultsOrder, StopsFirstThenShearDemandThenCurvature) {
    ResultsByKind h;
    h.emplace_back("buckling", having("_curvature_warning", Map{{"ratio", 2.0}}));
    h.emplace_back("sheardemand", result_with_rows({result_row(false)}));
    SpecialResult p = having("_stop_iteration_limit", Map{{"code", 248}, {"branch", "free"}, {"attempted_step", 1}});
    p.set("_curvature_warning", Value(Map{{"ratio", 3.0}}));
    h.emplace_back("pushover", p);
    const auto out = check_special_results(h);
    EXPECT_EQ(special_result_findings_codes(out), (std::vector<std::string>{"RUN00048", "SHEARDEMAND-NOSOL", "CURVATURE-LIMIT",
                                                   "CURVATURE-LIMIT"}));
    // Nine characters cover the kind and its colon. The two curvature findings share a code, so
    // this prefix is what shows that buckling comes before pushover, as inserted.
    EXPECT_EQ(out[2].advice().substr(0, 9), "Buckling:");
    EXPECT_EQ(out[3].advice().substr(0, 9), "Pushover:");
}

}  // namespace
}  // namespace kelvara::core::model_check
