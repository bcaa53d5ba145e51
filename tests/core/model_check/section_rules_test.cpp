/*
 * Pins down the section rules of the model check: which findings a pile section produces, in which
 * order and with which wording. Most tests build a project from one or more sections, run it
 * through check_sections and compare codes, messages and advice, so rewording a text in the rules
 * breaks them. Two tables call required_materials and profile_2026_error directly; these return
 * the material keys a section needs and the reason why steel plates do not fit together. Values
 * outside the rule under test are mostly kept sound, since one extra finding would upset the
 * expected counts.
 */
#include "core/model_check/section_rules.h"

#include <gtest/gtest.h>

#include <cmath>

#include "project_fixtures.h"

namespace kelvara::core::model_check {
namespace {

using model_check::testkit::make_project;
using model_check::testkit::pile_section;

// Keeps order and duplicates, so comparing the result checks the number and the sequence of the
// findings without repeating their texts.
std::vector<std::string> section_rules_codes(const std::vector<CheckFinding>& ts) {
    std::vector<std::string> out;
    for (const CheckFinding& t : ts) out.push_back(t.code());
    return out;
}

// A concrete section with sound materials, so that only the rule under test speaks.
Map concrete_part(Map extra) {
    // The extra entries are set after these defaults and therefore win over them. No dimension is
    // filled in, so a caller must give each one its section type needs or expect a
    // SECTION-DIMENSION finding for it.
    Map p{{"fc", 30.0}, {"fy", 420.0}, {"Es", 200000.0}};
    for (const auto& [k, v] : extra) p.set(k, v);
    return p;
}

TEST(CheckSections, NoSectionsNoFindings) { EXPECT_TRUE(model_check::detail::check_sections(Project{}).empty()); }

// Width is stored as 0 and depth has no entry. Both break the same rule, but the message tells
// them apart as "0 mm" and "not entered", and width is reported before depth.
TEST(CheckSections, MissingAndZeroDimensionsInRequiredOrder) {
    const auto ts = model_check::detail::check_sections(make_project({pile_section("rect_concrete", concrete_part({{"width", 0}}))}));
    // ASSERT leaves the test on a wrong count; with EXPECT the indexing below could read past the
    // end of the vector.
    ASSERT_EQ(ts.size(), 2u);
    EXPECT_EQ(ts[0], CheckFinding("error", "SECTION-DIMENSION",
                            "Section 1: Section Width must be greater than zero (0 mm). A zero diameter, width, area or "
                            "moment of inertia gives the pile no bending stiffness.",
                            "Enter the actual dimension in the Pile Sections step."));
    EXPECT_EQ(ts[1].message(),
              "Section 1: Section Depth must be greater than zero (not entered). A zero diameter, width, area or "
              "moment of inertia gives the pile no bending stiffness.");
}

// Half of the width of 0.5 is 0.25, so a chamfer of 0.3 is too large. The void of 0.5 equals the
// width, and equality already fails. The first finding does not hide the second.
TEST(CheckSections, ChamferThenVoidWithTheLowerCaseWidthLabel) {
    const auto ts = model_check::detail::check_sections(make_project(
        {pile_section("square_ps_void", Map{{"fc", 40.0}, {"width", 0.5}, {"chamfer", 0.3}, {"void_diameter", 0.5}})}));
    ASSERT_EQ(ts.size(), 2u);
    EXPECT_EQ(ts[0], CheckFinding("error", "SECTION-CHAMFER",
                            "Section 1: the corner chamfer (0.3 mm) is larger than half of the section width, so the "
                            "four corner cuts overlap and the section has no valid shape.",
                            "Enter the length cut off each corner; it must not exceed half of the width."));
    EXPECT_EQ(ts[1], CheckFinding("error", "SECTION-VOID",
                            "Section 1: the core void diameter (0.5 mm) is not smaller than the width, so the section "
                            "has no area.",
                            "Reduce the void diameter or enlarge the section."));
}

// A void of 300 is not smaller than a diameter of 0 either, yet the void rule stays silent. It
// needs an outer dimension to compare with; otherwise one unentered number would give two
// findings.
TEST(CheckSections, VoidTypeWithoutOuterDimensionOnlyReportsTheDimension) {
    const auto ts =
        model_check::detail::check_sections(make_project({pile_section("round_ps_void", Map{{"fc", 40.0}, {"diameter", 0}, {"void_diameter", 300}})}));
    EXPECT_EQ(section_rules_codes(ts), std::vector<std::string>{"SECTION-DIMENSION"});
}

TEST(CheckSections, NumbersInMessagesUseGeneralFormat) {
    struct Case {
        Value stored;
        const char* shown;
    };
    // Numbers are shown with six significant digits, so -1234567 becomes -1.23457e+06. Text that
    // is no number reads as NaN and the text "-inf" as negative infinity; these two appear without
    // a unit, while finite values carry mm. NaN compares false with every number, so a rule
    // written as "value <= 0" would let the first case pass.
    const Case cases[] = {{Value("abc"), "nan"}, {Value(-1234567), "-1.23457e+06 mm"}, {Value(-0.00001), "-1e-05 mm"},
                          {Value(-200), "-200 mm"}, {Value("-inf"), "-inf"}};
    for (const Case& c : cases) {
        const auto ts = model_check::detail::check_sections(make_project({pile_section("round_concrete", concrete_part({{"diameter", c.stored}}))}));
        ASSERT_EQ(ts.size(), 1u) << c.shown;
        EXPECT_EQ(ts[0].message(), std::string("Section 1: Section Diameter must be greater than zero (") + c.shown +
                                     "). A zero diameter, width, area or moment of inertia gives the pile no "
                                     "bending stiffness.");
    }
}

// The limit is half of the diameter of 1.0, that is 0.5, and a wall equal to it already fails
// because no concrete is left inside.
TEST(CheckSections, CasingWallAgainstHalfTheDiameter) {
    const Map base{{"fc", 30.0}, {"fy", 420.0}, {"Es", 2e5}, {"casing_fy", 250.0}, {"casing_Es", 2e5},
                   {"diameter", 1.0}};
    Map thick = base, thin = base;
    thick.set("casing_wall", 0.5);
    thin.set("casing_wall", 0.4999);
    // Both walls go into one project, so the single finding for section 1 also proves that 0.4999
    // in section 2 passes.
    const auto ts = model_check::detail::check_sections(make_project({pile_section("round_casing", thick), pile_section("round_casing", thin)}));
    ASSERT_EQ(ts.size(), 1u);
    EXPECT_EQ(ts[0].message(),
              "Section 1: the casing wall (0.5 mm) is not smaller than half of the casing diameter, so there is no "
              "concrete inside the casing.");
    EXPECT_EQ(ts[0].advice(), "Enter the casing wall thickness, or a larger casing diameter.");
}

// A steel pipe whose wall reaches its centre would be analysed as a solid
// bar: an error naming both dimensions in the section's unit.
TEST(CheckSections, PipeWallAgainstHalfTheDiameter) {
    // Only the wall varies. The diameter of 610 puts the limit at 305, and the steel values are
    // sound, so no material finding joins in.
    const auto pipe = [](double wall) {
        return pile_section("steel_pipe", Map{{"diameter", 610.0}, {"wall_thickness", wall}, {"fy", 250.0},
                                              {"Es", 2e5}});
    };
    // The walls lie above the limit, just below it and exactly on it. Sections 1 and 3 are
    // reported; 304.99 in section 2 passes.
    const auto ts = model_check::detail::check_sections(make_project({pipe(400.0), pipe(304.99), pipe(305.0)}));
    ASSERT_EQ(section_rules_codes(ts), (std::vector<std::string>{"SECTION-PIPE-WALL", "SECTION-PIPE-WALL"}));
    EXPECT_EQ(ts[0], CheckFinding("error", "SECTION-PIPE-WALL",
                                  "Section 1: the pipe wall (400 mm) is not smaller than half of the outer diameter "
                                  "(610 mm), so the pipe has no bore and would be analysed as a solid bar.",
                                  "Enter the wall thickness of the pipe, or a larger outer diameter."));
    // The number in the text is the position of the section in the project, not a count of
    // findings: the second finding names section 3.
    EXPECT_EQ(ts[1].message().substr(0, 33), "Section 3: the pipe wall (305 mm)");
    // The same rule in a US project: 12 is exactly half of 24, and the unit in the text changes to
    // inches. The compared prefix of 81 characters stops at the bracket before the diameter.
    const auto us = model_check::detail::check_sections(make_project(
        {pile_section("steel_pipe", Map{{"diameter", 24.0}, {"wall_thickness", 12.0}, {"fy", 36000.0}, {"Es", 2.9e7}})},
        "US"));
    ASSERT_EQ(us.size(), 1u);
    EXPECT_EQ(us[0].message().substr(0, 81),
              "Section 1: the pipe wall (12 in) is not smaller than half of the outer diameter (");
    // A wall not entered is the dimension rule's to report.
    EXPECT_EQ(section_rules_codes(model_check::detail::check_sections(make_project({pipe(0.0)}))),
              std::vector<std::string>{"SECTION-DIMENSION"});
}

// Separates a material value that was not entered from one that is wrong. An absent key, None and
// empty text give no material finding, while zero, a negative number, unreadable text and false
// do.
TEST(CheckSections, MaterialValues) {
    struct Case {
        const char* name;
        std::string type;
        Map params;
        std::vector<std::string> messages;
    };
    // Unlike the dimension messages, these show the bare number with no unit.
    const auto msg = [](const char* label, const char* x) {
        return std::string("Section 1: ") + label + " must be greater than zero (" + x + ").";
    };
    // Numeric text counts as a number, so Es stored as "2e5" passes beside the unreadable fy. In
    // the last two cases a zero is stored for a steel that the section does not use: fy with
    // plain_no_rebars set, and casing_fy with a casing wall of 0. Such leftovers must not be
    // reported.
    const Case cases[] = {
        {"fc absent", "round_concrete", Map{{"diameter", 600}, {"fy", 420}, {"Es", 2e5}}, {}},
        {"fc None and empty text", "round_concrete",
         Map{{"diameter", 600}, {"fc", Value()}, {"fy", ""}, {"Es", 2e5}}, {}},
        {"fc zero", "round_concrete", Map{{"diameter", 600}, {"fc", 0}, {"fy", 420}, {"Es", 2e5}},
         {msg("Compressive Strength, f′c", "0")}},
        {"fy negative", "round_concrete", Map{{"diameter", 600}, {"fc", 30}, {"fy", -200}, {"Es", 2e5}},
         {msg("Yield Stress, f_y", "-200")}},
        {"text that is no number", "steel_pipe",
         Map{{"diameter", 600}, {"wall_thickness", 10}, {"fy", "high"}, {"Es", "2e5"}},
         {msg("Yield Stress, f_y", "nan")}},
        {"false reads as zero", "square_ps", Map{{"width", 400}, {"fc", false}},
         {msg("Compressive Strength, f′c", "0")}},
        {"plain concrete needs no bar steel", "round_concrete",
         Map{{"diameter", 600}, {"fc", 30}, {"fy", 0}, {"plain_no_rebars", true}}, {}},
        {"no casing, no casing steel", "round_casing",
         Map{{"diameter", 600}, {"fc", 30}, {"fy", 420}, {"Es", 2e5}, {"casing_wall", 0}, {"casing_fy", 0}}, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        // For a case that expects no messages this body should not run at all; the comparison
        // after the loop is what catches a surplus or a missing finding.
        for (const CheckFinding& t : model_check::detail::check_sections(make_project({pile_section(c.type, c.params)}))) {
            EXPECT_EQ(t.code(), "SECTION-MATERIAL") << c.name;
            EXPECT_EQ(t.advice(), "Enter the actual material property in the Pile Sections step.");
            got.push_back(t.message());
        }
        EXPECT_EQ(got, c.messages) << c.name;
    }
}

// The order of the keys is part of the contract, since whole vectors are compared: fc, then fy and
// Es, then the two casing keys.
TEST(RequiredMaterials, KeysPerTypeAndOptions) {
    using V = std::vector<std::string>;
    struct Case {
        const char* type;
        Map params;
        V keys;
    };
    // Only a casing wall that reads as zero or is absent drops the casing steel, and the text "0"
    // reads as zero. Values that are no number, such as "thick" or a list, keep the casing keys.
    // The option plain_no_rebars also works as the number 1 and removes fy and Es but not the
    // casing steel. An unknown type needs nothing and is no error.
    const Case cases[] = {
        {"rect_concrete", {}, V{"fc", "fy", "Es"}},
        {"round_concrete", Map{{"plain_no_rebars", true}}, V{"fc"}},
        {"round_casing", Map{{"casing_wall", 12.0}}, V{"fc", "fy", "Es", "casing_fy", "casing_Es"}},
        {"round_casing_core", Map{{"casing_wall", 12.0}, {"plain_no_rebars", 1}}, V{"fc", "casing_fy", "casing_Es"}},
        {"round_casing", Map{{"casing_wall", "0"}}, V{"fc", "fy", "Es"}},
        {"round_casing", {}, V{"fc", "fy", "Es"}},
        {"round_casing", Map{{"casing_wall", "thick"}}, V{"fc", "fy", "Es", "casing_fy", "casing_Es"}},
        {"round_casing", Map{{"casing_wall", List{Value(1)}}}, V{"fc", "fy", "Es", "casing_fy", "casing_Es"}},
        {"oct_ps_void", {}, V{"fc"}},
        {"aisc_weak", {}, V{"fy", "Es"}},
        {"steel_box", {}, V{"fy", "Es"}},
        {"elastic", {}, V{}},
        {"elastic_mcap", {}, V{}},
        {"user_nonlinear", {}, V{}},
        {"no_such_type", {}, V{}},
    };
    for (const Case& c : cases) EXPECT_EQ(model_check::detail::required_materials(pile_section(c.type, c.params)), c.keys) << c.type;
}

// Each case changes a sound profile just enough to reach one reason, or shows that a value is
// ignored for that shape. The expected reasons are bare phrases without section number or full
// stop.
TEST(Profile2026Error, PlateGeometryReasons) {
    struct Case {
        const char* name;
        const char* type;
        Map p;
        const char* reason;  // nullptr: none
    };
    // With these sizes the limits are easy to follow: two flanges of 150 fill the depth of 300,
    // two webs of 100 fill the width of 200, and a corner radius may reach 100, half of the
    // smaller side.
    const Map box{{"depth", 300}, {"flange_width", 200}, {"flange_thickness", 10}, {"web_thickness", 10}};
    // The map is taken by value, so the shared box and channel stay unchanged from case to case.
    const auto with = [](Map p, Map more) {
        for (const auto& [k, v] : more) p.set(k, v);
        return p;
    };
    // The channel has a single web, so its web limit is the whole flange width of 100, where the
    // box with two webs reaches its limit at half the width.
    const Map chan{{"depth", 300}, {"flange_width", 100}, {"flange_thickness", 10}, {"web_thickness", 10}};
    // Equal thicknesses are compared with a relative tolerance: 10 against 10 * (1 + 5e-10)
    // passes, 10.001 does not. A stiffener counts only when its length is above zero, so a
    // leftover thickness of 8 is ignored. With a main dimension missing or unreadable no reason is
    // given, even for a flange of 400. The elastic type takes its shape from structural_shape and
    // its flange width from "width", not "flange_width".
    const Case cases[] = {
        {"sound box", "steel_box", box, nullptr},
        {"tee flange", "steel_t", with(box, {{"flange_thickness", 300}}),
         "the flange thickness is not smaller than the section depth"},
        {"tee web", "steel_t", with(box, {{"web_thickness", 200}}),
         "the web thickness is not smaller than the flange width"},
        {"tee ignores the corner radius", "steel_t", with(box, {{"corner_radius", 5}}), nullptr},
        {"channel small corner radius", "steel_c", with(chan, {{"corner_radius", 5}}),
         "the corner radius is smaller than the plate thickness"},
        {"box flanges fill", "steel_box", with(box, {{"flange_thickness", 150}}),
         "the two flange thicknesses fill the whole section depth"},
        {"box webs fill", "steel_box", with(box, {{"web_thickness", 100}}),
         "the two web thicknesses fill the whole flange width"},
        {"channel web", "steel_c", with(chan, {{"web_thickness", 100}}),
         "the web thickness is not smaller than the flange width"},
        {"stiffener without thickness", "steel_c", with(chan, {{"stiffener_length", 40}}),
         "the stiffener has a length but no thickness"},
        {"stiffener too long", "steel_c", with(chan, {{"stiffener_length", 150}, {"stiffener_thickness", 10}}),
         "the stiffener length reaches half of the section depth"},
        {"box ignores stiffeners", "steel_box", with(box, {{"stiffener_length", 150}}), nullptr},
        {"large corner radius", "steel_box", with(box, {{"corner_radius", 101}}),
         "the corner radius is larger than half of the section depth or width"},
        {"box equal within tolerance", "steel_box",
         with(box, {{"web_thickness", 10.0 * (1 + 5e-10)}, {"corner_radius", 12}}), nullptr},
        {"box unequal", "steel_box", with(box, {{"web_thickness", 10.001}, {"corner_radius", 12}}),
         "with a corner radius the flange and web thicknesses must be equal"},
        {"channel stiffener unequal", "steel_c",
         with(chan, {{"stiffener_length", 40}, {"stiffener_thickness", 8}, {"corner_radius", 12}}),
         "with a corner radius the flange, web and stiffener thicknesses must be equal"},
        {"channel without stiffener", "steel_c",
         with(chan, {{"stiffener_length", 0}, {"stiffener_thickness", 8}, {"corner_radius", 12}}), nullptr},
        {"a main dimension missing", "steel_box", with(box, {{"depth", ""}, {"flange_thickness", 400}}), nullptr},
        {"unreadable reads as zero", "steel_c", with(chan, {{"web_thickness", "thin"}}), nullptr},
        {"numeric text", "steel_box", with(box, {{"flange_thickness", "150"}}),
         "the two flange thicknesses fill the whole section depth"},
        {"not a profile", "steel_pipe", with(box, {{"flange_thickness", 150}}), nullptr},
        {"elastic box uses width", "elastic",
         Map{{"structural_shape", "box"}, {"depth", 300}, {"width", 200}, {"flange_thickness", 10},
             {"web_thickness", 100}},
         "the two web thicknesses fill the whole flange width"},
        {"elastic box ignores flange_width", "elastic",
         Map{{"structural_shape", "box"}, {"depth", 300}, {"flange_width", 200}, {"flange_thickness", 10},
             {"web_thickness", 10}},
         nullptr},
        {"elastic tee", "elastic",
         Map{{"structural_shape", "t_weak"}, {"depth", 300}, {"width", 200}, {"flange_thickness", 300},
             {"web_thickness", 10}},
         "the flange thickness is not smaller than the section depth"},
        {"elastic pipe", "elastic", with(box, {{"structural_shape", "pipe"}, {"flange_thickness", 150}}), nullptr},
        // An H section's plates, on either axis, as a channel's: two flanges
        // within its depth, a web narrower than its flanges.
        {"sound H", "steel_h_strong", box, nullptr},
        {"H strong flanges fill", "steel_h_strong", with(box, {{"flange_thickness", 150}}),
         "the two flange thicknesses fill the whole section depth"},
        {"H weak flanges fill", "steel_h_weak", with(box, {{"flange_thickness", 200}}),
         "the two flange thicknesses fill the whole section depth"},
        {"H weak web", "steel_h_weak", with(box, {{"web_thickness", 200}}),
         "the web thickness is not smaller than the flange width"},
        {"H ignores a corner radius", "steel_h_strong", with(box, {{"corner_radius", 5}}), nullptr},
        {"elastic H", "elastic",
         Map{{"structural_shape", "h_weak"}, {"depth", 300}, {"width", 200}, {"flange_thickness", 10},
             {"web_thickness", 250}},
         "the web thickness is not smaller than the flange width"},
    };
    for (const Case& c : cases) {
        const auto r = model_check::detail::profile_2026_error(c.type, c.p);
        if (c.reason) {
            // The check must end the test here, because the next line reads the optional, which is
            // undefined when it is empty.
            ASSERT_TRUE(r.has_value()) << c.name;
            EXPECT_EQ(*r, c.reason) << c.name;
        } else {
            // Prints the unexpected reason, so a failure shows which plate rule fired.
            EXPECT_FALSE(r.has_value()) << c.name << ": " << r.value_or("");
        }
    }
}

// The phrase from profile_2026_error becomes a full message: check_sections puts the section
// number in front and a full stop behind. The radius of 5 is below the plate thickness of 10.
TEST(CheckSections, GeometryFindingEndsWithAFullStop) {
    const auto ts = model_check::detail::check_sections(make_project({pile_section(
        "steel_c", Map{{"depth", 300}, {"flange_width", 100}, {"flange_thickness", 10}, {"web_thickness", 10},
                       {"corner_radius", 5}, {"fy", 250}, {"Es", 2e5}})}));
    ASSERT_EQ(ts.size(), 1u);
    EXPECT_EQ(ts[0], CheckFinding("error", "SECTION-GEOMETRY",
                            "Section 1: the corner radius is smaller than the plate thickness.",
                            "Check the plate dimensions of the steel profile in the Pile Sections step."));
}

TEST(CheckSections, EquivalentDiameter) {
    struct Case {
        Value stored;  // None: key absent
        bool on;
        const char* shown;  // nullptr: no finding
    };
    // With the option on, a missing key is shown as "nan", and infinity is refused too, so only a
    // finite value above zero passes. With the option off, even a stored 0 is ignored.
    const Case cases[] = {
        {Value(0), true, "0"},       {Value(-5.0), true, "-5"}, {Value("wide"), true, "nan"},
        {Value("inf"), true, "inf"}, {Value(), true, "nan"},    {Value(450.0), true, nullptr},
        {Value(0), false, nullptr},
    };
    for (const Case& c : cases) {
        Map p = concrete_part({{"diameter", 600}, {"use_eq_diameter_py", c.on}});
        // None stands for a key that is never set, which differs from storing an empty value in
        // it.
        if (!c.stored.is_none()) p.set("eq_diameter_py", c.stored);
        const auto ts = model_check::detail::check_sections(make_project({pile_section("round_concrete", p)}));
        // The sound and the switched-off case end here, since there is no finding to index.
        if (!c.shown) {
            EXPECT_TRUE(ts.empty());
            continue;
        }
        ASSERT_EQ(ts.size(), 1u) << c.shown;
        EXPECT_EQ(ts[0], CheckFinding("error", "EQ-DIAMETER",
                                std::string("Section 1: Use Equivalent Diameter for p-y Calculations is selected, "
                                            "but the equivalent diameter is not greater than zero (") +
                                    c.shown + ").",
                                "Enter the equivalent diameter in the Options tab of the section, or clear the "
                                "option."));
    }
}

TEST(CheckSections, EveryStepInOrderAndSectionsNumberedFromOne) {
    // Section 2 breaks three rules at once: the web thickness of 0, an equivalent diameter of 0
    // and fy of 0. They come out in the order dimension, equivalent diameter, material.
    Map p{{"depth", 300}, {"flange_width", 100}, {"flange_thickness", 10}, {"web_thickness", 0},
          {"use_eq_diameter_py", true}, {"eq_diameter_py", 0}, {"fy", 0}, {"Es", 2e5}};
    // Section 3 has complete dimensions but a corner radius of 5 below the plates of 10, so the
    // geometry finding comes before the one for the equivalent diameter. The text "yes" switches
    // the option on, and the diameter itself is absent.
    Map chan{{"depth", 300}, {"flange_width", 100}, {"flange_thickness", 10}, {"web_thickness", 10},
             {"corner_radius", 5}, {"fy", 250}, {"Es", 2e5}, {"use_eq_diameter_py", "yes"}};
    // The empty elastic section yields no finding but still takes number 1, so the numbers below
    // start at 2.
    const auto ts = model_check::detail::check_sections(make_project({pile_section("elastic", {}), pile_section("steel_c", p), pile_section("steel_c", chan)}));
    EXPECT_EQ(section_rules_codes(ts), (std::vector<std::string>{"SECTION-DIMENSION", "EQ-DIAMETER", "SECTION-MATERIAL",
                                                  "SECTION-GEOMETRY", "EQ-DIAMETER"}));
    EXPECT_TRUE(ts[0].message().starts_with("Section 2: "));
    EXPECT_TRUE(ts[4].message().starts_with("Section 3: "));
}

}  // namespace
}  // namespace kelvara::core::model_check
