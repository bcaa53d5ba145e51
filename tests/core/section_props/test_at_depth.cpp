/*
 * Checks how a depth along the pile is turned into a section, a position within it, and from there
 * a bending stiffness and a width for p-y curves. The position runs from 0 at a section's top to 1
 * at its bottom and is what tapered dimensions are interpolated by. Stiffness and width come back
 * in the unit system's working units, and an equivalent diameter may replace the width where the
 * section's type and shape allow it. Tests that take the 2022 rules do so under guards, because
 * those switches belong to the whole process.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/base/errors.h"
#include "core/section_props/depth_queries.h"
#include "core/section_props/elastic_shape.h"
#include "core/section_props/switches.h"
#include "helpers.h"

namespace kelvara::core::section_props {
namespace {

using test::sec;
using test::span;

// Sets a length but no top or bottom, so the section's place has to follow from those above it.
Section imported(const char* name, double length) {
    Section s = sec("elastic", {{"length", length}}, name);
    return s;
}

// A shared boundary belongs to the section above: depth 5 is A at 1.0, and B begins just past it.
// Depths above the head or below the tip are held to the nearest end, so −1 gives A at 0 and 20
// gives B at 1.
TEST(SectionAtDepth, ExplicitBoundsAndExactBoundaries) {
    const Project p = test::project({span("elastic", 0, 5, {}, "A"), span("elastic", 5, 12, {}, "B")});
    struct Case {
        double depth;
        const char* name;
        double frac;
    };
    const Case cases[] = {
        {5.0, "A", 1.0}, {5.0001, "B", (5.0001 - 5.0) / 7.0}, {20.0, "B", 1.0}, {-1.0, "A", 0.0}, {0.0, "A", 0.0}, {2.5, "A", 0.5},
    };
    for (const Case& c : cases) {
        // The section comes back as a pointer into the project's own list, so the project must
        // outlive it.
        const auto [s, frac] = section_and_frac(p, c.depth);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->name, c.name) << c.depth;
        EXPECT_EQ(frac, c.frac) << c.depth;
    }
    EXPECT_GT(section_and_frac(p, 5.0001).second, 0.0);
}

TEST(SectionAtDepth, ImportedLengthsAccumulate) {
    // The lengths 4, 3 and 5 stack to 0–4, 4–7 and 7–12, so depth 8 is (8 − 7)/5 = 0.2 into C.
    const Project p = test::project({imported("A", 4), imported("B", 3), imported("C", 5)});
    EXPECT_EQ(section_at_depth(p, 8.0)->name, "C");
    EXPECT_EQ(section_and_frac(p, 8.0).second, 0.2);
    EXPECT_EQ(section_at_depth(p, 7.0)->name, "B");
    EXPECT_EQ(section_and_frac(p, 7.0).second, 1.0);

    // An imported section continues from an explicit one: B spans 6 to 10, and depth 9 is 3/4 into
    // it.
    const Project mixed = test::project({span("elastic", 0, 6, {}, "A"), imported("B", 4)});
    EXPECT_EQ(section_at_depth(mixed, 9.0)->name, "B");
    EXPECT_EQ(section_and_frac(mixed, 9.0).second, 0.75);
    EXPECT_EQ(section_at_depth(mixed, 6.0)->name, "A");

    // With no length at all the position is 0 at each depth, since there is nothing to divide by.
    const Project zero = test::project({sec("elastic", {}, "Z")});
    for (double d : {-3.0, 0.0, 4.0}) EXPECT_EQ(section_and_frac(zero, d), std::make_pair(&zero.sections[0], 0.0));

    const Project none = test::project({});
    EXPECT_EQ(section_and_frac(none, 1.0), std::make_pair(static_cast<const Section*>(nullptr), 0.0));
    EXPECT_EQ(section_at_depth(none, 1.0), nullptr);

    // A length that is not a number is an error, not a length of zero.
    const Project bad = test::project({sec("elastic", {{"length", "long"}})});
    EXPECT_THROW(section_and_frac(bad, 1.0), ValueError);
}

Map circular(double d) {
    return {{"structural_shape", "circular"}, {"elastic_mod", 2e7}, {"diameter", d}, {"inertia", 5e9}};
}

TEST(EiAndWidthAtDepth, GrossValuesAndFallbacks) {
    test::SwitchGuard guard;
    const Project p = test::project({span("elastic", 0, 10, circular(600))});
    // In SI the inputs are in kPa and mm: 2e7 · 5e9 · 1e-12 gives 100000, and 600 mm gives 0.6 m.
    // A project without sections answers 1 for both.
    EXPECT_EQ(ei_b_at_depth(p, 3.0, "SI"), (EIb{100000.0, 0.6}));
    EXPECT_EQ(ei_b_at_depth(test::project({}), 3.0, "SI"), (EIb{1.0, 1.0}));
    // A tapered section answers at the depth's position within it.
    Map taper = circular(600);
    taper["diameter_bottom"] = 900;
    const Project tapered = test::project({span("elastic", 2, 4, circular(600)), span("elastic", 4, 14, taper)});
    // Depth 9 is halfway down the taper, so the diameter is 750 mm. The stiffness then comes from
    // that diameter, 2e7 · π · 0.75⁴/64 = 310631, and not from the stored inertia.
    EXPECT_EQ(ei_b_at_depth(tapered, 9.0, "SI"), (EIb{310631.10954684234, 0.75}));
    // Depth 4 still belongs to the straight section above, which uses its stored inertia.
    EXPECT_EQ(ei_b_at_depth(tapered, 4.0, "SI"), (EIb{100000.0, 0.6}));

    Project blank = test::project({span("round_concrete", 0, 10, {{"diameter", 0}})});
    EXPECT_THROW(ei_b_at_depth(blank, 3.0, "SI"), SectionError);
    EXPECT_THROW(ei_b_at_depth(blank, 3.0, "SI"), ValueError);  // a kind of invalid input
    // A project marked blank answers with 1 and 1 where the same section would otherwise throw.
    blank.is_blank_project = true;
    EXPECT_EQ(ei_b_at_depth(blank, 3.0, "SI"), (EIb{1.0, 1.0}));
    // A zero stiffness (no f'c) becomes 1.0.
    const Project no_fc = test::project({span("round_concrete", 0, 10, {{"diameter", 600}})});
    EXPECT_EQ(ei_b_at_depth(no_fc, 3.0, "SI"), (EIb{1.0, 0.6}));

    // This form takes a bare section and returns the stiffness alone; without a diameter it throws
    // as the other does.
    EXPECT_EQ(ei_b_at_depth_section(span("elastic", 0, 10, circular(600)), "SI"), 100000.0);
    EXPECT_THROW(ei_b_at_depth_section(sec("round_concrete"), "SI"), SectionError);
}

TEST(EiAndWidthAtDepth, EquivalentDiameter) {
    test::SwitchGuard guard;
    // The equivalent diameter differs from the width of 300 so that the result shows which was
    // used. It is converted like other lengths: 600 mm becomes 0.6 m, while 24 in US units stays
    // 24.
    Map rect = {{"width", 300}, {"depth", 600}, {"fc", 30000.0}, {"use_eq_diameter_py", true}, {"eq_diameter_py", 600}};
    EXPECT_EQ(ei_b_at_depth(test::project({span("rect_concrete", 0, 10, rect)}), 3.0, "SI").b, 0.6);
    Map rect_us = rect;
    rect_us["eq_diameter_py"] = 24;
    EXPECT_EQ(ei_b_at_depth(test::project({span("rect_concrete", 0, 10, rect_us)}, "US"), 3.0, "US").b, 24.0);

    Map missing = rect;
    missing.erase("eq_diameter_py");
    Section named = span("rect_concrete", 0, 10, missing, "Pier 3");
    // Caught by hand instead of with EXPECT_THROW so that the message can be read: it has to name
    // the section, and a missing value is reported as one that is not positive.
    try {
        ei_b_at_depth(test::project({named}), 3.0, "SI");
        ADD_FAILURE() << "no error";
    } catch (const SectionError& e) {
        EXPECT_EQ(e.message(),
                  "Section 'Pier 3' enables equivalent diameter for p-y calculations, but its equivalent diameter is "
                  "not positive.");
    }
    // Ignored where it does not apply.
    Map user = {{"diameter", 600}, {"use_eq_diameter_py", true}, {"eq_diameter_py", 0},
                {"mphi_thrusts", List{Value(List{0.0, List{Value(List{0.001, 50.0})}})}}};
    // The zero equivalent diameter would be an error if it applied, so getting 0.6 back shows that
    // the flag was passed over.
    EXPECT_EQ(ei_b_at_depth(test::project({span("user_nonlinear", 0, 10, user)}), 3.0, "SI").b, 0.6);
    Map circ = circular(600);
    circ["use_eq_diameter_py"] = true;
    circ["eq_diameter_py"] = 0;
    EXPECT_EQ(ei_b_at_depth(test::project({span("elastic", 0, 10, circ)}), 3.0, "SI").b, 0.6);

    Map box = {{"structural_shape", "box"}, {"elastic_mod", 2e7}, {"width", 400}, {"inertia", 5e9},
               {"use_eq_diameter_py", true}, {"eq_diameter_py", 500}};
    const Project boxes = test::project({span("elastic", 0, 10, box)});
    EXPECT_EQ(ei_b_at_depth(boxes, 3.0, "SI").b, 0.5);
    settings::ScopedThaw fresh;  // as a process that takes the 2022 rules before computing
    // Under the 2022 rules a box no longer takes an equivalent diameter, so the same project falls
    // back from 500 mm to its width of 400 mm. The thaw is declared after the guard and therefore
    // ends first.
    use_elastic_eqd_2022();
    EXPECT_EQ(ei_b_at_depth(boxes, 3.0, "SI").b, 0.4);
}

TEST(EquivalentDiameter, WhereItAppliesAndItsValue) {
    test::SwitchGuard guard;
    EXPECT_FALSE(eq_diameter_applies(sec("user_nonlinear")));
    EXPECT_TRUE(eq_diameter_applies(sec("steel_pipe")));
    for (const char* shape : {"circular", "pipe", "general", "h_strong", "h_weak", "embedded_pole"})
        EXPECT_FALSE(eq_diameter_applies(sec("elastic_mcap", {{"structural_shape", shape}}))) << shape;
    EXPECT_FALSE(eq_diameter_applies(sec("elastic")));  // no shape stored counts as circular
    for (const char* shape : {"rectangular", "aisc_strong", "aisc_weak", "box", "c_strong", "t_weak"})
        EXPECT_TRUE(eq_diameter_applies(sec("elastic", {{"structural_shape", shape}}))) << shape;
    // The value does not taper: even at the section's bottom the 500 holds and the bottom entry of
    // 300 is passed over.
    EXPECT_EQ(section_props::detail::eq_diameter_at(sec("elastic", {{"eq_diameter_py", 500}, {"eq_diameter_py_bottom", 300}}), 1.0), 500);
    EXPECT_EQ(section_props::detail::eq_diameter_at(sec("elastic", {{"eq_diameter_py", "x"}}), 0.0), 0.0);
    settings::ScopedThaw fresh;  // as a process that takes the 2022 rules before computing
    use_elastic_eqd_2022();
    // The 2022 rules drop the box but keep the rectangle, so the switch works by shape and not on
    // elastic sections as a whole.
    EXPECT_FALSE(eq_diameter_applies(sec("elastic", {{"structural_shape", "box"}})));
    EXPECT_TRUE(eq_diameter_applies(sec("elastic", {{"structural_shape", "rectangular"}})));
}

// A stored code holds if it is known here and the shape text is absent, empty or in agreement; it
// then supplies the name. Text is read as a number and cut to a whole one, so "3.7" is 3. When
// code 3 meets "rectangular" the code is dropped and the name stays. Codes 0 and 10, words and nan
// give no code.
TEST(ElasticShape, ImportedShapeCode) {
    struct Case {
        Map p;
        std::optional<int> code;
        std::string shape;
    };
    const Case cases[] = {
        {{{"elastic_shape_code", 3}, {"structural_shape", "pipe"}}, 3, "pipe"},
        {{{"elastic_shape_code", 3}}, 3, "pipe"},
        {{{"elastic_shape_code", 3}, {"structural_shape", ""}}, 3, "pipe"},
        {{{"elastic_shape_code", "3.7"}}, 3, "pipe"},
        {{{"elastic_shape_code", 3}, {"structural_shape", "rectangular"}}, std::nullopt, "rectangular"},
        {{{"elastic_shape_code", 0}, {"structural_shape", "box"}}, std::nullopt, "box"},
        {{{"elastic_shape_code", 10}}, std::nullopt, ""},
        {{{"elastic_shape_code", "x"}, {"structural_shape", "general"}}, std::nullopt, "general"},
        {{{"elastic_shape_code", "nan"}}, std::nullopt, ""},
        {{}, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(elastic_code_in_force(c.p), c.code) << repr(Value(c.p));
        EXPECT_EQ(section_props::detail::elastic_shape_name(c.p), c.shape) << repr(Value(c.p));
    }
}

// An index of 0, one that is no number, a missing one and an unknown size all fall back to 150
// without an error.
TEST(DeformedBarStrength, ByCatalogueIndex) {
    EXPECT_EQ(fy_deformed_2026({{"strand_size_index", 1}}), 157.0);
    EXPECT_EQ(fy_deformed_2026({{"strand_size_index", 3}}), 160.0);
    EXPECT_EQ(fy_deformed_2026({{"strand_size_index", 0}}), 150.0);
    EXPECT_EQ(fy_deformed_2026({{"strand_size_index", "abc"}}), 150.0);
    EXPECT_EQ(fy_deformed_2026({}), 150.0);
    EXPECT_EQ(fy_deformed_2026({{"strand_size", "no such bar"}}), 150.0);
    // Without an index the size key finds it; the table, not the catalogue's own column, decides.
    EXPECT_EQ(fy_deformed_2026({{"strand_size", "1\" bar A=0.85"}}), 157.0);
    EXPECT_EQ(fy_deformed_2026({{"strand_size", "5/8\" bar A=0.28"}}), 150.0);
}

}  // namespace
}  // namespace kelvara::core::section_props
