/*
 * Pins the gross bending stiffness and width of each family of sections: concrete, steel, rolled,
 * user curves and unknown types. The dimension guard runs first, so a bad section fails with its
 * message before any stiffness is worked out. After that the type decides whether the inertia
 * comes from geometry, the shape table, an entered value or the slope of a moment-curvature curve.
 * Expected values are exact doubles, so even a reordered sum can break a case.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "core/base/errors.h"
#include "core/section_props/gross_props.h"
#include "helpers.h"

namespace kelvara::core::section_props {
namespace {

using test::sec;

std::string gross_props_error_of(const Section& s, std::string_view units = "SI", double frac = 0.0) {
    try {
        // The result is dropped on purpose; only the message of a SectionError matters to the
        // callers.
        gross_props(s, units, frac);
    } catch (const SectionError& e) {
        return e.message();
    }
    return "";
}

TEST(GrossProps, ConcreteSections) {
    test::SwitchGuard guard;
    struct Case {
        Section section;
        const char* units;
        EIb expected;
    };
    const Map round = {{"diameter", 600}, {"fc", 30000.0}};
    Map casing = round;
    // The wall lies inside the 600 diameter: steel fills the ring from 560 to 600, and concrete
    // fills the 560 core. Their stiffnesses, about 306845 and 125147, add up to 431991.
    casing["casing_wall"] = 20;
    casing["casing_Es"] = 2e8;
    Map casing_no_es = casing;
    // With a zero steel modulus the casing is ignored entirely, and the concrete keeps the full
    // 600 diameter.
    casing_no_es["casing_Es"] = 0;
    // For the plain round section, pi / 64 * 0.6^4 times the concrete modulus gives 164918.7.
    // Unreadable strength text on a prestressed section acts like a missing one and takes the
    // default, whereas ordinary concrete without a strength ends at zero.
    const Case cases[] = {
        {sec("round_concrete", round), "SI", {164918.68585523055, 0.6}},
        {sec("round_casing", casing), "SI", {431991.6373812159, 0.6}},
        {sec("round_casing_core", casing), "SI", {431991.6373812159, 0.6}},
        {sec("round_casing", round), "SI", {164918.68585523055, 0.6}},
        {sec("round_casing", casing_no_es), "SI", {164918.68585523055, 0.6}},
        {sec("rect_concrete", {{"width", 500}, {"depth", 800}, {"fc", 30000.0}}), "SI", {553036.3588388744, 0.5}},
        // Without f'c the concrete modulus is 0 and so is EI; that is no error here.
        {sec("round_concrete", {{"diameter", 600}}), "SI", {0.0, 0.6}},
        // A prestressed section without f'c takes the default of its unit system.
        {sec("round_ps", {{"diameter", 600}}), "SI", {193660.7014304775, 0.6}},
        {sec("round_ps", {{"diameter", 600}, {"fc", "abc"}}), "SI", {193660.7014304775, 0.6}},
        {sec("round_ps", {{"diameter", 24}}), "US", {71906035764.36543, 24.0}},
        // "square_ps" has no void in its key and ignores a stored one.
        {sec("square_ps", {{"width", 400}, {"void_diameter", 200}}), "SI", {64941.94918780142, 0.4}},
        {sec("square_ps_void", {{"width", 400}, {"void_diameter", 200}, {"chamfer", 50}}), "SI", {57414.06667808434, 0.4}},
        {sec("oct_ps_void", {{"width", 600}, {"void_diameter", 300}}), "SI", {203699.9268603889, 0.6}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gross_props(c.section, c.units), c.expected) << c.section.type_key << " " << repr(Value(c.section.params));
}

TEST(GrossProps, SteelSections) {
    test::AiscFixture table;
    const Map h = {{"depth", 360}, {"flange_width", 370}, {"flange_thickness", 19}, {"web_thickness", 12}, {"Es", 2e8}};
    // Strong axis: (370 * 360^3 - 358 * 322^3) / 12 is about 4.425e8, or 88507 after the modulus.
    // Both axes return the flange width, 0.37.
    EXPECT_EQ(gross_props(sec("steel_h_strong", h), "SI"), (EIb{88507.38693333331, 0.37}));
    EXPECT_EQ(gross_props(sec("steel_h_weak", h), "SI"), (EIb{32089.506933333327, 0.37}));
    EXPECT_EQ(gross_props(sec("steel_pipe", {{"diameter", 610}, {"wall_thickness", 12.7}, {"Es", 2e8}}), "SI"),
              (EIb{212651.00583684543, 0.61}));
    // A wall of half the diameter or more is a solid bar, not an error.
    EXPECT_EQ(gross_props(sec("steel_pipe", {{"diameter", 600}, {"wall_thickness", 300}, {"Es", 2e8}}), "SI"),
              (EIb{1272345.024703866, 0.6}));
    // The channel is checked only for its width, the flange of 75, and for a positive stiffness.
    const Section c = sec("steel_c", {{"depth", 200}, {"flange_width", 75}, {"flange_thickness", 10}, {"web_thickness", 6}, {"Es", 2e8}});
    const EIb ci = gross_props(c, "SI");
    EXPECT_EQ(ci.b, 0.075);
    EXPECT_GT(ci.EI, 0.0);
}

TEST(GrossProps, SteelPipeWithoutInertia) {
    // The dimensions are positive and pass the guard, but their fourth power is too small for a
    // double and becomes zero. The inertia check is what stops this section, and it prints the
    // dimensions as entered.
    EXPECT_EQ(gross_props_error_of(sec("steel_pipe", {{"diameter", 1e-80}, {"wall_thickness", 1e-80}}, "P1")),
              "Steel pipe section 'P1' has non-positive moment of inertia (diameter=1e-80, wall=1e-80); "
              "check the outer diameter and wall thickness.");
}

TEST(GrossProps, RolledShapes) {
    test::SwitchGuard guard;
    test::AiscFixture table;
    // The entered inertia of 1.0 must lose to the table: 29000000 * 999 gives the strong-axis
    // value. The width is the flange width about the strong axis and the depth about the weak one.
    const Map w = {{"aisc_family", "W"}, {"aisc_size", "W14X90"}, {"depth", 14.0}, {"flange_width", 14.5}, {"inertia", 1.0}};
    EXPECT_EQ(gross_props(sec("aisc_strong", w), "US"), (EIb{28971000000.0, 14.5}));
    EXPECT_EQ(gross_props(sec("aisc_weak", w), "US"), (EIb{10498000000.0, 14.0}));
    Map w_si = {{"aisc_family", "W"}, {"aisc_size", "W14X90"}, {"depth", 356}, {"flange_width", 368}};
    EXPECT_EQ(gross_props(sec("aisc_strong", w_si), "SI"), (EIb{83179.2, 0.368}));
    // From here to the end of the test the switch is off. The same SI shape drops from 83179.2 to
    // 83142.2, about 0.04 percent, so the switch selects a different inertia value.
    settings::ScopedOverride metric_off(AISC_SI_METRIC, false);
    EXPECT_EQ(gross_props(sec("aisc_strong", w_si), "SI"), (EIb{83142.24807517126, 0.368}));
    // A shape the table lacks keeps the entered inertia; Es as entered.
    EXPECT_EQ(gross_props(sec("aisc_strong", {{"aisc_size", "W99X1"}, {"depth", 10}, {"flange_width", 8},
                                               {"inertia", 500}, {"Es", 3e7}}), "US"),
              (EIb{1.5e10, 8.0}));
    // A rolled pipe meets the soil with its outer diameter, even about the strong axis.
    const Map pipe = {{"aisc_family", "Pipe"}, {"aisc_size", "Pipe6STD"}, {"depth", 6.63}, {"flange_width", 3}};
    EXPECT_EQ(gross_props(sec("aisc_strong", pipe), "US").b, 6.63);
    // A non-I family takes its width from the profile and its stiffness from the table.
    const EIb channel = gross_props(sec("aisc_strong", {{"aisc_family", "C"}, {"aisc_size", "C10X30"}}), "US");
    EXPECT_EQ(channel, (EIb{29000000.0 * 103.0, 3.03}));
}

TEST(GrossProps, UserCurve) {
    // A curve is a pair of a leading number, 0.0 here, and its list of points; each point holds
    // curvature, then moment.
    auto curve = [](List pts) { return Value(List{0.0, std::move(pts)}); };
    auto pt = [](double c, double m) { return Value(List{c, m}); };
    // The point at the origin has no slope and is passed over; 50 / 0.001 gives 50000.
    EXPECT_EQ(gross_props(sec("user_nonlinear", {{"diameter", 900}, {"mphi_thrusts", List{curve({pt(0, 0), pt(0.001, 50)})}}}), "SI"),
              (EIb{50000.0, 0.9}));
    EXPECT_EQ(gross_props(sec("user_nonlinear", {{"diameter", 24}, {"mphi_thrusts", List{curve({pt(0.001, 50)})}}}), "US"),
              (EIb{50000.0, 24.0}));
    // A negative first moment: the first positive point of a later curve.
    EXPECT_EQ(gross_props(sec("user_nonlinear", {{"diameter", 600}, {"mphi_thrusts", List{curve({pt(0.002, -10)}),
                                                   curve({pt(0.001, -5), pt(0.004, 80), pt(0.01, 90)})}}}), "SI"),
              (EIb{20000.0, 0.6}));
    const std::string rejected =
        "User nonlinear section 'S1': the moment-curvature curve is empty or has no positive-curvature point; "
        "cannot derive EI.";
    // Only zero curvatures on the first curve: later curves are not consulted.
    EXPECT_EQ(gross_props_error_of(sec("user_nonlinear", {{"diameter", 600}, {"mphi_thrusts", List{curve({pt(0, 0), pt(0, 10)}),
                                              curve({pt(0.001, 50)})}}})), rejected);
    // No curves at all, and a lone curve with a negative moment, end in the same message as zero
    // curvatures.
    EXPECT_EQ(gross_props_error_of(sec("user_nonlinear", {{"diameter", 600}})), rejected);
    EXPECT_EQ(gross_props_error_of(sec("user_nonlinear", {{"diameter", 600}, {"mphi_thrusts", List{curve({pt(0.002, -10)})}}})), rejected);
}

TEST(GrossProps, OtherTypesTakeTheGeneralRule) {
    // Without a modulus the steel default applies: 29000000 * 500 = 1.45e10. An entered modulus,
    // even one as small as 2.0, replaces it.
    EXPECT_EQ(gross_props(sec("mystery", {{"inertia", 500}, {"width", 12}}), "US"), (EIb{14500000000.0, 12.0}));
    EXPECT_EQ(gross_props(sec("mystery", {{"inertia", 500}, {"width", 12}, {"Es", 2.0}}), "US"), (EIb{1000.0, 12.0}));
}

TEST(GrossProps, TheDimensionGuardRunsFirst) {
    EXPECT_EQ(gross_props_error_of(sec("round_concrete", {{"fc", 30000.0}}, "Pile A")),
              "Section 'Pile A': Section Diameter must be greater than zero (not entered).");
    // The count limits apply only when the guard receives a unit system, so this also shows that
    // the units are passed on to it.
    EXPECT_EQ(gross_props_error_of(sec("round_concrete", {{"diameter", 600}, {"num_bars", 301}}, "Pile A")),
              "Section 'Pile A': 301 longitudinal bars; at most 300 are allowed.");
}

}  // namespace
}  // namespace kelvara::core::section_props
