/*
 * Checks is_nonlinear_section, which decides from the type key and, for two types, from one
 * parameter. Concrete, prestressed and steel types always pass, elastic_mcap needs a positive
 * moment capacity, and user_nonlinear needs a filled table. Sections start without registry
 * defaults, so only values set by a test can matter.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/section_services/gate.h"

namespace kelvara::core::section_services {
namespace {

Section gate_pile_section(std::string type_key, Map params = {}) {
    Section s;
    s.type_key = std::move(type_key);
    s.params = std::move(params);
    return s;
}

TEST(NonlinearGate, EveryConcretePrestressedAndSteelTypeNeedsACurve) {
    std::vector<std::string_view> keys(NONLINEAR_TYPES.begin(), NONLINEAR_TYPES.end());
    keys.insert(keys.end(), PS_TYPES.begin(), PS_TYPES.end());
    keys.insert(keys.end(), STEEL_TYPES.begin(), STEEL_TYPES.end());
    // The count keeps the loop from passing on empty lists and fails when a type is added or
    // removed.
    ASSERT_EQ(keys.size(), 18u);
    for (std::string_view k : keys) {
        EXPECT_TRUE(is_nonlinear_section(gate_pile_section(std::string(k)))) << k;
        EXPECT_TRUE(is_nonlinear_section(gate_pile_section(std::string(k), Map{{"plas_mom_cap", 0}}))) << k;
    }
}

// Numeric text and true count as numbers, so "2.5" passes. NaN fails, as do lists, even List{1.0}.
TEST(NonlinearGate, ElasticWithMomentCapacityNeedsAPositiveNumber) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        Value cap;
        bool nonlinear;
    };
    const Case cases[] = {
        {0, false},   {-5.0, false}, {Value(), false}, {"abc", false}, {nan, false}, {"", false},
        {1e-9, true}, {"2.5", true},  {inf, true},      {true, true},   {List{1.0}, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(is_nonlinear_section(gate_pile_section("elastic_mcap", Map{{"plas_mom_cap", cases[i].cap}})), cases[i].nonlinear)
            << "case " << i;
    EXPECT_FALSE(is_nonlinear_section(gate_pile_section("elastic_mcap")));
}

TEST(NonlinearGate, UserCurvesNeedAFilledTable) {
    EXPECT_FALSE(is_nonlinear_section(gate_pile_section("user_nonlinear")));
    EXPECT_FALSE(is_nonlinear_section(gate_pile_section("user_nonlinear", Map{{"mphi_thrusts", List{}}})));
    // One row is enough, even with no points in it.
    EXPECT_TRUE(is_nonlinear_section(
        gate_pile_section("user_nonlinear", Map{{"mphi_thrusts", List{Map{{"P", 0.0}, {"points", List{}}}}}})));
}

// Both deciding parameters are set, yet the type key must match in full: round_concrete_x does not
// count as round_concrete.
TEST(NonlinearGate, OtherTypesStayElastic) {
    for (const char* t : {"elastic", "elastic_tapered", "", "round_concrete_x"})
        EXPECT_FALSE(is_nonlinear_section(gate_pile_section(t, Map{{"plas_mom_cap", 100.0}, {"mphi_thrusts", List{1}}}))) << t;
}

}  // namespace
}  // namespace kelvara::core::section_services
