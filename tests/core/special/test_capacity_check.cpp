/*
 * Checks how a result map becomes a governing demand, capacity, ratio and status, and which
 * resistance factor goes with them. In the cases here capacity_check picks the section row with
 * the largest ratio, or the aggregate pair where there are no rows, while the status rests on the
 * convergence and pass flags of the whole result. governing_phi then takes the check and looks up
 * the factor of the section it named. The helpers build maps holding just the keys a case needs,
 * because an absent key is itself an input under test.
 */
#include "core/special/capacity_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace kelvara::core::special {
namespace {

using core::List;
using core::Map;
using core::Value;

constexpr double inf = std::numeric_limits<double>::infinity();

// A default Value is none and means that the section has no capacity, which is different from a
// capacity of 0.0: none gives no ratio, zero gives an infinite one as soon as there is a demand.
Map section_row(long long section, double dev_moment, Value phiMn, double dev_shear = 0.0, Value phiVn = {}) {
    Map m;
    m.set("section", Value(section));
    m.set("dev_moment", dev_moment);
    m.set("dev_shear", dev_shear);
    m.set("phiMn", std::move(phiMn));
    m.set("phiVn", std::move(phiVn));
    return m;
}

// The rows keep the order they are given in, which matters because equal ratios are settled by the
// first row.
Map with_sections(Map result, std::vector<Map> rows) {
    List list;
    for (Map& r : rows) list.emplace_back(std::move(r));
    result.set("per_section", std::move(list));
    return result;
}

// An empty optional expects that the check reports no figure at all; it does not match a reported
// zero.
struct CheckCase {
    const char* name;
    Map result;
    const char* kind;
    std::optional<double> demand;
    std::optional<double> capacity;
    std::optional<double> ratio;
    Value section;
    const char* status;
};

TEST(CapacityCheck, GoverningPairAndStatus) {
    const Map aggregate{{"dev_moment", -40.0}, {"phiMn", 100.0}, {"dev_shear", 3.0}, {"phiVn", Value()}};
    // The ratios are 0.8, 1.2 and 1.2, and section 2 wins as the first to reach the maximum. The
    // status is still OK at 1.2, because it follows the pass flag and an absent flag counts as
    // passed.
    const std::vector<CheckCase> cases = {
        {"first of two equal maxima governs",
         with_sections({}, {section_row(1, 8, 10.0), section_row(2, 12, 10.0), section_row(3, 24, 20.0)}), "moment",
         12, 10.0, 1.2, Value(2LL), "OK"},
        {"zero capacity with a demand governs at infinity",
         with_sections({}, {section_row(1, 8, 10.0), section_row(2, 5, 0.0)}), "moment", 5, 0.0, inf, Value(2LL),
         "OK"},
        {"zero capacity without demand has ratio 0",
         with_sections({}, {section_row(1, 0, 0.0)}), "moment", 0, 0.0, 0.0, Value(1LL), "OK"},
        {"no section has a shear capacity",
         with_sections(Map{{"dev_shear", 7.0}}, {section_row(1, 8, 10.0, 2.0)}), "shear", 7, std::nullopt,
         std::nullopt, Value(), "n/a"},
        {"aggregate pair without section rows, negative demand", aggregate, "moment", 40, 100.0, 0.4, Value(), "OK"},
        {"aggregate without capacity", aggregate, "shear", 3, std::nullopt, std::nullopt, Value(), "n/a"},
        // The last iterate of no solution is no demand.
        {"not converged keeps the capacity but no demand or ratio",
         with_sections(Map{{"converged", false}}, {section_row(1, 8, 10.0)}), "moment", std::nullopt, 10.0,
         std::nullopt, Value(1LL), "n/c"},
        {"a false pass flag fails", Map{{"dev_moment", 90.0}, {"phiMn", 100.0}, {"moment_pass", false}}, "moment",
         90, 100.0, 0.9, Value(), "FAIL"},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The sign of a demand is dropped before the ratio is formed: -40 against 100 is reported
        // as demand 40 and ratio 0.4. Where no section has a shear capacity, the demand is the
        // aggregate 7.0 and not the row's 2.0.
        const CapacityCheck got = capacity_check(c.result, c.kind);
        EXPECT_EQ(got.demand, c.demand);
        EXPECT_EQ(got.capacity, c.capacity);
        EXPECT_EQ(got.ratio, c.ratio);
        EXPECT_EQ(got.section, c.section);
        EXPECT_EQ(got.status, c.status);
    }
}

// Text in place of a number must stop the check; read as zero it would pass for a pile without
// demand.
TEST(CapacityCheck, UnreadableDemandThrows) {
    EXPECT_ANY_THROW(capacity_check(Map{{"dev_moment", "lots"}, {"phiMn", 1.0}}, "moment"));
}

// The aggregate pass flag and the governing section's ratio come from
// different sources; where they contradict each other the check says so.
TEST(CapacityCheck, AggregateVerdictAgainstGoverningRatioIsFlagged) {
    struct Case {
        const char* name;
        Map result;
        const char* status;
        // Expected to be set when status and ratio point opposite ways: OK with a ratio above 1,
        // such as 15 / 10, or FAIL with one within 1, such as 5 / 10. A ratio of exactly 1 still
        // counts as within capacity.
        bool disagrees;
    };
    const std::vector<Case> cases = {
        {"aggregate OK, governing section over capacity",
         with_sections(Map{{"moment_pass", true}}, {section_row(1, 5, 10.0), section_row(2, 15, 10.0)}), "OK", true},
        {"aggregate OK, governing section at zero capacity",
         with_sections({}, {section_row(1, 5, 0.0)}), "OK", true},
        {"aggregate FAIL, every section within capacity",
         with_sections(Map{{"moment_pass", false}}, {section_row(1, 5, 10.0)}), "FAIL", true},
        {"aggregate OK, ratio exactly 1", with_sections({}, {section_row(1, 10, 10.0)}), "OK", false},
        {"aggregate FAIL, section over capacity",
         with_sections(Map{{"moment_pass", false}}, {section_row(1, 15, 10.0)}), "FAIL", false},
        {"not converged never disagrees",
         with_sections(Map{{"converged", false}}, {section_row(1, 15, 10.0)}), "n/c", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CapacityCheck got = capacity_check(c.result, "moment");
        EXPECT_EQ(got.status, c.status);
        EXPECT_EQ(got.verdict_disagrees, c.disagrees);
    }
}

TEST(CapacityCheck, VerdictMarks) {
    struct Case {
        bool conv;
        Value cap, passed;
        const char* mark;
    };
    // The tests are made in order: convergence first, then capacity, then the flag. A flag that is
    // none fails here, whereas capacity_check above reads an absent flag as passed.
    const std::vector<Case> cases = {
        {false, Value(), true, "n/c"},  {false, 10.0, true, "n/c"}, {true, Value(), true, "n/a"},
        {true, 10.0, true, "OK"},       {true, 10.0, false, "FAIL"}, {true, 10.0, Value(), "FAIL"},
    };
    for (const Case& c : cases) EXPECT_EQ(verdict(c.conv, c.cap, c.passed), c.mark);
}

TEST(CapacityCheck, ResistanceFactorOfTheGoverningSection) {
    Map s1 = section_row(1, 1, 10.0);
    s1.set("phi_moment", 0.9);
    s1.set("phi_shear", 0.75);
    Map s2 = section_row(2, 9, 10.0);
    s2.set("phi_moment", 0.65);
    s2.set("phi_shear", Value());
    const Map result = with_sections(Map{{"phi_moment", 0.8}, {"phi_flexure", 0.9}, {"phi_shear", 0.7}},
                                     {s1, s2});
    // Section 2 governs with 9 / 10 against 1 / 10, so its own 0.65 comes before the 0.8 of the
    // whole result.
    const CapacityCheck cm = capacity_check(result, "moment");
    EXPECT_EQ(governing_phi(result, cm, "phi_moment", flexure_phi_fallback(result)), Value(0.65));
    // The governing section's shear factor is none: the combination's own.
    EXPECT_EQ(governing_phi(result, cm, "phi_shear", result.at("phi_shear")), Value(0.7));
    // A check governed by the aggregate names no section: the fallback.
    const Map plain{{"phi_flexure", 0.9}, {"dev_moment", 1.0}, {"phiMn", 2.0}};
    const CapacityCheck pm = capacity_check(plain, "moment");
    EXPECT_EQ(governing_phi(plain, pm, "phi_moment", flexure_phi_fallback(plain)), Value(0.9));
    // A phi_moment that is present but none is returned as it is; phi_flexure steps in only where
    // the key is absent, as in the map above.
    EXPECT_EQ(flexure_phi_fallback(Map{{"phi_moment", Value()}, {"phi_flexure", 0.9}}), Value());
    EXPECT_EQ(flexure_phi_fallback(Map{}), Value());
}

}  // namespace
}  // namespace kelvara::core::special
