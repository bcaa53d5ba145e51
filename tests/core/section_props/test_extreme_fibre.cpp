/*
 * Pins the distance from centroid to extreme fibre and the area that stress calculations use, both
 * in base units. The inputs decide between geometry, entered areas and the rolled-shape table, and
 * a fraction along the pile interpolates tapered sections. An empty result means that no such pair
 * can be given, so callers must test for it. Switch-dependent cases are repeated under the 2022
 * behaviour.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/section_props/steel_geometry.h"
#include "core/section_props/stress_geometry.h"
#include "core/section_props/switches.h"
#include "helpers.h"

namespace kelvara::core::section_props {
namespace {

using test::sec;
using CA = std::optional<FibreArea>;

// The map is taken by value, so adding the shape leaves the caller's map unchanged.
Section elastic(const char* shape, Map more) {
    more["structural_shape"] = shape;
    return sec("elastic", more);
}

TEST(ExtremeFibre, ElasticShapes) {
    test::SwitchGuard guard;
    struct Case {
        Section section;
        // Position along the taper: 0 is the top and 1 the bottom.
        double frac;
        CA expected;
    };
    // A depth going from 600 to 300 is 450 at the middle, which gives 0.225 and 0.4 times 0.45, or
    // 0.18. A bottom depth of 0 is replaced by the bottom area over the width: 120000 / 400 = 300.
    // The embedded pole uses its inner 500 diameter, not 900. Numeric text is read as a number,
    // while an unreadable wall leaves a solid circle.
    const Case cases[] = {
        {elastic("rectangular", {{"width", 400}, {"depth", 600}}), 0.0, FibreArea{0.3, 0.24}},
        {elastic("rectangular", {{"width", 400}, {"depth", 600}, {"depth_bottom", 300}}), 0.5, FibreArea{0.225, 0.18000000000000002}},
        {elastic("rectangular", {{"width", 400}, {"depth", 600}, {"depth_bottom", 0}, {"area_bottom", 120000}}), 1.0, FibreArea{0.15, 0.12}},
        {elastic("pipe", {{"diameter", 610}, {"wall_thickness", 12.7}}), 0.0, FibreArea{0.305, 0.023831210808262615}},
        {elastic("circular", {{"diameter", 900}, {"diameter_bottom", 600}}), 0.5, FibreArea{0.375, 0.44178646691106466}},
        {elastic("h_strong", {{"width", 370}, {"depth", 360}, {"area", 18000}}), 0.0, FibreArea{0.18, 0.018}},
        {elastic("h_weak", {{"width", 250}, {"depth", 300}, {"area", 9000}}), 0.0, FibreArea{0.125, 0.009}},
        {elastic("embedded_pole", {{"diameter", 900}, {"struct_diameter", 500}}), 0.0, FibreArea{0.25, 0.19634954084936207}},
        {elastic("general", {{"diameter", 500}, {"diameter_bottom", 400}, {"area", 200000}, {"area_bottom", 100000}}), 0.5,
         FibreArea{0.225, 0.15}},
        {elastic("circular", {{"diameter", "600"}, {"wall_thickness", "thick"}}), 0.0, FibreArea{0.3, 0.2827433388230814}},
        {elastic("circular", {}), 0.0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(extreme_fiber_ca(c.section, "SI", c.frac), c.expected) << repr(Value(c.section.params));
}

TEST(ExtremeFibre, ElasticShapesIn2022) {
    test::SwitchGuard guard;
    use_behaviour_2022();
    // Here h_strong takes half the width, 0.185, instead of half the depth, 0.18.
    EXPECT_EQ(extreme_fiber_ca(elastic("h_strong", {{"width", 370}, {"depth", 360}, {"area", 18000}}), "SI"),
              (CA{FibreArea{0.185, 0.018}}));
    // The distance still tapers, 450 / 2 = 225, but the area stays at the top value of 200000 and
    // the bottom area has no effect.
    EXPECT_EQ(extreme_fiber_ca(elastic("general", {{"diameter", 500}, {"diameter_bottom", 400}, {"area", 200000},
                                                   {"area_bottom", 100000}}), "SI", 0.5),
              (CA{FibreArea{0.225, 0.19999999999999998}}));
    // Reinforced concrete gives no result under this behaviour, although the rectangle does under
    // the current one.
    EXPECT_EQ(extreme_fiber_ca(sec("rect_concrete", {{"width", 300}, {"depth", 600}}), "SI"), std::nullopt);
    EXPECT_EQ(extreme_fiber_ca(sec("round_concrete", {{"diameter", 600}}), "SI"), std::nullopt);
}

TEST(ExtremeFibre, SteelAndConcreteTypes) {
    test::SwitchGuard guard;
    const Map h = {{"depth", 360}, {"flange_width", 370}, {"flange_thickness", 19}, {"web_thickness", 12}};
    Map no_web = h;
    no_web["web_thickness"] = 0;
    // The wall of 0.5 leaves an inner diameter of 23, so the area is pi / 4 times (576 - 529).
    EXPECT_EQ(extreme_fiber_ca(sec("steel_pipe", {{"diameter", 24}, {"wall_thickness", 0.5}}), "US"),
              (CA{FibreArea{12.0, 36.91371367968007}}));
    EXPECT_EQ(extreme_fiber_ca(sec("steel_pipe", {{"wall_thickness", 0.5}}), "US"), std::nullopt);
    // Flanges and web add up to 2 * 370 * 19 + 322 * 12 = 17924. The axis changes only the
    // distance: half the depth or half the flange width.
    EXPECT_EQ(extreme_fiber_ca(sec("steel_h_strong", h), "SI"), (CA{FibreArea{0.18, 0.017924}}));
    EXPECT_EQ(extreme_fiber_ca(sec("steel_h_weak", h), "SI"), (CA{FibreArea{0.185, 0.017924}}));
    // A web of zero thickness gives no result about either axis, rather than the area of the
    // flanges alone.
    EXPECT_EQ(extreme_fiber_ca(sec("steel_h_strong", no_web), "SI"), std::nullopt);
    EXPECT_EQ(extreme_fiber_ca(sec("steel_h_weak", no_web), "SI"), std::nullopt);
    EXPECT_EQ(extreme_fiber_ca(sec("rect_concrete", {{"width", 300}, {"depth", 600}}), "SI"), (CA{FibreArea{0.3, 0.18}}));
    for (const char* t : {"round_concrete", "round_casing", "round_casing_core", "round_ps", "round_ps_void", "user_nonlinear"})
        EXPECT_EQ(extreme_fiber_ca(sec(t, {{"diameter", 600}, {"width", 600}}), "SI"), std::nullopt) << t;
    // A profile: the farther of its two outer fibres from the centroid.
    const Section tee = sec("steel_t", h);
    // The centroid is measured from one edge, so the opposite fibre lies at the flange width of
    // 0.37 minus that distance.
    const auto s = steel_shape_profile(tee, "SI")->properties();
    const auto ca = extreme_fiber_ca(tee, "SI");
    EXPECT_EQ(ca, (CA{FibreArea{std::max(s.c, 0.37 - s.c), s.A}}));
    EXPECT_NEAR(ca->c, 0.185, 1e-9);  // the tee about its weak axis is symmetric
}

TEST(ExtremeFibre, RolledShapes) {
    test::SwitchGuard guard;
    test::AiscFixture table;
    // For a listed size the area of 26.5 comes from the table, while the distances are half of the
    // entered 14.0 and 14.5.
    const Map w = {{"aisc_family", "W"}, {"aisc_size", "W14X90"}, {"depth", 14.0}, {"flange_width", 14.5},
                   {"flange_thickness", 0.71}, {"web_thickness", 0.44}};
    EXPECT_EQ(extreme_fiber_ca(sec("aisc_strong", w), "US"), (CA{FibreArea{7.0, 26.5}}));
    EXPECT_EQ(extreme_fiber_ca(sec("aisc_weak", w), "US"), (CA{FibreArea{7.25, 26.5}}));
    Map unknown = w;
    unknown["aisc_size"] = "W99X1";
    // An unlisted size falls back to the area of its plates, 20.59 + 5.5352 = 26.1252, close to
    // but not equal to the table value.
    EXPECT_EQ(extreme_fiber_ca(sec("aisc_strong", unknown), "US")->A, 2.0 * 14.5 * 0.71 + (14.0 - 2.0 * 0.71) * 0.44);
    const Map pipe = {{"aisc_family", "Pipe"}, {"depth", 10}, {"wall_thickness", 0.5}};
    // A rolled pipe uses its depth as outer diameter: 10 less two walls of 0.5 leaves 9, hence 100
    // - 81.
    EXPECT_EQ(extreme_fiber_ca(sec("aisc_strong", pipe), "US"), (CA{FibreArea{5.0, 3.141592653589793 / 4.0 * (100.0 - 81.0)}}));
}

}  // namespace
}  // namespace kelvara::core::section_props
