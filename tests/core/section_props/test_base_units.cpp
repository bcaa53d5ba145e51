/*
 * Checks unit conversion, the concrete modulus, the width an elastic shape presents, and the
 * lookup tables of the section code. The conversion tests compare doubles with exact equality, so
 * the form of the arithmetic matters as well as its value. The modulus and width tests run under
 * the current switches first and then turn one switch off to pin the other branch.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "core/section_props/base_units.h"
#include "core/section_props/constants.h"
#include "helpers.h"

namespace kelvara::core::section_props {
namespace {

TEST(BaseUnits, LengthsDivideByAThousandInSiOnly) {
    // Dividing by 1000 and multiplying by 0.001 can round differently, so the next check repeats
    // the exact division.
    EXPECT_EQ(len_to_base(610.0, "SI"), 0.61);
    EXPECT_EQ(len_to_base(610.0, "SI"), 610.0 / 1000.0);
    EXPECT_EQ(len_to_base(24.0, "US"), 24.0);
    EXPECT_EQ(len_to_base(24.0, "si"), 24.0);  // any other text counts as US
    EXPECT_EQ(len_to_base(24.0, ""), 24.0);
}

TEST(BaseUnits, AreasAndInertias) {
    // The expected value is written as a product because areas are multiplied by the factor, not
    // divided: 120000 becomes about 0.12.
    EXPECT_EQ(area_to_base(120000.0, "SI"), 120000.0 * 1e-06);
    EXPECT_EQ(area_to_base(12.0, "US"), 12.0);
    EXPECT_EQ(section_props::detail::inertia_to_base(5.4e9, "SI"), 5.4e9 * 1e-12);
    EXPECT_EQ(section_props::detail::inertia_to_base(999.0, "US"), 999.0);
    EXPECT_EQ(section_props::detail::in4_to_base(1.0, "SI"), 4.162314255999999e-07);
    EXPECT_EQ(section_props::detail::in4_to_base(1.0, "US"), 1.0);
}

TEST(BaseUnits, ConcreteModulus) {
    test::SwitchGuard guard;
    // The US value is 57000 times the square root of 4000, or 3604996.5.
    EXPECT_EQ(concrete_Ec(30000.0, "SI"), 25923579.32057223);
    EXPECT_EQ(concrete_Ec(4000.0, "US"), 3604996.5325919525);
    for (const char* units : {"SI", "US"}) {
        // Zero and negative strengths give a modulus of zero in both systems, so no square root of
        // a negative number reaches the stiffness.
        EXPECT_EQ(concrete_Ec(0.0, units), 0.0);
        EXPECT_EQ(concrete_Ec(-5.0, units), 0.0);
    }
    // Turning the switch off changes the SI result only; the US value stays the same to the last
    // digit.
    settings::ScopedOverride psi_law_off(EC_SI_57000, false);
    EXPECT_EQ(concrete_Ec(30000.0, "SI"), 25742960.202742808);
    EXPECT_EQ(concrete_Ec(4000.0, "US"), 3604996.5325919525);
}

TEST(BaseUnits, ElasticPyWidth) {
    test::SwitchGuard guard;
    struct Case {
        std::map<std::string, double> values;
        const char* shape;
        double width;
    };
    // Weak-axis and tee shapes take the depth, 300, while h_strong takes the width, 250. A depth
    // of 0 counts as absent, so h_weak falls back to 250, and no dimension at all gives 0.
    const Case cases[] = {
        {{{"depth", 300}, {"width", 250}}, "h_weak", 300},
        {{{"depth", 300}, {"width", 250}}, "h_strong", 250},
        {{{"depth", 300}, {"width", 250}}, "aisc_weak", 300},
        {{{"depth", 300}, {"width", 250}}, "t_weak", 300},
        {{{"depth", 0}, {"width", 250}}, "h_weak", 250},
        {{{"diameter", 600}}, "general", 600},
        {{{"depth", 450}}, "rectangular", 450},
        {{}, "circular", 0.0},
    };
    for (const Case& c : cases) {
        // A missing key reads as 0.0, which the function under test treats like a dimension that
        // was not entered.
        const auto g = [&](std::string_view k) {
            const auto it = c.values.find(std::string(k));
            return it == c.values.end() ? 0.0 : it->second;
        };
        EXPECT_EQ(section_props::detail::elastic_py_width(g, c.shape), c.width) << c.shape;
    }
    // With the switch off, h_weak takes the width, 250, even though a depth of 300 is available.
    settings::ScopedOverride depth_off(WEAK_WIDTH_IS_DEPTH, false);
    const auto g = [](std::string_view k) { return k == "depth" ? 300.0 : k == "width" ? 250.0 : 0.0; };
    EXPECT_EQ(section_props::detail::elastic_py_width(g, "h_weak"), 250);
}

TEST(SectionTables, RequiredDimensionsAndGroups) {
    EXPECT_EQ(REQUIRED_DIMENSIONS("rect_concrete"), (Keys{"width", "depth"}));
    EXPECT_EQ(REQUIRED_DIMENSIONS("steel_box"), (Keys{"depth", "flange_width", "flange_thickness", "web_thickness"}));
    // An empty list means that no dimension is demanded here, as for rolled shapes.
    EXPECT_TRUE(REQUIRED_DIMENSIONS("elastic").empty());
    EXPECT_TRUE(REQUIRED_DIMENSIONS("aisc_strong").empty());
    EXPECT_EQ(VOID_OUTER_DIMENSION("round_ps_void"), "diameter");
    EXPECT_EQ(VOID_OUTER_DIMENSION("oct_ps_void"), "width");
    // Lookups without an entry return an empty optional; shape code 6 is known, while 0 and 10 are
    // not.
    EXPECT_FALSE(VOID_OUTER_DIMENSION("round_ps"));
    EXPECT_EQ(ELASTIC_CODE_SHAPE(6), "embedded_pole");
    EXPECT_FALSE(ELASTIC_CODE_SHAPE(0));
    EXPECT_FALSE(ELASTIC_CODE_SHAPE(10));
    EXPECT_EQ(STRAND_MATERIAL("cfcc")->fpu_ksi, 354.0);
    EXPECT_EQ(VC_COEF_SI(), 0.16606935049151436);
    EXPECT_EQ(warmup_sections().size(), 5u);
}

}  // namespace
}  // namespace kelvara::core::section_props
