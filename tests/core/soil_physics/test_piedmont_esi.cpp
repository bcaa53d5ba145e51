/*
 * Checks how the modulus is derived from a parameter map: a named field test selects the reading
 * and its factor, and without a test name the entered Em is used. The expected values keep the
 * order of multiplication, because the comparison is exact.
 */
#include "core/soil_physics/piedmont_esi.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace kelvara::core::soil_physics {
namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

TEST(PiedmontEsi, FromEachFieldTest) {
    struct Row {
        Map params;
        const char* units;
        double want;
    };
    // A selected test does not fall back to Em: a zero pmt reading gives 0 although Em is 50.
    // Numeric text such as "2.5" is read as a number, and a negative or NaN Em becomes 0.
    const std::vector<Row> rows = {
        {Map{{"piedmont_test", "spt"}, {"spt_n60", 10}}, "SI", (22.0 * 10.0) * 271.4471378},
        {Map{{"piedmont_test", "spt"}, {"spt_n60", 10}}, "US", 220.0},
        {Map{{"piedmont_test", "spt"}, {"spt_n60", 10}}, "xx", 220.0},
        {Map{{"piedmont_test", "SPT"}, {"spt_n60", "abc"}, {"Em", 99.0}}, "SI", 0.0},
        {Map{{"piedmont_test", "cpt"}, {"cpt_qc", 100.0}}, "SI", (32.030762 * 1.0) * 100.0},
        {Map{{"piedmont_test", "cpt"}, {"cpt_qc", 100.0}}, "US", (32.030762 * 0.0254) * 100.0},
        {Map{{"piedmont_test", "dmt"}, {"dmt_ed", "2.5"}}, "US", (2.9921259842519685 * 0.0254) * 2.5},
        {Map{{"piedmont_test", "pmt"}, {"pmt_ep", 7}}, "SI", 9.251968503937007 * 7.0},
        {Map{{"piedmont_test", "pmt"}, {"pmt_ep", 0}, {"Em", 50.0}}, "SI", 0.0},
        {Map{{"Em", 40}}, "SI", 40.0},
        {Map{{"Em", -4.0}}, "SI", 0.0},
        {Map{{"Em", NaN}}, "SI", 0.0},
        {Map{{"piedmont_test", Value()}, {"Em", "12"}}, "US", 12.0},
        {Map{{"piedmont_test", 3}, {"Em", 12.0}}, "US", 12.0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(&r - rows.data()));
        EXPECT_EQ(piedmont_esi_from_params(r.params, r.units), r.want);
    }
    // Units default to SI: 22 * 1 * 271.4471378 = 5971.8370316.
    EXPECT_EQ(piedmont_esi_from_params(Map{{"piedmont_test", "spt"}, {"spt_n60", 1}}), 5971.8370316);
}

}  // namespace
}  // namespace kelvara::core::soil_physics
