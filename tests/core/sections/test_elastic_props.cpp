// Area and inertia of the elastic section outlines, and writing them into a
// section.
#include <gtest/gtest.h>

#include "core/steel_profiles/builders.h"
#include "core/sections/elastic_props.h"

namespace kelvara::core::sections {
namespace {

// The cases are filled by position, so the area must come before the inertia; swapping the two
// fields would still compile.
struct PropsCase {
    const char* shape;
    Map p;
    double area;
    double inertia;
};

TEST(AutoElasticProperties, ClosedFormOutlines) {
    // The pipe with a wall of 12 in is already solid, and a thicker wall gives the same solid
    // circle. For the strong H the inertia is the full rectangle less the space beside the web:
    // (12 * 1728 - 11.5 * 1331) / 12 = 452.458. For the weak H it is two flanges and a web: 144 +
    // 11 * 0.125 / 12 = 144.1146. Flanges of 1.5 in in a depth of 2 in are cut to half the depth,
    // so the area is 10 * 2 = 20. A true counts as 1.
    const std::vector<PropsCase> cases = {
        {"rectangular", {{"width", 12.0}, {"depth", 24.0}}, 288.0, 13824.0},
        {"circular", {{"diameter", 24.0}}, 452.3893421169302, 16286.016316209487},
        {"pipe", {{"diameter", 24.0}, {"wall_thickness", 0.5}}, 36.91371367968007, 2549.3533510029047},
        {"pipe", {{"diameter", 24.0}, {"wall_thickness", 12.0}}, 452.3893421169302, 16286.016316209487},
        {"pipe", {{"diameter", 24.0}, {"wall_thickness", 20.0}}, 452.3893421169302, 16286.016316209487},
        {"h_strong",
         {{"width", 12.0}, {"depth", 12.0}, {"flange_thickness", 0.5}, {"web_thickness", 0.5}},
         17.5,
         452.4583333333333},
        {"h_weak",
         {{"width", 12.0}, {"depth", 12.0}, {"flange_thickness", 0.5}, {"web_thickness", 0.5}},
         17.5,
         144.11458333333334},
        {"h_strong", {}, 0.0, 0.0},
        {"h_weak", {{"width", 0}, {"depth", Value()}}, 0.0, 0.0},
        // Flanges that meet leave no web.
        {"h_strong", {{"width", 10.0}, {"depth", 2.0}, {"flange_thickness", 1.5}, {"web_thickness", 1.0}}, 20.0,
         10.0 * 8.0 / 12.0},
        // Texts that hold numbers are read; others count as zero.
        {"rectangular", {{"width", "12"}, {"depth", " 24 "}}, 288.0, 13824.0},
        {"rectangular", {{"width", "abc"}, {"depth", 24.0}}, 0.0, 0.0},
        {"rectangular", {{"width", List{1}}, {"depth", 24.0}}, 0.0, 0.0},
        {"circular", {{"diameter", true}}, 3.141592653589793 / 4, 3.141592653589793 / 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        const auto r = auto_elastic_properties(c.shape, c.p);
        // Missing or zero dimensions still give a result here, of zero area and inertia. The check
        // must stop the case, because the next lines read through the optional.
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->first, c.area);
        EXPECT_EQ(r->second, c.inertia);
    }
}

TEST(AutoElasticProperties, OutlinesWithoutFormula) {
    // All the main dimensions are present, so an empty result can only come from the shape name.
    // Names are matched with their case: "Rectangular" has no formula although "rectangular" has
    // one.
    const Map dims = {{"width", 12.0}, {"depth", 24.0}, {"diameter", 24.0}, {"flange_thickness", 1.0},
                      {"web_thickness", 1.0}};
    for (const char* shape : {"general", "aisc_strong", "aisc_weak", "embedded_pole", "", "Rectangular", "None"})
        EXPECT_FALSE(auto_elastic_properties(shape, dims).has_value()) << shape;
}

TEST(AutoElasticProperties, SteelProfilesNeedPositiveDimensions) {
    const Map full = {{"width", 10.0}, {"depth", 20.0}, {"flange_thickness", 1.0}, {"web_thickness", 1.0}};
    for (const char* shape : {"c_strong", "t_weak", "box"}) {
        EXPECT_TRUE(auto_elastic_properties(shape, full).has_value()) << shape;
        // One dimension at a time is made zero and then negative in a fresh copy, so each of the
        // four is shown to be required by itself. The H outlines differ: they return zeros for
        // missing dimensions.
        for (const char* k : {"width", "depth", "flange_thickness", "web_thickness"}) {
            Map p = full;
            p.set(k, 0.0);
            EXPECT_FALSE(auto_elastic_properties(shape, p).has_value()) << shape << " " << k;
            p.set(k, -1.0);
            EXPECT_FALSE(auto_elastic_properties(shape, p).has_value()) << shape << " " << k;
        }
    }
}

TEST(AutoElasticProperties, SteelProfilesComeFromTheProfileGeometry) {
    const Map p = {{"width", 10.0},          {"depth", 20.0},         {"flange_thickness", 1.0},
                   {"web_thickness", 0.8},   {"corner_radius", 2.0},  {"stiffener_length", 3.0},
                   {"stiffener_thickness", 1.0}};
    // The expected values come from the same builders with the same arguments, so the comparison
    // can be exact. It checks that each key reaches the right parameter, which is why all the
    // dimensions differ except the two thicknesses of 1.0.
    const auto c = *auto_elastic_properties("c_strong", p);
    const auto sc = steel_profiles::channel_profile(10.0, 20.0, 1.0, 0.8, 2.0, 3.0, 1.0).properties();
    EXPECT_EQ(c, (std::pair{sc.A, sc.I}));
    const auto t = *auto_elastic_properties("t_weak", p);
    // The map also holds a corner radius and stiffener sizes, but the tee is built from its four
    // main dimensions only, and the box below takes just the radius besides these.
    const auto st = steel_profiles::tee_weak_profile(10.0, 20.0, 1.0, 0.8).properties();
    EXPECT_EQ(t, (std::pair{st.A, st.I}));
    const auto b = *auto_elastic_properties("box", p);
    const auto sb = steel_profiles::box_profile(10.0, 20.0, 1.0, 0.8, 2.0).properties();
    EXPECT_EQ(b, (std::pair{sb.A, sb.I}));

    // Square corners and no lips agree with the closed forms of the plates,
    // to the accuracy of the strip integration.
    const Map sq = {{"width", 10.0}, {"depth", 20.0}, {"flange_thickness", 1.0}, {"web_thickness", 1.0}};
    const auto box = *auto_elastic_properties("box", sq);
    // Two flanges of 10 by 1 and two webs of 18 by 1 make 20 + 36 = 56. The inertia is the outer
    // rectangle less a hollow 8 wide and 18 high, where 18 cubed is 5832.
    EXPECT_NEAR(box.first, 56.0, 1e-9);
    EXPECT_NEAR(box.second, (10.0 * 8000.0 - 8.0 * 5832.0) / 12.0, 1e-3);
    const auto chan = *auto_elastic_properties("c_strong", sq);
    // The channel has one web, so its area is 20 + 18 = 38 and the space taken off in the inertia
    // is 9 wide instead of 8.
    EXPECT_NEAR(chan.first, 2 * 10.0 + 18.0, 1e-9);
    EXPECT_NEAR(chan.second, (10.0 * 8000.0 - 9.0 * 5832.0) / 12.0, 1e-3);
    const auto tee = *auto_elastic_properties("t_weak", sq);
    EXPECT_NEAR(tee.first, 10.0 + 19.0, 1e-9);
    // About the weak axis the flange counts with its width cubed, 1 * 1000 / 12, and the stem of
    // 19 by 1 adds only 19 / 12.
    EXPECT_NEAR(tee.second, 1000.0 / 12.0 + 19.0 / 12.0, 1e-4);
}

// The type can be changed so that the same parameters also reach elastic_mcap and a type that must
// be left alone.
Section elastic(Map p, const char* type = "elastic") {
    Section s;
    s.type_key = type;
    s.params = std::move(p);
    return s;
}

TEST(ApplyElasticProperties, WritesAreaInertiaAndBottom) {
    Section s = elastic({{"structural_shape", "circular"}, {"diameter", 24.0}, {"diameter_bottom", 12.0}});
    EXPECT_TRUE(apply_elastic_properties(s));
    EXPECT_EQ(s.params.at("area"), Value(452.3893421169302));
    EXPECT_EQ(s.params.at("inertia"), Value(16286.016316209487));
    // The bottom inertia is that of a 12 in circle, pi * 12^4 / 64 = 1017.876. Only the inertia
    // has a bottom value; the area is written for the top alone.
    EXPECT_EQ(s.params.at("inertia_bottom"), Value(1017.8760197630929));
    EXPECT_FALSE(s.params.contains("area_bottom"));

    Section prismatic = elastic({{"diameter", 24.0}}, "elastic_mcap");  // no outline: circular
    EXPECT_TRUE(apply_elastic_properties(prismatic));
    EXPECT_EQ(prismatic.params.at("inertia"), Value(16286.016316209487));
    // A section that does not taper gets a bottom inertia of 0.0, not a copy of the top value.
    EXPECT_EQ(prismatic.params.at("inertia_bottom"), Value(0.0));
}

TEST(ApplyElasticProperties, TaperingRules) {
    // A bottom key the outline does not use still makes the section tapered.
    Section rect = elastic({{"structural_shape", "rectangular"}, {"width", 12.0}, {"depth", 24.0},
                            {"diameter_bottom", 30.0}});
    EXPECT_TRUE(apply_elastic_properties(rect));
    // The bottom has the same outline as the top, so its inertia is again 13824. What shows the
    // taper is that the value is not 0.0.
    EXPECT_EQ(rect.params.at("inertia_bottom"), Value(13824.0));

    Section tapered = elastic({{"structural_shape", "rectangular"}, {"width", 12.0}, {"depth", 24.0},
                               {"depth_bottom", 12.0}, {"width_bottom", 0}});
    EXPECT_TRUE(apply_elastic_properties(tapered));
    // A bottom dimension of zero falls back to the top one, so the bottom is 12 wide and 12 deep:
    // 12 * 1728 / 12 = 1728.
    EXPECT_EQ(tapered.params.at("inertia_bottom"), Value(12.0 * 1728.0 / 12.0));

    Section pipe = elastic({{"structural_shape", "pipe"}, {"diameter", 24.0}, {"wall_thickness", 0.5},
                            {"wall_thickness_bottom", 12.0}});
    EXPECT_TRUE(apply_elastic_properties(pipe));
    // No bottom diameter is given, so the top one of 24 in is used, and a wall of 12 in makes the
    // bottom a solid circle.
    EXPECT_EQ(pipe.params.at("inertia_bottom"), Value(16286.016316209487));

    // Outlines without bottom dimensions stay prismatic.
    Section h = elastic({{"structural_shape", "h_strong"}, {"width", 12.0}, {"depth", 12.0},
                         {"flange_thickness", 0.5}, {"web_thickness", 0.5}, {"depth_bottom", 20.0}});
    // The H outline does not read depth_bottom, so the call succeeds with the top values and the
    // bottom stays at 0.0.
    EXPECT_TRUE(apply_elastic_properties(h));
    EXPECT_EQ(h.params.at("inertia"), Value(452.4583333333333));
    EXPECT_EQ(h.params.at("inertia_bottom"), Value(0.0));
}

TEST(ApplyElasticProperties, LeavesOtherSectionsUnchanged) {
    // The entered 5, 7 and 9 are far from the results for a 24 in circle, so any value written by
    // mistake shows in the comparison.
    const Map entered = {{"structural_shape", "circular"}, {"diameter", 24.0}, {"area", 5.0}, {"inertia", 7.0},
                         {"inertia_bottom", 9.0}};
    struct Case {
        const char* type;
        Map p;
    };
    Map manual = entered;
    manual.set("auto_props", false);
    Map manual_zero = entered;
    // Both false and the number 0 turn the calculation off. A missing auto_props leaves it on, as
    // the sections of the earlier tests show.
    manual_zero.set("auto_props", 0);
    Map general = entered;
    general.set("structural_shape", "general");
    Map box = entered;
    box.set("structural_shape", "box");  // no web thickness
    Map none_shape = entered;
    // A shape that is present but none is not the same as a missing key: the missing key means a
    // circle, while none leaves the section alone.
    none_shape.set("structural_shape", Value());
    const std::vector<Case> cases = {
        {"rect_concrete", entered}, {"elastic", manual}, {"elastic", manual_zero},
        {"elastic", general},       {"elastic", box},    {"elastic", none_shape},
    };
    for (const auto& c : cases) {
        Section s = elastic(c.p, c.type);
        EXPECT_FALSE(apply_elastic_properties(s)) << c.type;
        // The whole map is compared, so a refused call may neither change the entered values nor
        // add a key.
        EXPECT_EQ(s.params, c.p) << c.type;
    }
}

}  // namespace
}  // namespace kelvara::core::sections
