/*
 * Checks the quantities needed to turn moment and axial force into stress: the distance to the
 * extreme fibre, the area, a reference modulus and, where available, the inertia. Gross concrete
 * shapes are computed from their dimensions, while rolled shapes take area and inertia from the
 * shape table. The depth queries first find the section at a depth and, for a tapered one, its
 * dimensions there. An empty result means that the section type or the active rule generation
 * offers no such geometry, which is different from a value of zero.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/section_props/depth_queries.h"
#include "core/section_props/stress_geometry.h"
#include "core/section_props/switches.h"
#include "helpers.h"

namespace kelvara::core::section_props {
namespace {

using test::sec;
using test::span;
using GC = std::optional<GrossConcrete>;
using SG = std::optional<StressGeom>;

TEST(GrossConcreteGeometry, RectangleSquareAndOctagon) {
    // The fields are fibre distance, area and inertia: 0.6 / 2 = 0.3, 0.3 * 0.6 = 0.18 and 0.3 *
    // 0.6^3 / 12 = 0.0054.
    EXPECT_EQ(section_props::detail::gross_concrete_2026(sec("rect_concrete", {{"width", 300}, {"depth", 600}}), "SI"),
              (GC{GrossConcrete{0.3, 0.18, 0.0053999999999999986}}));
    // Four corner triangles are removed: 14^2 - 4 * 1 / 2 = 194. Each takes 1 / 36 + 0.5 * (7 - 1
    // / 3)^2 = 22.25 from the inertia of 3201.33, which leaves 3112.33.
    EXPECT_EQ(section_props::detail::gross_concrete_2026(sec("square_ps", {{"width", 14}, {"chamfer", 1}}), "US"),
              (GC{GrossConcrete{7.0, 194.0, 3112.3333333333335}}));
    // A chamfer beyond half the width is cut at half the width.
    EXPECT_EQ(section_props::detail::gross_concrete_2026(sec("square_ps", {{"width", 14}, {"chamfer", 9}}), "US"),
              (GC{GrossConcrete{7.0, 98.0, 800.3333333333339}}));
    // Without a width the diameter stands in.
    EXPECT_EQ(section_props::detail::gross_concrete_2026(sec("square_ps", {{"diameter", 14}, {"chamfer", 1}}), "US"),
              (GC{GrossConcrete{7.0, 194.0, 3112.3333333333335}}));
    // The area is that of a regular octagon, 2 * (sqrt(2) - 1) * 24^2 = 477.174. The rounded
    // factor 0.2929 would give 477.170 and fail the exact comparison.
    EXPECT_EQ(section_props::detail::gross_concrete_2026(sec("oct_ps", {{"width", 24}}), "US"),
              (GC{GrossConcrete{12.0, 477.17402385380547, 18160.70628996533}}));
    // The void takes pi * 6^2 = 113.097 from the area and pi * 12^4 / 64 = 1017.88 from the
    // inertia.
    EXPECT_EQ(section_props::detail::gross_concrete_2026(sec("oct_ps_void", {{"width", 24}, {"void_diameter", 12}}), "US"),
              (GC{GrossConcrete{12.0, 364.0766883245729, 17142.830270202234}}));
    // "oct_ps" has no void in its key.
    EXPECT_EQ(section_props::detail::gross_concrete_2026(sec("oct_ps", {{"width", 24}, {"void_diameter", 12}}), "US")->A, 477.17402385380547);
    // A void wider than the section gives no geometry, not a negative area. A missing depth and a
    // round section give none either.
    EXPECT_EQ(section_props::detail::gross_concrete_2026(sec("square_ps_void", {{"width", 10}, {"void_diameter", 12}}), "US"), std::nullopt);
    EXPECT_EQ(section_props::detail::gross_concrete_2026(sec("rect_concrete", {{"width", 300}}), "SI"), std::nullopt);
    EXPECT_EQ(section_props::detail::gross_concrete_2026(sec("round_concrete", {{"diameter", 600}}), "SI"), std::nullopt);
}

TEST(StressGeometry, AtDepthPerSectionType) {
    test::SwitchGuard guard;
    test::AiscFixture table;
    const Map h = {{"depth", 360}, {"flange_width", 370}, {"flange_thickness", 19}, {"web_thickness", 12}};
    Map h_es = h;
    // The modulus is entered so that this H section has a reference modulus; the plain "steel_"
    // types have no default.
    h_es["Es"] = 2e8;
    struct Case {
        Section section;
        const char* units;
        // Geometry and inertia are separate optionals, because a section can have the first
        // without the second, as the built-up H section below does.
        SG geom;
        std::optional<double> inertia;
    };
    const Map w = {{"aisc_family", "W"}, {"aisc_size", "W14X90"}, {"depth", 356}, {"flange_width", 368},
                   {"flange_thickness", 18}, {"web_thickness", 11.2}};
    // Concrete carries a modulus of 1.0. For the rolled shape the fibre distance is half the
    // entered depth or flange width, 356 / 2 = 178 mm or 368 / 2 = 184 mm, while area and inertia
    // come from the table. The H section computes its area: 2 * 0.37 * 0.019 + 0.322 * 0.012 =
    // 0.017924.
    const Case cases[] = {
        {sec("rect_concrete", {{"width", 300}, {"depth", 600}}), "SI", StressGeom{0.3, 0.18, 1.0}, 0.0053999999999999986},
        {sec("square_ps", {{"width", 14}, {"chamfer", 1}}), "US", StressGeom{7.0, 194.0, 1.0}, 3112.3333333333335},
        {sec("oct_ps_void", {{"width", 24}, {"void_diameter", 12}}), "US", StressGeom{12.0, 364.0766883245729, 1.0},
         17142.830270202234},
        {sec("square_ps_void", {{"width", 10}, {"void_diameter", 12}}), "US", std::nullopt, std::nullopt},
        {sec("aisc_strong", w), "SI", StressGeom{0.178, 17100 * 1e-06, 199950000.0}, 416000000.0 * 1e-12},
        {sec("aisc_weak", w), "SI", StressGeom{0.184, 17100 * 1e-06, 199950000.0}, 151000000.0 * 1e-12},
        {sec("steel_h_strong", h_es), "SI", StressGeom{0.18, 0.017924, 2e8}, std::nullopt},
        {sec("steel_pipe", {{"diameter", 24}, {"wall_thickness", 0.5}}), "US", std::nullopt, std::nullopt},
        {sec("round_concrete", {{"diameter", 600}}), "SI", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // Each section becomes a project of its own, so the query also passes through the look-up
        // by depth.
        const Project p = test::project({span(c.section.type_key, 0, 10, c.section.params)}, c.units);
        EXPECT_EQ(stress_geom_at_depth(p, 3.0, c.units), c.geom) << c.section.type_key;
        EXPECT_EQ(stress_inertia_at_depth(p, 3.0, c.units), c.inertia) << c.section.type_key;
    }
}

TEST(StressGeometry, RolledShapesWithoutModulusOrOfThePipeFamily) {
    test::SwitchGuard guard;
    test::AiscFixture table;
    const Map w = {{"aisc_family", "W"}, {"aisc_size", "W14X90"}, {"depth", 14.0}, {"flange_width", 14.5},
                   {"flange_thickness", 0.71}, {"web_thickness", 0.44}};
    // No Es is entered, so rolled shapes use a default modulus, which differs with the unit
    // system.
    EXPECT_EQ(section_props::detail::E_ref(sec("aisc_strong", w), "US"), 29000000.0);
    EXPECT_EQ(section_props::detail::E_ref(sec("aisc_strong", w), "SI"), 199950000.0);
    EXPECT_EQ(stress_inertia(sec("aisc_weak", w), "US"), 362.0);
    const Section pipe = sec("aisc_weak", {{"aisc_family", "Pipe"}, {"aisc_size", "Pipe6STD"}, {"depth", 6.63}});
    // The pipe family gets no stress inertia, even though a table size is given.
    EXPECT_EQ(stress_inertia(pipe, "US"), std::nullopt);
    // Table areas in mm2 are scaled to m2 for SI, while inch units are returned as stored. An
    // unknown or missing size gives an empty result.
    EXPECT_EQ(section_props::detail::aisc_table_area({{"aisc_size", "S24X80"}}, "SI"), 15200 * 1e-06);
    EXPECT_EQ(section_props::detail::aisc_table_area({{"aisc_size", "S24X80"}}, "US"), 23.5);
    EXPECT_EQ(section_props::detail::aisc_table_area({{"aisc_size", "nothing"}}, "US"), std::nullopt);
    EXPECT_EQ(section_props::detail::aisc_table_area({}, "US"), std::nullopt);
}

TEST(StressGeometry, ReferenceModulus) {
    // For an elastic section elastic_mod decides and Es is ignored.
    EXPECT_EQ(section_props::detail::E_ref(sec("elastic", {{"elastic_mod", 3e7}, {"Es", 1}}), "SI"), 3e7);
    EXPECT_EQ(section_props::detail::E_ref(sec("steel_box", {{"Es", "2e8"}}), "SI"), 2e8);
    // A steel section without Es gives 0.0, so a caller must check before dividing by it.
    EXPECT_EQ(section_props::detail::E_ref(sec("steel_pipe"), "SI"), 0.0);
    // An Es of "0" counts as not entered, and the rolled default applies.
    EXPECT_EQ(section_props::detail::E_ref(sec("aisc_weak", {{"Es", "0"}}), "US"), 29000000.0);
    // Concrete reports 0.0 even with an Es entered; the 1.0 in its stress geometry does not come
    // from this function.
    EXPECT_EQ(section_props::detail::E_ref(sec("rect_concrete", {{"Es", 2e8}}), "SI"), 0.0);
}

TEST(StressGeometry, Generation2022HasNoConcreteGeometryAndNoStressInertia) {
    test::SwitchGuard guard;
    test::AiscFixture table;
    // Must come before the first query, which would freeze the switches. Under the 2026 rules the
    // same rectangle gives 0.3, 0.18 and 1.0.
    use_behaviour_2022();
    const Project p = test::project({span("rect_concrete", 0, 10, {{"width", 300}, {"depth", 600}})});
    EXPECT_EQ(stress_geom_at_depth(p, 3.0, "SI"), std::nullopt);
    EXPECT_EQ(stress_inertia_at_depth(p, 3.0, "SI"), std::nullopt);
    EXPECT_EQ(stress_inertia(sec("aisc_strong", {{"aisc_size", "W14X90"}}), "US"), std::nullopt);
}

TEST(StressGeometry, DepthsBeyondTheSectionsAndNoSections) {
    test::SwitchGuard guard;
    const Project p = test::project({span("rect_concrete", 0, 5, {{"width", 300}, {"depth", 600}}),
                                     span("rect_concrete", 5, 10, {{"width", 300}, {"depth", 800}})});
    // A depth below the last section uses that section: 0.8 / 2 = 0.4 and 0.3 * 0.8 = 0.24.
    EXPECT_EQ(stress_geom_at_depth(p, 25.0, "SI"), (SG{StressGeom{0.4, 0.24, 1.0}}));
    const Project none = test::project({});
    EXPECT_EQ(stress_geom_at_depth(none, 1.0, "SI"), std::nullopt);
    EXPECT_EQ(stress_inertia_at_depth(none, 1.0, "SI"), std::nullopt);
}

TEST(StressGeometry, TaperedElasticSectionAtItsPosition) {
    test::SwitchGuard guard;
    const Project p = test::project({span("elastic", 0, 10, {{"structural_shape", "circular"}, {"elastic_mod", 2e7},
                                                            {"diameter", 900}, {"diameter_bottom", 600}})});
    // Halfway down the diameter is (900 + 600) / 2 = 750, so the fibre distance is 0.375 and the
    // area pi / 4 * 0.75^2 = 0.4418.
    EXPECT_EQ(stress_geom_at_depth(p, 5.0, "SI"), (SG{StressGeom{0.375, 0.44178646691106466, 2e7}}));
    EXPECT_EQ(stress_inertia_at_depth(p, 5.0, "SI"), std::nullopt);
}

}  // namespace
}  // namespace kelvara::core::section_props
